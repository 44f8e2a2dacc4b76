// The local player, the player table and the operations of the network pages.
#include <cstring>
#include <utility>

#include "frontend/preview.h"
#include "net/protocol.h"
#include "net/session.h"
#include "platform/app.h"
#include "race/race.h"
#include "race/vehicle.h"

namespace {

// Timer slot 34 measures the whole 10 s search for the host's id; slot 33 measures the 1 s between
// two asks.
constexpr int HOST_ID_BUDGET_TIMER = 34;
constexpr int ASK_TIMER = 33;
constexpr uint32_t HOST_ID_BUDGET_MS = 10000;
constexpr uint32_t ASK_EVERY_MS = 1000;

// Matches by address against the six records of gNet.records; any other pointer, null included,
// gives -1.
int32_t RecordSlot(const Vehicle* v) {
  for (int32_t k = 0; k < NET_MAX_PARTICIPANTS; ++k)
    if (v == &gNet.records[k]) return k;
  return -1;
}

// The race's tests and a fresh process leave other pointers there: the
// records are then taken in order.
void OwnTheRecords() {
  // When any entry is foreign or two entries share a record, all six are reset to
  // gNet.records[0..5] in order. Afterwards each entry names a distinct record of gNet.records,
  // which Realign relies on when it indexes `taken` by RecordSlot.
  bool seen[NET_MAX_PARTICIPANTS] = {};
  for (Vehicle* r : gNetParticipants.records) {
    const int32_t k = RecordSlot(r);
    if (k < 0 || seen[k]) {
      for (int32_t i = 0; i < NET_MAX_PARTICIPANTS; ++i) gNetParticipants.records[i] = &gNet.records[i];
      return;
    }
    seen[k] = true;
  }
}

// Each of the `n` new entries takes what its player had at its old index:
// record, grid slot, blocks, flag pair, interval, answer; a player new to
// the table gets a record no one keeps, fresh, and nothing received.
void Realign(const NetTableEntry* entries, int32_t n) {
  OwnTheRecords();
  // The whole table is copied first because the loop below writes index i while reading index j,
  // which may lie before or after it.
  const NetParticipants old = gNetParticipants;
  const int32_t oldCount = NetParticipantCount();
  uint32_t oldIds[NET_MAX_PARTICIPANTS] = {};
  for (int32_t j = 0; j < oldCount; ++j) oldIds[j] = gNet.table[j].id;
  Vehicle* oldGrid[NET_MAX_PARTICIPANTS];
  uint32_t oldArrival[NET_MAX_PARTICIPANTS];
  uint8_t oldSeen[NET_MAX_PARTICIPANTS];
  for (int32_t j = 0; j < NET_MAX_PARTICIPANTS; ++j) {
    oldGrid[j] = j < VEHICLE_TABLE_SLOTS ? gVehicleTable[j] : nullptr;
    oldArrival[j] = gNet.stateArrivalMs[j];
    oldSeen[j] = gNet.stateSeen[j];
  }

  int32_t from[NET_MAX_PARTICIPANTS];
  bool taken[NET_MAX_PARTICIPANTS] = {};
  for (int32_t i = 0; i < n; ++i) {
    from[i] = -1;
    // Players are matched by id; the loop does not break, so the last old index with that id wins.
    for (int32_t j = 0; j < oldCount; ++j)
      if (oldIds[j] == entries[i].id) from[i] = j;
    // A kept player's record is marked taken, so freeRecord cannot hand it to a new player.
    if (from[i] >= 0) taken[RecordSlot(old.records[from[i]])] = true;
  }
  int32_t nextFree = 0;
  // Hands out the lowest record not yet taken. For example, old ids {5, 9, 12} and new ids {9, 12,
  // 20} give from = {1, 2, -1}. Index 2 then gets the lowest free record, which is the one player
  // 5 had when the records are in order.
  const auto freeRecord = [&]() {
    while (taken[nextFree]) ++nextFree;
    taken[nextFree] = true;
    return &gNet.records[nextFree];
  };

  NetParticipants& p = gNetParticipants;
  for (int32_t i = 0; i < NET_MAX_PARTICIPANTS; ++i) {
    const int32_t j = i < n ? from[i] : -1;
    if (j >= 0) {
      p.records[i] = old.records[j];
      p.newest[i] = old.newest[j];
      p.previous[i] = old.previous[j];
      p.stateReceived[i] = old.stateReceived[j];
      // A player that moved has the race derive its steps again at its new index.
      p.stateConsumed[i] = j != i ? 1 : old.stateConsumed[j];
      p.intervalMs[i] = old.intervalMs[j];
      p.signalCounters[NET_SIGNAL_REPLY + i] = old.signalCounters[NET_SIGNAL_REPLY + j];
      gNet.stateArrivalMs[i] = oldArrival[j];
      gNet.stateSeen[i] = oldSeen[j];
    } else {
      p.records[i] = freeRecord();
      // Only a live entry is reset to the initial vehicle; an entry at or beyond n gets a record
      // but keeps its contents.
      if (i < n) *p.records[i] = VehiclePlayer1Initial();
      p.newest[i] = NetReceivedState{};
      p.previous[i] = NetReceivedState{};
      p.stateReceived[i] = 0;
      p.stateConsumed[i] = 0;
      p.intervalMs[i] = 0;
      p.signalCounters[NET_SIGNAL_REPLY + i] = 0;
      gNet.stateArrivalMs[i] = 0;
      gNet.stateSeen[i] = 0;
    }
    // The grid slot moves with its player and a new player gets none; slots beyond both the old
    // and the new count are left alone.
    if (i < VEHICLE_TABLE_SLOTS && (i < n || i < oldCount)) gVehicleTable[i] = j >= 0 ? oldGrid[j] : nullptr;
    gNet.table[i] = i < n ? entries[i] : NetTableEntry{};
    p.names[i] = i < n ? gNet.table[i].name : nullptr;
  }
  p.count = n;
  // Recomputed from the own id, so ownIndex is -1 when the local player is not among the first
  // six.
  p.ownIndex = NetTableIndex(gNet.ownId);
}

}  // namespace

