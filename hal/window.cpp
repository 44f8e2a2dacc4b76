#include "hal/window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "hal/clock.h"
#include "hal/window_internal.h"

namespace {

struct WindowState {
  std::mutex queueLock;
  std::deque<HalMsg> queue;
  bool headless = true;
  uint32_t window = 0;
  HalWindowProc proc = nullptr;
  SDL_Window* sdlWindow = nullptr;
  bool sdlVideoStarted = false;
  bool videoRefused = false;  // HalVideoStart's first answer was no, for this reason:
  std::string videoRefusal;
  int32_t screenW = 640, screenH = 480;
  int32_t pictureW = 640, pictureH = 480;  // what the display shows in the window
  int32_t rangeW = 640, rangeH = 480;      // the cursor's range over that picture
  int32_t cursorX = 0, cursorY = 0;  // headless cursor
  uint32_t frames = 0;
  bool headlessProgram = false;
  bool program = false;  // a whole program, set up by HalInitFromEnv
};

WindowState gWin;
HalExitHook gExitHook = nullptr;
std::vector<HalPollHook> gPollHooks;

// Filled by other stand-ins' static initialisers, so built on first use.
std::vector<HalFrameHook>& FrameHooks() {
  static std::vector<HalFrameHook> hooks;
  return hooks;
}

}  // namespace

void HalSetHeadless(bool headless) { gWin.headless = headless; }
bool HalIsHeadless() { return gWin.headless; }

bool HalInitFromEnv(std::string* error) {
  const char* headless = std::getenv("TORVANE_HEADLESS");
  bool isHeadless = headless && *headless && std::string(headless) != "0";
  HalSetHeadless(isHeadless);
  gWin.headlessProgram = isHeadless;
  gWin.program = true;
  const char* realClock = std::getenv("TORVANE_REAL_CLOCK");
  uint32_t factor = 0;
  if (isHeadless && realClock && *realClock) {
    // Processes that meet over the network share real time, not each its own.
    char* end = nullptr;
    const unsigned long value = std::strtoul(realClock, &end, 10);
    if (*end != '\0' || value < 1 || value > 100) {
      *error = std::string("TORVANE_REAL_CLOCK wants a speed of 1 to 100, not '") + realClock + "'";
      return false;
    }
    factor = static_cast<uint32_t>(value);
  }
  if (isHeadless && factor == 0) {
    // Every clock reading moves time on by a millisecond, so busy waits end
    // after a bounded number of polls and two runs are identical.
    HalClockUseVirtual(0, 1);
  } else {
    HalClockUseReal(factor == 0 ? 1 : factor);
  }
  if (isHeadless) HalCalendarOverride(946684800);  // 2000-01-01, for repeatable date labels
  const char* script = std::getenv("TORVANE_SCRIPT");
  if (script && *script) return HalScriptLoadFile(script, error);
  // Headless without a script: an empty one, so the run closes its window and ends.
  if (isHeadless) return HalScriptLoad("", error);
  return true;
}

void HalResetForTest() {
  HalWindowDestroy();
  {
    std::lock_guard<std::mutex> lock(gWin.queueLock);
    gWin.queue.clear();
  }
  gWin.headless = true;
  gWin.screenW = gWin.pictureW = gWin.rangeW = 640;
  gWin.screenH = gWin.pictureH = gWin.rangeH = 480;
  gWin.cursorX = gWin.cursorY = 0;
  gWin.frames = 0;
  gWin.headlessProgram = false;
  gWin.program = false;
  gWin.videoRefused = false;
  gWin.videoRefusal.clear();
  HalScriptReset();
}

std::string HalSessionVideoDriver(const char* sdlVideoDriver, const char* display, const char* waylandDisplay) {
  if (sdlVideoDriver && *sdlVideoDriver) return sdlVideoDriver;
  if (display && *display) return "x11";
  if (waylandDisplay && *waylandDisplay) return "wayland";
  return "";
}

bool HalVideoDriverShowsWindows(const std::string& driver) {
  return !driver.empty() && SDL_strcasecmp(driver.c_str(), "offscreen") != 0 &&
         SDL_strcasecmp(driver.c_str(), "dummy") != 0;
}

