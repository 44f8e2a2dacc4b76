// The graphics, controls, kit-car and records pages played by script on the
// game window: what their arrows change, the two-player controller rule, the
// kit parts' wrap, the shortcut icons, the OK button and the way back. The
// car preview and the page runner are seen, not run (their calls are written
// to gPageCalls).
#include <cstring>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "frontend/menu_drum.h"
#include "frontend/menu_icons.h"
#include "frontend/menu_items.h"
#include "frontend/menu_models.h"
#include "frontend/menu_pages.h"
#include "frontend/menu_widgets.h"
#include "hal/window.h"
#include "page_fixture.h"
#include "frontend/scores.h"
#include "net/net.h"
#include "net/session.h"
#include "race/vehicle.h"

struct MeshHeader;

extern "C" {
bool __wrap__Z18PreviewApplyKitCarRK9KitConfigi(const KitConfig& c, int32_t row) {
  gPageCalls.push_back("Kit " + std::to_string(c.body) + std::to_string(c.engine) + std::to_string(c.wheels) + " " +
                       std::to_string(row));
  return true;
}
void __wrap__Z18PreviewDrawVehicleP7Vehicleiii(Vehicle* v, int32_t type, int32_t x, int32_t clip) {
  gPageCalls.push_back(std::string("Preview ") + (v == gPlayer1Vehicle ? "p1 " : "p2 ") + std::to_string(type) + " " +
                       std::to_string(x) + " " + std::to_string(clip));
}
void __wrap__Z15PreviewDrawPartiifP10MeshHeader(int32_t x, int32_t y, float z, MeshHeader*) {
  gPageCalls.push_back("Part " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(static_cast<int>(z)));
}
void __wrap__Z10ScoresSavev() { gPageCalls.push_back("ScoresSave"); }
void __wrap__Z16VehicleApplyTypeP7Vehicle(Vehicle* v) {
  gPageCalls.push_back(std::string("ApplyType ") + (v == gPlayer1Vehicle ? "p1 " : "p2 ") + std::to_string(v->type));
}
void __wrap__Z20ResultsListBestTimesv() { gPageCalls.push_back("Records"); }
void __wrap__Z11MenuRunPagei(int32_t action) { gPageCalls.push_back("RunPage " + std::to_string(action)); }
}

namespace {

std::string DrumText(const MenuDrum& d) { return std::string(d.label, MENU_DRUM_CHARS); }
std::string Row(int row) { return gMenuItems[static_cast<size_t>(row)].label; }

class OptionPages : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    EnterPage(4, 1);
    gMenuOpeningDone = 1;
    gOptions.hardwarePreset = 2;
    gOptions.detailSetting = 0;
    gOptions.keyboardSensitivity = 1;
    gPlayer1Vehicle->controller = 0;
    gPlayer2Vehicle->controller = 1;
    gKitConfig[0] = gKitConfig[1] = KitConfig{};
    for (int r = MENU_ROW_RESOLUTIONS; r < MENU_ROW_RESOLUTIONS + 10; ++r) gMenuItems[static_cast<size_t>(r)].enabled = 1;
    for (int r = MENU_ROW_CONTROLS1; r < MENU_ROW_CONTROLS1 + 8; ++r) gMenuItems[static_cast<size_t>(r)].enabled = 1;
    MenuRefreshItems(0);
    PageCallsReset();
  }
  void TearDown() override {
    LeavePage();
    PageTest::TearDown();
  }
  // A drum's arrows at (x, y): the upper one (-1) and the lower one (+1).
  static std::string Upper(int frame, int x, int y) { return Click(frame, x, y - 20); }
  static std::string Lower(int frame, int x, int y) { return Click(frame, x, y + 20); }
  static std::string Ok(int frame, int x = 178) { return Click(frame, x, 445); }
  // The shortcut icon of a bar slot.
  static std::string Icon(int frame, int slot) { return Click(frame, 100 + 60 * slot + 20, 40); }
  static std::vector<std::string> Seen(const std::vector<std::string>& prefixes) { return PageCallsStartingAny(prefixes); }
};

