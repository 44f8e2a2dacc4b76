// The network pages played by script, with the network's set-up and sends
// recorded instead of made: what each way through them calls, and in what
// order, the buttons that show only when they can act, and the challenge's
// imposed vehicle.
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "frontend/menu_icons.h"
#include "frontend/menu_items.h"
#include "frontend/menu_models.h"
#include "frontend/menu_net_pages.h"
#include "frontend/menu_pages.h"
#include "frontend/menu_widgets.h"
#include "frontend/scores.h"
#include "hal/net_fixture.h"
#include "net/session.h"
#include "page_fixture.h"

namespace {
void Net(const std::string& call) { gPageCalls.push_back("Net " + call); }
const DpName TCP_ONLY[] = {{"TCP/IP Connection"}};
const DpName WITH_SERIAL[] = {{"TCP/IP Connection"}, {"SERIAL cable"}};
// What the recorded network layer offers and which of its steps fail; with
// `layer`, the set-up, the probe and the join are noted and then made, on the
// session layer (DpUseConfigForTest says on which network).
struct FakeNet {
  const DpName* connections = TCP_ONLY;
  int32_t connectionCount = 1;
  bool startFails = false, initFails = false, hostFails = false;
  bool layer = false;
};
FakeNet gFake;
}  // namespace

extern "C" {
void __real__Z11NetShutdownv();
bool __real__Z8NetStartv();
bool __real__Z17NetInitConnectioni(int32_t i);
bool __real__Z16NetProbeSessionsv();
bool __real__Z14NetJoinSessioni(int32_t i);

void __wrap__Z11NetShutdownv() {
  Net("Shutdown");
  if (gFake.layer) return __real__Z11NetShutdownv();
  gRace.networkGame = 0;
}
bool __wrap__Z8NetStartv() {
  Net("Start");
  if (gFake.layer) return __real__Z8NetStartv();
  if (gFake.startFails) return false;
  gNet.connections = gFake.connections;
  gNet.connectionCount = gFake.connectionCount;
  gNet.modemCount = 0;
  gRace.networkGame = 1;
  return true;
}
bool __wrap__Z17NetInitConnectioni(int32_t i) {
  Net("InitConnection " + std::to_string(i));
  if (gFake.layer) return __real__Z17NetInitConnectioni(i);
  return !gFake.initFails;
}
void __wrap__Z16NetSetSerialPortjj(uint32_t port, uint32_t baud) {
  Net("SetSerialPort " + std::to_string(port) + " " + std::to_string(baud));
}
bool __wrap__Z17NetSetHostAddressPKc(const char* a) {
  Net(std::string("SetHostAddress ") + a);
  return true;
}
bool __wrap__Z16NetProbeSessionsv() { return !gFake.layer || __real__Z16NetProbeSessionsv(); }
bool __wrap__Z14NetHostSessionPKc(const char* n) {
  Net(std::string("HostSession ") + n);
  return !gFake.hostFails;
}
bool __wrap__Z14NetJoinSessioni(int32_t i) {
  Net("JoinSession " + std::to_string(i));
  return !gFake.layer || __real__Z14NetJoinSessioni(i);
}
bool __wrap__Z20NetCreateLocalPlayerPKc(const char* n) {
  Net(std::string("CreateLocalPlayer ") + n);
  return true;
}
void __wrap__Z16NetHostStartGamev() { Net("HostStartGame"); }
void __wrap__Z19NetSendTrackAndModev() { Net("SendTrackAndMode"); }
void __wrap__Z16NetSendCarChoiceb(bool impose) { Net(std::string("SendCarChoice ") + (impose ? "1" : "0")); }
void __wrap__Z11MenuRunPagei(int32_t action) { gPageCalls.push_back("RunPage " + std::to_string(action)); }
}

namespace {

class NetFlow : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    EnterPage(3, 4);
    gRace.playersMode = 2;
    std::snprintf(gScores.player1Name, sizeof gScores.player1Name, "%s", "ANNA");
    gNetPages = NetPageSettings{{-1, -1, -1, -1}, -1, "", 0, "", 0, 0, "", "", -1, "", 0};
    gNetParticipants = NetParticipants{};
    gNet.sessionCount = 0;
    gNet.sessionStarted = 0;
    gFake = FakeNet{};
    PageCallsReset();
  }
  void TearDown() override {
    LeavePage();
    gNet.connections = nullptr;
    gNet.connectionCount = 0;
    PageTest::TearDown();
  }
  static std::vector<std::string> Calls() { return PageCallsStartingAny({"Net ", "RunPage", "Picture"}); }
  static std::string Keys(int frame, const std::vector<std::string>& keys) {
    std::string s;
    for (const std::string& k : keys) {
      const int at = frame + static_cast<int>(HalFrameCount());
      s += "f" + std::to_string(at) + " down " + k + "\nf" + std::to_string(at + 2) + " up " + k + "\n";
      frame += 4;
    }
    return s;
  }
};

