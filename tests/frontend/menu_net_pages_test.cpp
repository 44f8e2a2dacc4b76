// The network pages' rules as tables: the substring search, the kinds found
// among the connections, the session rows that can be chosen, a chosen
// session followed by its name through a changed list, and the settings panel
// of each kind.
#include <cstring>
#include <string>
#include <vector>

#include "frontend/menu_items.h"
#include "frontend/menu_net_pages.h"
#include "frontend/menu_text.h"
#include "net/session.h"
#include "page_fixture.h"

namespace {

TEST(NetPages, FindSubstring) {
  struct Case {
    const char* needle;
    const char* text;
    int32_t result;
  };
  const Case cases[] = {{"", "", 0},         {"", "TCP/IP", 0},       {"TCP", "TCP/IP", 0}, {"IP", "TCP/IP", 0},
                        {"tcp", "TCP/IP", 1}, {"TCP/IPX", "TCP/IP", 1}, {"SER", "SERIE", 0}, {"x", "", 1}};
  for (const Case& c : cases) EXPECT_EQ(MenuFindSubstring(c.needle, c.text), c.result) << c.needle << " in " << c.text;
}

TEST(NetPages, TheKindsFoundAmongTheConnections) {
  struct Case {
    std::vector<std::string> names;
    int32_t modems;
    int32_t found[NET_KINDS];
    uint8_t enabled[NET_KINDS];
  };
  const Case cases[] = {
      {{"TCP/IP"}, 0, {-1, 0, -1, -1}, {0, 1, 0, 0}},
      {{"IPX Connection", "TCP/IP", "modem line"}, 1, {0, 1, 2, -1}, {1, 1, 1, 0}},
      // A modem connection without a modem is never offered.
      {{"IPX Connection", "TCP/IP", "modem line"}, 0, {0, 1, 2, -1}, {1, 1, 0, 0}},
      {{"SERIAL cable", "Modem"}, 2, {-1, -1, -1, 0}, {0, 0, 1, 1}},
      {{}, 0, {-1, -1, -1, -1}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<DpName> names(c.names.size());
    for (size_t i = 0; i < c.names.size(); ++i) std::strcpy(names[i].text, c.names[i].c_str());
    NetMatchConnections(names.empty() ? nullptr : names[0].text, static_cast<int32_t>(names.size()),
                        static_cast<int32_t>(sizeof(DpName)), c.modems);
    for (int32_t k = 0; k < NET_KINDS; ++k) {
      EXPECT_EQ(gNetPages.kindConnection[k], c.found[k]) << k;
      EXPECT_EQ(gMenuItems[static_cast<size_t>(MENU_ROW_NET_KINDS + k)].enabled, c.enabled[k]) << k;
    }
  }
}

class NetSessionRows : public PageTest {};

TEST_F(NetSessionRows, AFullSessionIsShownButNotChosenAndAChosenOneIsFollowedByName) {
  gNet.sessionCount = 3;
  gNet.sessions[0] = {"FULL", 6};
  gNet.sessions[1] = {"CUP", 2};
  gNet.sessions[2] = {"ODD", NET_PLAYERS_UNKNOWN};
  gNetPages.chosenSession = -1;
  gMenu = MenuState{};
  for (int32_t row : {0, 2, 1}) {
    gMenu.cursorX = 120;
    gMenu.cursorY = 166 + 12 * row + 2;
    gMenu.pressEdge = 1;
    PageCallsReset();
    NetDrawSessionList(1);
  }
  EXPECT_EQ(gNetPages.chosenSession, 1);
  EXPECT_STREQ(gNetPages.chosenName, "CUP");
  // The list changed: the chosen session is found by its name, or is gone.
  gNet.sessions[0] = {"CUP", 3};
  gNet.sessions[1] = {"NEW", 1};
  EXPECT_EQ(NetChosenSessionNow(), 0);
  gNet.sessionCount = 2;
  gNet.sessions[0] = {"NEW", 1};
  gNet.sessions[1] = {"OTHER", 1};
  EXPECT_EQ(NetChosenSessionNow(), -1);
  gNet.sessionCount = 0;
}

class NetPanel : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    EnterPage(3, 4);
    gNetPages = NetPageSettings{{-1, -1, -1, -1}, -1, "", 0, "", 0, 0, "", "", -1, "", 0};
  }
  void TearDown() override {
    LeavePage();
    gNet.modems = nullptr;
    gNet.modemCount = 0;
    PageTest::TearDown();
  }
  // The left edges of the darkened columns, in the order drawn.
  static std::vector<int> DarkColumns() {
    std::vector<int> left;
    for (const std::string& line : PageCallsStarting("Shade "))
      if (line.size() > 10 && line.compare(line.size() - 10, 10, " alpha 200") == 0)
        left.push_back(std::stoi(line.substr(6)));
    return left;
  }
};

