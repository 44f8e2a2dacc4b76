// A hostile member of a network race against a real machine of the game:
// it joins the session at 127.0.0.1 as a client does, is counted, answers the
// race start, and then, by its mode,
//   lie    sends every message the protocol must refuse or ignore: wrong
//          sizes, unused types, indexes and kit parts out of range, cars at
//          NaN or beyond the world, a client's lies about who hosts, and its
//          race-over and signals again and again;
//   flood  sends many messages every millisecond;
//   idle   only answers (the test kills or stops it).
//
//   net_peer MODE RACING_FILE
//
// RACING_FILE is written once the race has started. Exit status 0 when the
// host dropped this member (or sent it away), 1 when it never got into the
// race, 3 when a lie or flood left it in the session.
//
//   net_peer watch HOST_TRACE
//
// is a late comer that never joins: it looks for sessions at 127.0.0.1 until
// it sees one, waits for the host's trace to show its race started, then
// looks again as a member that came only now. Exit status 0 when the session
// was seen before the start and never after, 1 when it never was, 2 when the
// race never started, 4 when a started session still offered itself.
//
//   net_peer crowd HOST_TRACE
//
// never joins either: on the last port where machines look for sessions it
// answers every search with thirty sessions nobody hosts, some named as the
// host's, and every quarter second it opens a burst of connections to the
// host's port (the first of the range) that never finish ENet's handshake,
// from one port of 127.0.0.1 and from sixteen of 127.0.0.2; until the host's
// trace shows its podium ended. Exit status 0 when it answered a search and
// the podium ended, 1 when nobody searched, 2 when the podium never ended
// (or the host's folder went).
#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "hal/clock.h"
#include "hal/net/net_wire.h"
#include "net/dp.h"
#include "net/messages.h"
#include "support/net_client.h"