namespace {

constexpr const char* HEADLESS_HINT = " (TORVANE_HEADLESS=1 runs without one)";

// A display server refuses connections for a moment while it starts, and
// while it resets once its last client has gone: a program gives the
// session's display that long before it says the machine has none.
constexpr auto DISPLAY_PATIENCE = std::chrono::seconds(2);
constexpr auto DISPLAY_RETRY_PAUSE = std::chrono::milliseconds(50);

bool StartVideo(std::string* error) {
  // A program asks for the session's own display: left to itself, SDL falls
  // back to its off-screen driver when that fails, and the program would then
  // wait for ever behind a window nobody sees. Tests that set the hal up
  // themselves may use SDL's dummy driver.
  if (gWin.program) {
    const std::string driver = HalSessionVideoDriver(std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"),
                                                     std::getenv("WAYLAND_DISPLAY"));
    if (driver.empty()) {
      *error = std::string("cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)") +
               HEADLESS_HINT;
      return false;
    }
    if (!HalVideoDriverShowsWindows(driver)) {
      *error = "cannot open a window: SDL's video driver '" + driver + "' shows nothing" + HEADLESS_HINT;
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
  }
  const auto giveUp = std::chrono::steady_clock::now() + DISPLAY_PATIENCE;
  while (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (!gWin.program || std::chrono::steady_clock::now() >= giveUp) {
      const char* display = std::getenv("DISPLAY");
      *error = std::string("cannot open a window: ") + SDL_GetError() +
               (display && *display ? std::string(" (DISPLAY=") + display + ")" : std::string()) + HEADLESS_HINT;
      return false;
    }
    std::this_thread::sleep_for(DISPLAY_RETRY_PAUSE);
  }
  const char* current = SDL_GetCurrentVideoDriver();
  if (gWin.program && !HalVideoDriverShowsWindows(current ? current : "")) {
    *error = std::string("cannot open a window: SDL chose its video driver '") + (current ? current : "") +
             "', which shows nothing" + HEADLESS_HINT;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  return true;
}

}  // namespace

bool HalVideoStart(std::string* error) {
  if (gWin.headless || gWin.sdlVideoStarted) return true;
  // One answer for the whole process, the refusal included: whatever asks
  // later (a dialog, a message box) agrees with what asked first, even when
  // the display has come or gone in between. Started once, too: a restart
  // could land on another driver.
  if (gWin.videoRefused) {
    *error = gWin.videoRefusal;
    return false;
  }
  if (StartVideo(error)) {
    gWin.sdlVideoStarted = true;
    return true;
  }
  gWin.videoRefused = true;
  gWin.videoRefusal = *error;
  return false;
}

namespace {

// True when SDL placed the window on a display of the session's windowing
// system (X11, Wayland, the console's KMS), not in memory.
bool OnRealDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem != SDL_SYSWM_UNKNOWN;
}

// width 0: full screen. Otherwise a window of that size in the middle of the screen.
uint32_t CreateWindow(const char* title, HalWindowProc proc, int32_t width, int32_t height, uint32_t sdlFlags) {
  if (gWin.window != 0) return 0;
  if (!gWin.headless) {
    std::string error;
    if (!HalVideoStart(&error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 0;
    }
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      gWin.screenW = mode.w;
      gWin.screenH = mode.h;
    }
    const bool full = width <= 0 || height <= 0;
    gWin.sdlWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      full ? gWin.screenW : width, full ? gWin.screenH : height,
                                      (full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) | SDL_WINDOW_SHOWN | sdlFlags);
    if (!gWin.sdlWindow) {
      std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
      return 0;
    }
    if (gWin.program && !OnRealDisplay(gWin.sdlWindow)) {
      std::fprintf(stderr, "cannot open a window: SDL's window is on no display (%s)%s\n", SDL_GetError(),
                   HEADLESS_HINT);
      SDL_DestroyWindow(gWin.sdlWindow);
      gWin.sdlWindow = nullptr;
      return 0;
    }
    gWin.pictureW = gWin.rangeW = full ? gWin.screenW : width;
    gWin.pictureH = gWin.rangeH = full ? gWin.screenH : height;
  }
  gWin.proc = proc;
  gWin.window = 1;
  // The window is active from the moment it opens; headless it never loses focus.
  HalPostMessage(gWin.window, HAL_WM_ACTIVATEAPP, 1, 0);
  return gWin.window;
}

}  // namespace

// The game's window can take an OpenGL context, for torvaned3d's display; the
// software accelerator's presentation works on it as well.
uint32_t HalWindowCreate(const char* title, HalWindowProc proc) {
  return CreateWindow(title, proc, 0, 0, SDL_WINDOW_OPENGL);
}

uint32_t HalWindowCreateDialog(const char* title, HalWindowProc proc, int32_t width, int32_t height, bool openGl) {
  if (width <= 0 || height <= 0) return 0;
  return CreateWindow(title, proc, width, height, openGl ? SDL_WINDOW_OPENGL : 0);
}

