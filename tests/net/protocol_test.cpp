// The messages byte by byte as the senders produce them, the check every
// arrival passes, and the handlers on the simulated network.
#include <array>
#include <cmath>
#include <limits>

#include "hal/clock.h"
#include "platform/app.h"
#include "protocol_fixture.h"
#include "race/race.h"

namespace {

// Player ids ascend from 1 in the order the players came.
constexpr uint32_t HOST = 1, OWN = 2, OTHER = 3, STRANGER = 77;
// Used as the sixth pose value of the sent car; the expected car-state bytes take it as 0.
const float NaN = std::numeric_limits<float>::quiet_NaN();

// The layer a client of a peer's session: players 1 (the host), 2 (this
// machine's) and 3 (another peer's).
class NetTable : public NetWorld {
 protected:
  // Order matters: the peer hosts first and the layer joins second, so the ids come out 1, 2 and 3
  // as HOST, OWN and OTHER expect. UntilPlayers pumps until the layer has heard of the third
  // player before the table is checked.
  void SetUp() override {
    NetWorld::SetUp();
    PeerHosts();
    ASSERT_TRUE(LayerJoins());
    PeerJoins("other");
    ASSERT_TRUE(UntilPlayers(3));
    ASSERT_EQ(NetParticipantId(0), HOST);
    ASSERT_EQ(gNet.ownId, OWN);
    ASSERT_EQ(NetParticipantId(2), OTHER);
    ASSERT_EQ(gNet.hostId, HOST);
    // The join and the table reads sent messages of their own; each test must see only what it
    // sends itself.
    gSent.clear();
  }
};

// Each builder writes a 32-bit little-endian type, then its fields. A Value is 8 bytes, a Header
// 4, a Choice 20, and a TrackAndMode or Results 12.
std::vector<uint8_t> Value(uint32_t type, uint32_t value) { return Bytes().U32(type).U32(value).b; }
std::vector<uint8_t> Header(uint32_t type) { return Bytes().U32(type).b; }
std::vector<uint8_t> Choice(uint32_t type, uint32_t choice, uint32_t body = 0, uint32_t engine = 0,
                            uint32_t wheels = 0) {
  return Bytes().U32(type).U32(choice).U32(body).U32(engine).U32(wheels).b;
}
std::vector<uint8_t> TrackAndMode(uint32_t mode, uint32_t track) {
  return Bytes().U32(NET_MSG_TRACK_AND_MODE).U32(mode).U32(track).b;
}
std::vector<uint8_t> Results(uint32_t raceMs, uint32_t total) {
  return Bytes().U32(NET_MSG_RESULTS).U32(raceMs).U32(total).b;
}
// 4 type bytes, 1 state byte, 12 position bytes, 20 bytes of ten 16-bit words and 1 flags byte
// make the 38 the size table expects.
std::vector<uint8_t> CarState(float x, float y, float z, uint8_t state = 0, uint8_t flags = 0,
                              std::array<int16_t, 10> words = {}) {
  Bytes b;
  b.U32(NET_MSG_CAR_STATE).U8(state).F32(x).F32(y).F32(z);
  for (int16_t w : words) b.I16(w);
  return b.U8(flags).b;
}

TEST_F(NetTable, EverySenderSendsItsMessageByteForByteReliablyButTheCarState) {
  Vehicle* own = gNetParticipants.records[1];
  own->state = 0x1207;
  own->pose = Camera{1.5f, -2.25f, 3000.0f, 40000.7f, -3.9f, NaN};
  own->velocity = 123.9f;
  own->steerInput = -320.5f;
  own->heading = 1023.99f;
  own->bodyRoll = -32.7f;
  own->bodyPitch = 31.2f;
  own->slideAngle = 1e10f;  // beyond 32 bits: saturates, then its low 16 bits
  own->slideUndersteer = -120.0f;
  own->totalMs = 241000;
  own->championTotal = 1234567;
  gRace.trackIndex = 7;
  gRace.gameMode = 3;
  gKitConfig[0] = KitConfig{1, 2, 3};

  const DpDelivery reliable = DP_SEND_RELIABLE;
  struct Case {
    const char* name;
    std::function<void()> send;
    uint32_t to;
    DpDelivery delivery;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"track", NetHostStartGame, 0, reliable, Value(1, 7)},
      {"signal 0, to the host", [] { NetSendSignal(0); }, HOST, reliable, Value(2, 0)},
      {"signal 6, to all", [] { NetSendSignal(6); }, 0, reliable, Value(2, 6)},
      {"host", NetSendHostAnnounce, 0, reliable, Header(3)},
      {"car state",
       [] {
         // The words are the pose's last three values, then velocity, steer, heading, roll, pitch,
         // slide angle and understeer, each cut toward zero to 16 bits. For example, 40000.7 gives
         // 40000, which wraps to 40000 - 65536 = -25536; -3.9 gives -3; 1e10 saturates to
         // 0x7FFFFFFF, whose low 16 bits read as -1. Of state 0x1207, only the low byte 0x07 goes.
         NetSnapshotCar();
         NetSendCarState();
       },
       0, DP_SEND_UNRELIABLE_SEQUENCED,
       CarState(1.5f, -2.25f, 3000.0f, 0x07, 0, {-25536, -3, 0, 123, -320, 1023, -32, 31, -1, -120})},
      {"kit car",
       [] {
         // Type 6 is the only car in these cases whose choice carries gKitConfig[0]'s three parts;
         // type 4 sends zeros in their place.
         gPlayer1Vehicle->type = 6;
         NetSendCarChoice(false);
       },
       0, reliable, Choice(5, 6, 1, 2, 3)},
      {"another car: no kit",
       [] {
         gPlayer1Vehicle->type = 4;
         NetSendCarChoice(false);
       },
       0, reliable, Choice(5, 4)},
      {"kit car for all",
       [] {
         gPlayer1Vehicle->type = 6;
         NetSendCarChoice(true);
       },
       0, reliable, Choice(8, 6, 1, 2, 3)},
      {"race over", NetSendRaceOver, 0, reliable, Header(9)},
      {"ask host id", NetSendAskHostId, 0, reliable, Header(14)},
      {"host id", [] { NetSendHostId(OTHER); }, OTHER, reliable, Value(15, OWN)},
      {"start", [] { NetSendStart(OTHER); }, OTHER, reliable, Header(16)},
      {"quit", [] { NetSendQuit(2); }, OTHER, reliable, Header(17)},
      {"track and mode", NetSendTrackAndMode, 0, reliable, TrackAndMode(3, 7)},
      {"results", NetSendResults, 0, reliable, Results(241000, 1234567)},
      {"query", [] { NetSendQuery(2); }, OTHER, reliable, Header(24)},
      {"reply", NetSendReply, HOST, reliable, Header(25)},
  };
  // Each sender must hand DpSend exactly one message, from this machine's player. Quit and query
  // take a table index: index 2 here is OTHER's id.
  for (const Case& c : cases) {
    gSent.clear();
    c.send();
    ASSERT_EQ(gSent.size(), 1u) << c.name;
    EXPECT_EQ(gSent[0].from, OWN) << c.name;
    EXPECT_EQ(gSent[0].to, c.to) << c.name;
    EXPECT_EQ(gSent[0].delivery, c.delivery) << c.name;
    EXPECT_EQ(gSent[0].bytes, c.bytes) << c.name;
  }

