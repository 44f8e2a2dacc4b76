// The saved championships: a slot filled from the game and the game set from
// a slot, the standings' reset, and the page played by script over files of
// none, some and fourteen used slots (the listing's texts and the file as
// written are what the tests read).
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "frontend/menu_icons.h"
#include "frontend/menu_items.h"
#include "frontend/menu_models.h"
#include "frontend/menu_pages.h"
#include "frontend/menu_widgets.h"
#include "hal/clock.h"
#include "hal/window.h"
#include "page_fixture.h"
#include "race/track_files.h"
#include "race/vehicle.h"

namespace {
bool gWriteFails = false;
std::string Format(const char* format, va_list args) {
  char text[300];
  std::vsnprintf(text, sizeof text, format, args);
  return text;
}
}  // namespace

extern "C" {
bool __real__Z13SaveFileWritev();
bool __wrap__Z13SaveFileWritev() {
  gPageCalls.push_back("SaveFileWrite");
  return gWriteFails ? false : __real__Z13SaveFileWritev();
}
int32_t __wrap__Z14MenuTextPrintfiiPKcz(int32_t x, int32_t y, const char* format, ...) {
  va_list args;
  va_start(args, format);
  gPageCalls.push_back("Text " + std::to_string(x) + "," + std::to_string(y) + " " + Format(format, args));
  va_end(args);
  return 0;
}
int32_t __wrap__Z21MenuTextPrintfCentrediPKcz(int32_t y, const char* format, ...) {
  va_list args;
  va_start(args, format);
  gPageCalls.push_back("Centred " + std::to_string(y) + " " + Format(format, args));
  va_end(args);
  return 0;
}
void __wrap__Z11MenuRunPagei(int32_t action) { gPageCalls.push_back("RunPage " + std::to_string(action)); }
bool __wrap__Z18PreviewApplyKitCarRK9KitConfigi(const KitConfig& c, int32_t row) {
  gPageCalls.push_back("Kit " + std::to_string(c.body) + std::to_string(c.engine) + std::to_string(c.wheels) + " " +
                       std::to_string(row));
  return true;
}
}

namespace {

class SavesPage : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    gWriteFails = false;
    EnterPage(5, 3);
    gRace.trackIndex = 2;
    gOptions = Options{};
    gOptions.hardwarePreset = 2;
    ChampionshipResetStandings();
    HalCalendarOverride(946684800);  // 1-1-2000
    PageCallsReset();
  }
  void TearDown() override {
    LeavePage();
    HalCalendarOverride(0);
    PageTest::TearDown();
  }
  static std::string Keys(int frame, const std::string& letters) {
    std::string s;
    for (char c : letters) {
      const int at = frame + static_cast<int>(HalFrameCount());
      s += "f" + std::to_string(at) + " down " + std::string(1, c) + "\nf" + std::to_string(at + 2) + " up " +
           std::string(1, c) + "\n";
      frame += 4;
    }
    return s;
  }
  // `used` slots labelled A, B, C, ... on file; a gap at `gap` when given.
  static void WriteFile(int used, int gap = -1) {
    std::memset(gSaveSlots, 0, sizeof gSaveSlots);
    for (int i = 0; i < used; ++i) {
      if (i == gap) continue;
      gSaveSlots[i].used = 1;
      gSaveSlots[i].label[0] = static_cast<char>('A' + i);
      std::strcpy(gSaveSlots[i].date, "2-3-1999");
      gSaveSlots[i].gameMode = 1;
      gSaveSlots[i].trackIndex = i % 10;
      for (int k = 0; k < 5; ++k) gSaveSlots[i].computerRank[k] = -1;  // by index: the record is packed
      gSaveSlots[i].playerRank[0] = gSaveSlots[i].playerRank[1] = -1;
      const int32_t display = 2;
      std::memcpy(gSaveSlots[i].options + SAVE_OPTION_DISPLAY, &display, 4);
    }
    ASSERT_TRUE(SaveFileWrite());
    PageCallsReset();
  }
  static std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (const std::string& c : PageCallsStarting("Text 195,")) out.push_back(c);
    return out;
  }
};