void HalWindowDestroy() {
  if (gWin.window == 0) return;
  uint32_t w = gWin.window;
  if (gWin.proc) gWin.proc(w, HAL_WM_DESTROY, 0, 0);
  if (gWin.sdlWindow) {
    SDL_DestroyWindow(gWin.sdlWindow);
    gWin.sdlWindow = nullptr;
  }
  gWin.window = 0;
}

uint32_t HalWindowHandle() { return gWin.window; }
SDL_Window* HalWindowSdl() { return gWin.sdlWindow; }

void HalScreenSize(int32_t* width, int32_t* height) {
  *width = gWin.screenW;
  *height = gWin.screenH;
}

void HalShowCursor(bool show) {
  if (gWin.sdlWindow) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void HalCaptureMouse(bool capture) {
  if (gWin.sdlWindow) SDL_SetWindowGrab(gWin.sdlWindow, capture ? SDL_TRUE : SDL_FALSE);
}

HalPictureRect HalFitPicture(int32_t areaW, int32_t areaH, int32_t pictureW, int32_t pictureH) {
  if (areaW <= 0 || areaH <= 0 || pictureW <= 0 || pictureH <= 0)
    return {0, 0, std::max(areaW, 0), std::max(areaH, 0)};
  int32_t w = areaW, h = static_cast<int32_t>(int64_t{areaW} * pictureH / pictureW);
  if (h > areaH) {
    h = areaH;
    w = static_cast<int32_t>(int64_t{areaH} * pictureW / pictureH);
  }
  return {(areaW - w) / 2, (areaH - h) / 2, w, h};
}

HalPictureRect HalPlacePicture(int32_t drawableW, int32_t drawableH, int32_t pictureW, int32_t pictureH) {
  if (pictureW > 0 && pictureH > 0) {
    gWin.pictureW = pictureW;
    gWin.pictureH = pictureH;
  }
  return HalFitPicture(drawableW, drawableH, pictureW, pictureH);
}

void HalSetCursorRange(int32_t width, int32_t height) {
  if (width > 0 && height > 0) {
    gWin.rangeW = width;
    gWin.rangeH = height;
  }
}

namespace {

// The picture's place in the window's own coordinates, those of the mouse
// (the drawable's pixels differ from them on a scaled desktop).
HalPictureRect PictureInWindow() {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(gWin.sdlWindow, &ww, &wh);
  return HalFitPicture(ww, wh, gWin.pictureW, gWin.pictureH);
}

}  // namespace

void HalGetCursorPos(int32_t* x, int32_t* y) {
  const HalPictureRect r = gWin.sdlWindow ? PictureInWindow() : HalPictureRect{};
  if (r.width > 0 && r.height > 0) {
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    // Over a bar the cursor stays at the picture's edge.
    gWin.cursorX = static_cast<int32_t>(int64_t{std::clamp(mx - r.x, 0, r.width - 1)} * gWin.rangeW / r.width);
    gWin.cursorY = static_cast<int32_t>(int64_t{std::clamp(my - r.y, 0, r.height - 1)} * gWin.rangeH / r.height);
  }
  *x = gWin.cursorX;
  *y = gWin.cursorY;
}

void HalSetCursorPos(int32_t x, int32_t y) {
  gWin.cursorX = x;
  gWin.cursorY = y;
  const HalPictureRect r = gWin.sdlWindow ? PictureInWindow() : HalPictureRect{};
  if (r.width > 0 && r.height > 0) {
    // The first window pixel that reads back as (x, y): rounded down, the
    // way back would land a step short wherever the picture is enlarged.
    const int64_t cx = std::clamp(x, 0, gWin.rangeW - 1), cy = std::clamp(y, 0, gWin.rangeH - 1);
    const int64_t wx = std::min<int64_t>((cx * r.width + gWin.rangeW - 1) / gWin.rangeW, r.width - 1);
    const int64_t wy = std::min<int64_t>((cy * r.height + gWin.rangeH - 1) / gWin.rangeH, r.height - 1);
    SDL_WarpMouseInWindow(gWin.sdlWindow, r.x + static_cast<int>(wx), r.y + static_cast<int>(wy));
  }
}

void HalSetFocus() {
  if (gWin.sdlWindow) SDL_RaiseWindow(gWin.sdlWindow);
}

void HalPostMessage(uint32_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  std::lock_guard<std::mutex> lock(gWin.queueLock);
  gWin.queue.push_back(HalMsg{window, message, wParam, lParam});
}

void HalPostQuitMessage(int32_t exitCode) {
  HalPostMessage(0, HAL_WM_QUIT, static_cast<uintptr_t>(static_cast<uint32_t>(exitCode)), 0);
}

size_t HalQueueLength() {
  std::lock_guard<std::mutex> lock(gWin.queueLock);
  return gWin.queue.size();
}

namespace {

void PostMouse(uint8_t button, bool down, uint8_t clicks) {
  uint32_t msg;
  if (button == SDL_BUTTON_LEFT)
    msg = down ? (clicks >= 2 ? HAL_WM_LBUTTONDBLCLK : HAL_WM_LBUTTONDOWN) : HAL_WM_LBUTTONUP;
  else if (button == SDL_BUTTON_RIGHT)
    msg = down ? (clicks >= 2 ? HAL_WM_RBUTTONDBLCLK : HAL_WM_RBUTTONDOWN) : HAL_WM_RBUTTONUP;
  else
    return;
  HalPostMessage(gWin.window, msg, 0, 0);
}

void PollSdlEvents() {
  if (!gWin.sdlWindow) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        uint32_t vk = HalVirtualKeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
        if (vk == 0) break;
        bool down = e.type == SDL_KEYDOWN;
        // Alt combinations arrive as system keys, which the game swallows.
        bool sys = vk == HAL_VK_MENU || (e.key.keysym.mod & KMOD_ALT);
        uint32_t msg = sys ? (down ? HAL_WM_SYSKEYDOWN : HAL_WM_SYSKEYUP) : (down ? HAL_WM_KEYDOWN : HAL_WM_KEYUP);
        // An auto-repeated key-down carries the previous-state bit, as the
        // platform's did, so a reader can tell it from a fresh press.
        intptr_t lParam = down && e.key.repeat ? HAL_KEY_PREVIOUS_DOWN : 0;
        HalPostMessage(gWin.window, msg, vk, lParam);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        PostMouse(e.button.button, e.type == SDL_MOUSEBUTTONDOWN, e.button.clicks);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
          HalPostMessage(gWin.window, HAL_WM_ACTIVATEAPP, 1, 0);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          HalPostMessage(gWin.window, HAL_WM_ACTIVATEAPP, 0, 0);
        else if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
          HalPostMessage(gWin.window, HAL_WM_PAINT, 0, 0);
        else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
          HalPostMessage(gWin.window, HAL_WM_CLOSE, 0, 0);
        break;
      case SDL_QUIT:
        HalPostMessage(gWin.window, HAL_WM_CLOSE, 0, 0);
        break;
      default:
        break;
    }
  }
}

}  // namespace