TEST_F(NetFlow, BackFromTheConnectionPageLeavesNoNetworkAndSoloPlay) {
  Script(Click(5, 178, 445) + "f100000 end\n");
  MenuRunNetConnectionPage();
  const std::vector<std::string> want = {"Net Shutdown", "Net Start", "Picture menu6.qvr", "Net Shutdown",
                                         "Picture menu1.qvr"};
  EXPECT_EQ(Calls(), want);
  EXPECT_EQ(gRace.playersMode, 0);
  EXPECT_EQ(gMenuNetSetup, 0);
  // TCP/IP, the one connection, shows without a step of the drum.
  EXPECT_EQ(gMenu.networkKind, NET_KIND_TCP);
}

TEST_F(NetFlow, ConnectHostAndStartWhenEveryoneHasJoined) {
  // The address typed on the connection page, connect; the session name, host.
  // Enter types nothing; on the session name it leaves the field, so the X
  // after it goes nowhere.
  Script(Keys(5, {"1", "0", "0xBE", "7", "ENTER"}) + Click(30, 316, 445) +
         Click(60, 316, 445) /* no names: nothing */ + Click(70, 400, 208) + Keys(80, {"C", "U", "P", "ENTER", "X"}) +
         Click(110, 316, 445) + "f100000 end\n");
  gNetParticipants.count = 2;
  gNetParticipants.signalCounters[0] = 0;  // the other has not joined: no start button
  int32_t frames = 0;
  gPageCallOptions.onFrame = [&](int32_t) {
    if (gMenuNetSetup == 2 && ++frames == 40) gNetParticipants.signalCounters[0] = 1;
    if (frames == 45) {
      const int at = static_cast<int>(HalFrameCount()) + 2;
      std::string err;
      HalScriptLoad("f" + std::to_string(at) + " move 316 445\nf" + std::to_string(at + 1) + " ldown\nf" +
                        std::to_string(at + 2) + " lup\nf100000 end\n",
                    &err);
    }
  };
  gPageCallOptions.frameLimit = 20000;
  MenuRunNetConnectionPage();
  std::vector<std::string> calls = Calls();
  const std::vector<std::string> want = {
      "Net Shutdown",         "Net Start",       "Picture menu6.qvr", "Net Shutdown", "Net SetHostAddress 10.7",
      "Net Start",            "Net InitConnection 0", "Picture menu7.qvr", "Net HostSession CUP",
      "Net CreateLocalPlayer ANNA", "Picture menu8.qvr"};
  ASSERT_GE(calls.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + static_cast<long>(want.size())), want);
  // The waiting page sends the track and its vehicle, then starts on the button once the other is in.
  EXPECT_EQ(calls[want.size()], "Net SendTrackAndMode");
  EXPECT_EQ(calls[want.size() + 1], "Net SendCarChoice 0");
  EXPECT_EQ(calls.back(), "Picture menu12.qvr");
  EXPECT_EQ(PageCallsStarting("Net HostStartGame").size(), 1u);
  EXPECT_TRUE(PageCallsStarting("Net Shutdown").size() == 2u);  // none on the way into the race
  EXPECT_EQ(gMenu.startRequest, 1);
  EXPECT_EQ(gRace.networkGame, NET_STATE_HOST);
  EXPECT_EQ(gNetPages.joinedAtStart, 1);
}

