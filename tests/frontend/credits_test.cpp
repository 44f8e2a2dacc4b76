// The credits on the software back end with their draws recorded: the glyph
// cells, the centred lines and their shadows, the scroll's layout and what
// it leaves out, debug mode 1's wave and extra lines, the pictures, the
// loading hook's frames and its way out; and the credits tables as the
// kit's letter texture can draw them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend_common/display.h"
#include "engine3d/angle.h"
#include "engine3d/mesh.h"
#include "engine3d/random.h"
#include "frontend/credits.h"
#include "frontend/frontend.h"
#include "platform/app.h"
#include "platform/pak.h"
#include "presentation/text.h"
#include "race/race.h"
#include "support/test_support.h"
#include "tools/datakit/lib/credits_kit.h"

namespace {

// One face drawn: how, where on screen and which texels.
struct Draw {
  // True when the face came through the tex-lit wrapper, which the credits use for shadows; false
  // for the decal wrapper used by letters and pictures.
  bool shadow;
  // Screen corners of vertices 0 and 2, the face's diagonal; for 'B' at (10, 20) with glyph size
  // 20 this gives 10, 20, 30, 40.
  float x0, y0, x1, y1;
  float s0, t0, s1, t1;
  // The low 24 bits of the face type, compared with the LETTERS handle.
  uint32_t texture;
};
// Filled by the wrapped draw calls below in call order, so tests can check shadow-then-letter
// pairs.
std::vector<Draw> gDraws;
std::vector<std::string> gStates;  // depth and fog switches, frames, in order
// What the wrapped MenuPollInput returns; a nonzero value acts as a key press in the loading hook.
uint8_t gPollAnswer;
int gPolls;

// Reads the vertices from gMesh, so it must run while the face's vertices still hold their screen
// positions.
Draw Recorded(const Face* f, bool shadow) {
  const Vertex& a = gMesh.vertices[f->index[0]];
  const Vertex& c = gMesh.vertices[f->index[2]];
  return {shadow, a.screenX, a.screenY, c.screenX, c.screenY, f->st[0], f->st[1], f->st[4], f->st[5], f->type & 0xFFFFFF};
}

// Lets a test see GameQuit as an exception it can catch with EXPECT_THROW.
struct QuitSeen : std::runtime_error {
  QuitSeen() : std::runtime_error("GameQuit") {}
};

}  // namespace

// Throwing unwinds out of CreditsLoadProgress, so the test can still check what was drawn and
// whether the hook was cleared.
void GameQuit() { throw QuitSeen(); }

extern "C" {
// These use the GNU ld --wrap naming, __wrap_ plus the mangled C++ symbol, which is why they sit
// in extern "C": the name must stay exactly as written.
void __wrap__Z16RdrDrawFaceDecalP4Face(Face* f) { gDraws.push_back(Recorded(f, false)); }
void __wrap__Z17RdrDrawFaceTexLitP4Face(Face* f) { gDraws.push_back(Recorded(f, true)); }
// Each state change is logged by name so a test compares the whole ordered sequence.
void __wrap__Z11RdrDepthOffv() { gStates.push_back("depth off"); }
void __wrap__Z10RdrDepthOnv() { gStates.push_back("depth on"); }
void __wrap__Z9RdrFogOffv() { gStates.push_back("fog off"); }
void __wrap__Z8RdrFogOnv() { gStates.push_back("fog on"); }
void __wrap__Z18LfbDrawScreenImagePKt(const uint16_t*) { gStates.push_back("picture"); }
void __wrap__Z14RaceFrameClockv() { gStates.push_back("clock"); }
void __wrap__Z14RdrSwapBuffersv() { gStates.push_back("swap"); }
// Counts polls so the hook test can tell that a frame polled input exactly once.
uint8_t __wrap__Z13MenuPollInputv() {
  ++gPolls;
  return gPollAnswer;
}
}

