// The game's protocol inside a session: the local player and the player
// table, the senders, the two handlers the session layer runs for every
// arrival, and the waits. The race-facing operations are in net/net.h, the
// set-up of the session in net/session.h.
//
// Every handler runs on the main thread: the session layer's receive thread
// only queues, and DpDispatchMessages (the pump hook, and every wait here)
// hands the queue over. Every message but the car state goes reliably: a
// lost race-over, track, signal or result would hold a machine up for a
// whole time-out or for ever. The car state goes unreliable and sequenced:
// a newer one replaces it.
#pragma once
#include <cstdint>

#include "net/dp.h"
#include "net/messages.h"

// Menu-facing operations (the network pages).
// Creates the local player; a client then asks for the host's id every
// second for up to 10 s and tells the host it has joined -> false (its
// player destroyed again) when the host never answers.
bool NetCreateLocalPlayer(const char* name);
// The host starts the game: the players are read again, the track goes to
// every client, and the session takes no more players.
void NetHostStartGame();
// Player 1's vehicle type (with its kit for the kit car) to every player;
// `impose` makes every machine race that vehicle.
void NetSendCarChoice(bool impose);
void NetSendTrackAndMode();

// Reads the session's players into the table (the first six by ascending id,
// names cut to 23 characters), keeping each player's record, blocks, flags,
// interval and answer with it wherever it now stands; a player new to the
// table gets a free record, fresh. False when the players cannot be read:
// the table stays as it was.
bool NetRefreshPlayers();
// The own entry of the player table takes the name (cut to fit) the vehicle
// choice confirmed; false while the local player is not in the table.
bool NetRenameOwnPlayer(const char* name);

// The handlers the local player is created with (net/dp.h's callbacks).
bool NetOnPlayerMessage(uint32_t to, const void* message, uint32_t size, uint32_t from, uint32_t arrivalMs,
                        void* context);
bool NetOnSystemMessage(uint32_t to, const void* message, uint32_t size, uint32_t arrivalMs, void* context);

// The table entry of a player id, -1 when it is not in the table.
int32_t NetTableIndex(uint32_t id);
// Whether the player's claim to host waits for hal/net to agree.
bool NetHostClaimHeld(uint32_t id);

// Senders. Each goes from the local player, and nothing goes without one;
// `to` 0 is every other player.
void NetSendTo(uint32_t to, const void* message, uint32_t size, DpDelivery delivery);
// A message that is its type alone, reliably.
void NetSendType(uint32_t to, NetMessageType type);
void NetSendAskHostId();
void NetSendHostId(uint32_t to);
void NetSendHostAnnounce();
void NetSendStart(uint32_t to);
void NetSendReply();

// One round of a wait: the network's messages handed to the handlers, then
// the processor given up briefly.
void NetWaitBriefly();
