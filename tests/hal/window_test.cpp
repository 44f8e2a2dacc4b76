/*
 * Tests the HAL's window, its message queue, the input script, key-name and SDL key mapping, the
 * choice of video driver and the clock. RecordingProc appends every message dispatched to the
 * window to gSeen and then hands it to default processing. Drain takes messages off the queue and
 * dispatches them in order, so a test compares what was queued with what the window procedure saw.
 * The fixture resets the HAL before and after each test and clears gSeen, so no recorded message
 * or open window carries over. Clock tests set the virtual clock's start and step directly and
 * restore the real clock at the end.
 */
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace {

// Global because RecordingProc is a plain function with no context argument; SetUp clears it so
// each test starts empty.
std::vector<HalMsg> gSeen;

// Passing the message on to HalDefWindowProc keeps default handling in force, which is how a CLOSE
// turns into the DESTROY that the first test expects.
intptr_t RecordingProc(uint32_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  gSeen.push_back(HalMsg{window, message, wParam, lParam});
  return HalDefWindowProc(window, message, wParam, lParam);
}

class HalWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHalForTest(1000);
    gSeen.clear();
  }
  void TearDown() override { HalResetForTest(); }

  // Everything the queue holds now, dispatched in order.
  std::vector<uint32_t> Drain() {
    std::vector<uint32_t> kinds;
    HalMsg m;
    while (HalPeekMessage(&m)) {
      kinds.push_back(m.message);
      HalDispatchMessage(m);
    }
    return kinds;
  }
};

TEST_F(HalWindow, OpensActiveAndClosesThroughDestroy) {
  // The first window gets handle 1, and its creation queues the activation message that the first
  // Drain returns.
  ASSERT_EQ(HalWindowCreate("T", RecordingProc), 1u);
  EXPECT_EQ(HalWindowCreate("T", RecordingProc), 0u);  // one window only
  EXPECT_EQ(Drain(), std::vector<uint32_t>{HAL_WM_ACTIVATEAPP});

  HalPostMessage(1, HAL_WM_CLOSE, 0, 0);
  Drain();
  // gSeen holds activation, CLOSE, and then the DESTROY that default processing of CLOSE produced,
  // after which no window handle remains.
  ASSERT_EQ(gSeen.size(), 3u);
  EXPECT_EQ(gSeen[1].message, static_cast<uint32_t>(HAL_WM_CLOSE));
  EXPECT_EQ(gSeen[2].message, static_cast<uint32_t>(HAL_WM_DESTROY));
  EXPECT_EQ(HalWindowHandle(), 0u);
}

TEST_F(HalWindow, QuitComesAfterWhatWasAlreadyQueued) {
  HalWindowCreate("T", RecordingProc);
  HalPostMessage(1, HAL_WM_KEYDOWN, 'A', 0);
  HalPostQuitMessage(0);
  HalPostMessage(1, HAL_WM_KEYUP, 'A', 0);
  // The quit message keeps its place in posting order: it neither jumps ahead of the key-down nor
  // drops the key-up behind it.
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{HAL_WM_ACTIVATEAPP, HAL_WM_KEYDOWN, HAL_WM_QUIT, HAL_WM_KEYUP}));
}