namespace {

constexpr int32_t LETTERS = 7;  // the letter texture's handle in these tests

// Each test starts from a reset HAL, a 640 x 480 renderer, full mesh pools and fresh race, option
// and credits state, with the draw, state and poll recorders emptied.
class Credits : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHalForTest();
    // The 640-pixel width is the basis of every centring figure below, e.g. (640 - 3 x 16) / 2 =
    // 296.
    ASSERT_TRUE(RdrOpen(gDisplayModes[2], 1));  // 640 x 480
    MeshPoolAllocVertices(MESH_POOL_VERTICES);
    MeshPoolAllocFaces(MESH_POOL_FACES);
    gRace = RaceState{};
    // The scroll moves by this amount per CreditsDrawScroll, as the time-step test shows with 1.5.
    gRace.timeStep = 1.0f;
    gOptions = Options{};
    gCredits = CreditsState{nullptr, 0.0f, 16.0f, 0, LETTERS, nullptr};
    gDraws.clear();
    gStates.clear();
    gPollAnswer = 0;
    gPolls = 0;
  }
  void TearDown() override {
    // The hook test installs CreditsLoadProgress as the pak load hook; clearing it keeps it from
    // firing in later tests.
    PakSetLoadHook(nullptr);
    RdrClose();
  }
  // The letters (not shadows) drawn.
  static std::vector<Draw> Letters() {
    std::vector<Draw> out;
    for (const Draw& d : gDraws)
      if (!d.shadow) out.push_back(d);
    return out;
  }
  // Sets the scroll, then draws one frame of the given table.
  void Scroll(const std::vector<CreditLine>& table, float scroll) {
    table_ = table;
    // A record of size 0 marks the end of the table, as the table test requires of the built
    // table's last record.
    table_.push_back({0, nullptr});
    // gCredits keeps a raw pointer into table_, so the table lives in the fixture for as long as
    // it is drawn.
    gCredits.lines = table_.data();
    gCredits.scroll = scroll;
    gDraws.clear();
    CreditsDrawScroll();
  }
  std::vector<CreditLine> table_;
};

// --- The glyphs ---

TEST_F(Credits, CharactersMapToTheirCellsAndAGlyphIsItsCellDrawnAsShadowOrLetter) {
  struct Case {
    uint8_t code;
    int32_t glyph;
  };
  // Space, newline and 0 have no glyph (-1); the others are fixed cells of the letter texture.
  const Case cases[] = {{' ', -1}, {'!', 0},   {'0', 15},  {'A', 32},  {'Z', 57},  {'a', 64},  {'$', 83},
                        {131, 78}, {136, 79},  {147, 80},  {150, 81},  {135, 82},  {207, 84},  {154, 85},
                        {142, 86}, {153, 87},  {200, 167}, {255, 222}, {'\n', -1}, {0, -1}};
  for (const Case& c : cases) EXPECT_EQ(TextQuadGlyphOf(c.code), c.glyph) << int{c.code};

  gCredits.glyphSize = 20.0f;
  TextQuadGlyphShadow(12.0f, 22.0f, 'B');  // glyph 33: cell (1, 2)
  TextQuadGlyph(10.0f, 20.0f, 'B');
  // Space and newline (10) draw nothing, so only the shadow and letter of 'B' are recorded.
  TextQuadGlyph(50.0f, 20.0f, ' ');
  TextQuadGlyph(70.0f, 20.0f, 10);
  ASSERT_EQ(gDraws.size(), 2u);
  const Draw& shadow = gDraws[0];
  const Draw& letter = gDraws[1];
  EXPECT_TRUE(shadow.shadow);
  EXPECT_FALSE(letter.shadow);
  EXPECT_EQ(letter.texture, static_cast<uint32_t>(LETTERS));
  EXPECT_EQ(letter.x0, 10.0f);
  EXPECT_EQ(letter.y0, 20.0f);
  EXPECT_EQ(letter.x1, 30.0f);
  EXPECT_EQ(letter.y1, 40.0f);
  // Glyph g sits in column g % 16, row g / 16 of 16-texel cells: 33 gives s 16..32, t 32..48.
  EXPECT_EQ(letter.s0, 16.0f);
  EXPECT_EQ(letter.t0, 32.0f);
  EXPECT_EQ(letter.s1, 32.0f);
  EXPECT_EQ(letter.t1, 48.0f);
  EXPECT_EQ(shadow.x0, 12.0f);
  EXPECT_EQ(shadow.s0, 16.0f);

  // Before the letters are loaded (a texture reset) nothing is drawn.
  gDraws.clear();
  // A handle of -1 stands for letters not yet loaded.
  gCredits.letters = -1;
  TextQuadGlyph(10.0f, 20.0f, 'B');
  CreditsDrawPicture(0, 80);
  EXPECT_TRUE(gDraws.empty());
}

