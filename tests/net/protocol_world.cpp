// The world of protocol_fixture.h, and the calls the protocol makes that the
// suite wraps (tests/net/CMakeLists.txt): each is noted and passed on (but
// the kit-car assembly), and a wait or a pump moves the world on by a
// millisecond.
#include <chrono>
#include <thread>

#include "hal/clock.h"
#include "platform/app.h"
#include "platform/mem.h"
#include "protocol_fixture.h"
#include "race/race.h"

namespace {
constexpr uint32_t LATENCY_MS = 5;

// Until the layer's receive thread has taken what hal/net holds for its
// player, so that the main thread hands it over in this millisecond and a
// run repeats.
void SettleLayer() {
  if (gDpLayer.object == nullptr) return;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  bool waited = false;
  for (;;) {
    uint32_t from = 0, to = 0, size = 0;
    if (HalNetReceive(gDpLayer.object, &from, &to, nullptr, &size, nullptr) != HAL_NET_BUFFER_TOO_SMALL) break;
    if (std::chrono::steady_clock::now() > end) break;
    waited = true;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  // It took the last one: now for its queueing.
  if (waited) std::this_thread::sleep_for(std::chrono::microseconds(300));
}
}  // namespace

extern "C" {
bool __real__Z6DpSendjjPKvj10DpDelivery(uint32_t from, uint32_t to, const void* data, uint32_t size,
                                        DpDelivery delivery);
bool __wrap__Z6DpSendjjPKvj10DpDelivery(uint32_t from, uint32_t to, const void* data, uint32_t size,
                                        DpDelivery delivery) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  gSent.push_back(Sent{from, to, {bytes, bytes + size}, delivery});
  return __real__Z6DpSendjjPKvj10DpDelivery(from, to, data, size, delivery);
}

bool __real__Z15DpDestroyPlayerj(uint32_t id);
bool __wrap__Z15DpDestroyPlayerj(uint32_t id) {
  gDestroyed.push_back(id);
  return __real__Z15DpDestroyPlayerj(id);
}

// Building a kit car needs the car models: it is only noted, and succeeds.
bool __wrap__Z18PreviewApplyKitCarRK9KitConfigi(const KitConfig& kit, int32_t row) {
  gKitsBuilt.push_back(KitBuilt{kit.body, kit.engine, kit.wheels, row});
  return true;
}

void __real__Z15HalSleepBrieflyv();
void __wrap__Z15HalSleepBrieflyv() {
  if (NetWorld::current != nullptr)
    NetWorld::current->Tick();
  else
    __real__Z15HalSleepBrieflyv();
}

void __real__Z15AppPumpMessagesv();
void __wrap__Z15AppPumpMessagesv() {
  if (NetWorld::current != nullptr) NetWorld::current->Tick();
  __real__Z15AppPumpMessagesv();
}
}

void NetWorld::Tick() {
  HalClockAdvance(1);
  HalNetSimPump(sim_);
  for (auto& peer : peers_) peer->Poll();
  SettleLayer();
}

void NetWorld::SetUp() {
  MemPoolInit();
  HalClockUseVirtual(1000, 0);
  for (TimerSlot& timer : gTimers) timer = TimerSlot{};
  sim_ = HalNetSimCreate(LATENCY_MS);
  config_ = TestConfig(sim_);
  std::memcpy(config_.application, DP_APPLICATION_GUID, 16);
  DpUseConfigForTest(config_);
  gRace.networkGame = NET_STATE_NONE;
  gNet = NetState{};
  gNetParticipants = NetParticipants{};
  gNetParticipants.ownIndex = -1;
  gNetQuit = 0;
  gSent.clear();
  gKitsBuilt.clear();
  gDestroyed.clear();
  current = this;
}

void NetWorld::TearDown() {
  NetShutdown();
  DpShutdown();
  current = nullptr;
  // The layer's threads have ended: the machines they heard from may go.
  for (auto& peer : peers_)
    if (peer->net != nullptr) HalNetDestroy(peer->net);
  HalNetSimDestroy(sim_);
  HalClockUseReal();
}

Peer& NetWorld::AddPeer() {
  peers_.push_back(std::make_unique<Peer>());
  Peer& peer = *peers_.back();
  peer.net = HalNetCreate(config_);
  EXPECT_NE(peer.net, nullptr);
  return peer;
}

uint32_t NetWorld::PeerPlayer(Peer& peer, const std::string& name) {
  uint32_t id = 0;
  EXPECT_TRUE(HalNetCreatePlayer(peer.net, name, HalNetSignal{}, &id));
  return id;
}

Peer& NetWorld::PeerHosts(uint32_t maxPlayers, const std::string& name) {
  Peer& peer = AddPeer();
  EXPECT_TRUE(HalNetHostSession(peer.net, "race", maxPlayers));
  peer.id = PeerPlayer(peer, name);
  peer.react = AnswerHostId;
  return peer;
}

Peer& NetWorld::PeerJoins(const std::string& name) {
  Peer& peer = AddPeer();
  std::vector<HalNetSessionInfo> sessions = FindSessions(peer.net, 1, sim_);
  EXPECT_EQ(sessions.size(), 1u);
  if (!sessions.empty()) {
    EXPECT_TRUE(HalNetJoinSession(peer.net, sessions[0].instance));
  }
  peer.id = PeerPlayer(peer, name);
  return peer;
}

void NetWorld::PeerLeaves(Peer& peer) {
  HalNetDestroy(peer.net);
  peer.net = nullptr;
}

void NetWorld::LayerHosts() {
  ASSERT_TRUE(NetStart());
  ASSERT_TRUE(NetInitConnection(0));
  ASSERT_TRUE(NetHostSession("race"));
  gRace.networkGame = NET_STATE_HOST;
  ASSERT_TRUE(NetCreateLocalPlayer("me"));
}

void NetWorld::LayerJoinsSession() {
  ASSERT_TRUE(NetStart());
  ASSERT_TRUE(NetInitConnection(0));
  const DpName* names = nullptr;
  int32_t found = 0;
  ASSERT_TRUE(WaitUntil([&] { return DpEnumSessions(&names, &found) && found >= 1; }, TEST_WAIT_MS, sim_));
  ASSERT_TRUE(NetJoinSession(0));
  gRace.networkGame = NET_STATE_CLIENT;
}

bool NetWorld::LayerJoins() {
  LayerJoinsSession();
  return !::testing::Test::HasFatalFailure() && NetCreateLocalPlayer("me");
}

bool NetWorld::RunUntil(const std::function<bool()>& done, uint32_t boundMs) {
  for (uint32_t ms = 0; ms < boundMs; ++ms) {
    if (done()) return true;
    Tick();
  }
  return done();
}

void NetWorld::Run(uint32_t ms) {
  for (uint32_t i = 0; i < ms; ++i) Tick();
}