TEST_F(NetPanel, EveryColumnButTheKindsOwnIsDarkened) {
  struct Case {
    int32_t kind;
    std::vector<int> dark;
  };
  const Case cases[] = {{NET_KIND_IPX, {89, 234, 394}},
                        {NET_KIND_TCP, {234, 394}},
                        {NET_KIND_MODEM, {89, 394}},
                        {NET_KIND_SERIAL, {89, 234}}};
  for (const Case& c : cases) {
    gMenu.networkKind = c.kind;
    PageCallsReset();
    NetDrawSettingsPanel(0);
    EXPECT_EQ(DarkColumns(), c.dark) << c.kind;
  }
}

TEST_F(NetPanel, EachKindTypesIntoItsOwnFieldUpToItsLimit) {
  struct Case {
    int32_t kind;
    size_t addressChars, phoneChars;  // after the keys, from 254 and 23 characters
  };
  // Two keys typed: the address stops at 255, the phone number at 24, and
  // a kind types into nothing but its own field.
  const Case cases[] = {{NET_KIND_IPX, 254, 23}, {NET_KIND_TCP, 255, 23}, {NET_KIND_MODEM, 254, 24},
                        {NET_KIND_SERIAL, 254, 23}};
  static const DpName MODEMS[] = {{"Line modem"}};
  gNet.modems = MODEMS;
  gNet.modemCount = 1;
  for (const Case& c : cases) {
    std::memset(gNetPages.address, 'A', 254);
    gNetPages.address[254] = 0;
    std::memset(gNetPages.phone, '5', 23);
    gNetPages.phone[23] = 0;
    gMenu.networkKind = c.kind;
    Script("+3 down 7\n+8 up 7\n+12 down 8\n+100000 end\n");
    MenuTextResetKey();
    for (int i = 0; i < 30; ++i) NetDrawSettingsPanel(1);
    EXPECT_EQ(std::strlen(gNetPages.address), c.addressChars) << c.kind;
    EXPECT_EQ(std::strlen(gNetPages.phone), c.phoneChars) << c.kind;
    // The first key fills the field, the second finds it full.
    if (c.addressChars == 255) {
      EXPECT_EQ(gNetPages.address[254], '7');
    }
    if (c.phoneChars == 24) {
      EXPECT_EQ(gNetPages.phone[23], '7');
    }
    Script("+1 up 8\n+100000 end\n");
    for (int i = 0; i < 3; ++i) AppPumpMessages();
  }
}

TEST_F(NetPanel, TheSerialSpinnersStepTheComPortAndBaudRateRoundTheirChoices) {
  struct Case {
    int32_t kind;
    int32_t x, y;  // the press, in a spinner's upper or lower half or on none
    int32_t presses;
    int32_t com, baud, modem;  // from 0, 0, 0
  };
  static const DpName MODEMS[] = {{"Line modem"}, {"Cable modem"}, {"Radio modem"}};
  gNet.modems = MODEMS;
  gNet.modemCount = 3;
  const Case cases[] = {
      {NET_KIND_SERIAL, 502, 284, 1, 3, 0, 0},   // back from COM 1 to COM 4
      {NET_KIND_SERIAL, 502, 300, 5, 1, 0, 0},   // on through COM 4 and round
      {NET_KIND_SERIAL, 502, 345, 4, 0, 4, 0},   // 256000
      {NET_KIND_SERIAL, 502, 345, 5, 0, 0, 0},   // round the five rates
      {NET_KIND_SERIAL, 502, 328, 1, 0, 4, 0},
      {NET_KIND_MODEM, 342, 300, 4, 0, 0, 1},    // round the three modems and on
      {NET_KIND_TCP, 502, 284, 3, 0, 0, 0},      // not the TCP/IP kind's
      {NET_KIND_SERIAL, 480, 284, 3, 0, 0, 0},   // beside the spinner
  };
  for (const Case& c : cases) {
    gNetPages.comPort = gNetPages.baud = gNetPages.modem = 0;
    gMenu.networkKind = c.kind;
    gMenu.cursorX = c.x;
    gMenu.cursorY = c.y;
    for (int i = 0; i < c.presses; ++i) {
      gMenu.pressEdge = 1;
      NetDrawSettingsPanel(1);
    }
    EXPECT_EQ(gNetPages.comPort, c.com) << c.kind << " at " << c.x << "," << c.y;
    EXPECT_EQ(gNetPages.baud, c.baud) << c.kind << " at " << c.x << "," << c.y;
    EXPECT_EQ(gNetPages.modem, c.modem) << c.kind << " at " << c.x << "," << c.y;
  }
  gMenu.pressEdge = 0;
}

}  // namespace