TEST_F(SavesPage, FillAndApplyCopyTheGameAndAChampionshipsStandings) {
  gPlayer1Vehicle->controller = 1;
  gPlayer2Vehicle->controller = 0;
  gPlayer1Vehicle->type = 6;
  gPlayer2Vehicle->type = 7;
  gKitConfig[0] = {1, 2, 3};
  gKitConfig[1] = {3, 0, 1};
  gOptions.detailSetting = 2;
  for (int i = 0; i < 5; ++i) {
    gVehicleRecords[i].championRank = i + 2;
    gVehicleRecords[i].championTotal = 1000 * i;
  }
  gPlayer1Vehicle->championRank = 1;
  gPlayer1Vehicle->championTotal = 777;
  std::memset(gSaveSlots, 0, sizeof gSaveSlots);
  SaveSlotFill(4);
  const SaveSlot& s = gSaveSlots[4];
  EXPECT_EQ(+s.used, 1);
  EXPECT_STREQ(s.date, "1-1-2000");
  EXPECT_STREQ(s.label, "");
  EXPECT_EQ(+s.trackIndex, 2);
  EXPECT_EQ(+s.gameMode, 3);
  EXPECT_EQ(+s.controllerType[0], 1);
  EXPECT_EQ(+s.vehicleType[1], 7);
  EXPECT_EQ(+s.kit[0][8], 3);
  EXPECT_EQ(+s.kit[1][0], 3);
  EXPECT_EQ(+s.computerRank[4], 6);
  EXPECT_EQ(+s.computerPoints[3], 3000);
  EXPECT_EQ(+s.playerPoints[0], 777);

  // Outside a championship the standings go out as none.
  gRace.gameMode = 1;
  SaveSlotFill(5);
  EXPECT_EQ(+gSaveSlots[5].computerRank[0], -1);
  EXPECT_EQ(+gSaveSlots[5].computerPoints[4], 0);
  EXPECT_EQ(+gSaveSlots[5].playerRank[0], -1);

  // Applying the championship: its track, standings and totals, the detail,
  // and a race that cannot be resumed.
  for (int i = 0; i < 5; ++i) gVehicleRecords[i].championTotal = 0;
  gPlayer1Vehicle->championTotal = 0;
  gKitConfig[0] = gKitConfig[1] = KitConfig{};
  gRace.trackIndex = 0;
  gMenu.championshipTrack = 0;
  gOptions.detailSetting = 0;
  PageCallsReset();
  SaveSlotApply(4);
  // Each player's kit car is built again from the saved parts.
  EXPECT_EQ(PageCallsStarting("Kit"), (std::vector<std::string>{"Kit 123 6", "Kit 301 7"}));
  EXPECT_EQ(gRace.gameMode, 3);
  EXPECT_EQ(gRace.trackIndex, 2);
  EXPECT_EQ(gMenu.championshipTrack, 2);
  EXPECT_EQ(gVehicleRecords[3].championTotal, 3000);
  EXPECT_EQ(gPlayer1Vehicle->championTotal, 777);
  EXPECT_EQ(gKitConfig[1].body, 3u);
  EXPECT_EQ(+gOptions.detailSetting, 2);
  EXPECT_EQ(gMenu.raceEnded, 1);
  EXPECT_EQ(PageCallsStarting("ApplyDetailLevel").size(), 1u);
  // Another mode leaves the vehicles' championship fields alone.
  gVehicleRecords[3].championTotal = 55;
  SaveSlotApply(5);
  EXPECT_EQ(gRace.gameMode, 1);
  EXPECT_EQ(gVehicleRecords[3].championTotal, 55);
}

