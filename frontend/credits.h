// The credits that end the game: lines of large letters cut from the letter
// texture "credit.3df" rise over a replay of a race nobody drives, until a
// key ends the program. The letters and the two pictures of that texture are
// screen quads drawn at once, each first as a dark shadow.
//
// gCredits is written by CreditsAndQuit (the picture behind, the scroll's
// start), the backdrop's texture load (the letters' texture) and the scroll
// (position, glyph size, line number); nothing else writes it.
#pragma once
#include <cstdint>

#include "platform/edition.h"

// One record of a credits table. With text: a line of that glyph size, which
// is also its height. Without: a gap of `size` pixels, or a picture entry
// (CREDIT_PICTURE_TOP, CREDIT_PICTURE_BOTTOM). Size 0 ends the table.
struct CreditLine {
  int16_t size;
  const char* text;
};

constexpr int16_t CREDIT_PICTURE_TOP = -2;     // the picture band from t 80, 200 pixels of layout
constexpr int16_t CREDIT_PICTURE_BOTTOM = -1;  // the band from t 168, 256 pixels of layout
constexpr int CREDIT_LINES = 114;              // with the end record

// The headings of the credits, in the edition's language; everything else
// in them is names.
struct CreditHeadings {
  const char* subtitle;
  const char* design;
  const char* programming;
  const char* engine;
  const char* tools;
  const char* tracks;
  const char* vehicles;
  const char* graphics;
  const char* animation;
  const char* sound;
  const char* music;
  const char* testing;
  const char* support;
  const char* production;
  const char* thanks;
  const char* end;
  const char* fiction;
};
const CreditHeadings& CreditHeadingsOf(Edition edition);
// The built edition's credits. Their texts use capitals, digits and
// punctuation only: the glyphs from 80 on lie inside the picture bands.
extern const CreditLine gCreditLines[CREDIT_LINES];

struct CreditsState {
  const CreditLine* lines;  // the table the scroll walks, gCreditLines
  float scroll;             // the first line's y; falls one pixel a 25th of a second
  float glyphSize;          // of the line being drawn, in pixels
  int32_t line;             // the record being drawn
  int32_t letters;          // the letter texture's handle, -1 while it is not loaded
  uint16_t* background;     // the screen picture behind the credits, or null
};
extern CreditsState gCredits;

// Timer slot of the loading hook's frames.
constexpr int CREDITS_PROGRESS_TIMER = 36;
constexpr uint32_t CREDITS_PROGRESS_MS = 50;

// The glyph of a code-page-437 character: -1 for one drawn as nothing.
int32_t TextQuadGlyphOf(uint8_t character);
void TextQuadGlyph(float x, float y, uint8_t character);
void TextQuadGlyphShadow(float x, float y, uint8_t character);
// One line at y, centred on the 640-pixel screen at the current glyph size,
// formatted into the texture font's line buffer (cut to its length).
void TextQuadPrint(int32_t y, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A picture entry: the 256 x 88 texels of the band from t `band`, 256 x 128
// pixels from x 192 and y.
void CreditsDrawPicture(int32_t y, int32_t band);
// The archive reader's hook while the credits load: a frame of them at most
// every 50 ms, and a key or button ends the game there.
void CreditsLoadProgress();
