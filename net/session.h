// Bringing this machine into a network game and out of it again: the session
// layer created, a connection chosen with its settings, the sessions on it
// listed with their player counts, one hosted or joined, left, and all shut
// down (NetShutdown and NetDestroyLocalPlayer are declared in net/net.h, for
// the race and the shell). The network pages call these on the main thread;
// nothing here shows a message, the pages decide.
#pragma once
#include <cstdint>

#include "net/dp.h"
#include "net/messages.h"
#include "net/net.h"
#include "race/vehicle.h"

// The network state is gRace.networkGame (race/race.h): these values.
constexpr int32_t NET_STATE_NONE = 0;
constexpr int32_t NET_STATE_CREATED = 1;  // NetStart
constexpr int32_t NET_STATE_HOST = 2;     // in a session as its host; set by the network pages
constexpr int32_t NET_STATE_CLIENT = 3;   // in a session as a client; set by the network pages

constexpr int32_t NET_MAX_SESSIONS = DP_MAX_SESSIONS;
constexpr int32_t NET_SESSION_PLAYERS = 6;  // the game hosts for at most this many
// The player count of a session whose host refused this machine's join: the
// page offers no session with 6 or more.
constexpr uint16_t NET_PLAYERS_UNKNOWN = 666;

// One row of the join page's session list.
struct NetSessionEntry {
  const char* name;  // one of the layer's session names
  uint16_t players;
};

// A name of the player table: at most 23 characters.
constexpr uint32_t NET_NAME_BYTES = 24;

struct NetTableEntry {
  uint32_t id;
  char name[NET_NAME_BYTES];
};

// Refused messages counted per sender.
constexpr int32_t NET_REFUSAL_SLOTS = 8;
struct NetRefusals {
  uint32_t id;
  uint32_t count;
};

// The network state beside the race's part of it (gNetParticipants, with the
// host flag, the ready flag, the counters and the per-player tables; the
// removed flag is gNetQuit). Written on the main thread by the set-up below
// and by the game protocol (net/protocol.h).
struct NetState {
  uint32_t ownId;   // the local player; 0 when there is none
  uint32_t hostId;  // the host's player; 0 until it is learnt
  uint32_t playerCount;
  DpPlayerEntry* playerList;  // as DpEnumPlayers gave it; freed by NetFreePlayerList
  // The session's players by ascending id, at most six: gNetParticipants.count
  // of them, each with its record gNetParticipants.records[i].
  NetTableEntry table[NET_MAX_PARTICIPANTS];
  // The six player records, whichever player each serves.
  Vehicle records[NET_MAX_PARTICIPANTS];
  // Per table entry: when its last car state arrived (valid once seen).
  uint32_t stateArrivalMs[NET_MAX_PARTICIPANTS];
  uint8_t stateSeen[NET_MAX_PARTICIPANTS];
  NetCarBlock snapshot;  // the own vehicle, as NetSendCarState sends it
  NetRefusals refusals[NET_REFUSAL_SLOTS];
  uint32_t refusedMessages;  // since the process started
  // A client asking for the host's id: the only time it takes one.
  uint8_t askingHost;
  // Players whose claim to host waits for hal/net to take their machine as
  // host too: one that took over after the old host left may be heard before
  // this machine sees the old one go. 0 where free.
  uint32_t hostClaims[NET_MAX_PARTICIPANTS];
  // Per signal counter, the players it has counted since it was last 0.
  uint32_t counted[NET_SIGNAL_COUNTERS][NET_MAX_PARTICIPANTS];
  int32_t sessionCount;       // listed by the last NetProbeSessions
  uint8_t sessionStarted;     // the host has started the game
  uint8_t probeBusy;          // NetProbeSessions runs; the network page sets and clears it too
  NetSessionEntry sessions[NET_MAX_SESSIONS];
  // The lists NetStart hands to the pages; the layer owns them until NetRelease.
  const DpName* connections;
  int32_t connectionCount;
  const DpName* modems;
  int32_t modemCount;
};
extern NetState gNet;

// Creates the layer (state 0 -> 1) with the connections and modems; in any
// other state only sets 1. False when the layer cannot be created.
bool NetStart();
bool NetInitConnection(int32_t index);
bool NetSelectModem(int32_t index, const char* phone);
bool NetSetHostAddress(const char* text);
// The first two serial settings; the others keep their values.
void NetSetSerialPort(uint32_t port, uint32_t baud);
// Lists the sessions on the connection with their player counts, from what
// the layer has learnt so far: it returns at once, and a session that has
// just answered shows in a later probe. False while a probe runs, and when
// the sessions cannot be listed.
bool NetProbeSessions();
bool NetHostSession(const char* name);
bool NetJoinSession(int32_t index);
// Closes the session and destroys the local player; the player table empties.
void NetLeaveSession();
// Shuts the layer down and forgets what it owned.
void NetRelease();
// Frees the player list, its names from the last to the first.
void NetFreePlayerList();
