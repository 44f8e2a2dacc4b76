// The secondary pages' shared frame loop.
#include "frontend/menu_page.h"

#include "frontend/frontend.h"
#include "frontend/menu_items.h"
#include "frontend/menu_models.h"
#include "frontend/menu_view.h"
#include "frontend/menu_widgets.h"
#include "race/race.h"

namespace {
constexpr float EXIT_ANIMATION = 10.0f;
}  // namespace

MenuPageEnd MenuRunPageFrames(const MenuPageSpec& page, const std::function<void(bool act)>& widgets) {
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
    if (gRace.noHumanMode) return MENU_PAGE_DEMO;
    if (outcome == 2) {
      const int32_t next = MenuCategoryPage();
      if (next != page.action) {
        MenuRunPage(next);
        return MENU_PAGE_HANDED_OVER;
      }
    }
    if (outcome == 1) break;
  }
  for (float t = EXIT_ANIMATION; t > 0.0f; t -= gRace.timeStep) frame(false);
  if (page.networkAfterOk && gMenuNetSetup != 0)
    MenuRunPage(MENU_ACTION_NETWORK);
  else
    MenuRefreshItems(1);
  return MENU_PAGE_OK;
}