  // A participant outside the table, or no local player: nothing goes.
  gSent.clear();
  // The table holds indices 0 to 2, so 3 and -1 fall outside it; with ownId 0, there is no local
  // player to send from.
  NetSendQuery(3);
  NetSendQuit(-1);
  gNet.ownId = 0;
  NetSendRaceOver();
  EXPECT_TRUE(gSent.empty());
}

// The first call sends. After it, a call at exactly 100 ms is still held back and one at 101 ms
// goes: the wait is strictly longer than 100 ms. HalClockAdvance moves only the clock, not the
// world.
TEST_F(NetTable, TheCarStateGoesOnlyWhenMoreThan100msHavePassed) {
  NetSendCarState();
  NetSendCarState();
  EXPECT_EQ(gSent.size(), 1u);
  HalClockAdvance(100);
  NetSendCarState();
  EXPECT_EQ(gSent.size(), 1u);
  HalClockAdvance(1);
  NetSendCarState();
  EXPECT_EQ(gSent.size(), 2u);
}

// Each well-formed message is accepted only at its exact size; one byte short or one byte long is
// refused.
TEST_F(NetTable, EachFieldThatSizesIndexesOrNamesIsCheckedAndItsBoundaryTaken) {
  // Every message the game uses, well formed, from the host.
  const std::vector<uint8_t> good[] = {
      Value(1, 0),      Value(2, 0),     Header(3),        CarState(0, 0, 0), Choice(5, 0),     Choice(8, 0),
      Header(9),        Header(14),      Value(15, HOST),  Header(16),        Header(17),       TrackAndMode(0, 0),
      Header(22),       Results(0, 0),   Header(24),       Header(25)};
  const uint32_t sizes[] = {8, 8, 4, 38, 20, 20, 4, 4, 8, 4, 4, 12, 4, 12, 4, 4};
  // With a question to the host pending, the host's Value(15, HOST) among the good messages is
  // accepted rather than ignored.
  gNet.askingHost = 1;  // for the host's id
  for (size_t k = 0; k < std::size(good); ++k) {
    const std::vector<uint8_t>& m = good[k];
    ASSERT_EQ(m.size(), sizes[k]) << k;
    EXPECT_EQ(NetCheckPlayerMessage(HOST, m.data(), sizes[k]), NET_ACCEPTED) << k;
    EXPECT_EQ(NetCheckPlayerMessage(HOST, m.data(), sizes[k] - 1), NET_REFUSED) << k;
    std::vector<uint8_t> longer = m;
    longer.push_back(0);
    EXPECT_EQ(NetCheckPlayerMessage(HOST, longer.data(), sizes[k] + 1), NET_REFUSED) << k;
  }
  // Even while asking, an id from a player other than the host is refused.
  EXPECT_EQ(NetCheckPlayerMessage(OTHER, Value(15, OTHER).data(), 8), NET_REFUSED) << "host id from a client, asked";
  gNet.askingHost = 0;

  // The world's bounds: x from -MARGIN to WIDTH + MARGIN, y from -HEIGHT to HEIGHT, z from -MARGIN
  // to DEPTH + MARGIN. Both ends are accepted, and a unit past either is refused.
  const float edgeX = NET_WORLD_WIDTH + NET_WORLD_MARGIN, edgeZ = NET_WORLD_DEPTH + NET_WORLD_MARGIN;
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    uint32_t from;
    std::vector<uint8_t> bytes;
    NetVerdict verdict;
  } cases[] = {
      {"nothing", OTHER, {}, NET_REFUSED},
      {"less than a type", OTHER, {2, 0, 0}, NET_REFUSED},
      {"a type the game does not use", OTHER, Header(6), NET_IGNORED},
      {"another unused type, long", OTHER, std::vector<uint8_t>(100, 19), NET_IGNORED},
      {"a type beyond the set", OTHER, Value(26, 1), NET_IGNORED},
      {"signal 49", OTHER, Value(2, 49), NET_ACCEPTED},
      {"signal 50", OTHER, Value(2, 50), NET_REFUSED},
      {"signal -1", OTHER, Value(2, 0xFFFFFFFF), NET_REFUSED},
      {"track 9", HOST, Value(1, 9), NET_ACCEPTED},
      {"track 10", HOST, Value(1, 10), NET_REFUSED},
      {"track from a client", OTHER, Value(1, 0), NET_REFUSED},
      {"mode 4, track 9", HOST, TrackAndMode(4, 9), NET_ACCEPTED},
      {"mode 5", HOST, TrackAndMode(5, 0), NET_REFUSED},
      {"track 10 with a mode", HOST, TrackAndMode(0, 10), NET_REFUSED},
      {"mode and track from a client", OTHER, TrackAndMode(1, 1), NET_REFUSED},
      {"car 12", OTHER, Choice(5, 12), NET_ACCEPTED},
      {"car 13", OTHER, Choice(5, 13), NET_REFUSED},
      {"kit car of parts 3", OTHER, Choice(5, 6, 3, 3, 3), NET_ACCEPTED},
      {"kit body 4", OTHER, Choice(5, 6, 4, 0, 0), NET_REFUSED},
      {"kit engine 4", OTHER, Choice(5, 6, 0, 4, 0), NET_REFUSED},
      {"kit wheels 4", OTHER, Choice(5, 6, 0, 0, 4), NET_REFUSED},
      {"another car's kit is not read", OTHER, Choice(5, 2, 9, 9, 9), NET_ACCEPTED},
      {"car from a stranger", STRANGER, Choice(5, 0), NET_REFUSED},
      {"car for all, kit body 4", HOST, Choice(8, 6, 4, 0, 0), NET_REFUSED},
      {"car for all from a client", OTHER, Choice(8, 1), NET_REFUSED},
      {"car at the world's near edges", OTHER, CarState(-NET_WORLD_MARGIN, -NET_WORLD_HEIGHT, -NET_WORLD_MARGIN),
       NET_ACCEPTED},
      {"car at the world's far edges", OTHER, CarState(edgeX, NET_WORLD_HEIGHT, edgeZ), NET_ACCEPTED},
      {"car beyond x", OTHER, CarState(edgeX + 1, 0, 0), NET_REFUSED},
      {"car before x", OTHER, CarState(-NET_WORLD_MARGIN - 1, 0, 0), NET_REFUSED},
      {"car beyond z", OTHER, CarState(0, 0, edgeZ + 1), NET_REFUSED},
      {"car below", OTHER, CarState(0, -NET_WORLD_HEIGHT - 1, 0), NET_REFUSED},
      {"car at NaN", OTHER, CarState(NaN, 0, 0), NET_REFUSED},
      {"car at infinity", OTHER, CarState(0, inf, 0), NET_REFUSED},
      {"car from a stranger", STRANGER, CarState(0, 0, 0), NET_REFUSED},
      {"results at the limit", OTHER, Results(NET_RESULT_MAX_MS, NET_RESULT_MAX_MS), NET_ACCEPTED},
      {"race time past it", OTHER, Results(NET_RESULT_MAX_MS + 1, 0), NET_REFUSED},
      {"negative total", OTHER, Results(0, 0x80000000), NET_REFUSED},
      {"results from a stranger", STRANGER, Results(0, 0), NET_REFUSED},
      {"reply from a stranger", STRANGER, Header(25), NET_REFUSED},
      {"quit from a client", OTHER, Header(17), NET_REFUSED},
      {"query from a client", OTHER, Header(24), NET_REFUSED},
      {"host from a member", OTHER, Header(3), NET_ACCEPTED},
      {"host from a stranger", STRANGER, Header(3), NET_REFUSED},
      {"host id from a client", OTHER, Value(15, OTHER), NET_REFUSED},
      {"host id of another", OTHER, Value(15, HOST), NET_REFUSED},
      {"host id of another from the host", HOST, Value(15, OTHER), NET_REFUSED},
      {"host id from the host, unasked", HOST, Value(15, HOST), NET_IGNORED},
  };
  // Unused types are ignored whatever their length. Ranges are signal 0 to 49, track 0 to 9, mode
  // 0 to 4 and car 0 to 12. Kit parts 0 to 3 are checked only for car 6. Host-only messages are
  // refused from clients, and every message is refused from a sender outside the table.
  for (const Case& c : cases)
    EXPECT_EQ(NetCheckPlayerMessage(c.from, c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), c.verdict)
        << c.name;

  // A client whose claim to host waits is not refused what a host sends,
  // nor heard.
  gNet.hostClaims[0] = OTHER;
  // m[0] is the low byte of the type, enough to tell the five apart in a failure message.
  for (const std::vector<uint8_t>& m : {Value(1, 0), Header(17), Header(24), TrackAndMode(1, 1), Choice(8, 1)})
    EXPECT_EQ(NetCheckPlayerMessage(OTHER, m.data(), static_cast<uint32_t>(m.size())), NET_IGNORED) << int(m[0]);
  gNet.hostClaims[0] = 0;

  // Before a client has learnt the host's id, the machine hal/net takes as
  // host passes as the host, and no other.
  gNet.hostId = 0;
  // good[10] is the 4-byte quit, a host-only message.
  EXPECT_EQ(NetCheckPlayerMessage(HOST, good[10].data(), 4), NET_ACCEPTED);
  EXPECT_EQ(NetCheckPlayerMessage(OTHER, good[10].data(), 4), NET_REFUSED);

  // The machine that hosts takes no one else's claim to, nor anyone's id.
  gNetParticipants.host = 1;
  gNet.askingHost = 1;
  EXPECT_EQ(NetCheckPlayerMessage(OTHER, good[2].data(), 4), NET_REFUSED);
  EXPECT_EQ(NetCheckPlayerMessage(HOST, good[8].data(), 8), NET_REFUSED);
}

