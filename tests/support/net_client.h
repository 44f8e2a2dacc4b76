// A member of the game's network sessions on hal/net alone, for the programs
// that stand beside a real machine of the game: it finds the session at an
// address, joins it, makes its player, and does what a client of the game's
// protocol does to be counted (asks for the host's id until it learns it,
// then signals the host and sends its car choice), answers the host's queries
// and notes the track and the race start. What it sends beyond that, lies
// included, is its owner's.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "hal/net/net.h"

struct NetClient {
  HalNet* net = nullptr;
  uint32_t id = 0;      // its player
  uint32_t hostId = 0;  // learnt from the host's answer
  bool joined = false;  // has signalled the host
  bool started = false; // the track came
  bool racing = false;  // the race-start signal came
  bool quit = false;    // the host sent it away
  uint32_t lastAskMs = 0;
  // Every game message, before the client's own answer to it.
  std::function<void(uint32_t from, const uint8_t* bytes, uint32_t size, uint32_t arrivalMs)> onMessage;
};

// The game's application id on hal/net's default settings.
HalNetConfig NetClientConfig();
// Looks for a session at `address` until `limitMs` of the steady clock pass,
// joins the first found and makes the player -> false when any step fails.
bool NetClientJoin(NetClient* c, const HalNetConfig& config, const std::string& address, const std::string& name,
                   uint32_t limitMs);
// Takes every waiting message and answers as a client does; `nowMs` paces the
// asks for the host's id.
void NetClientPoll(NetClient* c, uint32_t nowMs);
bool NetClientSend(NetClient* c, uint32_t to, const void* bytes, uint32_t size, bool reliable = true);
// Whether the host's player is still in the session as this member sees it.
bool NetClientHostPresent(NetClient* c);
void NetClientClose(NetClient* c);