TEST_F(OptionPages, TheResolutionsUpperArrowGoesOnAndTheDetailsGoesBack) {
  struct Case {
    std::vector<int> open;  // the resolution rows open besides none
    int from;
    std::string clicks;  // "u" upper, "l" lower arrow of the resolution drum
    int to;
  };
  const Case cases[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, "u", 3}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, "l", 1},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, "u", 0}, {{2}, 2, "u", 2},
      {{2}, 2, "l", 2},                           {{2, 7}, 2, "u", 7},
      {{2, 7}, 2, "uu", 2},                       {{2, 7}, 2, "ll", 2},
  };
  for (const Case& c : cases) {
    for (int r = 0; r < 10; ++r) gMenuItems[static_cast<size_t>(MENU_ROW_RESOLUTIONS + r)].enabled = 0;
    for (int r : c.open) gMenuItems[static_cast<size_t>(MENU_ROW_RESOLUTIONS + r)].enabled = 1;
    gOptions.hardwarePreset = c.from;
    std::string script;
    int frame = 3;
    for (char k : c.clicks) {
      script += k == 'u' ? Upper(frame, 95, 240) : Lower(frame, 95, 240);
      frame += 12;
    }
    Script(script + Ok(frame) + "f100000 end\n");
    PageCallsReset();
    MenuRunGraphicsPage();
    EXPECT_EQ(+gOptions.hardwarePreset, c.to) << c.from << " " << c.clicks;
    EXPECT_EQ(DrumText(gMenuResolutionDrum), Row(MENU_ROW_RESOLUTIONS + c.to));
    EXPECT_EQ(Seen({"ApplyDetailLevel"}).size(), 0u);
  }
  // The detail: upper back, lower on, both wrapping, the detail bytes after each.
  gOptions.detailSetting = 0;
  Script(Upper(3, 95, 341) + Upper(15, 95, 341) + Lower(27, 95, 341) + Ok(40) + "f100000 end\n");
  PageCallsReset();
  MenuRunGraphicsPage();
  EXPECT_EQ(+gOptions.detailSetting, 3);
  EXPECT_EQ(DrumText(gMenuDetailDrum), Row(MENU_ROW_DETAIL + 3));
  EXPECT_EQ(Seen({"ApplyDetailLevel"}).size(), 3u);
}

TEST_F(OptionPages, OkRunsTheExitAnimationThenGoesBackOrToTheNetworkPages) {
  Script(Ok(3) + "f100000 end\n");
  MenuRunGraphicsPage();
  const std::vector<std::string> want = {"Picture menu3.qvr", "Play 31 -1000", "Picture menu1.qvr"};
  EXPECT_EQ(Seen({"Picture", "Play", "RunPage"}), want);
  // The exit animation: 10.0 counted down by the frames' time step.
  int after = -1;
  for (const std::string& c : gPageCalls) {
    if (c == "Play 31 -1000") after = 0;
    if (after >= 0 && c == "Swap") ++after;
  }
  EXPECT_GE(after, 10);
  EXPECT_LE(static_cast<float>(after - 2) * gRace.timeStep, 10.0f) << after;

  struct Case {
    void (*run)();
    const char* picture;
    int32_t netStage;
    const char* after;
    int okX;
  };
  const Case cases[] = {
      {MenuRunGraphicsPage, "Picture menu3.qvr", 1, "RunPage 11", 178},
      {MenuRunControlsPage, "Picture menu4.qvr", 2, "RunPage 11", 178},
      {MenuRunRecordsPage, "Picture menu13.qvr", 1, "RunPage 11", 178},
      {MenuRunControlsPage, "Picture menu4.qvr", 0, "Picture menu1.qvr", 178},
      // The kit-car page always goes back to the main page, its OK further right.
      {MenuRunKitCarPage, "Picture menu5.qvr", 1, "Picture menu12.qvr", 448},
  };
  for (const Case& c : cases) {
    gMenuNetSetup = c.netStage;
    Script(Ok(3, c.okX) + "f100000 end\n");
    PageCallsReset();
    c.run();
    const std::vector<std::string> seen = Seen({"Picture", "RunPage"});
    ASSERT_EQ(seen.size(), 2u) << c.picture;
    EXPECT_EQ(seen[0], c.picture);
    // Back on the main page, whose picture is the network one while a network game is set up.
    EXPECT_EQ(seen[1], c.after) << c.picture;
  }
}