// The layer a client of the peers' session: the host (index 0) with a second
// player of its machine (1), this machine's player (2) and a guest (3).
class NetSession : public NetWorld {
 protected:
  // The host machine makes two players, ids 1 and 2 (extra_), before the layer joins, so the
  // layer's player sits at index 2 and the guest at 3.
  void SetUp() override {
    NetWorld::SetUp();
    host_ = &PeerHosts();
    extra_ = PeerPlayer(*host_, "extra");
    ASSERT_TRUE(LayerJoins());
    guest_ = &PeerJoins("guest");
    ASSERT_TRUE(UntilPlayers(4));
    ASSERT_EQ(NetOwnIndex(), 2);
    ASSERT_EQ(NetParticipantId(3), guest_->id);
    gSent.clear();
    // What the join brought; a message to all comes to each of the host's two players.
    for (Peer* peer : {host_, guest_}) peer->got.clear();
  }
  // AppPumpMessages is wrapped to tick too, so each step here moves the world two milliseconds and
  // lets the main thread handle what the receive thread took.
  void PumpUntil(const std::function<bool()>& done) {
    ASSERT_TRUE(RunUntil([&] {
      AppPumpMessages();
      return done();
    }));
  }
  Peer* host_ = nullptr;
  Peer* guest_ = nullptr;
  uint32_t extra_ = 0;
};

