// The graphics, controls, kit-car and records pages.
#include <cstddef>
#include <cstring>

#include "backend_common/display.h"
#include "frontend/frontend.h"
#include "frontend/menu_drum.h"
#include "frontend/menu_icons.h"
#include "frontend/menu_items.h"
#include "frontend/menu_models.h"
#include "frontend/menu_page.h"
#include "frontend/menu_pages.h"
#include "frontend/menu_view.h"
#include "frontend/menu_widgets.h"
#include "frontend/results.h"
#include "race/assets.h"
#include "race/race.h"
#include "race/tracks.h"
#include "shell/game.h"

namespace {

// Layout shared by the pages here. The kit-car page has its OK button on the right instead.
constexpr int32_t OK_X = 178, OK_Y = 445;
constexpr int32_t KIT_OK_X = 448;
constexpr int32_t ARROWS_X = 88;
constexpr int32_t PLAYERS_TWO = 1;
constexpr int32_t GAME_CHALLENGE = 2;
// How many rows each drum steps through.
constexpr int32_t RESOLUTIONS = 10, DETAILS = 4, CONTROLLERS = 4, SENSITIVITIES = 3;

// Label text of a menu row; row indices are offsets from a MENU_ROW_ base.
const char* Label(int32_t row) { return gMenuItems[static_cast<size_t>(row)].label; }

// One step of a choice kept in the packed options block (`offset` its
// field's place: the block is packed, so the word is copied, never read in
// place); the drum shows the row chosen.
void StepOption(int32_t firstRow, int32_t count, int32_t step, size_t offset, MenuDrum* drum) {
  auto* bytes = reinterpret_cast<unsigned char*>(&gOptions) + offset;
  int32_t value = 0;
  std::memcpy(&value, bytes, sizeof value);
  // The value is the row's index relative to firstRow, which is also how the drum's label is
  // found.
  MenuStepItem(firstRow, &value, step, count);
  std::memcpy(bytes, &value, sizeof value);
  MenuDrumSetLabel(drum, Label(firstRow + value));
}

// The arrows' result when acting, 0 otherwise (drawn either way).
int32_t Arrows(int32_t x, int32_t y, MenuButtonState* state, bool act) {
  // Always drawn so the arrows keep animating during the exit frames; only their press is dropped.
  const int32_t r = MenuDrumArrows(x, y, state);
  return act ? r : 0;
}

// The kit-car page's parts: the shown part model of each kind.
MeshHeader* KitWheelShown(uint32_t set) { return gVehicleAssets.kitWheels[set][0][1]; }

}  // namespace

// Wraps both ways. Stepping past the last part gives 0, and -1 from part 0 gives KIT_PARTS - 1.
// The signed sum keeps the step below 0 from wrapping as unsigned. An out-of-range part stepped
// forward also becomes 0.
void MenuKitStepPart(uint32_t* part, int32_t step) {
  const int32_t next = static_cast<int32_t>(*part) + step;
  *part = static_cast<uint32_t>(next > static_cast<int32_t>(KIT_PARTS) - 1 ? 0 : next < 0 ? KIT_PARTS - 1 : next);
}

// Only player 2's controller moves, and only in two-player mode. If both use the keyboard, player
// 2 gets the mouse. If both use the mouse, or both any controller from index 2 on, player 2 gets
// the keyboard.
void MenuKeepControllersApart() {
  constexpr int32_t KEYBOARD = 0, MOUSE = 1, JOYSTICK = 2;
  if (gRace.playersMode != PLAYERS_TWO) return;
  const int32_t one = gPlayer1Vehicle->controller, two = gPlayer2Vehicle->controller;
  int32_t moved = two;
  if (one == KEYBOARD && two == KEYBOARD)
    moved = MOUSE;
  else if (one == MOUSE && two == MOUSE)
    moved = KEYBOARD;
  else if (one >= JOYSTICK && two >= JOYSTICK)
    moved = KEYBOARD;
  // Nothing clashed, so the drum is left alone.
  if (moved == two) return;
  gPlayer2Vehicle->controller = moved;
  MenuDrumSetLabel(&gMenuControls2Drum, Label(MENU_ROW_CONTROLS2 + moved));
}

void MenuRunGraphicsPage() {
  MenuButtonState resolution = MENU_BUTTON_RESTED, detail = MENU_BUTTON_RESTED;
  // With networkAfterOk set, OK returns to the network pages while a network set-up is in
  // progress.
  MenuRunPageFrames({"menu3.qvr", MENU_ACTION_GRAPHICS, OK_X, OK_Y, true}, [&](bool act) -> int32_t {
    MenuDrawDrum(&gMenuResolutionDrum);
    MenuDrawDrum(&gMenuDetailDrum);
    // The upper arrow goes on to the next, larger size.
    if (const int32_t r = Arrows(ARROWS_X, 240, &resolution, act))
      StepOption(MENU_ROW_RESOLUTIONS, RESOLUTIONS, -r, offsetof(Options, hardwarePreset), &gMenuResolutionDrum);
    if (const int32_t r = Arrows(ARROWS_X, 341, &detail, act)) {
      StepOption(MENU_ROW_DETAIL, DETAILS, r, offsetof(Options, detailSetting), &gMenuDetailDrum);
      // A detail change takes effect immediately, not on OK.
      GameApplyDetailLevel();
    }
    return 0;
  });
}