TEST_F(Credits, ALineIsCentredEachLetterAfterItsShadowAndASpaceOnlyAdvances) {
  // The advance is 0.8 of the glyph size, 16 here, the same factor the table test uses for width.
  gCredits.glyphSize = 20.0f;  // advance 16
  TextQuadPrint(100, "A %s", "B");
  ASSERT_EQ(gDraws.size(), 4u);
  // Shadows come first, 2 pixels right and down; the space only advances, so 'B' lands at 296 + 2
  // x 16 = 328.
  const float xs[4] = {298.0f, 296.0f, 330.0f, 328.0f};  // (640 - 3 x 16) / 2 = 296
  const float ys[4] = {102.0f, 100.0f, 102.0f, 100.0f};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(gDraws[i].shadow, i % 2 == 0);
    EXPECT_EQ(gDraws[i].x0, xs[i]);
    EXPECT_EQ(gDraws[i].y0, ys[i]);
  }
  EXPECT_EQ(gDraws[0].t0, 32.0f);  // 'A'
  EXPECT_EQ(gDraws[3].s0, 16.0f);  // 'B'
}

TEST_F(Credits, ALineLongerThanTheLineBufferIsCut) {
  // A 1-pixel glyph keeps all the letters on screen, so the count reflects the line buffer alone,
  // which keeps one byte for the terminator.
  gCredits.glyphSize = 1.0f;
  const std::string text(400, 'W');
  TextQuadPrint(10, "%s", text.c_str());
  EXPECT_EQ(std::strlen(HudFont.line), static_cast<size_t>(TEXT_LINE_BYTES - 1));
  EXPECT_EQ(Letters().size(), static_cast<size_t>(TEXT_LINE_BYTES - 1));
}

// --- The scroll ---

TEST_F(Credits, ALineIsDrawnOnlyBetweenYMinus32And480ButAlwaysTakesItsPlace) {
  struct Case {
    float scroll;
    bool firstDrawn;
    float secondY;  // the line after the first and an 8-pixel gap
  };
  // The first line's y is round(scroll): -31.6 rounds to -32 and is left out, -31.4 gives -31 and
  // is drawn, 479.5 rounds to 480 and is left out; the second sits 16 + 8 below, e.g. -31 + 24 =
  // -7.
  const Case cases[] = {{-32.0f, false, -8.0f}, {-31.6f, false, -8.0f}, {-31.4f, true, -7.0f},
                        {479.0f, true, 503.0f}, {479.5f, false, 504.0f}, {480.0f, false, 504.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scroll);
    Scroll({{16, "A"}, {8, nullptr}, {20, "B"}}, c.scroll);
    const std::vector<Draw> letters = Letters();
    const bool secondDrawn = c.secondY > -32.0f && c.secondY < 480.0f;
    ASSERT_EQ(letters.size(), (c.firstDrawn ? 1u : 0u) + (secondDrawn ? 1u : 0u));
    if (c.firstDrawn) {
      EXPECT_EQ(letters[0].y0, std::round(c.scroll));
    }
    if (secondDrawn) {
      EXPECT_EQ(letters.back().y0, c.secondY);
      // The record's size is the letter's drawn width.
      EXPECT_EQ(letters.back().x1 - letters.back().x0, 20.0f);
    }
  }
}

TEST_F(Credits, APictureIsDrawnWhileItsMiddleIsOnScreenAndTakes200Or256Pixels) {
  struct Case {
    int16_t entry;
    float scroll;
    bool drawn;
    float band;
    float nextY;
  };
  // Top pictures use texture band 80 and take 200 pixels (next line at -192 + 200 = 8); bottom
  // ones use band 168 and take 256 (10 + 256 = 266). At -192 the picture spans -128..0 and is
  // skipped; at 416 its top is 480.
  const Case cases[] = {{CREDIT_PICTURE_TOP, -192.0f, false, 80.0f, 8.0f},
                        {CREDIT_PICTURE_TOP, -191.0f, true, 80.0f, 9.0f},
                        {CREDIT_PICTURE_TOP, 415.0f, true, 80.0f, 615.0f},
                        {CREDIT_PICTURE_TOP, 416.0f, false, 80.0f, 616.0f},
                        {CREDIT_PICTURE_BOTTOM, -192.0f, false, 168.0f, 64.0f},
                        {CREDIT_PICTURE_BOTTOM, 10.0f, true, 168.0f, 266.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entry << " at " << c.scroll);
    Scroll({{c.entry, nullptr}, {20, "B"}}, c.scroll);
    const bool lineDrawn = c.nextY > -32.0f && c.nextY < 480.0f;
    // Each drawn picture or text line records two faces, shadow and image.
    ASSERT_EQ(gDraws.size(), (c.drawn ? 2u : 0u) + (lineDrawn ? 2u : 0u));
    if (lineDrawn) {
      EXPECT_EQ(gDraws.back().y0, c.nextY);
    }
    if (!c.drawn) continue;
    // The shadow two pixels right and down, then the picture.
    const Draw& shadow = gDraws[0];
    const Draw& picture = gDraws[1];
    // The 256 x 128 picture starts 64 pixels below the scroll and is centred at x 192.
    const float top = c.scroll + 64.0f;
    EXPECT_TRUE(shadow.shadow);
    EXPECT_EQ(shadow.x0, 194.0f);
    EXPECT_EQ(shadow.y0, top + 2.0f);
    EXPECT_EQ(shadow.x1, 450.0f);
    EXPECT_EQ(shadow.y1, top + 130.0f);
    EXPECT_FALSE(picture.shadow);
    EXPECT_EQ(picture.x0, 192.0f);
    EXPECT_EQ(picture.y0, top);
    EXPECT_EQ(picture.x1, 448.0f);
    EXPECT_EQ(picture.y1, top + 128.0f);
    EXPECT_EQ(picture.s0, 0.0f);
    EXPECT_EQ(picture.s1, 255.0f);
    EXPECT_EQ(picture.t0, c.band);
    EXPECT_EQ(picture.t1, c.band + 87.0f);
  }
}

