// One machine of a six-player network race on 127.0.0.1: the game's protocol
// hosting the session, against five members on hal/net alone that send their
// car states at the game's rate (more than 100 ms apart) and drain what comes
// to them. Each race frame runs what the race runs of the network (the
// snapshot of the own car, its send, the dispatch of what arrived) and then
// takes every new state, as the remote cars' step does.
//
// Printed: the bytes this machine sent and received (ENet's counters) per
// frame and per second; the network code's time per frame; the latency of a
// car state from its sender's send to its arrival stamp here (the send time
// travels as the state's x); and how many frames old a state is when taken.
//
//   bench_net [FRAMES] [FRAME_MS]     (3000 frames of 20 ms)
//
// TORVANE_NET_PORT moves the ports as for the game.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/support/bench_common.h"
#include "hal/clock.h"
#include "hal/window.h"
#include "net/protocol.h"
#include "net/session.h"
#include "platform/app.h"
#include "platform/mem.h"
#include "race/race.h"
#include "support/net_client.h"

namespace {

constexpr int PEERS = 5;
constexpr uint32_t STATE_EVERY_MS = 101;  // the game sends once more than 100 ms have passed
constexpr uint32_t SETUP_LIMIT_MS = 20000;
// The send time in the state's x, within the world's width.
constexpr uint32_t STAMP_WRAP_MS = 16000;

double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_net: %s\n", what);
  std::exit(1);
}

void PumpAll(std::vector<NetClient>& peers) {
  DpDispatchMessages();
  for (NetClient& c : peers) NetClientPoll(&c, HalTimePeek());
}

int32_t TcpIpConnection() {
  for (int32_t i = 0; i < gNet.connectionCount; ++i)
    if (std::strcmp(gNet.connections[i].text, "TCP/IP") == 0) return i;
  return -1;
}

// The host's session with its own player and the five members counted in.
void Gather(std::vector<NetClient>& peers) {
  if (!NetStart() || !NetInitConnection(TcpIpConnection()) || !NetHostSession("BENCH") ||
      !NetCreateLocalPlayer("HOST"))
    Fail("the session cannot be hosted");
  gRace.networkGame = NET_STATE_HOST;
  gRace.playersMode = 2;
  for (int k = 0; k < PEERS; ++k) {
    NetClient& c = peers[static_cast<size_t>(k)];
    if (!NetClientJoin(&c, NetClientConfig(), "127.0.0.1", "PEER" + std::to_string(k), SETUP_LIMIT_MS))
      Fail("a member cannot join");
  }
  const uint32_t start = HalTimePeek();
  while (NetSignalCounter(NET_SIGNAL_JOINED) < PEERS) {
    if (HalTimePeek() - start > SETUP_LIMIT_MS) Fail("the members are not counted in");
    PumpAll(peers);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  NetHostStartGame();
  if (NetParticipantCount() != PEERS + 1 || NetOwnRecord() == nullptr) Fail("the table is not six");
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 3000;
  const int frameMs = argc > 2 ? std::atoi(argv[2]) : 20;
  if (frames < 1 || frameMs < 1) Fail("usage: bench_net [FRAMES] [FRAME_MS]");
  HalResetForTest();
  HalClockUseReal(1);
  MemPoolInit();

  std::vector<NetClient> peers(PEERS);
  Gather(peers);

  std::vector<uint32_t> lastSent(PEERS, 0);
  std::vector<uint32_t> frameStart;  // HalTimePeek at each frame's start
  std::vector<double> netMs, latencyMs;
  std::vector<int> ageFrames;
  uint64_t sent0 = 0, received0 = 0;
  HalNetTraffic(gDpLayer.object, &sent0, &received0);
  const auto began = std::chrono::steady_clock::now();

  for (int f = 0; f < frames; ++f) {
    const auto frameBegin = std::chrono::steady_clock::now();
    frameStart.push_back(HalTimePeek());
    // The five members: each sends its state on its own beat.
    for (int k = 0; k < PEERS; ++k) {
      NetClient& c = peers[static_cast<size_t>(k)];
      NetClientPoll(&c, HalTimePeek());
      const uint32_t now = HalTimePeek();
      if (now - lastSent[static_cast<size_t>(k)] < STATE_EVERY_MS) continue;
      lastSent[static_cast<size_t>(k)] = now;
      NetMsgCarState m{};
      m.type = NET_MSG_CAR_STATE;
      m.x = static_cast<float>(now % STAMP_WRAP_MS);
      NetClientSend(&c, 0, &m, sizeof m, false);
    }

    const auto netBegin = std::chrono::steady_clock::now();
    NetSnapshotCar();
    NetSendCarState();
    DpDispatchMessages();
    netMs.push_back(MsSince(netBegin));

    // The race's take of each new state.
    for (int32_t i = 0; i < NetParticipantCount(); ++i) {
      if (i == NetOwnIndex() || !gNetParticipants.stateReceived[i]) continue;
      gNetParticipants.stateReceived[i] = 0;
      const uint32_t arrival = gNet.stateArrivalMs[i];
      const uint32_t stamp = static_cast<uint32_t>(gNetParticipants.newest[i].pose[0]);
      latencyMs.push_back(static_cast<double>((arrival % STAMP_WRAP_MS + STAMP_WRAP_MS - stamp) % STAMP_WRAP_MS));
      int arrivedIn = f;
      while (arrivedIn > 0 && frameStart[static_cast<size_t>(arrivedIn)] > arrival) --arrivedIn;
      ageFrames.push_back(f - arrivedIn);
    }

    const double left = frameMs - MsSince(frameBegin);
    if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left));
  }

  const double seconds = MsSince(began) / 1000.0;
  uint64_t sent1 = 0, received1 = 0;
  HalNetTraffic(gDpLayer.object, &sent1, &received1);
  const double sent = static_cast<double>(sent1 - sent0), received = static_cast<double>(received1 - received0);
  int oldest = 0, older = 0;
  for (int age : ageFrames) {
    oldest = age > oldest ? age : oldest;
    older += age > 1 ? 1 : 0;
  }
  double netMean = 0;
  for (double v : netMs) netMean += v;
  netMean /= static_cast<double>(netMs.size());

  std::printf("bench_net: %d race frames of %d ms (%.1f s), six players, five peers on 127.0.0.1\n", frames, frameMs,
              seconds);
  std::printf("  bytes sent      %8.1f per frame  %10.1f per second\n", sent / frames, sent / seconds);
  std::printf("  bytes received  %8.1f per frame  %10.1f per second\n", received / frames, received / seconds);
  std::printf("  network code    %8.4f ms per frame mean, %.4f median, %.4f p99 (snapshot, send, dispatch)\n", netMean,
              BenchPercentile(netMs, 0.5), BenchPercentile(netMs, 0.99));
  std::printf("  state latency   %8.1f ms median, %.1f ms p99 (%zu states)\n", BenchPercentile(latencyMs, 0.5),
              BenchPercentile(latencyMs, 0.99), latencyMs.size());
  std::printf("  state age       %8d frames at most when taken, %d states older than one frame\n", oldest, older);

  for (NetClient& c : peers) NetClientClose(&c);
  NetShutdown();
  return 0;
}
