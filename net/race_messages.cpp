// What a race and its podium send: the own vehicle's state, the race's end
// and the results, and the podium's wait for everyone's results.
#include "hal/clock.h"
#include "net/net.h"
#include "net/protocol.h"
#include "net/session.h"
#include "platform/app.h"
#include "race/vehicle.h"

namespace {
constexpr int SEND_TIMER = 35;
constexpr uint32_t SEND_EVERY_MS = 100;
constexpr int WAIT_TIMER = 32;
}  // namespace

void NetSnapshotCar() {
  const Vehicle* v = NetOwnRecord();
  if (v == nullptr) return;
  gNet.snapshot.state = static_cast<uint32_t>(v->state);
  gNet.snapshot.values = NetVehicleState(*v);
  // The vehicle record keeps no such flags, and no receiver reads them.
  gNet.snapshot.flags = 0;
}

void NetSendCarState() {
  if (AppTimerElapsed(SEND_TIMER) <= SEND_EVERY_MS) return;
  AppTimerStart(SEND_TIMER);
  const NetMsgCarState message = NetEncodeCarState(gNet.snapshot);
  NetSendTo(0, &message, sizeof message, DP_SEND_UNRELIABLE_SEQUENCED);
}

void NetSendRaceOver() { NetSendType(0, NET_MSG_RACE_OVER); }

void NetSendResults() {
  const Vehicle* v = NetOwnRecord();
  if (v == nullptr) return;
  const NetMsgResults message{NET_MSG_RESULTS, static_cast<uint32_t>(v->totalMs),
                              static_cast<uint32_t>(v->championTotal)};
  NetSendTo(0, &message, sizeof message, DP_SEND_RELIABLE);
}

bool NetWaitPlayers(int32_t counter, uint32_t timeoutMs) {
  AppTimerStart(WAIT_TIMER);
  for (;;) {
    AppPumpMessages();
    // At least, not exactly: a player who leaves after sending its results
    // lowers the count below what has arrived.
    if (NetSignalCounter(counter) + 1 >= NetParticipantCount()) return true;
    if (AppTimerElapsed(WAIT_TIMER) >= timeoutMs) return false;
    HalSleepBriefly();
  }
}