// On SDL's dummy display: a held key's repeats carry the previous-state bit.
TEST_F(HalWindow, AutoRepeatedKeyDownsCarryThePreviousStateBit) {
  // Not headless, so the dialog opens a real SDL window and SDL events reach the queue.
  HalSetHeadless(false);
  ASSERT_EQ(HalWindowCreateDialog("D", RecordingProc, 200, 100, false), 1u);
  ASSERT_NE(HalWindowSdl(), nullptr);
  // A press, two auto-repeats and a release pushed straight into SDL's queue; only the repeat flag
  // differs between the three downs.
  for (auto [type, repeat] : {std::pair{SDL_KEYDOWN, 0}, {SDL_KEYDOWN, 1}, {SDL_KEYDOWN, 1}, {SDL_KEYUP, 0}}) {
    SDL_Event e{};
    e.type = type;
    e.key.repeat = static_cast<Uint8>(repeat);
    e.key.keysym.sym = SDLK_a;
    e.key.keysym.scancode = SDL_SCANCODE_A;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  Drain();
  std::vector<std::pair<uint32_t, intptr_t>> keys;
  // Only key messages are kept, because the window also receives others, such as activation.
  for (const HalMsg& m : gSeen)
    if (m.message == HAL_WM_KEYDOWN || m.message == HAL_WM_KEYUP) keys.emplace_back(m.message, m.lParam);
  EXPECT_EQ(keys, (std::vector<std::pair<uint32_t, intptr_t>>{{HAL_WM_KEYDOWN, 0},
                                                              {HAL_WM_KEYDOWN, HAL_KEY_PREVIOUS_DOWN},
                                                              {HAL_WM_KEYDOWN, HAL_KEY_PREVIOUS_DOWN},
                                                              {HAL_WM_KEYUP, 0}}));
}

// A program asks SDL for the session's display, never for one that shows nothing.
TEST(HalVideoDriver, TheSessionsDisplayIsAskedFor) {
  struct Case {
    const char *user, *display, *wayland, *driver;
    bool showsWindows;
  } cases[] = {
      {nullptr, ":0", nullptr, "x11", true},
      {nullptr, ":0", "wayland-0", "x11", true},  // SDL's own preference in a session with both
      {nullptr, nullptr, "wayland-0", "wayland", true},
      {"", "", "wayland-0", "wayland", true},
      {"wayland", ":0", nullptr, "wayland", true},  // the user's choice stands
      {"offscreen", ":0", nullptr, "offscreen", false},
      {"DUMMY", ":0", nullptr, "DUMMY", false},
      {nullptr, nullptr, nullptr, "", false},
      {nullptr, "", "", "", false},
  };
  // A null and an empty string both count as unset (compare the fourth and last rows). A user's
  // choice is kept exactly as written, case included, and an empty answer means no driver that
  // shows windows.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user ? c.user : "-") + " " + (c.display ? c.display : "-") + " " +
                 (c.wayland ? c.wayland : "-"));
    const std::string driver = HalSessionVideoDriver(c.user, c.display, c.wayland);
    EXPECT_EQ(driver, c.driver);
    EXPECT_EQ(HalVideoDriverShowsWindows(driver), c.showsWindows);
  }
}

// A program's first answer on the display stands: whatever asks later (the
// launcher's dialog or a message box after its machine check) gets the same
// one, even when the session has changed in between.
TEST_F(HalWindow, AProgramDecidesItsDisplayOnce) {
  // The environment is cleared so the process sees a session with no display and no headless or
  // script setting.
  for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "TORVANE_HEADLESS", "TORVANE_SCRIPT"})
    unsetenv(name);
  std::string error;
  ASSERT_TRUE(HalInitFromEnv(&error)) << error;
  ASSERT_FALSE(HalIsHeadless());
  EXPECT_FALSE(HalVideoStart(&error));
  const std::string refusal = error;
  EXPECT_NE(refusal.find("no display"), std::string::npos) << refusal;

  // Changing the environment after the first answer must not change it: the same refusal text
  // comes back, and a dialog cannot be opened.
  setenv("SDL_VIDEODRIVER", "dummy", 1);  // asked again, this would be another refusal
  error.clear();
  EXPECT_FALSE(HalVideoStart(&error));
  EXPECT_EQ(error, refusal);
  EXPECT_EQ(HalWindowCreateDialog("D", RecordingProc, 200, 100, false), 0u);
}

