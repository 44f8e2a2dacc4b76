// The credits: the letters as screen quads, the scroll, the backdrop's load
// with its progress frames, and the way out of the game through them.
#include "frontend/credits.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "backend_common/display.h"
#include "backend_common/draw.h"
#include "backend_common/picture.h"
#include "backend_common/texture.h"
#include "engine3d/angle.h"
#include "engine3d/mathutil.h"
#include "engine3d/random.h"
#include "frontend/frontend.h"
#include "frontend/menu_pages.h"
#include "platform/app.h"
#include "platform/mem.h"
#include "platform/pak.h"
#include "presentation/music.h"
#include "presentation/quads.h"
#include "presentation/replay.h"
#include "presentation/sfx.h"
#include "presentation/text.h"
#include "race/assets.h"
#include "race/race.h"
#include "race/tracks.h"
#include "shell/game.h"

CreditsState gCredits = {gCreditLines, 0.0f, 0.0f, 0, -1, nullptr};

namespace {

// The credits lay out on the menus' 640 x 480 screen.
constexpr int32_t SCREEN_W = 640, SCREEN_H = 480;
constexpr int32_t CELL = 16, CELLS_A_ROW = 16;
constexpr int32_t FIRST_CODE = 33;
constexpr float ADVANCE = 0.8f;        // of the glyph size
constexpr float WAVE_HEIGHT = 0.2f;    // of the glyph size
constexpr int32_t WAVE_LETTERS = 32;   // the wave's letters of one line
constexpr float SHADOW_OFFSET = 2.0f;
constexpr int32_t LINE_TOP = -32;
constexpr int32_t PICTURE_LEFT = 192, PICTURE_WIDTH = 256, PICTURE_HEIGHT = 128;
constexpr int32_t PICTURE_MIDDLE = 64, PICTURE_TOP_SEEN = -128;
constexpr int32_t BAND_TOP = 80, BAND_BOTTOM = 168, BAND_ROWS = 87;
constexpr int32_t PICTURE_TOP_LAYOUT = 200, PICTURE_BOTTOM_LAYOUT = 256;
constexpr int32_t DEBUG_EXTRA_LINES = 20, DEBUG_GROWTH = 2;
constexpr float SCROLL_START = 100.0f;
constexpr int32_t CREDITS_MUSIC = 0;
constexpr const char* LETTER_TEXTURE = "credit.3df";

struct SpecialGlyph {
  uint8_t code;
  int32_t glyph;
};
// The accented letters and the dollar have cells of their own.
constexpr SpecialGlyph SPECIAL_GLYPHS[] = {{'$', 83}, {131, 78}, {136, 79}, {147, 80}, {150, 81},
                                           {135, 82}, {207, 84}, {154, 85}, {142, 86}, {153, 87}};

// One glyph quad, drawn at once; nothing for a blank, or before the
// letters are loaded (a texture reset leaves their handle to another).
void DrawGlyph(float x, float y, uint8_t character, void (*draw)(Face*)) {
  const int32_t glyph = TextQuadGlyphOf(character);
  if (glyph < 0 || gCredits.letters < 0) return;
  const float s = gCredits.glyphSize;
  Face* f = QuadBuild(x, y, x + s, y + s, QUAD_HUD_DEPTH);
  if (!f) return;
  f->type = (static_cast<uint32_t>(gCredits.letters) & 0xFFFFFF) | QUAD_PICTURE_TYPE;
  const float s0 = static_cast<float>(glyph % CELLS_A_ROW * CELL), t0 = static_cast<float>(glyph / CELLS_A_ROW * CELL);
  const float s1 = s0 + CELL, t1 = t0 + CELL;
  const float st[8] = {s0, t0, s1, t0, s1, t1, s0, t1};
  QuadSetTexels(f, st);
  draw(f);
}

void DrawBand(float x, float y, int32_t band, void (*draw)(Face*)) {
  Face* f = QuadBuild(x, y, x + PICTURE_WIDTH, y + PICTURE_HEIGHT, QUAD_HUD_DEPTH);
  if (!f) return;
  f->type = (static_cast<uint32_t>(gCredits.letters) & 0xFFFFFF) | QUAD_PICTURE_TYPE;
  const float t0 = static_cast<float>(band), t1 = static_cast<float>(band + BAND_ROWS);
  const float st[8] = {0.0f, t0, 255.0f, t0, 255.0f, t1, 0.0f, t1};
  QuadSetTexels(f, st);
  draw(f);
}

// Debug mode 1's wave: each letter bobs at a speed and phase of its own.
float WaveOffset(int32_t letter) {
  const uint32_t speed = static_cast<uint32_t>((RandAt(letter + 2) & 31) + 31);
  const uint32_t phase = speed * static_cast<uint32_t>(gRace.ticks) + static_cast<uint32_t>(RandAt(letter));
  return SineTable[phase & ANGLE_MASK] * (gCredits.glyphSize * WAVE_HEIGHT);
}

void PrintLine(int32_t y, const char* text) {
  if (y > LINE_TOP && y < SCREEN_H) TextQuadPrint(y, "%s", text);
}

// The letters' texture after the race's: the handles the track's files and
// the game-start models name stay as they were.
void LoadLetters() {
  TextureRecord* record = TexLoad(LETTER_TEXTURE);
  const int32_t handle = record ? TexDownload(record) : -1;
  if (record) TexFree(record);
  if (handle < 0) AssetMissing(LETTER_TEXTURE);
  gCredits.letters = handle;
}

}  // namespace

