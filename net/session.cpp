// The session set-up. NetShutdown and NetDestroyLocalPlayer live here with it,
// so that a test which stands in for them replaces this file whole.
#include "net/session.h"

#include <algorithm>

#include "platform/app.h"
#include "platform/mem.h"
#include "race/race.h"

NetState gNet;

namespace {

// Out of the session: no player table, no host and no one's refusals, claims or counts.
void ForgetPlayers() {
  gNetParticipants.count = 0;
  gNetParticipants.ownIndex = -1;
  gNetParticipants.host = 0;
  gNetParticipants.ready = 0;
  for (const char*& name : gNetParticipants.names) name = nullptr;
  gNet.hostId = 0;
  for (NetRefusals& r : gNet.refusals) r = NetRefusals{};
  gNet.askingHost = 0;
  for (uint32_t& claim : gNet.hostClaims) claim = 0;
  for (auto& counted : gNet.counted)
    for (uint32_t& id : counted) id = 0;
}

}  // namespace

bool NetStart() {
  AppPumpMessages();
  if (gRace.networkGame == NET_STATE_NONE) {
    if (!DpCreate(DP_APPLICATION_GUID, &gNet.connections, &gNet.connectionCount)) return false;
    DpGetModems(&gNet.modems, &gNet.modemCount);
  }
  gRace.networkGame = NET_STATE_CREATED;
  return true;
}

void NetShutdown() {
  AppPumpMessages();
  if (gRace.networkGame == NET_STATE_NONE) return;
  if (gRace.networkGame == NET_STATE_HOST || gRace.networkGame == NET_STATE_CLIENT) NetLeaveSession();
  NetRelease();
  gNet.sessionStarted = 0;
  gRace.networkGame = NET_STATE_NONE;
}

bool NetInitConnection(int32_t index) { return DpInitConnection(index); }
bool NetSelectModem(int32_t index, const char* phone) { return DpSelectModem(index, phone); }
bool NetSetHostAddress(const char* text) { return DpSetHostAddress(text); }

void NetSetSerialPort(uint32_t port, uint32_t baud) {
  uint32_t settings[DP_SERIAL_WORDS];
  DpGetSerialSettings(settings);
  settings[DP_SERIAL_PORT] = port;
  settings[DP_SERIAL_BAUD] = baud;
  DpSetSerialSettings(settings);
}

// The page probes every couple of seconds in its frame loop, so a probe never
// waits on the network: the layer has already joined each listed session
// once (in the background, all at once, so that answers nobody hosts cost
// nothing here) and keeps the player count its host gives since.
bool NetProbeSessions() {
  if (gNet.probeBusy) return false;
  gNet.probeBusy = 1;
  const DpName* names = nullptr;
  const bool listed = DpEnumSessions(&names, &gNet.sessionCount);
  gNet.probeBusy = 0;
  if (!listed) return false;
  for (int32_t i = 0; i < gNet.sessionCount && i < NET_MAX_SESSIONS; ++i) {
    NetSessionEntry& entry = gNet.sessions[i];
    entry.name = names[i].text;
    // A session whose host refused the join has no count to show.
    DpSessionDesc desc;
    entry.players = DpGetListedSessionDesc(i, &desc)
                        ? static_cast<uint16_t>(std::min<uint32_t>(desc.currentPlayers, 0xFFFF))
                        : NET_PLAYERS_UNKNOWN;
  }
  return true;
}

bool NetHostSession(const char* name) {
  if (!DpHostSession(name, NET_SESSION_PLAYERS)) return false;
  gNetParticipants.host = 1;
  return true;
}

bool NetJoinSession(int32_t index) {
  if (!DpJoinSession(index)) return false;
  gNetParticipants.host = 0;
  return true;
}

void NetLeaveSession() {
  DpCloseSession();
  DpStopEnumSessions();
  gNet.sessionCount = 0;
  NetDestroyLocalPlayer();
  NetFreePlayerList();
  ForgetPlayers();
}

void NetRelease() {
  DpShutdown();
  gNet.connections = nullptr;
  gNet.connectionCount = 0;
  gNet.modems = nullptr;
  gNet.modemCount = 0;
  // The session, its players and the listed sessions went with the layer.
  gNet.ownId = 0;
  gNet.sessionCount = 0;
  NetFreePlayerList();
  ForgetPlayers();
}

void NetFreePlayerList() {
  if (gNet.playerList == nullptr) {
    gNet.playerCount = 0;
    return;
  }
  while (gNet.playerCount > 0) MemFree(gNet.playerList[--gNet.playerCount].name);
  MemFree(gNet.playerList);
  gNet.playerList = nullptr;
}

void NetDestroyLocalPlayer() {
  if (gNet.ownId == 0) return;
  DpDestroyPlayer(gNet.ownId);
  gNet.ownId = 0;
}
