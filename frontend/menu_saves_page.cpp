// The saved championships: the fourteen slots of save.rur listed, a slot
// filled from the game or the game set from a slot, and the reset of the
// standings when a championship starts.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "backend_common/display.h"
#include "engine3d/lebytes.h"
#include "frontend/frontend.h"
#include "frontend/menu_icons.h"
#include "frontend/menu_items.h"
#include "frontend/menu_main.h"
#include "frontend/menu_models.h"
#include "frontend/menu_pages.h"
#include "frontend/menu_text.h"
#include "frontend/menu_view.h"
#include "frontend/menu_widgets.h"
#include "frontend/preview.h"
#include "net/net.h"
#include "platform/app.h"
#include "presentation/presentation.h"
#include "race/race.h"
#include "race/track_files.h"
#include "shell/game.h"

static_assert(offsetof(Options, hardwarePreset) == SAVE_OPTION_DISPLAY);
static_assert(offsetof(Options, detailSetting) == SAVE_OPTION_DETAIL);
static_assert(offsetof(Options, keyboardSensitivity) == SAVE_OPTION_SENSITIVITY);
static_assert(sizeof(Options) == sizeof(SaveSlot{}.options));
static_assert(sizeof(KitConfig) == sizeof(SaveSlot{}.kit[0]));

namespace {

constexpr int32_t GAME_CHAMPIONSHIP = 3;
constexpr int32_t COMPUTER_SLOTS = 5;
constexpr int32_t LIST_Y = 133, ROW_STEP = 18, DATE_X = 120, LABEL_X = 195;
// Characters are 8 pixels wide: a listed date ends before its label.
constexpr size_t DATE_CHARS = (LABEL_X - DATE_X) / 8;
constexpr int32_t AREA_LEFT = 84, AREA_RIGHT = 489, AREA_TOP = 126, AREA_BOTTOM = 379;
constexpr int32_t LABEL_CHARS = 19;
constexpr int32_t OK_X = 178, SAVE_X = 316, BUTTON_Y = 445;
constexpr int32_t BAND_ALPHA = 100;
constexpr float EXIT_ANIMATION = 10.0f;
constexpr int32_t SAVES_CATEGORY = 5;

SaveSlot gBackup;
int32_t gHighlightY = -1;

KitConfig KitOf(const uint8_t (&bytes)[12]) {
  return {GetU32(bytes), GetU32(bytes + 4), GetU32(bytes + 8)};
}

void PutKit(uint8_t (&bytes)[12], const KitConfig& kit) {
  PutU32(bytes, kit.body);
  PutU32(bytes + 4, kit.engine);
  PutU32(bytes + 8, kit.wheels);
}

// The stored date as the list shows it, in DATE_CHARS at most: a year of four
// digits that does not fit shows its last two ("12-12-26"); anything else
// longer is cut. The stored date keeps its form.
void ListedDate(const char* date, char (&shown)[DATE_CHARS + 1]) {
  char copy[sizeof SaveSlot{}.date + 1] = {};
  std::memcpy(copy, date, strnlen(date, sizeof SaveSlot{}.date));
  size_t length = std::strlen(copy);
  char* dash = std::strrchr(copy, '-');
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (length > DATE_CHARS && dash && copy + length - dash == 5 && digit(dash[1]) && digit(dash[2]) && digit(dash[3]) &&
      digit(dash[4])) {
    std::memmove(dash + 1, dash + 3, 3);  // the last two digits and the end
    length -= 2;
  }
  const size_t kept = std::min(length, DATE_CHARS);
  std::memcpy(shown, copy, kept);
  shown[kept] = '\0';
}

}  // namespace