int32_t TextQuadGlyphOf(uint8_t character) {
  if (character == ' ') return -1;
  for (const SpecialGlyph& g : SPECIAL_GLYPHS)
    if (g.code == character) return g.glyph;
  // Control codes have no cell in front of the first.
  return character < FIRST_CODE ? -1 : character - FIRST_CODE;
}

void TextQuadGlyph(float x, float y, uint8_t character) { DrawGlyph(x, y, character, RdrDrawFaceDecal); }
void TextQuadGlyphShadow(float x, float y, uint8_t character) { DrawGlyph(x, y, character, RdrDrawFaceTexLit); }

void TextQuadPrint(int32_t y, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(HudFont.line, sizeof HudFont.line, format, args);
  va_end(args);
  const float a = gCredits.glyphSize * ADVANCE;
  const size_t length = std::strlen(HudFont.line);
  float x = (static_cast<float>(SCREEN_W) - static_cast<float>(length) * a) * 0.5f;
  const bool wavy = gRace.debugMode == 1;
  for (size_t k = 0; k < length; ++k, x += a) {
    const uint8_t c = static_cast<uint8_t>(HudFont.line[k]);
    float letterY = static_cast<float>(y);
    if (wavy) letterY += WaveOffset(WAVE_LETTERS * gCredits.line + static_cast<int32_t>(k));
    TextQuadGlyphShadow(x + SHADOW_OFFSET, letterY + SHADOW_OFFSET, c);
    TextQuadGlyph(x, letterY, c);
  }
}

void CreditsDrawPicture(int32_t y, int32_t band) {
  if (gCredits.letters < 0) return;
  const float x = static_cast<float>(PICTURE_LEFT), top = static_cast<float>(y);
  DrawBand(x + SHADOW_OFFSET, top + SHADOW_OFFSET, band, RdrDrawFaceTexLit);
  DrawBand(x, top, band, RdrDrawFaceDecal);
}

