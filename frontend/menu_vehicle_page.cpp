// The vehicle choice page: each player's vehicle type turning in the
// preview, and the driver names of the best-times file, two of which switch
// a debug mode on.
#include <cstring>

#include "backend_common/display.h"
#include "frontend/frontend.h"
#include "frontend/menu_items.h"
#include "frontend/menu_models.h"
#include "frontend/menu_page.h"
#include "frontend/menu_pages.h"
#include "frontend/menu_text.h"
#include "frontend/menu_view.h"
#include "frontend/menu_widgets.h"
#include "net/protocol.h"
#include "race/race.h"
#include "race/vehicle_steps.h"

namespace {

constexpr int32_t PLAYERS_TWO = 1;
constexpr int32_t GAME_CHALLENGE = 2;
constexpr int32_t PLAYER1_LAST_TYPE = 6, PLAYER2_KIT_TYPE = 7;
constexpr int32_t NAME_X = 292, NAME_Y = 381, NAME_CHARS = 15;
constexpr int32_t VEHICLE_X = 178, VEHICLE_Y = 445, OK_X = 448, OK_Y = 445;

}  // namespace

int32_t MenuNextVehicleType(int32_t player, int32_t type) {
  if (player == 0) return type >= PLAYER1_LAST_TYPE || type < 0 ? 0 : type + 1;
  // Player 2's kit car is the second kit row: type 6 is player 1's.
  if (type == PLAYER1_LAST_TYPE - 1) return PLAYER2_KIT_TYPE;
  return type >= PLAYER2_KIT_TYPE - 1 || type < 0 ? 0 : type + 1;
}

int32_t MenuDebugModeOfName(const char* name) {
  if (std::strcmp(name, "BRASSY OWL KIT") == 0) return 1;
  if (std::strcmp(name, "TALL FIG NUB") == 0) return 2;
  return 0;
}

void MenuRunVehicleChoice() {
  gPlayer2Vehicle->type = gMenu.player2DefaultType;
  int32_t player = 0;
  bool editing = false;
  MenuButtonState vehicleButton = MENU_BUTTON_RESTED;
  auto selected = [&] { return player == 0 ? gPlayer1Vehicle : gPlayer2Vehicle; };
  auto name = [&]() -> char* { return player == 0 ? gScores.player1Name : gScores.player2Name; };
  const bool twoPlayers = gRace.playersMode == PLAYERS_TWO;
  const bool challenge = gRace.gameMode == GAME_CHALLENGE;
  MenuRunPageFrames(
      {"menu2.qvr", MENU_ACTION_VEHICLE_CHOICE, OK_X, OK_Y, true},
      [&](bool act) -> int32_t {
        // Enter confirms the name as OK does, and clicks nothing under the pointer.
        const bool confirmed = editing && act && MenuTextEditKey(name(), SCORES_NAME_BYTES, NAME_CHARS);
        if (confirmed) MenuPressTaken();
        if (twoPlayers && !challenge) MenuPagePlayerChoice(&player, act);
        Vehicle* vehicle = selected();
        if (MenuPushButton(VEHICLE_X, VEHICLE_Y, &vehicleButton) && act) {
          vehicle->type = MenuNextVehicleType(player, vehicle->type);
          if (player == 1) gMenu.player2DefaultType = vehicle->type;
          if (twoPlayers && challenge) {
            // Both drive player 1's vehicle in a challenge.
            gPlayer2Vehicle->type = gMenu.player2DefaultType = gPlayer1Vehicle->type;
            VehicleApplyType(gPlayer2Vehicle);
          }
          VehicleApplyType(vehicle);
        }
        if (MenuTextField(NAME_X, NAME_Y, name(), editing, NAME_CHARS, !editing) && act) {
          editing = true;
          MenuTextResetKey();
        }
        PreviewDrawVehicle(vehicle, -1, 305, 502);
        MenuRestoreView();
        return confirmed ? MENU_PAGE_CONFIRM : 0;
      },
      [&](MenuPageEnd how) {
        if (editing) ScoresSave();
        if (how != MENU_PAGE_OK) return;
        gRace.debugMode = MenuDebugModeOfName(name());
        // The network pages list this machine's player under the name just confirmed.
        if (gMenuNetSetup != 0) NetRenameOwnPlayer(name());
      });
}