void MenuRunControlsPage() {
  MenuButtonState player1 = MENU_BUTTON_RESTED, player2 = MENU_BUTTON_RESTED, sensitivity = MENU_BUTTON_RESTED;
  MenuRunPageFrames({"menu4.qvr", MENU_ACTION_CONTROLS, OK_X, OK_Y, true}, [&](bool act) -> int32_t {
    // Checked every frame: the second player's drum and arrows exist only in two-player mode.
    const bool two = gRace.playersMode == PLAYERS_TWO;
    MenuDrawDrum(&gMenuControls1Drum);
    if (two) MenuDrawDrum(&gMenuControls2Drum);
    MenuDrawDrum(&gMenuLevelDrum);
    if (const int32_t r = Arrows(ARROWS_X, 152, &player1, act)) {
      MenuStepItem(MENU_ROW_CONTROLS1, &gPlayer1Vehicle->controller, r, CONTROLLERS);
      MenuDrumSetLabel(&gMenuControls1Drum, Label(MENU_ROW_CONTROLS1 + gPlayer1Vehicle->controller));
    }
    if (two)
      if (const int32_t r = Arrows(ARROWS_X, 252, &player2, act)) {
        MenuStepItem(MENU_ROW_CONTROLS2, &gPlayer2Vehicle->controller, r, CONTROLLERS);
        MenuDrumSetLabel(&gMenuControls2Drum, Label(MENU_ROW_CONTROLS2 + gPlayer2Vehicle->controller));
      }
    if (const int32_t r = Arrows(ARROWS_X, 354, &sensitivity, act))
      StepOption(MENU_ROW_LEVELS, SENSITIVITIES, r, offsetof(Options, keyboardSensitivity), &gMenuLevelDrum);
    // Runs after both arrow sets in the same frame, so a clash just made is resolved before the
    // next frame draws.
    if (act) MenuKeepControllersApart();
    return 0;
  });
}

void MenuRunKitCarPage() {
  struct Part {
    int32_t arrowsY;
    MenuButtonState arrows;
  };
  // Arrow rows for body, engine and wheels, in the same order as the values array below.
  Part parts[3] = {{164, MENU_BUTTON_RESTED}, {251, MENU_BUTTON_RESTED}, {338, MENU_BUTTON_RESTED}};
  int32_t player = 0;
  // networkAfterOk is false here, so OK always returns to the main page.
  MenuRunPageFrames({"menu5.qvr", MENU_ACTION_KIT_CAR, KIT_OK_X, OK_Y, false}, [&](bool act) -> int32_t {
    // Two players each build their own car, except in a challenge, where both drive player 1's.
    if (gRace.playersMode == PLAYERS_TWO && gRace.gameMode != GAME_CHALLENGE)
      MenuPagePlayerChoice(&player, act);
    else
      player = 0;
    // Each player has their own kit configuration; in single-player or a challenge only player 1's
    // is edited.
    KitConfig& config = gKitConfig[player];
    uint32_t* values[3] = {&config.body, &config.engine, &config.wheels};
    for (int k = 0; k < 3; ++k)
      if (const int32_t r = Arrows(506, parts[k].arrowsY, &parts[k].arrows, act)) MenuKitStepPart(values[k], r);
    const int32_t row = player == 0 ? KIT_ROW_PLAYER1 : KIT_ROW_PLAYER2;
    // The configuration is applied to the preview before the car is drawn, so the preview shows
    // this frame's arrow changes.
    PreviewApplyKitCar(config, row);
    PreviewDrawVehicle(player == 0 ? gPlayer1Vehicle : gPlayer2Vehicle, row, 220, 340);
    // The part arrays are indexed directly, so the parts are drawn only while every index is in
    // range.
    if (config.body < KIT_PARTS && config.engine < KIT_PARTS && config.wheels < KIT_PARTS) {
      PreviewDrawPart(414, 214, 131.0f, gVehicleAssets.kitBodies[config.body]);
      PreviewDrawPart(420, 215, 80.0f, gVehicleAssets.kitEngines[config.engine]);
      PreviewDrawPart(420, 282, 70.0f, KitWheelShown(config.wheels));
    }
    // The previews change the view, so it is reset before the loop draws the OK button and icons.
    MenuRestoreView();
    return 0;
  });
}

void MenuRunRecordsPage() {
  MenuRunPageFrames({"menu13.qvr", MENU_ACTION_RECORDS, OK_X, OK_Y, true}, [](bool) -> int32_t {
    // The best times are drawn anew every frame, including the exit frames.
    ResultsListBestTimes();
    return 0;
  });
}