// Every way out of the pages but three shuts the network down and falls
// back to solo play at stage 0; the start of the race, the way on from the
// game page to the waiting page and a shortcut from the waiting page keep
// the session.
TEST_F(NetFlow, EveryWayOutButTheThreeThatKeepTheSessionShutsTheNetworkDown) {
  enum Page { CONNECTION, GAME, WAITING };
  struct Case {
    const char* name;
    Page page;
    int32_t clickX, clickY;
    FakeNet fake;
    std::vector<std::string> calls;  // the network calls and pages handed to, in order
    bool solo;                       // back to one player at stage 0
  };
  // The controls' shortcut, the OK button and the host button.
  constexpr int32_t ICON_X = 420, ICON_Y = 40, OK_X = 178, HOST_X = 316, BUTTON_Y = 445;
  FakeNet hostFails;
  hostFails.hostFails = true;
  FakeNet startFails;
  startFails.startFails = true;
  FakeNet initFails;
  initFails.initFails = true;
  const Case cases[] = {
      {"connection, back", CONNECTION, OK_X, BUTTON_Y, {}, {"Net Shutdown", "Net Start", "Net Shutdown"}, true},
      {"connection, shortcut", CONNECTION, ICON_X, ICON_Y, {}, {"Net Shutdown", "Net Start", "Net Shutdown", "RunPage 6"}, false},
      {"connection, no network", CONNECTION, OK_X, BUTTON_Y, startFails, {"Net Shutdown", "Net Start"}, true},
      {"game, back", GAME, OK_X, BUTTON_Y, {}, {"Net Start", "Net InitConnection 0", "Net Shutdown"}, true},
      {"game, shortcut", GAME, ICON_X, ICON_Y, {}, {"Net Start", "Net InitConnection 0", "Net Shutdown", "RunPage 6"}, false},
      {"game, no network", GAME, OK_X, BUTTON_Y, startFails, {"Net Start", "Net Shutdown"}, true},
      {"game, no connection", GAME, OK_X, BUTTON_Y, initFails, {"Net Start", "Net InitConnection 0", "Net Shutdown"}, true},
      {"game, host fails", GAME, HOST_X, BUTTON_Y, hostFails,
       {"Net Start", "Net InitConnection 0", "Net HostSession CUP", "Net Shutdown"}, true},
      {"waiting, back", WAITING, OK_X, BUTTON_Y, {}, {"Net SendTrackAndMode", "Net SendCarChoice 0", "Net Shutdown"}, true},
      {"waiting, shortcut", WAITING, ICON_X, ICON_Y, {}, {"Net SendTrackAndMode", "Net SendCarChoice 0", "RunPage 6"}, false},
  };
  for (const Case& c : cases) {
    gFake = c.fake;
    gRace.playersMode = 2;
    gRace.networkGame = 0;
    gMenuNetSetup = 0;
    gNetPages.connection = 0;
    std::snprintf(gNetPages.session, sizeof gNetPages.session, "%s", "CUP");
    gNetParticipants.count = 2;
    gNetParticipants.signalCounters[0] = 0;
    PageCallsReset();
    Script(Click(5, c.clickX, c.clickY) + "f100000 end\n");
    try {
      switch (c.page) {
        case CONNECTION: MenuRunNetConnectionPage(); break;
        case GAME: MenuRunNetGamePage(); break;
        case WAITING: MenuRunNetWaitingPage(NET_STATE_HOST); break;
      }
    } catch (const PageFrameLimit&) {
      ADD_FAILURE() << c.name << ": the page never ended";
    }
    std::vector<std::string> calls = PageCallsStartingAny({"Net ", "RunPage"});
    EXPECT_EQ(calls, c.calls) << c.name;
    EXPECT_EQ(gRace.playersMode == 0 && gMenuNetSetup == 0, c.solo) << c.name;
    EXPECT_EQ(gMenu.startRequest, 0) << c.name;
    // A shortcut leaves on the press: let the button up before the next case.
    Script("+1 lup\n+100000 end\n");
    for (int i = 0; i < 3; ++i) {
      AppPumpMessages();
      MenuUpdateCursor();
    }
  }
  gNetParticipants = NetParticipants{};
}

TEST_F(NetFlow, ASerialCableGoesOnWithItsComPortAndBaudRate) {
  gFake.connections = WITH_SERIAL;
  gFake.connectionCount = 2;
  gMenu.networkKind = NET_KIND_SERIAL;
  gNetPages.comPort = 2;
  gNetPages.baud = 2;
  Script(Click(5, 316, 445) + Click(30, 178, 445) + "f100000 end\n");
  MenuRunNetConnectionPage();
  const std::vector<std::string> want = {"Net Shutdown", "Net Start",           "Net Shutdown",
                                         "Net SetSerialPort 3 115200", "Net Start", "Net InitConnection 1",
                                         "Net Shutdown"};
  EXPECT_EQ(PageCallsStarting("Net "), want);
}