TEST_F(OptionPages, AShortcutIconHandsOverUnlessItNamesThePage) {
  // The graphics icon on the graphics page keeps it; the controls icon hands over.
  Script(Icon(3, 4) + Icon(15, 5) + "f100000 end\n");
  MenuRunGraphicsPage();
  EXPECT_EQ(Seen({"RunPage", "Picture"}), (std::vector<std::string>{"Picture menu3.qvr", "RunPage 6"}));
  EXPECT_LT(gPageFrames, 25);
  // The records page hands over to whatever the icon names, its own category's page too.
  for (int slot : {2, 0, 4}) {
    // The page before was left with the button still down.
    Script("f" + std::to_string(HalFrameCount() + 1) + " lup\n" + Icon(3, slot) + "f100000 end\n");
    PageCallsReset();
    gMenu.category = 2;
    MenuRunRecordsPage();
    const std::vector<std::string> runs = Seen({"RunPage"});
    ASSERT_EQ(runs.size(), 1u) << slot;
    EXPECT_EQ(runs[0], slot == 4 ? "RunPage 4" : "RunPage 0") << slot;
  }
}

TEST_F(OptionPages, TheAttractDemoTakesThePageAwayAtOnce) {
  Script("f100000 end\n");
  MenuRunControlsPage();
  EXPECT_EQ(gRace.noHumanMode, MENU_DEMO_ATTRACT);
  EXPECT_EQ(Seen({"RunPage", "Picture"}), std::vector<std::string>{"Picture menu4.qvr"});
}

TEST_F(OptionPages, TwoPlayersNeverShareADevice) {
  struct Case {
    int32_t players, one, two, after;
  };
  const Case cases[] = {
      {1, 0, 0, 1}, {1, 1, 1, 0}, {1, 2, 2, 0}, {1, 2, 3, 0}, {1, 3, 2, 0}, {1, 3, 3, 0},
      {1, 0, 1, 1}, {1, 1, 0, 0}, {1, 0, 2, 2}, {1, 2, 0, 0}, {1, 1, 3, 3},
      // One player: player 2's controller is never touched.
      {0, 0, 0, 0}, {0, 1, 1, 1}, {0, 2, 3, 3},
  };
  for (const Case& c : cases) {
    gRace.playersMode = c.players;
    gPlayer1Vehicle->controller = c.one;
    gPlayer2Vehicle->controller = c.two;
    MenuKeepControllersApart();
    EXPECT_EQ(gPlayer2Vehicle->controller, c.after) << c.players << " " << c.one << " " << c.two;
  }
  // On the page: player 1 steps onto player 2's mouse, player 2 goes to the keyboard at once.
  gRace.playersMode = 1;
  gPlayer1Vehicle->controller = 0;
  gPlayer2Vehicle->controller = 1;
  MenuRefreshItems(0);
  gPageCallOptions.onFrame = [](int32_t frame) {
    if (frame == 6) {
      EXPECT_EQ(gPlayer1Vehicle->controller, 1);
      EXPECT_EQ(gPlayer2Vehicle->controller, 0);
    }
  };
  Script(Lower(3, 95, 152) + Lower(15, 95, 354) + Ok(28) + "f100000 end\n");
  MenuRunControlsPage();
  EXPECT_EQ(DrumText(gMenuControls1Drum), Row(MENU_ROW_CONTROLS1 + 1));
  EXPECT_EQ(DrumText(gMenuControls2Drum), Row(MENU_ROW_CONTROLS2 + 0));
  EXPECT_EQ(+gOptions.keyboardSensitivity, 2);
  EXPECT_EQ(DrumText(gMenuLevelDrum), Row(MENU_ROW_LEVELS + 2));
  // One player: player 2's arrows are not there.
  gRace.playersMode = 0;
  gPlayer1Vehicle->controller = 0;
  gPlayer2Vehicle->controller = 0;
  Script(Lower(3, 95, 252) + Ok(15) + "f100000 end\n");
  MenuRunControlsPage();
  EXPECT_EQ(gPlayer2Vehicle->controller, 0);
}