int32_t MenuListSaves(int32_t selected, int32_t browsing) {
  gHighlightY = -1;
  int32_t count = 0;
  // Each save on its slot's row, so a row loads the slot it shows whatever
  // its neighbours hold; an unused or unreadable slot is a blank row.
  for (int32_t index = 0; index < SAVE_SLOTS; ++index) {
    const SaveSlot& slot = gSaveSlots[index];
    if (!slot.used) continue;
    const int32_t y = LIST_Y + ROW_STEP * index;
    char date[DATE_CHARS + 1];
    ListedDate(slot.date, date);
    MenuTextPrintf(DATE_X, y, "%s", date);
    MenuTextPrintf(LABEL_X, y, "%s", slot.label);
    MenuDrawSaveSlotIcons(y, &slot);
    if (index == selected) {
      gHighlightY = y - 4;
      if (!browsing && MenuCaretShown())
        MenuTextPrintf(LABEL_X + 8 * static_cast<int32_t>(strnlen(slot.label, sizeof slot.label)), y, "-");
    }
    ++count;
  }
  return count;
}

void SaveSlotFill(int32_t index) {
  if (index < 0 || index >= SAVE_SLOTS) return;
  SaveSlot& s = gSaveSlots[index];
  gBackup = s;
  s = SaveSlot{};
  s.used = 1;
  char date[64] = {};
  AppFormatDate(date);
  const size_t length = strnlen(date, sizeof s.date - 1);
  std::memcpy(s.date, date, length);
  std::memcpy(s.options, &gOptions, sizeof s.options);
  s.trackIndex = gRace.trackIndex;
  s.playersMode = gRace.playersMode;
  s.gameMode = gRace.gameMode;
  const Vehicle* players[2] = {gPlayer1Vehicle, gPlayer2Vehicle};
  for (int i = 0; i < 2; ++i) {
    s.controllerType[i] = players[i]->controller;
    s.vehicleType[i] = players[i]->type;
    PutKit(s.kit[i], gKitConfig[i]);
  }
  const bool championship = gRace.gameMode == GAME_CHAMPIONSHIP;
  // Until a race has placed the cars their standing is 0, which is none.
  auto standing = [championship](int32_t rank) { return championship && rank >= 1 && rank <= 6 ? rank : -1; };
  for (int i = 0; i < COMPUTER_SLOTS; ++i) {
    s.computerRank[i] = standing(gVehicleRecords[i].championRank);
    s.computerPoints[i] = championship ? gVehicleRecords[i].championTotal : 0;
  }
  s.playerRank[0] = standing(gPlayer1Vehicle->championRank);
  s.playerPoints[0] = championship ? gPlayer1Vehicle->championTotal : 0;
  // Player 2's race is the first computer slot's: a championship keeps it there too.
  s.playerRank[1] = standing(gPlayer2Vehicle->championRank);
  s.playerPoints[1] = championship ? gPlayer2Vehicle->championTotal : 0;
}

void SaveSlotApply(int32_t index) {
  if (index < 0 || index >= SAVE_SLOTS || !gSaveSlots[index].used) return;
  const SaveSlot& s = gSaveSlots[index];
  gRace.trackIndex = s.trackIndex;
  gRace.playersMode = s.playersMode;
  gRace.gameMode = s.gameMode;
  Vehicle* players[2] = {gPlayer1Vehicle, gPlayer2Vehicle};
  for (int i = 0; i < 2; ++i) {
    players[i]->controller = s.controllerType[i];
    players[i]->type = s.vehicleType[i];
    gKitConfig[i] = KitOf(s.kit[i]);
    // The kit car races as it was saved, not as it was last built.
    PreviewApplyKitCar(gKitConfig[i], i == 0 ? KIT_ROW_PLAYER1 : KIT_ROW_PLAYER2);
  }
  std::memcpy(&gOptions, s.options, sizeof s.options);
  if (s.gameMode == GAME_CHAMPIONSHIP) {
    gMenu.championshipTrack = s.trackIndex;
    for (int i = 0; i < COMPUTER_SLOTS; ++i) {
      gVehicleRecords[i].championRank = s.computerRank[i];
      gVehicleRecords[i].championTotal = s.computerPoints[i];
    }
    for (int i = 0; i < 2; ++i) {
      players[i]->championRank = s.playerRank[i];
      players[i]->championTotal = s.playerPoints[i];
    }
  }
  gMenu.raceEnded = 1;
  GameApplyDetailLevel();
  MenuRefreshItems(0);
}