TEST_F(NetSession, SignalsCountEachPlayerOnceUntilClearedAndTheGoFlagIsSetHoweverOftenItComes) {
  // The guest sends 1 three times and 2 twice; the host also sends 2. Counter 2 should reach 2,
  // one per player, and counter 1 should reach 1.
  for (uint32_t counter : {1u, 1u, 1u, 49u, 50u, 2u, 2u}) guest_->SendValue(NET_MSG_SIGNAL, counter);
  host_->SendValue(NET_MSG_SIGNAL, 2);
  PumpUntil([] { return NetSignalCounter(2) == 2; });
  // The 20 ms, past the 5 ms latency, let any later repeat arrive and be handled before the counts
  // are checked.
  Run(20);
  AppPumpMessages();
  EXPECT_EQ(NetSignalCounter(2), 2);
  EXPECT_EQ(NetSignalCounter(1), 1);
  EXPECT_EQ(NetSignalCounter(49), 1);
  EXPECT_EQ(gNet.refusedMessages, 1u);  // 50
  // Cleared, as the race load and the podium clear theirs: each counts again.
  gNetParticipants.signalCounters[2] = 0;
  guest_->SendValue(NET_MSG_SIGNAL, 2);
  guest_->SendValue(NET_MSG_SIGNAL, 2);
  PumpUntil([] { return NetSignalCounter(2) == 1; });
  Run(20);
  AppPumpMessages();
  EXPECT_EQ(NetSignalCounter(2), 1);
}