void CreditsDrawScroll() {
  RdrSetClipWindow(0, 0, SCREEN_W, SCREEN_H);
  RdrDepthOff();
  RdrFogOff();
  int32_t y = TruncI32(std::round(gCredits.scroll));
  gCredits.line = 0;
  const CreditLine* lastText = nullptr;
  for (const CreditLine* l = gCredits.lines; l && l->size != 0; ++l, ++gCredits.line) {
    if (l->text) {
      gCredits.glyphSize = static_cast<float>(l->size);
      PrintLine(y, l->text);
      lastText = l;
      y += l->size;
    } else if (l->size > 0) {
      y += l->size;
    } else if (l->size == CREDIT_PICTURE_TOP || l->size == CREDIT_PICTURE_BOTTOM) {
      const bool top = l->size == CREDIT_PICTURE_TOP;
      const int32_t middle = y + PICTURE_MIDDLE;
      if (middle > PICTURE_TOP_SEEN && middle < SCREEN_H) CreditsDrawPicture(middle, top ? BAND_TOP : BAND_BOTTOM);
      y += top ? PICTURE_TOP_LAYOUT : PICTURE_BOTTOM_LAYOUT;
    }
  }
  if (gRace.debugMode == 1 && lastText) {
    for (int32_t i = 1; i <= DEBUG_EXTRA_LINES; ++i, ++gCredits.line) {
      const int32_t size = lastText->size + DEBUG_GROWTH * i;
      gCredits.glyphSize = static_cast<float>(size);
      PrintLine(y, lastText->text);
      y += size;
    }
  }
  RdrDepthOn();
  if (gOptions.detail[3]) RdrFogOn();
  gCredits.scroll -= gRace.timeStep;
}

void CreditsLoadProgress() {
  if (AppTimerElapsed(CREDITS_PROGRESS_TIMER) <= CREDITS_PROGRESS_MS) return;
  AppPumpMessages();
  AppTimerStart(CREDITS_PROGRESS_TIMER);
  if (gCredits.background) LfbDrawScreenImage(gCredits.background);
  CreditsDrawScroll();
  RaceFrameClock();
  RdrSwapBuffers();
  if (MenuPollInput() != 0) {
    PakSetLoadHook(nullptr);
    GameQuit();
  }
}

void CreditsSetupScene(int32_t track) {
  if (track < 0 || track >= TRACK_COUNT) track = 0;
  FfbStopAll();
  RaceSetTrackValues(track);
  gCredits.letters = -1;
  RaceLoadTrackTextures(track);
  CreditsLoadProgress();
  LoadLetters();
  CreditsLoadProgress();
  ResultsResetBestTimes();
  RaceBuildWorld(track);
  CreditsLoadProgress();
  RacePlaceVehicles();
  RacePlaceTrackActors();
  CreditsLoadProgress();
  RaceResetView();
  RaceStartCountdown();
}

void CreditsAndQuit() {
  gRace.trackIndex = 0;
  // A key still held from the quit does not end the credits.
  MenuPollInputNow();
  MusicPlayTrack(CREDITS_MUSIC);
  if (gRace.debugMode == 1) SfxLoadCreditsBank();
  // Black until the first window is pasted into it; as large as the screen,
  // which the replay grabs into it whole. A back end that keeps its screen
  // picture elsewhere (torvaned3d) clears that one: it would show the
  // menus' picture behind the credits.
  const uint32_t bytes =
      static_cast<uint32_t>(gRdrState.screenWidth) * static_cast<uint32_t>(gRdrState.screenHeight) * 2u;
  gCredits.background = static_cast<uint16_t*>(MemAlloc(bytes));
  if (gCredits.background) std::memset(gCredits.background, 0, bytes);
  LfbClearWorkSurface();
  AppTimerStart(CREDITS_PROGRESS_TIMER);
  PakSetLoadHook(CreditsLoadProgress);
  gCredits.lines = gCreditLines;
  gCredits.scroll = SCROLL_START;
  gRace.noHumanMode = 1;
  gRace.playersMode = 0;
  gRace.gameMode = 1;
  CreditsSetupScene(gRace.trackIndex);
  ReplayRunCreditsDemo(gCredits.background);
  PakSetLoadHook(nullptr);
  GameQuit();
}
