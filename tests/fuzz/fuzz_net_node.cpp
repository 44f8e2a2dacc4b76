// hal/net's machines on the simulated network fed arbitrary datagrams, as a
// liar on the network sends them to a host and to a machine that looks for
// sessions: nothing is read past a datagram, and however an answer is made,
// the seeker lists no session but the one a host stands behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hal/clock.h"
#include "hal/net/net.h"
#include "hal/net/net_wire.h"

namespace {

constexpr char APPLICATION[17] = "torvane-fuzz-net";

struct World {
  HalNetSim* sim = nullptr;
  HalNet* liar = nullptr;
  HalNet* host = nullptr;
  HalNet* seeker = nullptr;
  uint8_t real[16] = {};

  World() {
    HalClockUseVirtual(1000, 0);
    sim = HalNetSimCreate(1);
    HalNetConfig config;
    std::memcpy(config.application, APPLICATION, 16);
    config.sim = sim;
    config.timeoutMs = 1000;
    config.joinWaitMs = 200;
    config.closeWaitMs = 0;
    liar = HalNetCreate(config);
    host = HalNetCreate(config);
    seeker = HalNetCreate(config);
    uint32_t id = 0;
    HalNetSessionDesc desc;
    if (liar == nullptr || host == nullptr || seeker == nullptr || !HalNetHostSession(host, "race", 6) ||
        !HalNetCreatePlayer(host, "anna", HalNetSignal{}, &id) || !HalNetGetSessionDesc(host, &desc))
      std::abort();
    std::memcpy(real, desc.instance, 16);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  std::vector<uint8_t> bytes(data, data + size);
  HalNetSendRawForTest(world.liar, "", bytes);
  // The same bytes as one of ours for this application, whatever kind the input names.
  if (bytes.size() >= halnet::WIRE_HEADER + 16) {
    const uint32_t magic = halnet::WIRE_MAGIC;
    std::memcpy(bytes.data(), &magic, 4);
    bytes[4] = halnet::WIRE_VERSION;
    std::memcpy(bytes.data() + halnet::WIRE_HEADER, APPLICATION, 16);
    HalNetSendRawForTest(world.liar, "", bytes);
  }
  std::vector<HalNetSessionInfo> sessions;
  for (int ms = 0; ms < 20; ++ms) {
    HalClockAdvance(1);
    HalNetSimPump(world.sim);
    if (!HalNetEnumSessions(world.seeker, &sessions) || sessions.size() > HAL_NET_MAX_SESSIONS) std::abort();
    for (const HalNetSessionInfo& s : sessions)
      if (std::memcmp(s.instance, world.real, 16) != 0 || s.name.size() > HAL_NET_MAX_SESSION_NAME) std::abort();
  }
  return 0;
}
