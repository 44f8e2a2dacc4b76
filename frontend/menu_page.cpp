// The secondary pages' shared frame loop.
#include "frontend/menu_page.h"

#include "backend_common/display.h"
#include "frontend/frontend.h"
#include "frontend/menu_icons.h"
#include "frontend/menu_items.h"
#include "frontend/menu_models.h"
#include "frontend/menu_view.h"
#include "frontend/menu_widgets.h"
#include "race/race.h"

namespace {
// Length of the exit animation in race time. The loop subtracts gRace.timeStep each frame, so a
// step of 1 gives 10 frames.
constexpr float EXIT_ANIMATION = 10.0f;
static_assert(MENU_PAGE_OWN > 1, "a page's own codes stand apart from OK's press");
}  // namespace

void MenuPagePlayerChoice(int32_t* player, bool act) {
  // Static, so the two buttons' press animations carry over between frames and pages.
  static MenuButtonState buttons[2] = {MENU_BUTTON_RESTED, MENU_BUTTON_RESTED};
  if (MenuPushButton(600, 137, &buttons[0]) && act) *player = 0;
  if (MenuPushButton(600, 337, &buttons[1]) && act) *player = 1;
  RdrDepthOff();
  // The marker is a cell cut from icon texture 0, beside player 1's button at y 170 or player 2's
  // at y 290.
  if (*player == 0)
    MenuDrawIconCell(545, 170, 0, 240, 96, 16, gMenu.iconTexture[0]);
  else
    MenuDrawIconCell(545, 290, 96, 240, 96, 16, gMenu.iconTexture[0]);
  RdrDepthOn();
}

MenuPageEnd MenuRunPageFrames(const MenuPageSpec& page, const std::function<int32_t(bool act)>& widgets,
                              const std::function<void(MenuPageEnd how)>& leaving) {
  auto leave = [&](MenuPageEnd how) {
    if (leaving) leaving(how);
    return how;
  };
  MenuLoadBackground(page.background);
  MenuButtonState ok = MENU_BUTTON_RESTED;
  constexpr int32_t ICON = -1, OK_PRESSED = 1;
  // What the frame's press asks: 0 nothing, ICON, OK_PRESSED or a page's own code.
  auto frame = [&](bool act) {
    MenuSetCamera();
    MenuFrameBegin();
    MenuUpdateCursor();
    const int32_t own = widgets(act);
    // The OK button is always drawn after the widgets, even when it cannot act.
    const bool pressed = MenuPushButton(page.okX, page.okY, &ok) != 0;
    const int32_t icon = MenuFrameEnd(1);
    if (!act) return 0;
    // The order decides ties: a page's own code beats OK, which beats a shortcut icon.
    if (own >= MENU_PAGE_OWN) return own;
    if (own == MENU_PAGE_CONFIRM) return OK_PRESSED;
    return pressed ? OK_PRESSED : icon >= 0 ? ICON : 0;
  };
  int32_t outcome = 0;
  for (;;) {
    outcome = frame(true);
    // A demo request leaves right away, with no exit animation.
    if (gRace.noHumanMode) return leave(MENU_PAGE_DEMO);
    if (outcome == ICON) {
      const int32_t next = MenuCategoryPage();
      // An icon naming this page keeps it running, since ICON is not a leaving outcome.
      if (next != page.action) {
        leave(MENU_PAGE_HANDED_OVER);
        // The named page runs inside this call, so the caller sees MENU_PAGE_HANDED_OVER only
        // after that page has ended.
        MenuRunPage(next);
        return MENU_PAGE_HANDED_OVER;
      }
    }
    if (outcome > 0) break;
  }
  // Exit frames draw the page without acting on presses.
  for (float t = EXIT_ANIMATION; t > 0.0f; t -= gRace.timeStep) frame(false);
  const auto how = outcome >= MENU_PAGE_OWN ? static_cast<MenuPageEnd>(outcome) : MENU_PAGE_OK;
  leave(how);
  // Pages with their own way back get the outcome and do the routing themselves.
  if (page.ownWayBack) return how;
  if (page.networkAfterOk && gMenuNetSetup != 0)
    MenuRunPage(MENU_ACTION_NETWORK);
  else
    MenuRefreshItems(1);
  return how;
}