// Index 3 is the guest. Its record's current values are set so that they show up in previous once
// the state arrives.
TEST_F(NetSession, ACarStateFillsItsSendersBlocksAndOneFromAStrangerChangesNothing) {
  Vehicle* v = gNetParticipants.records[3];
  v->pose = Camera{100, 200, 300, 10, 20, 30};
  v->velocity = 50;
  v->steerInput = 5;
  v->heading = 7;
  v->bodyRoll = 1;
  v->bodyPitch = 2;
  v->slideAngle = 3;
  v->slideUndersteer = 4;
  v->state = VEHICLE_IN_AIR;
  // The clock stamp at sending; with equal latency, the difference of two sends equals the
  // difference of their arrivals.
  const uint32_t firstSent = HalTimePeek();
  guest_->Send(CarState(1000.5f, 50.25f, 2000.75f, 9, 0x1F, {1, 2, 3, 80, -40, 11, 12, 13, 14, 15}));
  PumpUntil([] { return gNetParticipants.stateReceived[3] != 0; });

  const auto fields = [](const NetReceivedState& s) {
    return std::array<float, 13>{s.pose[0],   s.pose[1], s.pose[2],   s.pose[3],    s.pose[4],    s.pose[5],
                                 s.velocity, s.steerInput, s.heading, s.bodyRoll, s.bodyPitch, s.slideAngle,
                                 s.slideUndersteer};
  };
  // The position floats pass as they are, and the ten words become floats in the order pose[3..5],
  // velocity, steer, heading, roll, pitch, slide angle, understeer.
  EXPECT_EQ(fields(gNetParticipants.newest[3]),
            (std::array<float, 13>{1000.5f, 50.25f, 2000.75f, 1, 2, 3, 80, -40, 11, 12, 13, 14, 15}));
  EXPECT_EQ(fields(gNetParticipants.previous[3]),
            (std::array<float, 13>{100, 200, 300, 10, 20, 30, 50, 5, 7, 1, 2, 3, 4}));
  EXPECT_EQ(v->state, VEHICLE_IN_AIR);  // the state byte is not taken over
  EXPECT_EQ(gNetParticipants.intervalMs[3], 0);  // no earlier state to measure from
  EXPECT_EQ(gNetParticipants.stateReceived[1], 0);

  // The interval is the time between the two arrivals, whenever they are handled.
  Run(125);
  const uint32_t secondSent = HalTimePeek();
  guest_->Send(CarState(1, 1, 1));
  // Run ticks without pumping, so the second state waits 40 ms unhandled; the interval must not
  // count that wait.
  Run(40);
  gNetParticipants.stateReceived[3] = 0;
  PumpUntil([] { return gNetParticipants.stateReceived[3] != 0; });
  EXPECT_EQ(gNetParticipants.intervalMs[3], static_cast<int32_t>(secondSent - firstSent));

  // The whole table is copied so that a stranger's state can be shown to touch none of the four
  // arrays.
  const NetParticipants before = gNetParticipants;
  const std::vector<uint8_t> m = CarState(5, 5, 5);
  NetOnPlayerMessage(gNet.ownId, m.data(), 38, STRANGER, HalTimePeek(), nullptr);
  EXPECT_EQ(std::memcmp(before.newest, gNetParticipants.newest, sizeof before.newest), 0);
  EXPECT_EQ(std::memcmp(before.previous, gNetParticipants.previous, sizeof before.previous), 0);
  EXPECT_EQ(std::memcmp(before.stateReceived, gNetParticipants.stateReceived, sizeof before.stateReceived), 0);
  EXPECT_EQ(std::memcmp(before.intervalMs, gNetParticipants.intervalMs, sizeof before.intervalMs), 0);
}

