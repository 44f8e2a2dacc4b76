// The game's pointer on each of its two displays (the software accelerator of
// torvane, the OpenGL device layer of torvaned3d) in the game window on SDL's
// off-screen driver, whose desktop is 1024 x 768: the real pointer is read
// over the picture the display shows, in the menus' 640 x 480, at the menus'
// resolution and at the race's, and the game's pointer set puts the real one
// under it.
#include <SDL.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>

#include "hal/d3d/d3d.h"
#include "hal/gfx/gfx.h"
#include "platform/app.h"
#include "support/test_support.h"

namespace {

enum class Display { SOFTWARE, OPENGL };
const char* Name(Display d) { return d == Display::SOFTWARE ? "Software" : "OpenGl"; }
void PrintTo(Display d, std::ostream* os) { *os << Name(d); }

class GamePointer : public ::testing::TestWithParam<Display> {
 protected:
  void SetUp() override {
    // The one driver with OpenGL windows and a pointer that moves, yet no screen.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ResetHalForTest();
    HalSetHeadless(false);
    AppResetForTest();
    ASSERT_EQ(AppCreateWindow(1, 0, 1), 1);
    AppPumpMessages();  // the activation
    int w = 0, h = 0;
    SDL_GetWindowSize(HalWindowSdl(), &w, &h);
    ASSERT_EQ(std::make_pair(w, h), std::make_pair(1024, 768));
  }
  void TearDown() override {
    if (primary_) HalObjectRelease(primary_);
    if (ddraw_) HalObjectRelease(ddraw_);
    HalD3dShutdown();
    GfxShutdown();
    HalResetForTest();
  }

  // The display open at width x height with a frame shown.
  void Show(int32_t width, int32_t height) {
    if (GetParam() == Display::SOFTWARE) {
      int32_t code = 0, w = 0, h = 0;
      while (GfxResolutionSize(code, &w, &h) && (w != width || h != height)) ++code;
      GfxInit();
      ASSERT_TRUE(GfxWinOpen(gApp.window, code, GFX_REFRESH_60HZ, GFX_COLORFORMAT_ABGR, GFX_ORIGIN_UPPER_LEFT, 2, 1));
      GfxBufferSwap(1);
      return;
    }
    if (primary_) HalObjectRelease(primary_);  // a mode change needs the flip chain gone
    if (!ddraw_) ddraw_ = HalDDrawCreate(0);
    ASSERT_TRUE(HalDDrawSetCooperativeLevel(ddraw_, gApp.window));
    ASSERT_TRUE(HalDDrawSetDisplayMode(ddraw_, width, height, 16));
    HalSurfaceDesc desc{};
    desc.caps = HAL_CAPS_PRIMARY | HAL_CAPS_3DDEVICE;
    primary_ = HalDDrawCreateSurface(ddraw_, desc);
    ASSERT_NE(primary_, 0u);
    ASSERT_TRUE(HalSurfaceFlip(primary_));
  }

  HalObject ddraw_ = 0, primary_ = 0;
};

// As read by the hal, before the game's own limits could hide a wrong scale.
std::pair<int32_t, int32_t> PointerReadAt(int windowX, int windowY) {
  SDL_WarpMouseInWindow(HalWindowSdl(), windowX, windowY);
  std::pair<int32_t, int32_t> read;
  HalGetCursorPos(&read.first, &read.second);
  return read;
}

std::pair<int, int> RealPointer() {
  std::pair<int, int> at;
  SDL_GetMouseState(&at.first, &at.second);
  return at;
}

TEST_P(GamePointer, TheRealPointerIsReadOverThePictureInTheMenusRange) {
  struct Case {
    int32_t pictureW, pictureH;
    int windowX, windowY;
    std::pair<int32_t, int32_t> read;
  } cases[] = {
      // The menus.
      {640, 480, 0, 0, {0, 0}},
      {640, 480, 1023, 767, {639, 479}},
      {640, 480, 512, 384, {320, 240}},
      {640, 480, 511, 383, {319, 239}},
      // Races at larger resolutions: the mouse steers round x 320 in every one.
      {800, 600, 1023, 767, {639, 479}},
      {800, 600, 512, 384, {320, 240}},
      {1024, 768, 1023, 767, {639, 479}},
      {1024, 768, 512, 384, {320, 240}},
      // Narrower than the window: 960 wide between bars of 32; over a bar the
      // pointer is at the picture's edge.
      {1280, 1024, 32, 0, {0, 0}},
      {1280, 1024, 991, 767, {639, 479}},
      {1280, 1024, 5, 384, {0, 240}},
      {1280, 1024, 1020, 0, {639, 0}},
      // Wider: 574 high between bars of 97.
      {856, 480, 0, 97, {0, 0}},
      {856, 480, 1023, 670, {639, 479}},
      {856, 480, 512, 10, {320, 0}},
  };
  int32_t shownW = 0, shownH = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pictureW) + "x" + std::to_string(c.pictureH) + " at " +
                 std::to_string(c.windowX) + "," + std::to_string(c.windowY));
    if (c.pictureW != shownW || c.pictureH != shownH) {
      ASSERT_NO_FATAL_FAILURE(Show(c.pictureW, c.pictureH));
      shownW = c.pictureW;
      shownH = c.pictureH;
    }
    EXPECT_EQ(PointerReadAt(c.windowX, c.windowY), c.read);
  }
}

TEST_P(GamePointer, SettingThePointerPutsTheRealOneUnderIt) {
  for (auto [w, h] : {std::pair{640, 480}, {1280, 1024}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    ASSERT_NO_FATAL_FAILURE(Show(w, h));
    const int left = w == 640 ? 0 : 32, width = w == 640 ? 1024 : 960;
    struct Case {
      int32_t x, y;
      std::pair<int, int> real;
    } cases[] = {
        {0, 0, {left, 0}},
        {639, 479, {left + width - 1, 767}},
        {320, 240, {left + width / 2, 384}},
        {1, 1, {left + (width + 639) / 640, 2}},  // the first pixel that reads back as 1
    };
    for (const Case& c : cases) {
      AppSetCursor(c.x, c.y);
      EXPECT_EQ(RealPointer(), c.real) << c.x << "," << c.y;
      AppReadCursor();
      EXPECT_EQ(std::make_pair(gApp.cursorX, gApp.cursorY), std::make_pair(c.x, c.y));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothDisplays, GamePointer, ::testing::Values(Display::SOFTWARE, Display::OPENGL),
                         [](const ::testing::TestParamInfo<Display>& info) { return std::string(Name(info.param)); });

}  // namespace