TEST_F(OptionPages, KitPartsWrapAndTheChosenPlayersCarIsBuiltAndShown) {
  struct Case {
    uint32_t from;
    int32_t step;
    uint32_t to;
  };
  for (const Case& c : {Case{3, 1, 0}, Case{0, -1, 3}, Case{1, 1, 2}, Case{2, -1, 1}}) {
    uint32_t part = c.from;
    MenuKitStepPart(&part, c.step);
    EXPECT_EQ(part, c.to) << c.from << " " << c.step;
  }
  gKitConfig[0] = {3, 0, 1};
  Script(Lower(3, 515, 164) + Upper(15, 515, 251) + Lower(27, 515, 338) + Ok(40, 448) + "f100000 end\n");
  MenuRunKitCarPage();
  EXPECT_EQ(gKitConfig[0].body, 0u);
  EXPECT_EQ(gKitConfig[0].engine, 3u);
  EXPECT_EQ(gKitConfig[0].wheels, 2u);
  // Every frame the car is built into row 6 and shown in its window with the three parts.
  const std::vector<std::string> first = {"Kit 301 6", "Preview p1 6 220 340", "Part 414 214 131", "Part 420 215 80",
                                          "Part 420 282 70"};
  const std::vector<std::string> seen = Seen({"Kit", "Preview", "Part"});
  ASSERT_GE(seen.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 5), first);
  EXPECT_EQ(seen[seen.size() - 5], "Kit 032 6");

  // Two players outside a challenge: the second button edits player 2's car in row 7.
  gRace.playersMode = 1;
  gKitConfig[1] = {1, 1, 1};
  Script(Click(3, 600, 337) + Lower(15, 515, 164) + Ok(28, 448) + "f100000 end\n");
  PageCallsReset();
  MenuRunKitCarPage();
  EXPECT_EQ(gKitConfig[1].body, 2u);
  EXPECT_EQ(gKitConfig[0].body, 0u);
  const std::vector<std::string> built = Seen({"Kit"});
  EXPECT_EQ(built.front(), "Kit 032 6");
  EXPECT_EQ(built.back(), "Kit 211 7");
  EXPECT_EQ(Seen({"Preview"}).back(), "Preview p2 7 220 340");
  // In a challenge both drive player 1's car: no choice.
  gRace.gameMode = 2;
  Script(Click(3, 600, 337) + Lower(15, 515, 164) + Ok(28, 448) + "f100000 end\n");
  PageCallsReset();
  MenuRunKitCarPage();
  EXPECT_EQ(gKitConfig[0].body, 1u);
  EXPECT_EQ(Seen({"Kit"}).back(), "Kit 132 6");
}

TEST_F(OptionPages, TheRecordsPageListsTheCurrentModeAndTrack) {
  gRace.gameMode = 2;
  gRace.trackIndex = 1;
  Script(Ok(3) + "f100000 end\n");
  MenuRunRecordsPage();
  // Every frame, the exit animation's too.
  EXPECT_EQ(Seen({"Records"}).size(), static_cast<size_t>(gPageFrames));
}

TEST_F(OptionPages, TheVehicleButtonCyclesEachPlayersTypes) {
  struct Case {
    int32_t player, from, to;
  };
  const Case cases[] = {{0, 0, 1}, {0, 5, 6}, {0, 6, 0}, {1, 4, 5}, {1, 5, 7}, {1, 7, 0}, {1, 6, 0}, {0, -1, 0}, {1, 9, 0}};
  for (const Case& c : cases) EXPECT_EQ(MenuNextVehicleType(c.player, c.from), c.to) << c.player << " " << c.from;

  // Two players: player 2 chosen, its type steps and becomes the default; in a
  // challenge player 2 drives player 1's type.
  gRace.playersMode = 1;
  gPlayer1Vehicle->type = 3;
  gMenu.player2DefaultType = 5;
  Script(Click(3, 600, 337) + Click(15, 178, 445) + Ok(28, 448) + "f100000 end\n");
  MenuRunVehicleChoice();
  EXPECT_EQ(gPlayer2Vehicle->type, 7);
  EXPECT_EQ(gMenu.player2DefaultType, 7);
  EXPECT_EQ(Seen({"ApplyType", "Preview"}).front(), "Preview p1 -1 305 502");
  EXPECT_EQ(Seen({"ApplyType"}), std::vector<std::string>{"ApplyType p2 7"});
  EXPECT_EQ(Seen({"Picture"}).front(), "Picture menu2.qvr");
  gRace.gameMode = 2;
  PageCallsReset();
  Script(Click(3, 178, 445) + Ok(16, 448) + "f100000 end\n");
  MenuRunVehicleChoice();
  EXPECT_EQ(gPlayer1Vehicle->type, 4);
  EXPECT_EQ(gPlayer2Vehicle->type, 4);
  EXPECT_EQ(gMenu.player2DefaultType, 4);
  EXPECT_EQ(Seen({"ApplyType"}), (std::vector<std::string>{"ApplyType p2 4", "ApplyType p1 4"}));
}