TEST_F(SavesPage, AChampionshipStartResetsEveryStanding) {
  for (int i = 0; i < 5; ++i) gVehicleRecords[i] = Vehicle{}, gVehicleRecords[i].championRank = 3, gVehicleRecords[i].championTotal = 9;
  gPlayer1Vehicle->championRank = 2;
  gPlayer1Vehicle->championTotal = 8;
  ChampionshipResetStandings();
  EXPECT_EQ(gPlayer1Vehicle->championRank, -1);
  EXPECT_EQ(gPlayer1Vehicle->championTotal, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(gVehicleRecords[i].championTotal, 0) << i;
}

TEST_F(SavesPage, ASaveGoesIntoTheFirstFreeSlotUnderATypedLabel) {
  WriteFile(3);
  // Enter saves as the save button does, and types nothing.
  const int enter = static_cast<int>(HalFrameCount()) + 20;
  Script(Keys(5, "CUP") + "f" + std::to_string(enter) + " down ENTER\nf" + std::to_string(enter + 2) +
         " up ENTER\nf100000 end\n");
  MenuRunSavesPage(MENU_ACTION_SAVE);
  EXPECT_EQ(PageCallsStarting("Picture").front(), "Picture menu10.qvr");
  EXPECT_EQ(PageCallsStarting("SaveFileWrite").size(), 1u);
  ASSERT_EQ(SaveFileRead(), SAVE_READ_OK);
  EXPECT_STREQ(gSaveSlots[3].label, "CUP");
  EXPECT_EQ(+gSaveSlots[3].trackIndex, 2);
  EXPECT_STREQ(gSaveSlots[0].label, "A");
  EXPECT_EQ(+gSaveSlots[4].used, 0);

  // A gap before used slots: each save stays on its slot's row, and the save fills the gap.
  WriteFile(4, 1);
  Script("f" + std::to_string(HalFrameCount() + 1) + " lup\n" + Click(5, 178, 445) + "f100000 end\n");
  MenuRunSavesPage(MENU_ACTION_SAVE);
  const std::vector<std::string> labels = Labels();
  ASSERT_GE(labels.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 3),
            (std::vector<std::string>{"Text 195,133 A", "Text 195,169 C", "Text 195,187 D"}));
  // From the next frame the new save's row, its label not yet typed.
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Text 195,151 "), labels.end());
  // OK after the fill: nothing is written and the slot is as it was.
  EXPECT_TRUE(PageCallsStarting("SaveFileWrite").empty());
  EXPECT_EQ(+gSaveSlots[1].used, 0);
}

// Listed dates end before their labels at x 195, eight pixels a character;
// the file keeps each date as it was stored.
TEST_F(SavesPage, AListedDateEndsBeforeItsLabel) {
  WriteFile(5);
  const char* stored[] = {"12-12-2026", "2-3-1999", "31-1-2000", "ABCDEFGHIJK", "1-1-20XX"};
  for (int i = 0; i < 5; ++i) std::strcpy(gSaveSlots[i].date, stored[i]);
  ASSERT_TRUE(SaveFileWrite());
  ASSERT_EQ(SaveFileRead(), SAVE_READ_OK);
  PageCallsReset();
  EXPECT_EQ(MenuListSaves(-1, 1), 5);
  EXPECT_EQ(PageCallsStarting("Text 120,"), (std::vector<std::string>{"Text 120,133 12-12-26", "Text 120,151 2-3-1999",
                                                                        "Text 120,169 31-1-2000", "Text 120,187 ABCDEFGHI",
                                                                        "Text 120,205 1-1-20XX"}));
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(gSaveSlots[i].date, stored[i]);
}

// The label being typed has its caret on a quarter second, off the next.
TEST_F(SavesPage, TheChosenLabelsCaretBlinksOnTheClock) {
  WriteFile(2);
  ASSERT_EQ(SaveFileRead(), SAVE_READ_OK);
  for (const auto& [ms, shown] : {std::pair{0u, true}, {250u, false}, {600u, true}, {800u, false}}) {
    HalClockSet(ms);
    PageCallsReset();
    EXPECT_EQ(MenuListSaves(1, 0), 2);
    EXPECT_EQ(PageCallsStarting("Text 203,151 -").size(), shown ? 1u : 0u) << ms;
    PageCallsReset();
    MenuListSaves(1, 1);  // browsing: no caret
    EXPECT_TRUE(PageCallsStarting("Text 203,151 -").empty()) << ms;
  }
}