bool HalPeekMessage(HalMsg* msg) {
  PollSdlEvents();
  HalScriptPoll();
  for (HalPollHook hook : gPollHooks) hook();
  std::lock_guard<std::mutex> lock(gWin.queueLock);
  if (gWin.queue.empty()) {
    // On the virtual clock an empty poll takes a moment, so a loop that only
    // waits for input still sees the script's later events arrive.
    HalTimeGetTime();
    return false;
  }
  *msg = gWin.queue.front();
  gWin.queue.pop_front();
  return true;
}

intptr_t HalDispatchMessage(const HalMsg& msg) {
  if (msg.window == 0 || msg.window != gWin.window || !gWin.proc) return 0;
  return gWin.proc(msg.window, msg.message, msg.wParam, msg.lParam);
}

intptr_t HalDefWindowProc(uint32_t window, uint32_t message, uintptr_t, intptr_t) {
  if (message == HAL_WM_CLOSE && window == gWin.window) HalWindowDestroy();
  return 0;
}

void HalNoteFrame() {
  ++gWin.frames;
  for (HalFrameHook hook : FrameHooks()) hook();
}
uint32_t HalFrameCount() { return gWin.frames; }

void HalAddFrameHook(HalFrameHook hook) {
  for (HalFrameHook h : FrameHooks())
    if (h == hook) return;
  FrameHooks().push_back(hook);
}

bool HalHeadlessProgram() { return gWin.headlessProgram; }

void HalAddPollHook(HalPollHook hook) {
  for (HalPollHook h : gPollHooks)
    if (h == hook) return;
  gPollHooks.push_back(hook);
}

void HalSetExitHook(HalExitHook hook) { gExitHook = hook; }

void HalExit(int code) {
  if (gExitHook) gExitHook(code);
  if (gWin.sdlVideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  std::exit(code);
}