TEST_F(OptionPages, AConfirmedNameSetsTheDebugModeAndIsSavedOnceEdited) {
  struct Case {
    const char* name;
    int32_t debug;
  };
  const Case cases[] = {{"BRASSY OWL KIT", 1}, {"TALL FIG NUB", 2}, {"brassy owl kit", 0},
                        {"TALL FIG NUB ", 0},  {"TALL FIG", 0},     {"SPIELER", 0}};
  for (const Case& c : cases) EXPECT_EQ(MenuDebugModeOfName(c.name), c.debug) << c.name;

  // Typed into the field and confirmed with Enter, which types nothing and
  // leaves as OK does: every track opens; one save.
  std::strcpy(gScores.player1Name, "");
  gScores.unlockedCount = 3;
  gRace.debugMode = 0;
  std::string typing = Click(3, 300, 385);
  int frame = 10;
  for (const char* key : {"T", "A", "L", "L", "SPACE", "F", "I", "G", "SPACE", "N", "U", "B"}) {
    typing += "f" + std::to_string(HalFrameCount() + frame) + " down " + key + "\nf" +
              std::to_string(HalFrameCount() + frame + 2) + " up " + key + "\n";
    frame += 4;
  }
  Script(typing + "f" + std::to_string(HalFrameCount() + frame + 4) + " down ENTER\nf" +
         std::to_string(HalFrameCount() + frame + 6) + " up ENTER\nf100000 end\n");
  MenuRunVehicleChoice();
  EXPECT_STREQ(gScores.player1Name, "TALL FIG NUB");
  EXPECT_EQ(gRace.debugMode, 2);
  EXPECT_EQ(Seen({"ScoresSave"}).size(), 1u);
  for (int t = 0; t < 10; ++t) EXPECT_EQ(gMenuItems[static_cast<size_t>(t)].enabled, 1) << t;

  // Left by an icon after an edit, or by the idle time-out without one: the
  // word stays; the name is saved only when it was edited. (While a name is
  // edited, the typing keeps the idle time from running out.)
  PageCallsReset();
  Script(Click(3, 300, 385) + Icon(12, 0) + "f100000 end\n");
  MenuRunVehicleChoice();
  EXPECT_EQ(gRace.debugMode, 2);
  EXPECT_EQ(Seen({"ScoresSave"}).size(), 1u);
  EXPECT_EQ(Seen({"RunPage"}), std::vector<std::string>{"RunPage 0"});
  PageCallsReset();
  std::strcpy(gScores.player1Name, "SPIELER");
  gPageCallOptions.frameLimit = 100000;  // the idle time-out is 20 s away
  Script("f" + std::to_string(HalFrameCount() + 1) + " lup\n" + "f100000 end\n");
  MenuRunVehicleChoice();
  EXPECT_EQ(gRace.noHumanMode, MENU_DEMO_ATTRACT);
  EXPECT_EQ(gRace.debugMode, 2);
  EXPECT_TRUE(Seen({"ScoresSave"}).empty());
  // Confirming any other name turns it off.
  gRace.noHumanMode = 0;
  AppTimerStart(MENU_IDLE_TIMER);
  PageCallsReset();
  Script(Ok(3, 448) + "f100000 end\n");
  MenuRunVehicleChoice();
  EXPECT_EQ(gRace.debugMode, 0);
  EXPECT_TRUE(Seen({"ScoresSave"}).empty());
}

TEST_F(OptionPages, InANetworkGameTheOwnPlayerTakesTheConfirmedName) {
  gMenuNetSetup = 2;
  std::strcpy(gScores.player1Name, "NEUER NAME");
  gNetParticipants.count = 2;
  gNetParticipants.ownIndex = 1;
  std::strcpy(gNet.table[0].name, "OTHER");
  std::strcpy(gNet.table[1].name, "OLD");
  Script(Ok(3, 448) + "f100000 end\n");
  MenuRunVehicleChoice();
  EXPECT_STREQ(gNet.table[1].name, "NEUER NAME");
  EXPECT_STREQ(gNet.table[0].name, "OTHER");
  EXPECT_EQ(Seen({"RunPage"}), std::vector<std::string>{"RunPage 11"});
  // Before the local player is in the table, nothing is written anywhere.
  gNetParticipants.ownIndex = -1;
  std::strcpy(gScores.player1Name, "SPAETER");
  Script("f" + std::to_string(HalFrameCount() + 1) + " lup\n" + Ok(3, 448) + "f100000 end\n");
  MenuRunVehicleChoice();
  EXPECT_STREQ(gNet.table[1].name, "NEUER NAME");
  EXPECT_STREQ(gNet.table[0].name, "OTHER");
  gNetParticipants = NetParticipants{};
  gNet.table[0] = gNet.table[1] = NetTableEntry{};
  gMenuNetSetup = 0;
}

}  // namespace