TEST_F(NetSession, AKitCarIsBuiltInItsSendersRowAndAnImposedOneInRow7ForEveryone) {
  // Car 6 from the guest at index 3 is built in row 7 + 3 = 10, and the record's type becomes that
  // row.
  guest_->Send(Choice(NET_MSG_CAR_CHOICE, 6, 1, 2, 3));
  PumpUntil([] { return !gKitsBuilt.empty(); });
  EXPECT_EQ(gKitsBuilt, (std::vector<KitBuilt>{{1, 2, 3, 7 + 3}}));
  EXPECT_EQ(gNetParticipants.records[3]->type, 10);
  guest_->Send(Choice(NET_MSG_CAR_CHOICE, 4, 1, 2, 3));
  PumpUntil([] { return gNetParticipants.records[3]->type == 4; });

  // Only the host imposes a car.
  guest_->Send(Choice(NET_MSG_CAR_CHOICE_ALL, 2));
  // The guest's car for all is refused, which is the single refusal checked below. The host's
  // builds its kit in row 7, and every record and the player's own vehicle take type 7.
  host_->Send(Choice(NET_MSG_CAR_CHOICE_ALL, 6, 3, 0, 2));
  PumpUntil([] { return gKitsBuilt.size() == 2; });
  EXPECT_EQ(gKitsBuilt.back(), (KitBuilt{3, 0, 2, 7}));
  for (const Vehicle& v : gNet.records) EXPECT_EQ(v.type, 7);
  EXPECT_EQ(gPlayer1Vehicle->type, 7);
  EXPECT_EQ(gNet.refusedMessages, 1u);
}

