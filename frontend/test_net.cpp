// TORVANE_TEST_NET: "host=SESSION player=NAME count=N" or
// "join=ADDRESS player=NAME" (see the README). Reached only with the setting.
#include "frontend/test_net.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/frontend.h"
#include "hal/clock.h"
#include "net/protocol.h"
#include "net/session.h"
#include "platform/app.h"
#include "race/race.h"

namespace {

constexpr uint32_t JOIN_WAIT_MS = 120000;   // for every player to join, or to find the session and start
constexpr uint32_t PROBE_EVERY_MS = 2000;
// The players mode that FrontEndTakeTestNet sets for a network race.
constexpr int32_t PLAYERS_NETWORK = 2;

struct TestNet {
  // parsed: the setting has been read once. set: it was non-empty. taken: the start has already
  // run.
  bool parsed, set, taken;
  bool host;
  std::string session, address, player = "PLAYER";
  int32_t count = 2;
};
TestNet gTestNet;

void Read() {
  gTestNet.parsed = true;
  const char* text = std::getenv("TORVANE_TEST_NET");
  if (!text || !*text) return;
  gTestNet.set = true;
  std::string all = text;
  size_t start = 0;
  // Items are split on single spaces. Empty items, from doubled or trailing spaces, are skipped
  // silently. A later host or join item overrides an earlier one.
  while (start <= all.size()) {
    const size_t stop = all.find(' ', start);
    const std::string item = all.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
    const size_t eq = item.find('=');
    // An item without '=' has an empty value. So "player" alone, or "player=", is reported as
    // ignored.
    const std::string key = item.substr(0, eq), value = eq == std::string::npos ? "" : item.substr(eq + 1);
    if (key == "host") {
      gTestNet.host = true;
      gTestNet.session = value;
    } else if (key == "join") {
      gTestNet.host = false;
      gTestNet.address = value;
    } else if (key == "player" && !value.empty()) {
      gTestNet.player = value;
    } else if (key == "count" && std::atoi(value.c_str()) >= 1 && std::atoi(value.c_str()) <= NET_SESSION_PLAYERS) {
      gTestNet.count = std::atoi(value.c_str());
    } else if (!item.empty()) {
      std::fprintf(stderr, "TORVANE_TEST_NET: ignored '%s'\n", item.c_str());
    }
    if (stop == std::string::npos) break;
    start = stop + 1;
  }
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "TORVANE_TEST_NET: %s\n", what);
  // std::_Exit runs no exit handlers and is not guaranteed to flush streams, so the message is
  // flushed first.
  std::fflush(stderr);
  std::_Exit(1);
}

void Step(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// Pumps (the network's messages are handed over in the pump) until `done`
// holds; past the time, the wait names itself and the program ends.
template <typename Done>
void WaitFor(Done done, uint32_t limitMs, const char* what) {
  const uint32_t start = AppGetTime();
  while (!done()) {
    // Unsigned subtraction keeps the elapsed time right across a wrap of the clock.
    if (AppGetTime() - start > limitMs) Fail(what);
    AppPumpMessages();
    HalSleepBriefly();
  }
}

int32_t TcpIpConnection() {
  for (int32_t i = 0; i < gNet.connectionCount; ++i)
    if (std::strcmp(gNet.connections[i].text, "TCP/IP") == 0) return i;
  return -1;
}

void Host() {
  Step(NetStart(), "the network cannot start");
  Step(NetInitConnection(TcpIpConnection()), "no TCP/IP connection");
  Step(NetHostSession(gTestNet.session.c_str()), "the session cannot be hosted");
  Step(NetCreateLocalPlayer(gTestNet.player.c_str()), "the local player cannot be made");
  gRace.networkGame = NET_STATE_HOST;
  const int32_t others = gTestNet.count - 1;
  // Waits until counter 0 reaches count - 1 joined players. With count=1 there is no wait.
  WaitFor([&] { return NetSignalCounter(0) >= others; }, JOIN_WAIT_MS, "waiting for the players to join ran out");
  NetSendTrackAndMode();
  NetSendCarChoice(false);
  NetHostStartGame();
}

void Join() {
  Step(NetStart(), "the network cannot start");
  // The host address is set before the connection is started.
  Step(NetSetHostAddress(gTestNet.address.c_str()), "the host address is refused");
  Step(NetInitConnection(TcpIpConnection()), "no TCP/IP connection");
  // Setting the last probe one interval back makes the first pass probe at once. Later probes come
  // at most every 2000 ms.
  uint32_t lastProbe = AppGetTime() - PROBE_EVERY_MS;
  WaitFor(
      [&] {
        if (AppGetTime() - lastProbe < PROBE_EVERY_MS) return false;
        lastProbe = AppGetTime();
        return NetProbeSessions() && gNet.sessionCount > 0;
      },
      JOIN_WAIT_MS, "waiting for the session to show ran out");
  // The first session found is the one joined.
  Step(NetJoinSession(0), "the session cannot be joined");
  Step(NetCreateLocalPlayer(gTestNet.player.c_str()), "the local player cannot be made");
  gRace.networkGame = NET_STATE_CLIENT;
  NetSendCarChoice(false);
  WaitFor([] { return gNet.sessionStarted != 0; }, JOIN_WAIT_MS, "waiting for the host's start ran out");
}

}  // namespace

bool FrontEndTestNetSet() {
  // The setting is read on the first call only.
  if (!gTestNet.parsed) Read();
  return gTestNet.set;
}

bool FrontEndTakeTestNet() {
  if (!FrontEndTestNetSet() || gTestNet.taken) return false;
  // Marked taken before hosting or joining, so any later call returns false.
  gTestNet.taken = true;
  gRace.playersMode = PLAYERS_NETWORK;
  if (gTestNet.host)
    Host();
  else
    Join();
  return true;
}