TEST_F(SavesPage, ALabelStopsAtNineteenCharacters) {
  WriteFile(0);
  Script(Keys(5, "ABCDEFGHIJKLMNOPQRSTUV") + Click(110, 316, 445) + "f100000 end\n");
  MenuRunSavesPage(MENU_ACTION_SAVE);
  ASSERT_EQ(SaveFileRead(), SAVE_READ_OK);
  EXPECT_STREQ(gSaveSlots[0].label, "ABCDEFGHIJKLMNOPQRS");
}

// Before the run's first race the cars stand nowhere (a standing of 0): the
// championship saved then reads back as saved, not as an unused slot.
TEST_F(SavesPage, AChampionshipSavedBeforeAnyRaceLoadsBack) {
  WriteFile(0);
  gRace.gameMode = 3;  // championship
  for (int i = 0; i < 5; ++i) gVehicleRecords[i].championRank = 0;
  gPlayer1Vehicle->championRank = gPlayer2Vehicle->championRank = 0;
  Script(Keys(5, "CHAMP") + Click(40, 316, 445) + "f100000 end\n");
  MenuRunSavesPage(MENU_ACTION_SAVE);
  // Written as no standing, not as 0, which older saves hold.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(+gSaveSlots[0].computerRank[i], -1) << i;
  EXPECT_EQ(+gSaveSlots[0].playerRank[1], -1);
  std::memset(gSaveSlots, 0, sizeof gSaveSlots);
  ASSERT_EQ(SaveFileRead(), SAVE_READ_OK);
  EXPECT_EQ(+gSaveSlots[0].used, 1);
  EXPECT_STREQ(gSaveSlots[0].label, "CHAMP");
  EXPECT_EQ(+gSaveSlots[0].gameMode, 3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(+gSaveSlots[0].computerRank[i], -1) << i;
  EXPECT_EQ(+gSaveSlots[0].playerRank[0], -1);
  EXPECT_EQ(+gSaveSlots[1].used, 0);
}

// A record the game cannot read hides no other: every save is listed on its
// slot's row and loads, a new save takes the first slot never used, and the
// unreadable record goes back into the file as it was read until a save takes
// its slot.
TEST_F(SavesPage, AnUnreadableSlotHidesNoSaveAndIsKeptUntilOverwritten) {
  WriteFile(4);
  {
    FILE* f = std::fopen("save.rur", "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 53, SEEK_SET);  // slot 0's track index, out of range
    std::fputc(99, f);
    std::fclose(f);
  }
  auto bytes = [] {
    std::vector<uint8_t> b(SAVE_FILE_BYTES);
    FILE* f = std::fopen("save.rur", "rb");
    if (f) b.resize(std::fread(b.data(), 1, b.size(), f)), std::fclose(f);
    return b;
  };
  const std::vector<uint8_t> damaged = bytes();
  Script(Click(5, 200, 126 + 2 * 18 + 5) + "f100000 end\n");
  MenuRunSavesPage(MENU_ACTION_LOAD);
  const std::vector<std::string> listed = Labels();
  ASSERT_GE(listed.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 3),
            (std::vector<std::string>{"Text 195,151 B", "Text 195,169 C", "Text 195,187 D"}));
  EXPECT_EQ(gRace.trackIndex, 2);  // slot 2's, as its row shows
  EXPECT_EQ(gRace.gameMode, 1);

  PageCallsReset();
  Script(Keys(5, "NEW") + Click(30, 316, 445) + "f100000 end\n");
  MenuRunSavesPage(MENU_ACTION_SAVE);
  std::vector<uint8_t> after = bytes();
  ASSERT_EQ(after.size(), SAVE_FILE_BYTES);
  EXPECT_TRUE(std::equal(damaged.begin(), damaged.begin() + SAVE_SLOT_BYTES, after.begin()));
  ASSERT_EQ(SaveFileRead(), SAVE_READ_REFUSED);
  EXPECT_STREQ(gSaveSlots[4].label, "NEW");
  EXPECT_TRUE(SaveSlotUnreadable(0));

  // With every readable slot used, the next save goes over the unreadable one.
  for (int i = 5; i < SAVE_SLOTS; ++i) gSaveSlots[i] = gSaveSlots[4];
  ASSERT_TRUE(SaveFileWrite());
  after = bytes();
  EXPECT_TRUE(std::equal(damaged.begin(), damaged.begin() + SAVE_SLOT_BYTES, after.begin()));
  PageCallsReset();
  Script(Keys(5, "ZERO") + Click(40, 316, 445) + "f100000 end\n");
  MenuRunSavesPage(MENU_ACTION_SAVE);
  ASSERT_EQ(SaveFileRead(), SAVE_READ_OK);
  EXPECT_STREQ(gSaveSlots[0].label, "ZERO");
  EXPECT_STREQ(gSaveSlots[1].label, "B");
}

TEST_F(SavesPage, WithEverySlotUsedTheClickedOneIsOverwritten) {
  WriteFile(14);
  // Row 5 lies at y 126 + 5 x 18.
  Script(Click(5, 200, 126 + 5 * 18 + 5) + Keys(12, "Z") + Click(30, 316, 445) + "f100000 end\n");
  MenuRunSavesPage(MENU_ACTION_SAVE);
  ASSERT_EQ(SaveFileRead(), SAVE_READ_OK);
  EXPECT_STREQ(gSaveSlots[5].label, "Z");
  EXPECT_EQ(+gSaveSlots[5].gameMode, 3);
  EXPECT_STREQ(gSaveSlots[4].label, "E");
  EXPECT_STREQ(gSaveSlots[6].label, "G");
}

TEST_F(SavesPage, ALoadClickAppliesTheSlotAndAnEmptyFileOffersNothing) {
  WriteFile(4);
  gRace.gameMode = 3;
  Script(Click(5, 200, 126 + 2 * 18 + 5) + "f100000 end\n");
  MenuRunSavesPage(MENU_ACTION_LOAD);
  EXPECT_EQ(PageCallsStarting("Picture").front(), "Picture menu11.qvr");
  EXPECT_EQ(gRace.gameMode, 1);
  EXPECT_EQ(gRace.trackIndex, 2);
  EXPECT_TRUE(PageCallsStarting("SaveFileWrite").empty());

  std::remove("save.rur");
  gRace.trackIndex = 7;
  PageCallsReset();
  Script("f" + std::to_string(HalFrameCount() + 1) + " lup\n" + Click(5, 200, 140) + Click(15, 178, 445) +
         "f100000 end\n");
  MenuRunSavesPage(MENU_ACTION_LOAD);
  EXPECT_TRUE(Labels().empty());
  EXPECT_EQ(gRace.trackIndex, 7);
  EXPECT_TRUE(PageCallsStarting("ApplyDetailLevel").empty());
}

TEST_F(SavesPage, AFailedWriteSaysSoAndStays) {
  WriteFile(1);
  gWriteFails = true;
  Script(Keys(5, "X") + Click(15, 316, 445) + Click(30, 178, 445) + "f100000 end\n");
  MenuRunSavesPage(MENU_ACTION_SAVE);
  EXPECT_EQ(PageCallsStarting("SaveFileWrite").size(), 1u);
  EXPECT_FALSE(PageCallsStarting("Centred 400 NICHT GESPEICHERT").empty());
  gWriteFails = false;
  ASSERT_EQ(SaveFileRead(), SAVE_READ_OK);
  EXPECT_EQ(+gSaveSlots[1].used, 0);
}

}  // namespace