TEST_F(NetSession, ADepartureBeforeThisPlayerMovesEveryTableDownAndNoVehicle) {
  // As a race has them: each participant on the grid slot of its index.
  Vehicle* records[4];
  // Each index gets distinct values in every array, so that a shift down after the departure can
  // be traced entry by entry.
  for (int32_t i = 0; i < 4; ++i) {
    records[i] = gNetParticipants.records[i];
    gVehicleTable[i] = records[i];
    gNetParticipants.newest[i].pose[0] = static_cast<float>(i);
    gNetParticipants.previous[i].pose[0] = static_cast<float>(10 + i);
    gNetParticipants.intervalMs[i] = 100 + i;
    gNetParticipants.stateReceived[i] = static_cast<uint8_t>(i % 2);
    gNetParticipants.signalCounters[NET_SIGNAL_REPLY + i] = i;
  }
  gLocalNetVehicle = NetOwnRecord();
  ASSERT_TRUE(HalNetDestroyPlayer(host_->net, extra_));
  ASSERT_TRUE(UntilPlayers(3));

  // Index 1 (extra_) left: old indices 0, 2 and 3 now sit at 0, 1 and 2.
  const int32_t was[] = {0, 2, 3};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(gNetParticipants.records[i], records[was[i]]) << i;
    EXPECT_EQ(gVehicleTable[i], records[was[i]]) << i;
    EXPECT_EQ(gNetParticipants.newest[i].pose[0], static_cast<float>(was[i])) << i;
    EXPECT_EQ(gNetParticipants.previous[i].pose[0], static_cast<float>(10 + was[i])) << i;
    EXPECT_EQ(gNetParticipants.intervalMs[i], 100 + was[i]) << i;
    EXPECT_EQ(gNetParticipants.stateReceived[i], was[i] % 2) << i;
    EXPECT_EQ(gNetParticipants.signalCounters[NET_SIGNAL_REPLY + i], was[i]) << i;
  }
  EXPECT_EQ(gVehicleTable[3], nullptr);
  EXPECT_EQ(NetOwnIndex(), 1);
  EXPECT_EQ(NetOwnRecord(), records[2]);
  EXPECT_EQ(gLocalNetVehicle, records[2]);
  EXPECT_STREQ(NetParticipantName(2), "guest");
  // The departed player's record is no participant's, nor is one of no player.
  Vehicle foreign{};
  EXPECT_EQ(NetPlayerIndex(records[1]), -1);
  EXPECT_EQ(NetPlayerIndex(&foreign), -1);
  EXPECT_EQ(NetPlayerIndex(records[3]), 2);
  // The joined count of a client never falls below 0.
  EXPECT_EQ(NetSignalCounter(0), 0);

  // The departure of a player never in the table reads the players again, and no more.
  gNetParticipants.signalCounters[0] = 2;
  // A destroy for id 999, which is in no table. It must re-read the players without removing
  // anyone or lowering counter 0 again.
  HalNetSysPlayer gone{HAL_NET_SYS_DESTROYPLAYER, HAL_NET_PLAYERTYPE_PLAYER, 999, "x"};
  EXPECT_TRUE(NetOnSystemMessage(gNet.ownId, &gone, sizeof gone, HalTimePeek(), nullptr));
  EXPECT_EQ(NetParticipantCount(), 3);
  EXPECT_EQ(NetSignalCounter(0), 2);
  EXPECT_EQ(gNetParticipants.records[1], records[2]);
}