TEST_F(NetFlow, AJoinGoesToTheSessionChosenOrFailsWhenItHasGone) {
  struct Case {
    std::vector<NetSessionEntry> later;  // the list when join is clicked
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {{{"NEW", 1}, {"CUP", 3}}, {"Net JoinSession 1", "Net CreateLocalPlayer ANNA"}},
      {{{"NEW", 1}, {"OTHER", 2}}, {"Net Shutdown"}},
      // A session of that name that refuses this machine is passed over.
      {{{"CUP", NET_PLAYERS_UNKNOWN}, {"CUP", 3}}, {"Net JoinSession 1", "Net CreateLocalPlayer ANNA"}},
  };
  for (const Case& c : cases) {
    gNet.sessionCount = 1;
    gNet.sessions[0] = {"CUP", 2};
    gMenuNetSetup = 0;
    gRace.playersMode = 2;
    gNetParticipants.count = 2;
    PageCallsReset();
    // Choose CUP, then the list changes, then join; from the waiting page, back.
    Script(Click(5, 120, 168) + Click(30, 448, 445) + Click(60, 178, 445) + "f100000 end\n");
    gPageCallOptions.onFrame = [&](int32_t frame) {
      if (frame != 15) return;
      gNet.sessionCount = static_cast<int32_t>(c.later.size());
      for (size_t i = 0; i < c.later.size(); ++i) gNet.sessions[i] = c.later[i];
    };
    MenuRunNetGamePage();
    std::vector<std::string> calls = PageCallsStarting("Net ");
    calls.erase(calls.begin(), calls.begin() + 2);  // the start and the connection
    calls.resize(std::min(calls.size(), c.calls.size()));
    EXPECT_EQ(calls, c.calls);
    EXPECT_TRUE(PageCallsStarting("Net HostSession").empty());
  }
  gNet.sessionCount = 0;
  gNetParticipants = NetParticipants{};
}

// The buttons show only when they can act: host with both names, join with
// a player name and a chosen session, start once all but the host joined.
TEST_F(NetFlow, TheButtonsShowOnlyWhenTheyCanAct) {
  struct Case {
    const char* session;
    const char* player;
    bool chosen;
    int32_t pushButtons;  // besides OK
  };
  const Case game[] = {{"", "", false, 0},  {"CUP", "", true, 0},    {"", "ANNA", false, 0},
                       {"CUP", "ANNA", false, 1}, {"", "ANNA", true, 1}, {"CUP", "ANNA", true, 2}};
  gNet.sessionCount = 1;
  gNet.sessions[0] = {"CUP", 2};
  for (const Case& c : game) {
    std::snprintf(gNetPages.session, sizeof gNetPages.session, "%s", c.session);
    std::snprintf(gScores.player1Name, sizeof gScores.player1Name, "%s", c.player);
    PageCallsReset();
    Script((c.chosen ? Click(2, 120, 168) : std::string()) + Click(20, 178, 445) + "f100000 end\n");
    int32_t most = 0;
    gPageCallOptions.onFrame = [&](int32_t) {
      most = std::max(most, static_cast<int32_t>(PageCallsStarting("Button").size()));
      gPageCalls.clear();
    };
    MenuRunNetGamePage();
    EXPECT_EQ(most - 1, c.pushButtons) << c.session << "/" << c.player << "/" << c.chosen;
  }
  gNet.sessionCount = 0;
  struct Start {
    int32_t participants, joined;
    int32_t pushButtons;
  };
  const Start waiting[] = {{1, 0, 1}, {2, 0, 0}, {2, 1, 1}, {3, 1, 0}, {3, 2, 1}, {6, 5, 1}};
  for (const Start& c : waiting) {
    gNetParticipants.count = c.participants;
    gNetPages.joinedAtStart = c.joined;
    PageCallsReset();
    Script(Click(20, 178, 445) + "f100000 end\n");
    int32_t most = 0;
    gPageCallOptions.onFrame = [&](int32_t) {
      most = std::max(most, static_cast<int32_t>(PageCallsStarting("Button").size()));
      gPageCalls.clear();
    };
    MenuRunNetWaitingPage(NET_STATE_HOST);
    EXPECT_EQ(most - 1, c.pushButtons) << c.participants << " " << c.joined;
  }
  gNetParticipants = NetParticipants{};
}

TEST_F(NetFlow, InAChallengeTheHostImposesItsVehicleOnEveryParticipant) {
  gRace.gameMode = 2;
  gPlayer1Vehicle->type = 4;
  gNetParticipants.count = 3;
  Vehicle others[3] = {};
  for (int i = 0; i < 3; ++i) {
    others[i].type = 1;
    gNetParticipants.records[i] = &others[i];
  }
  gNetParticipants.signalCounters[0] = 0;
  Script(Click(5, 178, 445) + "f100000 end\n");
  MenuRunNetWaitingPage(NET_STATE_HOST);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(others[i].type, 4) << i;
  EXPECT_FALSE(PageCallsStarting("Net SendCarChoice 1").empty());
  EXPECT_TRUE(PageCallsStarting("Net SendCarChoice 0").empty());
  // Back: solo, no network, no start.
  EXPECT_EQ(gRace.playersMode, 0);
  EXPECT_EQ(gMenu.startRequest, 0);
  EXPECT_EQ(PageCallsStarting("Net Shutdown").size(), 1u);
  for (auto& r : gNetParticipants.records) r = nullptr;
  gNetParticipants = NetParticipants{};
}