TEST_F(HalWindow, ScriptFiresEachLineAfterTheOneBefore) {
  HalWindowCreate("T", RecordingProc);
  std::string error;
  // "1100" is an absolute time, "+50" counts from the line before (1150), "f2" waits for frames,
  // and "+0" fires together with the line before; "#" starts a comment, and key names ignore case.
  ASSERT_TRUE(HalScriptLoad("# start\n"
                            "1100 down ESC\n"
                            "+50 up esc   # relative to the line before\n"
                            "f2 press a\n"
                            "+0 move 12 34\n",
                            &error))
      << error;
  // Clears the activation message so that gSeen and each later Drain hold only what the script
  // produces.
  Drain();
  gSeen.clear();

  // One millisecond before the first line's time nothing fires; at exactly 1100 the key-down does.
  HalClockSet(1099);
  EXPECT_TRUE(Drain().empty());
  HalClockSet(1100);
  EXPECT_EQ(Drain(), std::vector<uint32_t>{HAL_WM_KEYDOWN});
  HalClockSet(1149);
  EXPECT_TRUE(Drain().empty());
  HalClockSet(1150);
  EXPECT_EQ(Drain(), std::vector<uint32_t>{HAL_WM_KEYUP});

  // The first frame after the key-up is not enough for "f2"; the second frame fires the press, as
  // a key-down of 'A'.
  HalNoteFrame();
  EXPECT_TRUE(Drain().empty());
  HalNoteFrame();
  EXPECT_EQ(Drain(), std::vector<uint32_t>{HAL_WM_KEYDOWN});
  EXPECT_EQ(gSeen.back().wParam, static_cast<uintptr_t>('A'));
  HalClockAdvance(100);  // a press holds the key for 100 ms
  // The cursor moves, the script has run out, and the window is asked to close.
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{HAL_WM_KEYUP, HAL_WM_CLOSE}));
  // The cursor holds the coordinates from the scripted move.
  int32_t x, y;
  HalGetCursorPos(&x, &y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
  EXPECT_EQ(HalWindowHandle(), 0u);
}

TEST_F(HalWindow, EmptyScriptClosesAtOnceAndEndStopsEarly) {
  HalWindowCreate("T", RecordingProc);
  // An empty script has nothing to wait for, so the close follows the activation at once.
  ASSERT_TRUE(HalScriptLoad("", nullptr));
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{HAL_WM_ACTIVATEAPP, HAL_WM_CLOSE}));

  HalWindowCreate("T", RecordingProc);
  // "end" stops the script at its own line, so the "down A" after it never fires.
  ASSERT_TRUE(HalScriptLoad("1000 end\n1000 down A\n", nullptr));
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{HAL_WM_ACTIVATEAPP, HAL_WM_CLOSE}));
}

// Each error names its line, counting from 1 and including blank lines, as the third case shows.
TEST(HalScript, RejectsMalformedLinesWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"100", "script line 1: expected '<when> <action>'"},
      {"\n\nx100 down A", "script line 3: bad time 'x100'"},
      {"+q down A", "script line 1: bad delay '+q'"},
      {"f down A", "script line 1: bad frame 'f'"},
      {"100 down", "script line 1: down needs a key"},
      {"100 down SUPER", "script line 1: unknown key 'SUPER'"},
      {"100 jump", "script line 1: unknown action 'jump'"},
      {"100 move 3", "script line 1: move needs x and y"},
      {"100 up A B", "script line 1: unexpected 'B'"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(HalScriptLoad(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  EXPECT_FALSE(HalScriptLoadFile("/nonexistent/script.txt", &error));
  EXPECT_EQ(error, "cannot read script /nonexistent/script.txt");
}

// Names ignore case and also accept a hex number; a name that is out of range or unknown maps to
// 0.
TEST(HalKeys, NamesAndSdlKeysGiveVirtualKeys) {
  struct Case {
    const char* name;
    uint32_t vk;
  } names[] = {{"a", 'A'}, {"7", '7'},           {"ESC", 0x1B},  {"enter", 0x0D}, {"F1", 0x70},
               {"f12", 0x7B}, {"0x41", 'A'},     {"SHIFT", 0x10}, {"CTRL", 0x11}, {"LEFT", 0x25},
               {"F13", 0},  {"0x100", 0},        {"?", 0},       {"PGDN", 0x22}};
  for (const Case& c : names) EXPECT_EQ(HalVirtualKeyFromName(c.name), c.vk) << c.name;

  // Letters follow the key symbol and digits follow the scancode, so the same physical key maps
  // the same way on any layout; keys without a mapping give 0.
  struct SdlCase {
    int32_t key, scancode;
    uint32_t vk;
  } keys[] = {
      {SDLK_q, SDL_SCANCODE_A, 'Q'},  // letters follow the label, wherever the key sits
      {SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},  // digits follow the position
      {SDLK_0, SDL_SCANCODE_0, '0'},
      {SDLK_F5, SDL_SCANCODE_F5, 0x74},
      {SDLK_KP_7, SDL_SCANCODE_KP_7, 0x67},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, 0x60},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0x10},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0x11},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x1B},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0x0D},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0xBA},
      {SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
      {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 0},
  };
  for (const SdlCase& c : keys) EXPECT_EQ(HalVirtualKeyFromSdl(c.key, c.scancode), c.vk) << c.key;
}

