// The race start's messages and wait, and the flag pairs the race clears
// there. Nothing else lives here: the race's tests stand in for exactly these.
#include "net/net.h"
#include "net/protocol.h"
#include "net/session.h"
#include "platform/app.h"

namespace {
constexpr int WAIT_TIMER = 32;
}  // namespace

void NetSendQuery(int32_t participant) {
  const uint32_t id = NetParticipantId(participant);
  if (id != 0) NetSendType(id, NET_MSG_QUERY);
}

void NetSendQuit(int32_t participant) {
  const uint32_t id = NetParticipantId(participant);
  if (id != 0) NetSendType(id, NET_MSG_QUIT);
}

void NetSendSignal(int32_t counter) {
  const NetMsgValue message{NET_MSG_SIGNAL, static_cast<uint32_t>(counter)};
  if (counter != NET_SIGNAL_JOINED) {
    NetSendTo(0, &message, sizeof message, DP_SEND_RELIABLE);
  } else if (gNet.hostId != 0) {
    NetSendTo(gNet.hostId, &message, sizeof message, DP_SEND_RELIABLE);
  }
}

bool NetWaitCounter(int32_t counter, int32_t value, uint32_t timeoutMs) {
  AppTimerStart(WAIT_TIMER);
  for (;;) {
    // At least, not exactly: one signal more than awaited must not hold the wait up.
    if (NetSignalCounter(counter) >= value) return true;
    // Sent away: the player is gone and nothing more can come.
    if (gNetQuit || AppTimerElapsed(WAIT_TIMER) >= timeoutMs) return false;
    NetWaitBriefly();
  }
}

void NetClearPlayerFlags() {
  for (int i = 0; i < NET_MAX_PARTICIPANTS; ++i) {
    gNetParticipants.stateReceived[i] = 0;
    gNetParticipants.stateConsumed[i] = 0;
  }
}
