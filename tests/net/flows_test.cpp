// The machines meeting at the protocol's fixed points, on the simulated
// network and its virtual clock: joining, the race start, the race's end,
// the results, a quit, the host leaving, a lossy network, and players that
// lie or flood.
#include "hal/clock.h"
#include "platform/app.h"
#include "protocol_fixture.h"
#include "race/race.h"

namespace {

using NetFlow = NetWorld;

// Waits as the race and the podium do, in the world's time.
bool Pumped(const std::function<bool()>& done) {
  AppPumpMessages();
  return done();
}

TEST_F(NetFlow, AClientWhoseHostNeverAnswersGivesUpAfterTenSecondsWithItsPlayerDestroyed) {
  Peer& host = PeerHosts();
  host.react = nullptr;
  LayerJoinsSession();
  const uint32_t start = HalTimePeek();
  EXPECT_FALSE(NetCreateLocalPlayer("me"));
  const uint32_t took = HalTimePeek() - start;
  EXPECT_GE(took, 10000u);
  EXPECT_LT(took, 10200u);
  ASSERT_EQ(gDestroyed.size(), 1u);
  EXPECT_EQ(gNet.ownId, 0u);
  Run(20);
  EXPECT_TRUE(host.SawDestroyOf(gDestroyed[0]));
  // One a second.
  EXPECT_GE(host.Count(NET_MSG_ASK_HOST_ID), 9u);
  EXPECT_LE(host.Count(NET_MSG_ASK_HOST_ID), 10u);
  EXPECT_EQ(host.Count(NET_MSG_SIGNAL), 0u);
}

TEST_F(NetFlow, AClientLearnsTheHostsIdAndTellsTheHostItJoined) {
  Peer& host = PeerHosts();
  ASSERT_TRUE(LayerJoins());
  EXPECT_EQ(gNet.hostId, host.id);
  ASSERT_TRUE(RunUntil([&] { return host.Count(NET_MSG_SIGNAL, host.id) == 1; }));
  EXPECT_EQ(host.Last(NET_MSG_SIGNAL)->bytes, Bytes().U32(NET_MSG_SIGNAL).U32(0).b);
  EXPECT_EQ(NetIsHost(), 0);
}

TEST_F(NetFlow, TheHostAnswersWhoAsksItsIdAndCountsTheClientsThatJoined) {
  LayerHosts();
  Peer& guest = PeerJoins();
  // The guest's side of the join, scripted.
  guest.react = [](Peer& self, const Received& r) {
    if (r.from != 0 && r.Type() == NET_MSG_HOST_ID) self.SendValue(NET_MSG_SIGNAL, 0, r.from);
  };
  guest.Send(NET_MSG_ASK_HOST_ID);
  ASSERT_TRUE(RunUntil([] { return Pumped([] { return NetSignalCounter(0) == 1; }); }));
  EXPECT_EQ(guest.Last(NET_MSG_HOST_ID)->bytes, Bytes().U32(NET_MSG_HOST_ID).U32(gNet.ownId).b);
}

TEST_F(NetFlow, TheRaceStartSendsAwayExactlyTheClientThatNeverAnswers) {
  LayerHosts();
  Peer& silent = PeerJoins("silent");
  Peer& a = PeerJoins("a");
  Peer& b = PeerJoins("b");
  a.react = b.react = AnswerQuery;
  ASSERT_TRUE(UntilPlayers(4));
  const uint32_t start = HalTimePeek();
  RaceNetStartSync();
  EXPECT_GE(HalTimePeek() - start, 30000u);
  Run(20);
  EXPECT_EQ(silent.Count(NET_MSG_QUIT), 1u);
  for (Peer* answered : {&a, &b}) EXPECT_EQ(answered->Count(NET_MSG_QUIT), 0u);
  EXPECT_EQ(NetSignalCounter(NET_SIGNAL_REPLY + 1), 0);
  EXPECT_EQ(NetSignalCounter(NET_SIGNAL_REPLY + 2), 1);
  EXPECT_EQ(NetSignalCounter(NET_SIGNAL_REPLY + 3), 1);
  for (Peer* peer : {&silent, &a, &b}) {
    ASSERT_EQ(peer->Count(NET_MSG_SIGNAL), 1u);
    EXPECT_EQ(peer->Last(NET_MSG_SIGNAL)->bytes, Bytes().U32(NET_MSG_SIGNAL).U32(NET_SIGNAL_START).b);
  }
  EXPECT_EQ(NetAbortFlag(), 0);
  EXPECT_EQ(+gRace.networkGame, NET_STATE_HOST);
}

TEST_F(NetFlow, AClientAnswersTheHostAtTheRaceStartAndStartsOnItsSignal) {
  Peer& host = PeerHosts();
  ASSERT_TRUE(LayerJoins());
  host.react = [](Peer& self, const Received& r) {
    if (r.from != 0 && r.Type() == NET_MSG_REPLY) self.SendValue(NET_MSG_SIGNAL, NET_SIGNAL_START);
  };
  // Asked before it is ready: only once it is does it answer.
  host.Send(NET_MSG_QUERY, gNet.ownId);
  Run(20);
  AppPumpMessages();
  host.Send(NET_MSG_QUERY, gNet.ownId);
  const uint32_t start = HalTimePeek();
  RaceNetStartSync();
  EXPECT_LT(HalTimePeek() - start, 100u);
  EXPECT_EQ(NetSignalCounter(NET_SIGNAL_START), 1);
  EXPECT_EQ(host.Count(NET_MSG_REPLY), 1u);
  EXPECT_EQ(+gRace.networkGame, NET_STATE_CLIENT);
}

TEST_F(NetFlow, AClientSentAwayAtTheStartLeavesAndDestroysItsPlayerOnce) {
  Peer& host = PeerHosts();
  ASSERT_TRUE(LayerJoins());
  const uint32_t own = gNet.ownId;
  gRace.playersMode = 2;
  host.Send(NET_MSG_QUIT, own);
  const uint32_t start = HalTimePeek();
  RaceNetStartSync();  // leaves the network game itself: NetShutdown
  EXPECT_LT(HalTimePeek() - start, 100u);
  EXPECT_EQ(gDestroyed, std::vector<uint32_t>{own});
  EXPECT_EQ(gNet.ownId, 0u);
  EXPECT_EQ(+gRace.networkGame, NET_STATE_NONE);
  EXPECT_EQ(+gRace.playersMode, 0);
  EXPECT_EQ(NetParticipantCount(), 0);
  Run(20);
  EXPECT_TRUE(host.SawDestroyOf(own));
}

TEST_F(NetFlow, TheRaceEndsOnceEveryOtherHasFinishedOrLeft) {
  LayerHosts();
  Peer& a = PeerJoins("a");
  Peer& b = PeerJoins("b");
  ASSERT_TRUE(UntilPlayers(3));
  // As the drive step sees it.
  const auto over = [] { return NetSignalCounter(NET_SIGNAL_RACE_OVER) >= NetParticipantCount() - 1; };
  a.Send(NET_MSG_RACE_OVER);
  ASSERT_TRUE(RunUntil([] { return Pumped([] { return NetSignalCounter(NET_SIGNAL_RACE_OVER) == 1; }); }));
  EXPECT_FALSE(over());
  PeerLeaves(b);
  ASSERT_TRUE(UntilPlayers(2));
  EXPECT_TRUE(over());
}

TEST_F(NetFlow, TheHostWaitsForTheResultsThenSignalsAndOneWhoLeftAfterItsOwnHoldsNothingUp) {
  LayerHosts();
  Peer& a = PeerJoins("a");
  Peer& b = PeerJoins("b");
  ASSERT_TRUE(UntilPlayers(3));
  a.Send(Bytes().U32(NET_MSG_RESULTS).U32(250000).U32(900000).b);
  b.Send(Bytes().U32(NET_MSG_RESULTS).U32(260000).U32(910000).b);
  Run(1);
  PeerLeaves(b);
  ASSERT_TRUE(RunUntil([] {
    return Pumped([] { return NetParticipantCount() == 2 && NetSignalCounter(NET_SIGNAL_RESULTS) == 2; });
  }));
  // Two results, two players: everyone's are in.
  const uint32_t start = HalTimePeek();
  EXPECT_TRUE(NetWaitPlayers(NET_SIGNAL_RESULTS, 10000));
  EXPECT_LT(HalTimePeek() - start, 10u);
  EXPECT_EQ(gNetParticipants.records[1]->totalMs, 250000);
  EXPECT_EQ(gNetParticipants.records[1]->championTotal, 900000);
  NetSendSignal(5);
  Run(20);
  ASSERT_EQ(a.Count(NET_MSG_SIGNAL), 1u);
  EXPECT_EQ(a.Last(NET_MSG_SIGNAL)->bytes, Bytes().U32(NET_MSG_SIGNAL).U32(5).b);
}

TEST_F(NetFlow, WhenTheHostLeavesTheNextPlayerHostsAndTheOthersTakeItAsHost) {
  Peer& host = PeerHosts();
  ASSERT_TRUE(LayerJoins());
  Peer& b = PeerJoins("b");
  b.react = [](Peer& self, const Received& r) {
    if (r.from != 0 && r.Type() == NET_MSG_HOST) self.SendValue(NET_MSG_SIGNAL, NET_SIGNAL_GO);
  };
  ASSERT_TRUE(UntilPlayers(3));
  PeerLeaves(host);
  ASSERT_TRUE(RunUntil([] {
    return Pumped([] { return NetIsHost() && NetSignalCounter(1) == 1 && NetParticipantCount() == 2; });
  }));
  EXPECT_EQ(gNet.hostId, gNet.ownId);
  EXPECT_EQ(NetOwnIndex(), 0);
  EXPECT_EQ(b.Count(NET_MSG_HOST), 1u);
  // The new host answers who asks its id.
  b.Send(NET_MSG_ASK_HOST_ID);
  ASSERT_TRUE(RunUntil([&] { return Pumped([&] { return b.Count(NET_MSG_HOST_ID) == 1; }); }));
}

TEST_F(NetFlow, TheAskingForTheHostGetsThroughALostMessage) {
  Peer& host = PeerHosts();
  HalNetSimRule lose;
  lose.messageType = NET_MSG_ASK_HOST_ID;
  lose.every = 0;
  HalNetSimSetRules(sim_, {lose});
  LayerJoinsSession();
  const uint32_t start = HalTimePeek();
  ASSERT_TRUE(NetCreateLocalPlayer("me"));
  EXPECT_GE(HalTimePeek() - start, 1000u);
  EXPECT_EQ(gNet.hostId, host.id);
  EXPECT_EQ(host.Count(NET_MSG_ASK_HOST_ID), 1u);
}

TEST_F(NetFlow, TheRaceStartGetsThroughALostQuery) {
  LayerHosts();
  Peer& a = PeerJoins("a");
  a.react = AnswerQuery;
  ASSERT_TRUE(UntilPlayers(2));
  HalNetSimRule lose;
  lose.messageType = NET_MSG_QUERY;
  lose.every = 0;
  HalNetSimSetRules(sim_, {lose});
  const uint32_t start = HalTimePeek();
  RaceNetStartSync();
  EXPECT_LT(HalTimePeek() - start, 4000u);
  Run(20);
  size_t queries = 0;
  for (const Sent& sent : gSent) queries += sent.Type() == NET_MSG_QUERY;
  EXPECT_EQ(a.Count(NET_MSG_QUERY), queries - 1);
  EXPECT_EQ(NetSignalCounter(NET_SIGNAL_REPLY + 1), 1);
  EXPECT_EQ(a.Count(NET_MSG_QUIT), 0u);
  EXPECT_EQ(a.Count(NET_MSG_SIGNAL), 1u);
}

// Lies about who hosts, on the host and on a client: no one takes the host's
// place or sends away a machine but the host, which keeps its player.
TEST_F(NetFlow, AMemberClaimingTheHostsIdOnTheHostNeitherTakesItsPlaceNorEndsItsRace) {
  LayerHosts();
  Peer& b = PeerJoins("b");
  Peer& liar = PeerJoins("liar");
  ASSERT_TRUE(UntilPlayers(3));
  const uint32_t own = gNet.ownId;
  liar.SendValue(NET_MSG_HOST_ID, liar.id, own);
  liar.Send(NET_MSG_HOST);
  liar.Send(NET_MSG_QUIT, own);
  Run(20);
  AppPumpMessages();
  EXPECT_TRUE(gDestroyed.empty());
  EXPECT_EQ(NetAbortFlag(), 0);
  EXPECT_EQ(NetIsHost(), 1);
  EXPECT_EQ(gNet.hostId, own);
  EXPECT_EQ(gNet.refusedMessages, 3u);
  // Still the host: it answers who asks its id, and its race start goes on.
  b.react = AnswerQuery;
  liar.react = AnswerQuery;
  b.Send(NET_MSG_ASK_HOST_ID);
  RaceNetStartSync();
  Run(20);
  ASSERT_EQ(b.Count(NET_MSG_HOST_ID), 1u);
  EXPECT_EQ(b.Last(NET_MSG_HOST_ID)->bytes, Bytes().U32(NET_MSG_HOST_ID).U32(own).b);
  EXPECT_EQ(b.Count(NET_MSG_QUIT), 0u);
  EXPECT_EQ(b.Count(NET_MSG_SIGNAL), 1u);
  EXPECT_EQ(+gRace.networkGame, NET_STATE_HOST);
}

TEST_F(NetFlow, AClientTakesTheHostIdOnlyFromTheHostAndOnlyWhileItAsks) {
  Peer& host = PeerHosts();
  Peer& liar = PeerJoins("liar");
  // The liar answers the question first.
  liar.react = [](Peer& self, const Received& r) {
    if (r.from != 0 && r.Type() == NET_MSG_ASK_HOST_ID) self.SendValue(NET_MSG_HOST_ID, self.id, r.from);
  };
  HalNetSimRule late;
  late.from = 0;
  late.messageType = NET_MSG_HOST_ID;
  late.action = HAL_NET_SIM_DELAY;
  late.delayMs = 50;
  HalNetSimSetRules(sim_, {late});
  ASSERT_TRUE(LayerJoins());
  EXPECT_EQ(gNet.hostId, host.id);
  const uint32_t own = gNet.ownId;
  // Unasked, even the host's answer changes nothing; the liar's claim to
  // host is held, and what it sends as a host is not heard.
  liar.SendValue(NET_MSG_HOST_ID, liar.id, own);
  host.SendValue(NET_MSG_HOST_ID, host.id, own);
  liar.Send(NET_MSG_HOST);
  liar.Send(NET_MSG_QUIT, own);
  Run(80);
  AppPumpMessages();
  EXPECT_EQ(gNet.hostId, host.id);
  EXPECT_TRUE(gDestroyed.empty());
  EXPECT_EQ(NetAbortFlag(), 0);
  EXPECT_EQ(liar.Count(NET_MSG_SIGNAL, liar.id), 0u);
  EXPECT_EQ(gNet.refusedMessages, 2u);  // the liar's two ids
  // The host is heard.
  host.Send(NET_MSG_QUIT, own);
  ASSERT_TRUE(RunUntil([] { return Pumped([] { return NetAbortFlag() != 0; }); }));
  EXPECT_EQ(gDestroyed, std::vector<uint32_t>{own});
}

// The host's link fails sooner on the member that takes over than here: its
// announce comes before this machine sees the old host go, and waits for it.
TEST_F(NetFlow, AHostElectedAfterTheOldOneLeftIsTakenOnceThisMachineSeesItGoAndNoOtherClaimIs) {
  Peer& host = PeerHosts();
  Peer& next = PeerJoins("next");  // the lowest player id after the host's
  ASSERT_TRUE(LayerJoins());
  Peer& liar = PeerJoins("liar");
  ASSERT_TRUE(UntilPlayers(4));
  const uint32_t own = gNet.ownId;
  next.Send(NET_MSG_HOST);
  liar.Send(NET_MSG_HOST);
  liar.Send(NET_MSG_QUIT, own);
  Run(20);
  AppPumpMessages();
  EXPECT_EQ(gNet.hostId, host.id);
  EXPECT_EQ(next.Count(NET_MSG_SIGNAL), 0u);

  PeerLeaves(host);
  ASSERT_TRUE(RunUntil([&] { return Pumped([&] { return gNet.hostId == next.id; }); }));
  EXPECT_EQ(NetParticipantCount(), 3);
  Run(20);
  ASSERT_EQ(next.Count(NET_MSG_SIGNAL, next.id), 1u);
  EXPECT_EQ(next.Last(NET_MSG_SIGNAL)->bytes, Bytes().U32(NET_MSG_SIGNAL).U32(NET_SIGNAL_GO).b);

  // The new host's race start goes on; the liar's claim went with the
  // taking of the host, and what it sends as a host is refused now.
  next.react = [](Peer& self, const Received& r) {
    if (r.from != 0 && r.Type() == NET_MSG_REPLY) self.SendValue(NET_MSG_SIGNAL, NET_SIGNAL_START);
  };
  liar.Send(NET_MSG_QUIT, own);
  next.Send(NET_MSG_QUERY, own);
  const uint32_t start = HalTimePeek();
  RaceNetStartSync();
  EXPECT_LT(HalTimePeek() - start, 100u);
  EXPECT_EQ(next.Count(NET_MSG_REPLY), 1u);
  EXPECT_TRUE(gDestroyed.empty());
  EXPECT_EQ(NetAbortFlag(), 0);
  EXPECT_EQ(+gRace.networkGame, NET_STATE_CLIENT);
  EXPECT_EQ(gNet.refusedMessages, 1u);
}

// Each player counts once towards the race's end and the results, however
// often it sends; the host's own results stand.
TEST_F(NetFlow, ARaceOverResultOrSignalSentAgainCountsItsPlayerOnce) {
  LayerHosts();
  Peer& b = PeerJoins("b");
  Peer& liar = PeerJoins("liar");
  ASSERT_TRUE(UntilPlayers(3));
  NetOwnRecord()->totalMs = 240000;
  NetOwnRecord()->championTotal = 800000;
  const auto over = [] { return NetSignalCounter(NET_SIGNAL_RACE_OVER) >= NetParticipantCount() - 1; };
  for (int i = 0; i < 3; ++i) {
    liar.Send(NET_MSG_RACE_OVER);
    liar.SendValue(NET_MSG_SIGNAL, NET_SIGNAL_RACE_OVER);
    liar.Send(Bytes().U32(NET_MSG_RESULTS).U32(1000).U32(1000).b);
    liar.SendValue(NET_MSG_SIGNAL, NET_SIGNAL_RESULTS);
  }
  Run(20);
  AppPumpMessages();
  EXPECT_EQ(NetSignalCounter(NET_SIGNAL_RACE_OVER), 1);
  EXPECT_FALSE(over());
  EXPECT_EQ(NetSignalCounter(NET_SIGNAL_RESULTS), 1);

  b.Send(NET_MSG_RACE_OVER);
  b.Send(Bytes().U32(NET_MSG_RESULTS).U32(250000).U32(900000).b);
  ASSERT_TRUE(RunUntil([] { return Pumped([] { return NetSignalCounter(NET_SIGNAL_RESULTS) == 2; }); }));
  EXPECT_TRUE(over());
  EXPECT_TRUE(NetWaitPlayers(NET_SIGNAL_RESULTS, 10000));
  EXPECT_EQ(gNetParticipants.records[1]->totalMs, 250000);
  EXPECT_EQ(NetOwnRecord()->totalMs, 240000);
  EXPECT_EQ(NetOwnRecord()->championTotal, 800000);
  EXPECT_TRUE(gDestroyed.empty());

  // The next race clears the count: each counts again, once.
  gNetParticipants.signalCounters[NET_SIGNAL_RACE_OVER] = 0;
  liar.Send(NET_MSG_RACE_OVER);
  liar.Send(NET_MSG_RACE_OVER);
  Run(20);
  AppPumpMessages();
  EXPECT_EQ(NetSignalCounter(NET_SIGNAL_RACE_OVER), 1);
  EXPECT_FALSE(over());
}

// Another player's start signal beside the host's: the client starts on the
// host's at once instead of waiting out the budget.
TEST_F(NetFlow, AClientStartsThoughTheStartSignalCameMoreThanOnce) {
  Peer& host = PeerHosts();
  ASSERT_TRUE(LayerJoins());
  Peer& other = PeerJoins("other");
  ASSERT_TRUE(UntilPlayers(3));
  for (int i = 0; i < 2; ++i) other.SendValue(NET_MSG_SIGNAL, NET_SIGNAL_START);
  host.SendValue(NET_MSG_SIGNAL, NET_SIGNAL_START);
  Run(20);
  const uint32_t start = HalTimePeek();
  RaceNetStartSync();
  EXPECT_LT(HalTimePeek() - start, 100u);
  EXPECT_EQ(NetSignalCounter(NET_SIGNAL_START), 2);
  EXPECT_EQ(+gRace.networkGame, NET_STATE_CLIENT);
}

TEST_F(NetFlow, APlayerThatLiesAndOneThatFloodsAreDroppedWhileTheOthersGoOn) {
  LayerHosts();
  Peer& liar = PeerJoins("liar");
  Peer& flood = PeerJoins("flood");
  Peer& good = PeerJoins("good");
  ASSERT_TRUE(UntilPlayers(4));
  for (uint32_t i = 0; i < NET_REFUSAL_LIMIT; ++i) liar.SendValue(NET_MSG_SIGNAL, 50);
  Run(50);
  AppPumpMessages();
  EXPECT_EQ(NetParticipantCount(), 4);
  EXPECT_EQ(gNet.refusedMessages, NET_REFUSAL_LIMIT);
  liar.SendValue(NET_MSG_SIGNAL, 50);
  ASSERT_TRUE(UntilPlayers(3));
  EXPECT_EQ(NetTableIndex(liar.id), -1);

  for (uint32_t i = 0; i <= HAL_NET_RATE_LIMIT; ++i) flood.SendValue(NET_MSG_SIGNAL, 2);
  ASSERT_TRUE(UntilPlayers(2));
  EXPECT_EQ(NetTableIndex(flood.id), -1);

  good.SendValue(NET_MSG_SIGNAL, 5);
  ASSERT_TRUE(RunUntil([] { return Pumped([] { return NetSignalCounter(5) == 1; }); }));
  EXPECT_EQ(NetTableIndex(good.id), 1);
}

}  // namespace
