// The network pages' rules as tables: the substring search, the kinds found
// among the connections, the session rows that can be chosen, a chosen
// session followed by its name through a changed list.
#include <cstring>
#include <string>
#include <vector>

#include "frontend/menu_items.h"
#include "frontend/menu_net_pages.h"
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

}  // namespace