void ChampionshipResetStandings() {
  auto reset = [](Vehicle* v) {
    if (!v) return;
    v->championRank = -1;
    v->championTotal = 0;
  };
  if (gRace.networkGame) {
    reset(NetOwnRecord());
    for (int32_t i = 0; i < NetParticipantCount(); ++i) reset(NetParticipantRecord(i));
    return;
  }
  reset(gPlayer1Vehicle);
  reset(gPlayer2Vehicle);
  for (int32_t i = 0; i < COMPUTER_SLOTS; ++i) reset(&gVehicleRecords[i]);
}

void MenuRunSavesPage(int32_t action) {
  const bool saving = action == MENU_ACTION_SAVE;
  SaveFileRead();
  MenuLoadBackground(saving ? "menu10.qvr" : "menu11.qvr");
  MenuButtonState ok = MENU_BUTTON_RESTED, save = MENU_BUTTON_RESTED;
  bool editing = false, first = true, failed = false;
  int32_t chosen = -1;
  auto draw = [&](bool act) {
    MenuSetCamera();
    MenuFrameBegin();
    MenuUpdateCursor();
    MenuListSaves(chosen, editing ? 0 : 1);
    const int32_t free = SaveFreeSlot();
    if (act && saving && first && free >= 0) {
      SaveSlotFill(free);
      chosen = free;
      editing = true;
      MenuTextResetKey();
    }
    first = false;
    // Enter saves, as the save button does.
    const bool confirmed = act && editing && chosen >= 0 && MenuTextEditKey(gSaveSlots[chosen].label, LABEL_CHARS);
    if (confirmed) MenuPressTaken();
    if (act && !editing) {
      const int32_t x = gMenu.cursorX, y = gMenu.cursorY;
      const bool inside = x >= AREA_LEFT && x <= AREA_RIGHT && y >= AREA_TOP && y <= AREA_BOTTOM;
      chosen = inside ? std::min((y - AREA_TOP) / ROW_STEP, SAVE_SLOTS - 1) : -1;
    }
    if (failed) MenuTextPrintfCentred(400, "%s", MenuTextsOf(GAME_EDITION).notSaved);
    int32_t leave = 0;
    if (MenuPushButton(OK_X, BUTTON_Y, &ok)) leave = 1;
    if (saving && chosen >= 0 && editing && (MenuPushButton(SAVE_X, BUTTON_Y, &save) || confirmed)) leave = 2;
    const int32_t icon = MenuFrameEnd(0);
    if (gHighlightY >= 0) {
      RdrDepthOff();
      ViewDrawShadeQuad(static_cast<float>(AREA_LEFT), static_cast<float>(gHighlightY), static_cast<float>(AREA_RIGHT),
                        static_cast<float>(gHighlightY + ROW_STEP), 0, BAND_ALPHA);
      RdrDepthOn();
    }
    RdrSwapBuffers();
    if (!act) return 0;
    if (gHighlightY >= 0 && gMenu.pressEdge && leave == 0) {
      if (!saving) {
        SaveSlotApply(chosen);
        return 3;
      }
      if (!editing && free < 0) {
        SaveSlotFill(chosen);
        editing = true;
        MenuTextResetKey();
      }
    }
    if (icon >= 0 && gMenu.category != SAVES_CATEGORY) return 4;
    return leave;
  };
  for (;;) {
    const int32_t outcome = draw(true);
    if (gRace.noHumanMode) return;
    if (outcome == 4) {
      MenuRunPage(MenuCategoryPage());
      return;
    }
    if (outcome == 1) {
      // Nothing was confirmed: the slot is as it was.
      if (saving && editing && chosen >= 0) gSaveSlots[chosen] = gBackup;
      break;
    }
    if (outcome == 2) {
      failed = !SaveFileWrite();
      gRace.noHumanMode = 0;
      AppTimerStart(MENU_IDLE_TIMER);
      if (!failed) break;
    }
    if (outcome == 3) break;
  }
  for (float t = EXIT_ANIMATION; t > 0.0f; t -= gRace.timeStep) draw(false);
  MenuRefreshItems(1);
}