// The game page on the session layer, on a simulated network where liars
// answer every query with thirty sessions nobody hosts (some under the real
// session's name) and take nothing off the network, so that a join of theirs
// is never answered. The page draws frame after frame a few virtual
// milliseconds apart, takes the letters typed into the player's name
// meanwhile, lists the real session alone, and the join goes to it.
TEST_F(NetFlow, TheGamePageDrawsAndTakesInputWhileMadeUpSessionsAnswerAndJoinsTheRealOne) {
  HalNetSim* sim = HalNetSimCreate(5);
  HalNetConfig config = TestConfig(sim);
  std::memcpy(config.application, DP_APPLICATION_GUID, 16);
  DpUseConfigForTest(config);
  std::vector<HalNet*> machines;
  for (int i = 0; i < 3; ++i) {
    machines.push_back(HalNetCreate(config));
    HalNetHaltForTest(machines.back(), true);
  }
  const std::vector<HalNet*> liars = machines;
  HalNet* host = HalNetCreate(config);
  machines.push_back(host);
  ASSERT_TRUE(HalNetHostSession(host, "race", 6));
  uint32_t anna = 0;
  ASSERT_TRUE(HalNetCreatePlayer(host, "anna", HalNetSignal{}, &anna));
  HalNetSessionDesc real;
  ASSERT_TRUE(HalNetGetSessionDesc(host, &real));

  gFake.layer = true;
  gNetPages.connection = 0;
  // Two more letters of the player's name, typed while the liars answer.
  Script(Click(5, 400, 313) + Keys(10, {"B", "O", "ENTER"}) + "f100000 end\n");
  constexpr int32_t TYPED_BY = 30;
  uint32_t lastFrameMs = HalTimePeek(), longestFrameMs = 0, lastLieMs = 0;
  uint8_t tag = 0;
  bool onlyReal = true, chose = false, joinedReal = false;
  gPageCallOptions.frameLimit = 20000;
  gPageCallOptions.onFrame = [&](int32_t frame) {
    const uint32_t now = HalTimePeek();
    longestFrameMs = std::max(longestFrameMs, now - lastFrameMs);
    lastFrameMs = now;
    HalNetSimPump(sim);  // what the network does while a frame is drawn
    if (now - lastLieMs >= 300) {
      lastLieMs = now;
      for (HalNet* liar : liars)
        for (int i = 0; i < 10; ++i, ++tag)
          HalNetSendRawForTest(liar, "", MadeUpAnswer(config, tag % 3 == 0 ? "race" : "fake", tag));
    }
    for (int32_t i = 0; i < gNet.sessionCount; ++i)
      onlyReal = onlyReal && std::strcmp(gNet.sessions[i].name, "race") == 0 &&
                 std::memcmp(gDpLayer.sessionInstances[i], real.instance, 16) == 0;
    std::string more;
    if (gMenuNetSetup == 1 && !chose && frame > TYPED_BY && gNet.sessionCount > 0) {
      chose = true;  // the first row, then join
      more = Click(2, 120, 168) + Click(20, 448, 445);
    } else if (gMenuNetSetup == 2 && chose && !joinedReal) {
      HalNetSessionDesc in;
      joinedReal = HalNetGetSessionDesc(gDpLayer.object, &in) && std::memcmp(in.instance, real.instance, 16) == 0;
      more = Click(2, 178, 445);  // and back
    }
    if (!more.empty()) {
      std::string err;
      HalScriptLoad(more + "f100000 end\n", &err);
    }
  };
  try {
    MenuRunNetGamePage();
  } catch (const PageFrameLimit&) {
    ADD_FAILURE() << "the page never ended";
    NetShutdown();
  }
  gFake.layer = false;
  EXPECT_TRUE(chose);
  EXPECT_TRUE(onlyReal);
  EXPECT_TRUE(joinedReal);
  EXPECT_LT(longestFrameMs, 100u);
  const std::vector<std::string> calls = PageCallsStartingAny({"Net JoinSession", "Net CreateLocalPlayer"});
  EXPECT_EQ(calls, (std::vector<std::string>{"Net JoinSession 0", "Net CreateLocalPlayer ANNABO"}));
  EXPECT_EQ(gDpLayer.object, nullptr);  // back on the main page, the network shut down
  for (HalNet* net : machines) HalNetDestroy(net);
  HalNetSimDestroy(sim);
  DpUseConfigForTest(HalNetConfig{});
}

}  // namespace
