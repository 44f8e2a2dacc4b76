// Text entry and the small controls of the menu pages.
#include "frontend/menu_text.h"

#include <cassert>
#include <cstring>

#include "backend_common/display.h"
#include "engine3d/mathutil.h"
#include "frontend/menu_icons.h"
#include "frontend/menu_items.h"
#include "frontend/menu_widgets.h"
#include "hal/clock.h"
#include "platform/app.h"
#include "presentation/presentation.h"
#include "race/race.h"

namespace {

constexpr uint8_t BACKSPACE_CODE = 100, ENTER_CODE = 101;
constexpr int32_t SPINNER_W = 13, SPINNER_ARROW_H = 11, SPINNER_HALF = 14, SPINNER_H = 26;
constexpr int32_t SPINNER_U = 215;
constexpr int32_t FIELD_GREY = 200, FIELD_ALPHA = 100;

// The key code seen on the last call, or -1 after MenuTextResetKey. A code equal to it types
// nothing, so a key held over several frames types once. A repeat of the same key types again only
// after another code, 0 included, has been seen in between.
int32_t gLastKey = -1;

// The text's first characters, at most `maxChars` and what the shared buffer holds.
void CopyCut(char (&copy)[MENU_TEXT_BUFFER], const char* text, int32_t maxChars) {
  // A negative `maxChars` gives an empty copy. The count is cut to the buffer's size less one so
  // that the NUL always fits, and strnlen stops it at the text's own end.
  size_t n = maxChars < 0 ? 0 : static_cast<size_t>(maxChars);
  if (n > sizeof copy - 1) n = sizeof copy - 1;
  n = strnlen(text, n);
  std::memcpy(copy, text, n);
  copy[n] = '\0';
}

bool InRange(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

}  // namespace

bool MenuTextEditKey(char* text, size_t capacity, int32_t maxLength) {
  assert(maxLength >= 0 && static_cast<size_t>(maxLength) < capacity);
  // Guards for builds without the assert: a `capacity` of 0 or a negative `maxLength` edits
  // nothing, and a `maxLength` too long for the buffer is clamped, e.g. capacity 16 and maxLength
  // 20 give 15.
  if (maxLength < 0 || capacity == 0) return false;
  if (static_cast<size_t>(maxLength) >= capacity) maxLength = static_cast<int32_t>(capacity - 1);
  // Every call counts as activity, whether or not a key arrived: the idle timer restarts and the
  // attract demo request is cleared.
  AppPumpMessages();
  gRace.noHumanMode = 0;
  AppTimerStart(MENU_IDLE_TIMER);
  const int32_t key = AppLastKeyChar();
  // The code is recorded before the test for 0, so a 0 report separates two presses of the same
  // key.
  if (key == gLastKey) return false;
  gLastKey = key;
  if (key == 0) return false;
  if (key == ENTER_CODE) return true;
  const size_t length = strnlen(text, capacity - 1);
  if (key == BACKSPACE_CODE) {
    if (length > 0) text[length - 1] = '\0';
    return false;
  }
  // When the text is full the key is dropped. Otherwise length + 1 is at most maxLength, which is
  // below capacity, so the new NUL stays inside the buffer.
  if (length < static_cast<size_t>(maxLength)) {
    text[length] = static_cast<char>(key);
    text[length + 1] = '\0';
  }
  return false;
}

void MenuTextResetKey() { gLastKey = -1; }

// On the clock, not on the frame rate, which the frame cap keeps even. Read
// without moving a headless run's clock on, so a blink costs it no time.
bool MenuCaretShown() { return (HalTimePeek() / 250u) % 2u == 0u; }

uint8_t MenuTextField(int32_t x, int32_t y, const char* text, int32_t active, int32_t visible, int32_t highlight) {
  char shown[MENU_TEXT_BUFFER];
  const size_t length = strnlen(text, sizeof shown - 1);
  const size_t keep = visible < 0 ? 0 : static_cast<size_t>(visible);
  // Only the tail is shown: the text "PLAYERONE" with `visible` 5 gives from = 4 and shows "RONE".
  const size_t from = length > keep ? length - keep : 0;
  std::memcpy(shown, text + from, length - from);
  shown[length - from] = '\0';
  if (active && MenuCaretShown())
    MenuTextPrintf(x + 3, y + 4, "%s-", shown);
  else
    MenuTextPrintf(x + 3, y + 4, "%s", shown);
  // The hit box is 8 pixels per visible character plus 16 wide and 12 high. With `visible` 15 it
  // runs from x to x + 136.
  const int32_t right = x + 8 * visible + 16, bottom = y + 12;
  const bool inside = gMenu.cursorX >= x && gMenu.cursorX < right && gMenu.cursorY >= y && gMenu.cursorY < bottom;
  if (!inside || !highlight) return 0;
  RdrDepthOff();
  ViewDrawShadeQuad(static_cast<float>(x), static_cast<float>(y), static_cast<float>(right), static_cast<float>(bottom),
                    FIELD_GREY, FIELD_ALPHA);
  RdrDepthOn();
  return gMenu.pressEdge;
}

void MenuTextDraw(int32_t x, int32_t y, const char* text, int32_t maxChars) {
  char copy[MENU_TEXT_BUFFER];
  CopyCut(copy, text, maxChars);
  MenuTextPrintf(x, y, "%s", copy);
}

char MenuTextFoldPlain(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (InRange(u, 0xC0, 0xC6) || InRange(u, 0xE0, 0xE6)) return 'A';
  if (u == 0xC7 || u == 0xE7) return 'C';
  if (InRange(u, 0xC8, 0xCB) || InRange(u, 0xE8, 0xEB)) return 'E';
  if (InRange(u, 0xD9, 0xDC) || InRange(u, 0xF9, 0xFC)) return 'U';
  // Lower case is handled before the test that follows, because 'a'..'z' lie above 'Z' and would
  // otherwise become blanks. The test keeps '!'..'Z' unchanged and turns a space into a blank.
  if (InRange(u, 'a', 'z')) return static_cast<char>(u - 'a' + 'A');
  if (u > 'Z' || u < '!') return ' ';
  return c;
}

void MenuTextDrawPlain(int32_t x, int32_t y, const char* text, int32_t maxChars) {
  char copy[MENU_TEXT_BUFFER];
  CopyCut(copy, text, maxChars);
  for (char* c = copy; *c; ++c) *c = MenuTextFoldPlain(*c);
  MenuTextPrintf(x, y, "%s", copy);
}

void MenuListText(int32_t x, int32_t y, const char* const* table, const int32_t* index) {
  // The (3, 4) inset is the one MenuTextField prints its text at, so a table entry lines up with
  // the fields. The plain variant also cuts the entry to 11 characters.
  MenuTextPrintf(x + 3, y + 4, "%s", table[*index]);
}

void MenuListTextPlain(int32_t x, int32_t y, const char* const* table, const int32_t* index) {
  MenuTextDrawPlain(x + 3, y + 4, table[*index], 11);
}

void MenuStepIndex(int32_t* value, int32_t step, int32_t count) {
  *value += step;
  // Only an overshoot wraps, to the far end, not by the remainder: with count 4, value 3 and step
  // 2 the result is 0, not 1.
  if (*value < 0) *value = count - 1;
  if (*value > count - 1) *value = 0;
}

int32_t MenuSpinner(int32_t x, int32_t y) {
  const int32_t cx = gMenu.cursorX, cy = gMenu.cursorY;
  if (cx < x || cx >= x + SPINNER_W || cy < y || cy >= y + SPINNER_H) return 0;
  // The row at y + SPINNER_HALF still counts as the upper half. The lower arrow is drawn from the
  // icon cell's second half.
  const bool lower = cy > y + SPINNER_HALF;
  RdrDepthOff();
  MenuDrawIconCell(x, lower ? y + SPINNER_HALF : y, SPINNER_U, lower ? SPINNER_HALF : 0, SPINNER_W, SPINNER_ARROW_H,
                   gMenu.iconTexture[1]);
  RdrDepthOn();
  if (!gMenu.pressEdge) return 0;
  return lower ? 1 : -1;
}