TEST(HalClock, VirtualClockStepsAndWraps) {
  // With a step of 1 each reading returns the time and then moves it on, so three readings wrap
  // past 0xFFFFFFFF to 0 and leave the clock at 1. Peek reads without stepping.
  HalClockUseVirtual(0xFFFFFFFEu, 1);
  EXPECT_EQ(HalTimeGetTime(), 0xFFFFFFFEu);
  EXPECT_EQ(HalTimeGetTime(), 0xFFFFFFFFu);
  EXPECT_EQ(HalTimeGetTime(), 0u);
  EXPECT_EQ(HalTimePeek(), 1u);
  HalClockAdvance(10);
  EXPECT_EQ(HalTimePeek(), 11u);
  HalClockUseReal();
  EXPECT_FALSE(HalClockIsVirtual());
}

// Held, readings stand still; holds nest, and an extra release does not
// leave the clock held or frozen.
TEST(HalClock, AHeldVirtualClockStandsStillUntilTheLastRelease) {
  HalClockUseVirtual(100, 1);
  // Two holds need two releases; until the last of them, readings do not step the clock.
  HalClockHold();
  HalClockHold();
  EXPECT_EQ(HalTimeGetTime(), 100u);
  EXPECT_EQ(HalTimeGetTime(), 100u);
  HalClockRelease();
  EXPECT_EQ(HalTimeGetTime(), 100u);
  HalClockAdvance(5);  // explicit moves still move it
  EXPECT_EQ(HalTimePeek(), 105u);
  HalClockRelease();
  // This third release has no hold left to undo, so the readings that follow step normally: 105,
  // then 106.
  HalClockRelease();
  EXPECT_EQ(HalTimeGetTime(), 105u);
  EXPECT_EQ(HalTimeGetTime(), 106u);
  // A hold taken now freezes the clock at 107, the value the last reading left it at.
  HalClockHold();
  EXPECT_EQ(HalTimeGetTime(), 107u);
  EXPECT_EQ(HalTimeGetTime(), 107u);
  HalClockRelease();
  HalClockUseReal();
}

// A headless run races other processes on the real clock, sped up alike in
// each; a speed the setting cannot mean stops the start with its reason.
TEST(HalClock, TheHeadlessRealClockRunsAtItsSpeed) {
  setenv("TORVANE_HEADLESS", "1", 1);
  std::string error;
  // Zero, words, a suffix, a negative number and 101 are all refused, and each error names the
  // variable.
  for (const char* bad : {"0", "fast", "101", "4x", "-2"}) {
    setenv("TORVANE_REAL_CLOCK", bad, 1);
    EXPECT_FALSE(HalInitFromEnv(&error)) << bad;
    EXPECT_NE(error.find("TORVANE_REAL_CLOCK"), std::string::npos) << error;
  }
  setenv("TORVANE_REAL_CLOCK", "4", 1);
  ASSERT_TRUE(HalInitFromEnv(&error)) << error;
  EXPECT_FALSE(HalClockIsVirtual());
  EXPECT_EQ(HalClockRealFactor(), 4u);
  // At a factor of 4, a 50 ms sleep must show at least 200 ms on the clock.
  const uint32_t before = HalTimeGetTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_GE(HalTimeGetTime() - before, 200u);
  // Headless without a real-clock factor, the process is back on the virtual clock.
  unsetenv("TORVANE_REAL_CLOCK");
  ASSERT_TRUE(HalInitFromEnv(&error)) << error;
  EXPECT_TRUE(HalClockIsVirtual());
  unsetenv("TORVANE_HEADLESS");
  // After the reset and the switch back to the real clock, the factor is 1 again.
  HalResetForTest();
  HalClockUseReal();
  EXPECT_EQ(HalClockRealFactor(), 1u);
}

}  // namespace
