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
#include "frontend/scores.h"
#include "net/session.h"
#include "page_fixture.h"

namespace {
void Net(const std::string& call) { gPageCalls.push_back("Net " + call); }
const DpName CONNECTIONS[] = {{"TCP/IP Connection"}};
}  // namespace

extern "C" {
void __wrap__Z11NetShutdownv() {
  Net("Shutdown");
  gRace.networkGame = 0;
}
bool __wrap__Z8NetStartv() {
  Net("Start");
  gNet.connections = CONNECTIONS;
  gNet.connectionCount = 1;
  gNet.modemCount = 0;
  gRace.networkGame = 1;
  return true;
}
bool __wrap__Z17NetInitConnectioni(int32_t i) {
  Net("InitConnection " + std::to_string(i));
  return true;
}
bool __wrap__Z17NetSetHostAddressPKc(const char* a) {
  Net(std::string("SetHostAddress ") + a);
  return true;
}
bool __wrap__Z16NetProbeSessionsv() { return true; }
bool __wrap__Z14NetHostSessionPKc(const char* n) {
  Net(std::string("HostSession ") + n);
  return true;
}
bool __wrap__Z14NetJoinSessioni(int32_t i) {
  Net("JoinSession " + std::to_string(i));
  return true;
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
  Script(Keys(5, {"1", "0", "0xBE", "7"}) + Click(30, 316, 445) + Click(60, 316, 445) /* no names: nothing */ +
         Click(70, 400, 208) + Keys(80, {"C", "U", "P"}) + Click(100, 316, 445) + "f100000 end\n");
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

}  // namespace
