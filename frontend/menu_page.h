// The frame loop every secondary menu page runs: its picture, its widgets
// drawn and acted on each frame, the shortcut icons, the demo request, the OK
// button with its short exit animation, and the way back.
#pragma once
#include <cstdint>
#include <functional>

struct MenuPageSpec {
  const char* background;
  // The page's own MenuAction: a shortcut icon that names it keeps the page,
  // any other hands over to the page the icon names.
  int32_t action;
  int32_t okX, okY;
  // After OK the network pages come back while a network game is being set
  // up; otherwise, and always when this is false, the main page.
  bool networkAfterOk;
  // The caller takes the page's way back itself, whichever way it was left.
  bool ownWayBack = false;
};

// What a page's widgets return to leave the page as its OK button does (Enter
// confirming a text entry).
constexpr int32_t MENU_PAGE_CONFIRM = -1;

enum MenuPageEnd : int32_t {
  MENU_PAGE_OK,           // left by OK, after the exit animation
  MENU_PAGE_HANDED_OVER,  // a shortcut icon opened another page, which has run
  MENU_PAGE_DEMO,         // the attract demo is starting: left at once
  MENU_PAGE_OWN,          // the first of the codes a page's own buttons leave by
};

// Runs the page until it is left. `widgets(act)` draws the page's content
// between the cursor and the OK button; with act false (the exit animation)
// it draws the same without acting on a press. It returns 0, MENU_PAGE_CONFIRM,
// or a code from MENU_PAGE_OWN on, which leaves the page (after the exit animation) as OK
// does and is returned for the caller to act on. `leaving`, when given, runs
// as the page is left: before the page an icon names runs, before the
// return to a demo, and after the exit animation before the way back.
MenuPageEnd MenuRunPageFrames(const MenuPageSpec& page, const std::function<int32_t(bool act)>& widgets,
                              const std::function<void(MenuPageEnd how)>& leaving = {});

// The two-player choice of whose car a page edits: the buttons at (600, 137)
// and (600, 337) and the marker beside the chosen one. `*player` is 0 or 1.
void MenuPagePlayerChoice(int32_t* player, bool act);
