// Network operations, flags and tables the race, the podium and the shell use.
//
// The protocol's handlers (net/protocol.h) write the tables on the main
// thread, from the session layer's queue (net/dp.h); the race reads them
// through the accessors below, and its tests fill them themselves.
#pragma once
#include <atomic>
#include <cstdint>

struct Vehicle;

// Set when the host has sent this player away (its player is destroyed); the
// race reads it as NetAbortFlag(). Cleared by the race load and by a new
// local player.
extern std::atomic<uint8_t> gNetQuit;

constexpr int NET_MAX_PARTICIPANTS = 6;
constexpr int NET_SIGNAL_COUNTERS = 50;
constexpr int NET_SIGNAL_RACE_OVER = 3;
// Results received after a race; cleared by the race load, so that results
// sent before this machine's podium started still count there.
constexpr int NET_SIGNAL_RESULTS = 4;
// The race start: clients wait for this counter, which the host's signal
// raises once every client has answered or the host gave up on it.
constexpr int NET_SIGNAL_START = 6;
// Counter NET_SIGNAL_REPLY + i is set when participant i answers a query.
constexpr int NET_SIGNAL_REPLY = 10;

// One received vehicle state, as the remote-vehicle step reads it.
struct NetReceivedState {
  float pose[6];  // x, y, z, pitch, heading, roll
  float velocity;
  float steerInput;
  float heading;
  float bodyRoll;
  float bodyPitch;
  float slideAngle;
  float slideUndersteer;
};

// The race's view of the session's players (the rest is gNet, net/session.h).
// Index i is one player throughout: when a player leaves, every table here
// and gVehicleTable move down together.
struct NetParticipants {
  int32_t count;
  // In the order of the session's players; each one of the six records net/
  // owns (gNet.records), which never move, so a pointer to one stays valid.
  Vehicle* records[NET_MAX_PARTICIPANTS];
  const char* names[NET_MAX_PARTICIPANTS];  // the players' names, null where not known
  int32_t ownIndex;  // -1: the local player is not in the table
  uint8_t host;
  uint8_t left;
  uint8_t ready;  // a client has reached the race start and answers queries
  uint8_t stateReceived[NET_MAX_PARTICIPANTS];  // the flag pair: new state received,
  uint8_t stateConsumed[NET_MAX_PARTICIPANTS];  // state consumed
  NetReceivedState newest[NET_MAX_PARTICIPANTS];
  NetReceivedState previous[NET_MAX_PARTICIPANTS];
  int32_t intervalMs[NET_MAX_PARTICIPANTS];  // between the two states
  int32_t minimumIntervalMs;
  int32_t signalCounters[NET_SIGNAL_COUNTERS];
};
// Written by the network layer (and by tests); read through the accessors.
extern NetParticipants gNetParticipants;

// The vehicle's state as a received state holds it.
NetReceivedState NetVehicleState(const Vehicle& vehicle);

int32_t NetParticipantCount();
// The participant's record, null outside 0 .. count - 1.
Vehicle* NetParticipantRecord(int32_t index);
// The participant's name, null outside 0 .. count - 1 or where not known.
const char* NetParticipantName(int32_t index);
// The session's player id of the participant, 0 outside 0 .. count - 1.
uint32_t NetParticipantId(int32_t index);
int32_t NetOwnIndex();
Vehicle* NetOwnRecord();
uint8_t NetIsHost();
uint8_t NetAbortFlag();
int32_t NetSignalCounter(int32_t counter);
// The participant index of a record, -1 when it takes no part.
int32_t NetPlayerIndex(const Vehicle* vehicle);

void NetSendCarState();
// The network-local vehicle's state into the snapshot NetSendCarState sends.
void NetSnapshotCar();
void NetSendRaceOver();
// The own record's race time and championship total to every participant.
void NetSendResults();
// Leaves the network game from any state (net/session.h): gRace.networkGame is 0 after it.
void NetShutdown();
// Destroys the local player, when there is one.
void NetDestroyLocalPlayer();

// The start of a network race.
// Asks the participant to answer once it has reached the start.
void NetSendQuery(int32_t participant);
// Makes the participant leave the session.
void NetSendQuit(int32_t participant);
// Signal 0 goes to the host, any other to every participant.
void NetSendSignal(int32_t counter);
// Takes the network's messages (and no window's) on timer slot 32 until the
// counter reaches `value`, `timeoutMs` pass or this player is sent away ->
// whether it got there.
bool NetWaitCounter(int32_t counter, int32_t value, uint32_t timeoutMs);
// Takes the network's messages and pumps the window's until the counter + 1
// reaches the participant count or `timeoutMs` pass -> whether it got there.
bool NetWaitPlayers(int32_t counter, uint32_t timeoutMs);
// Clears every participant's flag pair.
void NetClearPlayerFlags();
