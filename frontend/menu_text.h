// The menus' keyboard text entry (player and session names, the host
// address), the text drawn cut or folded to the small font, and two small
// controls of the network pages: a string shown from a table and an up/down
// spinner. Each frame a page calls them with its own buffers and values.
#pragma once
#include <cstddef>
#include <cstdint>

// Applies the key typed since the last call to `text`: one character per
// key press, 100 (Backspace) erases the last; the text grows to at most
// `maxLength` characters. `capacity` is the buffer's size, which must hold
// maxLength characters and the NUL. Typing counts as activity: the idle time
// restarts and a demo request is dropped. Enter (101) types nothing: it
// returns true, for the page to do what confirms its entry.
bool MenuTextEditKey(char* text, size_t capacity, int32_t maxLength);
template <size_t N>
bool MenuTextEditKey(char (&text)[N], int32_t maxLength) {
  return MenuTextEditKey(text, N, maxLength);
}
// Forgets the key seen last, so that the next one pressed types.
void MenuTextResetKey();

// A text field of `visible` characters at (x, y): the last `visible`
// characters of the text, with a blinking dash after them while `active`.
// With `highlight`, the field lights under the cursor and a press on it
// returns 1.
uint8_t MenuTextField(int32_t x, int32_t y, const char* text, int32_t active, int32_t visible, int32_t highlight);
// Whether a text entry's caret shows now: a quarter second on, a quarter off.
bool MenuCaretShown();
// The text cut to `maxChars` characters at (x, y).
void MenuTextDraw(int32_t x, int32_t y, const char* text, int32_t maxChars);
// The same with accented letters to their plain capitals, lower case to
// upper, and anything else the small font lacks to a blank.
void MenuTextDrawPlain(int32_t x, int32_t y, const char* text, int32_t maxChars);
char MenuTextFoldPlain(char c);
void MenuListText(int32_t x, int32_t y, const char* const* table, const int32_t* index);
void MenuListTextPlain(int32_t x, int32_t y, const char* const* table, const int32_t* index);
// *value += step, wrapping over 0..count - 1.
void MenuStepIndex(int32_t* value, int32_t step, int32_t count);
// Under the cursor, the arrow of the half it is in; a press there returns
// -1 (upper half) or +1 (lower). Elsewhere 0, and nothing is drawn.
int32_t MenuSpinner(int32_t x, int32_t y);
