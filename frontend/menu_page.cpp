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
constexpr float EXIT_ANIMATION = 10.0f;
}  // namespace

void MenuPagePlayerChoice(int32_t* player, bool act) {
  static MenuButtonState buttons[2] = {{MENU_BUTTON_REST_ANGLE, MENU_BUTTON_REST_ANGLE, MENU_BUTTON_REST_ANGLE, 0.0f},
                                       {MENU_BUTTON_REST_ANGLE, MENU_BUTTON_REST_ANGLE, MENU_BUTTON_REST_ANGLE, 0.0f}};
  if (MenuPushButton(600, 137, &buttons[0]) && act) *player = 0;
  if (MenuPushButton(600, 337, &buttons[1]) && act) *player = 1;
  RdrDepthOff();
  if (*player == 0)
    MenuDrawIconCell(545, 170, 0, 240, 96, 16, gMenu.iconTexture[0]);
  else
    MenuDrawIconCell(545, 290, 96, 240, 96, 16, gMenu.iconTexture[0]);
  RdrDepthOn();
}

MenuPageEnd MenuRunPageFrames(const MenuPageSpec& page, const std::function<void(bool act)>& widgets,
                              const std::function<void(MenuPageEnd how)>& leaving) {
  auto leave = [&](MenuPageEnd how) {
    if (leaving) leaving(how);
    return how;
  };
  MenuLoadBackground(page.background);
  MenuButtonState ok;
  MenuButtonRest(&ok);
  auto frame = [&](bool act) {
    MenuSetCamera();
    MenuFrameBegin();
    MenuUpdateCursor();
    widgets(act);
    const bool pressed = MenuPushButton(page.okX, page.okY, &ok) != 0;
    const int32_t icon = MenuFrameEnd(1);
    return act ? (pressed ? 1 : icon >= 0 ? 2 : 0) : 0;
  };
  for (;;) {
    const int32_t outcome = frame(true);
    if (gRace.noHumanMode) return leave(MENU_PAGE_DEMO);
    if (outcome == 2) {
      const int32_t next = MenuCategoryPage();
      if (next != page.action) {
        leave(MENU_PAGE_HANDED_OVER);
        MenuRunPage(next);
        return MENU_PAGE_HANDED_OVER;
      }
    }
    if (outcome == 1) break;
  }
  for (float t = EXIT_ANIMATION; t > 0.0f; t -= gRace.timeStep) frame(false);
  leave(MENU_PAGE_OK);
  if (page.networkAfterOk && gMenuNetSetup != 0)
    MenuRunPage(MENU_ACTION_NETWORK);
  else
    MenuRefreshItems(1);
  return MENU_PAGE_OK;
}