TEST_F(Credits, TheScrollDrawsWithoutDepthOrFogRisesByTheTimeStepAndGoesOnPastTheEnd) {
  gRace.timeStep = 1.5f;
  for (uint8_t fog : {0, 1}) {
    SCOPED_TRACE(int{fog});
    // detail[3] decides whether fog is switched back on after the scroll; depth always is.
    gOptions.detail[3] = fog;
    gStates.clear();
    Scroll({{16, "A"}}, 0.0f);
    EXPECT_EQ(gCredits.scroll, -1.5f);
    std::vector<std::string> want = {"depth off", "fog off", "depth on"};
    if (fog) want.push_back("fog on");
    EXPECT_EQ(gStates, want);
  }
  // Long past the last line nothing is drawn, and the scroll goes on.
  gCredits.scroll = -100000.0f;
  gDraws.clear();
  CreditsDrawScroll();
  EXPECT_TRUE(gDraws.empty());
  EXPECT_EQ(gCredits.scroll, -100001.5f);
}

TEST_F(Credits, InDebugModeOneTheLettersWaveAndTheLastLineFollowsTwentyTimesGrowing) {
  // The tick count feeds the wave's angle below.
  gRace.ticks = 7;
  Scroll({{16, "AB"}, {8, nullptr}, {16, "CD"}}, 0.0f);
  const std::vector<Draw> straight = Letters();
  ASSERT_EQ(straight.size(), 4u);
  // Third record at 0 + 16 + 8 = 24.
  EXPECT_EQ(straight[2].y0, 24.0f);

  gRace.debugMode = 1;
  Scroll({{16, "AB"}, {8, nullptr}, {16, "CD"}}, 0.0f);
  const std::vector<Draw> letters = Letters();
  EXPECT_NE(letters[2].y0, straight[2].y0);
  // Letter k of record n bobs by the sine at (((RandAt(32n + k + 2) & 31) + 31) x ticks + RandAt(32n + k)).
  for (int32_t k : {0, 1}) {
    // Record n = 2, since "CD" is the third record.
    const int32_t letter = 32 * 2 + k;
    const int32_t angle = ((RandAt(letter + 2) & 31) + 31) * 7 + RandAt(letter);
    // The bob's amplitude is the record size times 0.2, 3.2 pixels here; the angle wraps to 1024
    // sine entries.
    EXPECT_FLOAT_EQ(letters[static_cast<size_t>(2 + k)].y0, 24.0f + SineTable[angle & 1023] * 16.0f * 0.2f) << k;
  }
  // "CD" again below at 18, 20, 22 ... pixels while the lines start above 480.
  std::vector<float> sizes;
  // Every second letter from index 4 is the 'C' of one added line; its width is that line's size.
  for (size_t i = 4; i < letters.size(); i += 2) sizes.push_back(letters[i].x1 - letters[i].x0);
  std::vector<float> want;
  // Starting at 24 + 16 = 40 with size 18, each line moves y down by its size and grows by 2 until
  // y reaches 480, giving 20 lines.
  for (int32_t y = 40, size = 18; y < 480; y += size, size += 2) want.push_back(static_cast<float>(size));
  EXPECT_EQ(sizes, want);
  EXPECT_EQ(gCredits.line, 3 + 20);
}