TEST_F(NetSession, TheHostMessageIsTakenFromTheMachineThatHostsAndOnlyHeldFromAnother) {
  // A client's claim: no host taken, no go signal, and nothing a host sends
  // heard from it, nor refused.
  const uint32_t track = static_cast<uint32_t>(gRace.trackIndex == 3 ? 4 : 3);
  guest_->Send(NET_MSG_HOST);
  guest_->Send(NET_MSG_QUIT, gNet.ownId);
  guest_->SendValue(NET_MSG_TRACK, track);
  Run(20);
  AppPumpMessages();
  EXPECT_EQ(gNet.hostId, host_->id);
  EXPECT_TRUE(gDestroyed.empty());
  EXPECT_EQ(NetAbortFlag(), 0);
  EXPECT_NE(gRace.trackIndex, static_cast<int32_t>(track));
  EXPECT_EQ(gNet.refusedMessages, 0u);
  for (Peer* peer : {host_, guest_}) EXPECT_EQ(peer->Count(NET_MSG_SIGNAL), 0u);

  // Any player of the hosting machine announces it, as one does that took over.
  const uint32_t announce = NET_MSG_HOST;
  // Sent from extra_, not the peer's first player: any player of the hosting machine counts as the
  // host.
  ASSERT_TRUE(HalNetSend(host_->net, extra_, 0, &announce, sizeof announce, 0));
  PumpUntil([&] { return gNet.hostId == extra_; });
  Run(20);
  for (Peer* peer : {host_, guest_}) {
    // On the new host, the layer sends signal 1 once to each peer's first player.
    ASSERT_EQ(peer->Count(NET_MSG_SIGNAL, peer->id), 1u);
    EXPECT_EQ(peer->Last(NET_MSG_SIGNAL)->bytes, Value(NET_MSG_SIGNAL, 1));
  }
  EXPECT_EQ(NetIsHost(), 0);
}

// Six players on the host machine fill the table before the layer's player, the seventh, arrives.
TEST_F(NetWorld, TheTableHoldsTheFirstSixPlayersByIdWithNamesOf23Characters) {
  Peer& host = PeerHosts(8);
  const std::string longName(40, 'n');
  PeerPlayer(host, longName);
  for (const char* name : {"c", "d", "e", "f"}) PeerPlayer(host, name);
  // This machine's player comes seventh: it has no place in the table.
  ASSERT_TRUE(LayerJoins());
  ASSERT_EQ(NetParticipantCount(), 6);
  for (int32_t i = 1; i < 6; ++i) EXPECT_LT(NetParticipantId(i - 1), NetParticipantId(i));
  EXPECT_STREQ(NetParticipantName(0), "host");
  // The 40-character name is kept as its first 23 characters.
  EXPECT_EQ(std::string(NetParticipantName(1)), longName.substr(0, 23));
  // LayerJoins still succeeded, but the layer's own player has no index and no record.
  EXPECT_EQ(NetOwnIndex(), -1);
  EXPECT_EQ(NetOwnRecord(), nullptr);
  EXPECT_EQ(gNet.hostId, host.id);
}

}  // namespace