bool NetRenameOwnPlayer(const char* name) {
  const int32_t own = gNetParticipants.ownIndex;
  if (own < 0 || own >= gNetParticipants.count || name == nullptr) return false;
  NetTableEntry& entry = gNet.table[own];
  // At most size - 1 bytes are copied after zeroing, so the name always ends in a zero byte.
  const size_t length = strnlen(name, sizeof entry.name - 1);
  std::memset(entry.name, 0, sizeof entry.name);
  std::memcpy(entry.name, name, length);
  return true;
}

bool NetRefreshPlayers() {
  // The previous list is freed before the new one is read, including when the read fails.
  NetFreePlayerList();
  if (!DpEnumPlayers(&gNet.playerList, &gNet.playerCount)) return false;
  const uint32_t listed = gNet.playerCount < DP_MAX_PLAYERS ? gNet.playerCount : DP_MAX_PLAYERS;
  NetTableEntry sorted[DP_MAX_PLAYERS];
  for (uint32_t k = 0; k < listed; ++k) {
    const DpPlayerEntry& e = gNet.playerList[k];
    sorted[k] = NetTableEntry{e.id, {}};
    // Each entry starts zeroed and the copy stops at NET_NAME_BYTES - 1, so every name stays
    // terminated.
    if (e.name != nullptr) std::memcpy(sorted[k].name, e.name, strnlen(e.name, NET_NAME_BYTES - 1));
  }
  // Selection sort by ascending id: of equal ids the first found stays first.
  for (uint32_t k = 0; k < listed; ++k) {
    uint32_t smallest = k;
    for (uint32_t m = k + 1; m < listed; ++m)
      if (sorted[m].id < sorted[smallest].id) smallest = m;
    if (smallest != k) std::swap(sorted[k], sorted[smallest]);
  }
  Realign(sorted, static_cast<int32_t>(listed < NET_MAX_PARTICIPANTS ? listed : NET_MAX_PARTICIPANTS));
  return true;
}

bool NetCreateLocalPlayer(const char* name) {
  if (!DpCreatePlayer(&gNet.ownId, name, NetOnSystemMessage, NetOnPlayerMessage, nullptr)) return false;
  // gNetQuit is cleared only once the player exists, so a failed create leaves it as it was.
  gNetQuit = 0;
  NetRefreshPlayers();
  if (gNetParticipants.host) {
    gNet.hostId = gNet.ownId;
    return true;
  }
  gNet.hostId = 0;
  gNet.askingHost = 1;
  AppTimerStart(HOST_ID_BUDGET_TIMER);
  // Each round pumps, asks again and then waits up to a second, so a lost ask is repeated: a 10 s
  // budget gives about ten asks. The handlers set gNet.hostId during the pump or the wait.
  while (gNet.hostId == 0 && AppTimerElapsed(HOST_ID_BUDGET_TIMER) < HOST_ID_BUDGET_MS) {
    AppPumpMessages();
    if (gNet.hostId != 0) break;
    NetSendAskHostId();
    AppTimerStart(ASK_TIMER);
    while (gNet.hostId == 0 && AppTimerElapsed(ASK_TIMER) <= ASK_EVERY_MS &&
           AppTimerElapsed(HOST_ID_BUDGET_TIMER) < HOST_ID_BUDGET_MS)
      NetWaitBriefly();
  }
  gNet.askingHost = 0;
  if (gNet.hostId == 0) {
    NetDestroyLocalPlayer();
    return false;
  }
  // The host counts the clients that have joined.
  NetSendSignal(NET_SIGNAL_JOINED);
  return true;
}

void NetHostStartGame() {
  NetRefreshPlayers();
  const NetMsgValue message{NET_MSG_TRACK, static_cast<uint32_t>(gRace.trackIndex)};
  NetSendTo(0, &message, sizeof message, DP_SEND_RELIABLE);
  DpSessionDesc desc;
  if (DpGetSessionDesc(&desc)) {
    // New players are refused only when the description can be read; sessionStarted is set either
    // way.
    desc.flags |= HAL_NET_SESSION_NEWPLAYERSDISABLED;
    DpSetSessionDesc(&desc);
  }
  gNet.sessionStarted = 1;
}

void NetSendCarChoice(bool impose) {
  NetMsgCarChoice message{impose ? NET_MSG_CAR_CHOICE_ALL : NET_MSG_CAR_CHOICE,
                          static_cast<uint32_t>(gPlayer1Vehicle->type), KitConfig{}};
  // Every choice other than the kit car goes with a zeroed kit.
  if (message.choice == NET_KIT_CHOICE) message.kit = gKitConfig[0];
  NetSendTo(0, &message, sizeof message, DP_SEND_RELIABLE);
}

void NetSendTrackAndMode() {
  // Mode comes before track, in the field order of NetMsgTrackAndMode.
  const NetMsgTrackAndMode message{NET_MSG_TRACK_AND_MODE, static_cast<uint32_t>(gRace.gameMode),
                                   static_cast<uint32_t>(gRace.trackIndex)};
  NetSendTo(0, &message, sizeof message, DP_SEND_RELIABLE);
}