namespace {

constexpr uint32_t JOIN_LIMIT_MS = 60000;
constexpr uint32_t RACE_LIMIT_MS = 120000;  // to reach the race start
constexpr uint32_t ACT_AFTER_MS = 3000;     // into the race, so the host's trace shows two first
constexpr uint32_t DROP_LIMIT_MS = 60000;   // for the host to be rid of a liar or a flood
constexpr uint32_t FLOOD_PER_MS = 40;

uint32_t Now() {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

struct Bytes {
  std::vector<uint8_t> b;
  Bytes& U32(uint32_t v) { return Put(&v, 4); }
  Bytes& U8(uint8_t v) { return Put(&v, 1); }
  Bytes& F32(float v) { return Put(&v, 4); }
  Bytes& Zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  Bytes& Put(const void* p, size_t n) {
    b.insert(b.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    return *this;
  }
};

std::vector<uint8_t> Value(uint32_t type, uint32_t value) { return Bytes().U32(type).U32(value).b; }
std::vector<uint8_t> Header(uint32_t type) { return Bytes().U32(type).b; }
std::vector<uint8_t> Choice(uint32_t type, uint32_t choice, uint32_t body, uint32_t engine, uint32_t wheels) {
  return Bytes().U32(type).U32(choice).U32(body).U32(engine).U32(wheels).b;
}
std::vector<uint8_t> CarState(float x, float y, float z) {
  return Bytes().U32(NET_MSG_CAR_STATE).U8(0).F32(x).F32(y).F32(z).Zeros(21).b;
}
std::vector<uint8_t> Resized(std::vector<uint8_t> m, int by) {
  m.resize(static_cast<size_t>(static_cast<int>(m.size()) + by), 0);
  return m;
}

// Each to the host; the lies that would take the race from it come first,
// before its refusals cut this member off.
std::vector<std::vector<uint8_t>> Lies(uint32_t own, uint32_t host) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float far = NET_WORLD_WIDTH + NET_WORLD_MARGIN + 1;
  std::vector<std::vector<uint8_t>> lies = {
      Header(NET_MSG_HOST),  // a client claiming to host, then sending the host away
      Header(NET_MSG_QUIT),
      Value(NET_MSG_HOST_ID, own),  // a client naming itself the host, then sending the host away
      Header(NET_MSG_QUIT),
      // One player's end of the race and its start, over and over.
      Header(NET_MSG_RACE_OVER),
      Header(NET_MSG_RACE_OVER),
      Value(NET_MSG_SIGNAL, NET_SIGNAL_RACE_OVER),
      Value(NET_MSG_SIGNAL, NET_SIGNAL_START),
      Value(NET_MSG_SIGNAL, NET_SIGNAL_START),
      Value(NET_MSG_HOST_ID, host),
      Value(NET_MSG_HOST_ID, own + 1),
      Value(NET_MSG_TRACK, 0),
      Bytes().U32(NET_MSG_TRACK_AND_MODE).U32(4).U32(0).b,
      Choice(NET_MSG_CAR_CHOICE_ALL, 1, 0, 0, 0),
      Header(NET_MSG_QUERY),
      Value(NET_MSG_SIGNAL, NET_SIGNAL_COUNTERS),
      Value(NET_MSG_SIGNAL, 0xFFFFFFFF),
      Choice(NET_MSG_CAR_CHOICE, 13, 0, 0, 0),
      Choice(NET_MSG_CAR_CHOICE, NET_KIT_CHOICE, 4, 0, 0),
      Choice(NET_MSG_CAR_CHOICE, NET_KIT_CHOICE, 0, 4, 0),
      Choice(NET_MSG_CAR_CHOICE, NET_KIT_CHOICE, 0, 0, 0xFFFFFFFF),
      CarState(nan, 0, 0),
      CarState(0, inf, 0),
      CarState(0, 0, -inf),
      CarState(far, 0, 0),
      CarState(0, -NET_WORLD_HEIGHT - 1, 0),
      CarState(0, 0, 1e30f),
      Bytes().U32(NET_MSG_RESULTS).U32(NET_RESULT_MAX_MS + 1).U32(0).b,
      Bytes().U32(NET_MSG_RESULTS).U32(0).U32(0x80000000).b,
      {2, 0, 0},
      // Unused types are passed over, whatever their length.
      Header(6),
      Value(7, 1),
      Header(12),
      Bytes().U32(19).Zeros(HAL_NET_MAX_MESSAGE - 4).b,
      Value(26, 1),
      Header(0xFFFFFFFF),
  };
  // Every type the game uses, a byte short and a byte long.
  const uint32_t sizes[][2] = {
      {NET_MSG_TRACK, sizeof(NetMsgValue)},          {NET_MSG_SIGNAL, sizeof(NetMsgValue)},
      {NET_MSG_HOST, sizeof(NetMsgHeader)},          {NET_MSG_CAR_STATE, sizeof(NetMsgCarState)},
      {NET_MSG_CAR_CHOICE, sizeof(NetMsgCarChoice)}, {NET_MSG_CAR_CHOICE_ALL, sizeof(NetMsgCarChoice)},
      {NET_MSG_RACE_OVER, sizeof(NetMsgHeader)},     {NET_MSG_ASK_HOST_ID, sizeof(NetMsgHeader)},
      {NET_MSG_HOST_ID, sizeof(NetMsgValue)},        {NET_MSG_START, sizeof(NetMsgHeader)},
      {NET_MSG_QUIT, sizeof(NetMsgHeader)},          {NET_MSG_TRACK_AND_MODE, sizeof(NetMsgTrackAndMode)},
      {NET_MSG_ASK_START, sizeof(NetMsgHeader)},     {NET_MSG_RESULTS, sizeof(NetMsgResults)},
      {NET_MSG_QUERY, sizeof(NetMsgHeader)},         {NET_MSG_REPLY, sizeof(NetMsgHeader)},
  };
  for (const auto& [type, size] : sizes) {
    const std::vector<uint8_t> m = Bytes().U32(type).Zeros(size - 4).b;
    if (size > 4) lies.push_back(Resized(m, -1));
    lies.push_back(Resized(m, 1));
  }
  return lies;
}

int Run(const std::string& mode, const std::string& racingFile) {
  if (const char* factor = std::getenv("TORVANE_REAL_CLOCK")) HalClockUseReal(static_cast<uint32_t>(std::atoi(factor)));
  NetClient c;
  if (!NetClientJoin(&c, NetClientConfig(), "127.0.0.1", "PEER", JOIN_LIMIT_MS)) {
    std::fprintf(stderr, "net_peer: no session to join\n");
    return 1;
  }
  const uint32_t joinedAt = Now();
  while (!c.racing) {
    if (Now() - joinedAt > RACE_LIMIT_MS || c.quit) {
      std::fprintf(stderr, "net_peer: the race never started\n");
      return 1;
    }
    NetClientPoll(&c, Now());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (std::FILE* f = std::fopen(racingFile.c_str(), "w")) {
    std::fputs("racing\n", f);
    std::fclose(f);
  }
  const uint32_t racingAt = Now();
  bool acted = false;
  const std::vector<uint8_t> state = CarState(0, 0, 0);
  const NetMsgValue signal{NET_MSG_SIGNAL, 40};
  for (;;) {
    NetClientPoll(&c, Now());
    if (c.quit || !NetClientHostPresent(&c)) return 0;
    if (mode != "idle" && Now() - racingAt > ACT_AFTER_MS + DROP_LIMIT_MS) {
      std::fprintf(stderr, "net_peer: still in the session after the %s\n", mode.c_str());
      return 3;
    }
    if (mode == "lie" && !acted && Now() - racingAt >= ACT_AFTER_MS) {
      acted = true;
      for (const std::vector<uint8_t>& m : Lies(c.id, c.hostId))
        NetClientSend(&c, c.hostId, m.data(), static_cast<uint32_t>(m.size()));
    }
    if (mode == "flood" && Now() - racingAt >= ACT_AFTER_MS) {
      for (uint32_t k = 0; k < FLOOD_PER_MS; ++k) {
        NetClientSend(&c, 0, state.data(), static_cast<uint32_t>(state.size()), false);
        NetClientSend(&c, c.hostId, &signal, sizeof signal);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The sessions a member that starts looking now finds within `forMs`, or
// until it finds one when `untilFound`.
bool SessionListed(uint32_t forMs, bool untilFound) {
  HalNet* net = HalNetCreate(NetClientConfig());
  if (net == nullptr || !HalNetSetAddress(net, "127.0.0.1")) return false;
  std::vector<HalNetSessionInfo> sessions;
  bool listed = false;
  for (const uint32_t start = Now(); Now() - start < forMs && !(listed && untilFound);) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (HalNetEnumSessions(net, &sessions) && !sessions.empty()) listed = true;
  }
  HalNetDestroy(net);
  return listed;
}

bool FileHolds(const std::string& path, const char* text) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return false;
  char line[512];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, f)) found = std::strstr(line, text) != nullptr;
  std::fclose(f);
  return found;
}

int Watch(const std::string& hostTrace) {
  if (!SessionListed(JOIN_LIMIT_MS, true)) {
    std::fprintf(stderr, "net_peer: no session was ever offered\n");
    return 1;
  }
  for (const uint32_t start = Now(); !FileHolds(hostTrace, "# raceStarted 1");) {
    if (Now() - start > RACE_LIMIT_MS) {
      std::fprintf(stderr, "net_peer: the host's race never started\n");
      return 2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Longer than a member keeps a session it stopped hearing of.
  if (SessionListed(8000, false)) {
    std::fprintf(stderr, "net_peer: a started session was offered\n");
    return 4;
  }
  return 0;
}

uint16_t PortBase() {
  const char* env = std::getenv("TORVANE_NET_PORT");
  return env != nullptr ? static_cast<uint16_t>(std::atoi(env)) : HAL_NET_PORT_BASE;
}

std::vector<std::vector<uint8_t>> MadeUpAnswers() {
  std::vector<std::vector<uint8_t>> answers;
  for (uint8_t i = 0; i < 30; ++i) {
    halnet::WireMsg m;
    m.kind = halnet::WIRE_ANSWER;
    std::memcpy(m.application, DP_APPLICATION_GUID, 16);
    m.desc.instance[0] = 0xFA;
    m.desc.instance[1] = i;
    m.desc.maxPlayers = 6;
    m.desc.currentPlayers = 1;
    m.desc.name = i % 3 == 0 ? "CUP" : "CUP " + std::to_string(i);
    answers.push_back(halnet::WireEncode(m));
  }
  return answers;
}

// ENet hosts that each open `each` connections to the host's port a burst.
struct Flood {
  std::vector<ENetHost*> hosts;
  ENetAddress to{};
  int each = 0;
  Flood(const char* ip, int sockets, int perSocket, uint16_t port) : each(perSocket) {
    enet_address_set_host(&to, "127.0.0.1");
    to.port = port;
    ENetAddress from;
    enet_address_set_host(&from, ip);
    from.port = 0;
    for (int i = 0; i < sockets; ++i)
      if (ENetHost* h = enet_host_create(&from, static_cast<size_t>(each), 2, 0, 0)) hosts.push_back(h);
  }
  ~Flood() {
    for (ENetHost* h : hosts) enet_host_destroy(h);
  }
  void Burst() {
    for (ENetHost* h : hosts) {
      for (size_t i = 0; i < h->peerCount; ++i) enet_peer_reset(&h->peers[i]);
      for (int i = 0; i < each; ++i) enet_host_connect(h, &to, 2, 0);
      enet_host_flush(h);
    }
  }
};

int Crowd(const std::string& hostTrace) {
  if (enet_initialize() != 0) return 3;
  const uint16_t base = PortBase();
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in me{};
  me.sin_family = AF_INET;
  me.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  me.sin_port = htons(static_cast<uint16_t>(base + HAL_NET_PORT_COUNT - 1));
  if (bind(fd, reinterpret_cast<sockaddr*>(&me), sizeof me) != 0) {
    std::fprintf(stderr, "net_peer: the last port of the range is taken\n");
    return 3;
  }
  const std::vector<std::vector<uint8_t>> answers = MadeUpAnswers();
  Flood floods[] = {{"127.0.0.1", 1, 64, base}, {"127.0.0.2", 16, 4, base}};
  bool asked = false;
  uint32_t lastBurst = Now() - 250;
  // A test that failed and cleaned up takes the host's folder with it.
  const std::string hostDir = hostTrace.substr(0, hostTrace.rfind('/') + 1);
  bool hostDirSeen = false;
  for (const uint32_t start = Now(); !FileHolds(hostTrace, "# podium end");) {
    const bool hostDirThere = access(hostDir.c_str(), F_OK) == 0;
    hostDirSeen = hostDirSeen || hostDirThere;
    if (Now() - start > RACE_LIMIT_MS * 3 || (hostDirSeen && !hostDirThere)) {
      std::fprintf(stderr, "net_peer: the host's podium never ended\n");
      return 2;
    }
    if (Now() - lastBurst >= 250) {
      lastBurst = Now();
      for (Flood& f : floods) f.Burst();
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10) <= 0) continue;
    uint8_t query[2048];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = recvfrom(fd, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&from), &len);
    halnet::WireMsg m;
    if (n <= 0 || !halnet::WireParse(query, static_cast<size_t>(n), &m) || m.kind != halnet::WIRE_QUERY) continue;
    asked = true;
    for (const std::vector<uint8_t>& a : answers)
      sendto(fd, a.data(), a.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
  }
  close(fd);
  if (!asked) std::fprintf(stderr, "net_peer: nobody looked for sessions\n");
  return asked ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode == "watch") return Watch(argv[2]);
  if (mode == "crowd") return Crowd(argv[2]);
  if (mode != "lie" && mode != "flood" && mode != "idle") {
    std::fprintf(stderr, "usage: net_peer lie|flood|idle RACING_FILE | net_peer watch|crowd HOST_TRACE\n");
    return 2;
  }
  return Run(mode, argv[2]);
}