// --- The loading hook ---

TEST_F(Credits, TheLoadingHookDrawsAFrameAtMostEvery50MsAndAKeyEndsTheGame) {
  std::vector<uint16_t> picture(640 * 480);
  gCredits.background = picture.data();
  gCredits.lines = gCreditLines;
  // At 50 ms no frame is due; at 51 one frame is drawn and polled, and the call right after adds
  // nothing.
  AppTimerStart(CREDITS_PROGRESS_TIMER);
  HalClockAdvance(50);
  CreditsLoadProgress();
  EXPECT_TRUE(gStates.empty());
  EXPECT_EQ(gPolls, 0);
  HalClockAdvance(1);
  CreditsLoadProgress();
  CreditsLoadProgress();
  const std::vector<std::string> frame = {"picture", "depth off", "fog off", "depth on", "clock", "swap"};
  EXPECT_EQ(gStates, frame);
  EXPECT_EQ(gPolls, 1);

  // Without a picture the frame is the scroll alone; a key quits there.
  gCredits.background = nullptr;
  gStates.clear();
  // A nonzero answer quits: the frame is still drawn, without the picture, and the hook is cleared
  // before GameQuit throws.
  gPollAnswer = 2;
  PakSetLoadHook(CreditsLoadProgress);
  HalClockAdvance(51);
  EXPECT_THROW(CreditsLoadProgress(), QuitSeen);
  EXPECT_EQ(gStates, std::vector<std::string>(frame.begin() + 1, frame.end()));
  EXPECT_EQ(gPakLoadHook, nullptr);
}

// --- The tables ---

TEST(CreditLines, TheTableHasItsFormAndEveryEditionsTextHasGlyphsAndFitsTheScreen) {
  // Indexed by size + 2, so sizes -2 and -1 are counted apart; each must appear once.
  int pictures[2] = {0, 0};
  for (int i = 0; i < CREDIT_LINES; ++i) {
    const CreditLine& l = gCreditLines[i];
    SCOPED_TRACE(i);
    if (i == CREDIT_LINES - 1) {
      EXPECT_EQ(l.size, 0);
    } else if (l.text) {
      EXPECT_TRUE(l.size == 8 || l.size == 16 || l.size == 20 || l.size == 32 || l.size == 48);
    } else if (l.size < 0) {
      ASSERT_GE(l.size, -2);
      ++pictures[l.size + 2];
    } else {
      // Text-less records of positive size are gaps.
      EXPECT_TRUE(l.size == 4 || l.size == 8 || l.size == 32);
    }
  }
  EXPECT_EQ(pictures[0], 1);
  EXPECT_EQ(pictures[1], 1);

  // Each edition's heading stands where the built edition's does.
  const char* CreditHeadings::*const fields[] = {
      &CreditHeadings::subtitle, &CreditHeadings::design,  &CreditHeadings::programming, &CreditHeadings::engine,
      &CreditHeadings::tools,    &CreditHeadings::tracks,  &CreditHeadings::vehicles,    &CreditHeadings::graphics,
      &CreditHeadings::animation, &CreditHeadings::sound,  &CreditHeadings::music,       &CreditHeadings::testing,
      &CreditHeadings::support,  &CreditHeadings::production, &CreditHeadings::thanks,   &CreditHeadings::end,
      &CreditHeadings::fiction};
  const CreditHeadings& built = CreditHeadingsOf(GAME_EDITION);
  for (Edition edition : {EDITION_GERMAN, EDITION_ITALIAN, EDITION_SPANISH}) {
    SCOPED_TRACE(edition);
    const CreditHeadings& headings = CreditHeadingsOf(edition);
    for (int i = 0; i < CREDIT_LINES - 1; ++i) {
      const char* text = gCreditLines[i].text;
      if (!text) continue;
      // Headings are matched by pointer, so only text that is the built edition's heading string
      // is swapped.
      for (auto field : fields)
        if (text == built.*field) text = headings.*field;
      SCOPED_TRACE(text);
      // Letters advance 0.8 of the record size, so the line must fit the 640-pixel width.
      EXPECT_LE(static_cast<float>(std::strlen(text)) * gCreditLines[i].size * 0.8f, 640.0f);
      // Every character must be a space or have a glyph in the kit's letter texture.
      for (const char* c = text; *c; ++c)
        EXPECT_TRUE(*c == ' ' || datakit::CreditsHasGlyph(static_cast<uint8_t>(*c))) << *c;
    }
  }
}

}  // namespace
