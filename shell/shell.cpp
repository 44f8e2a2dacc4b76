/*
 * Runs the game from start to quit. GameEntry opens the graphics, then GameMainLoop mounts the
 * archives, shows the intro and initialises the game. It then loops: the front end, the race
 * frames until the race is left or finished, then GameOver or GameAfterRace. gGameFrontEndNeeded
 * decides whether the next pass starts in the front end; GameAfterRace clears it once it has
 * loaded the next track itself. GameQuit never returns.
 */
#include <cstdio>

#include "backend_common/display.h"
#include "backend_common/picture.h"
#include "engine3d/grid.h"
#include "engine3d/mesh.h"
#include "engine3d/terrain.h"
#include "frontend/frontend.h"
#include "frontend/scores.h"
#include "hal/fs.h"
#include "hal/window.h"
#include "net/net.h"
#include "platform/app.h"
#include "platform/bench_marks.h"
#include "platform/file.h"
#include "shell/game.h"
#include "platform/mem.h"
#include "platform/pak.h"
#include "presentation/music.h"
#include "presentation/presentation.h"
#include "race/ffb.h"
#include "race/race.h"
#include "race/terrain_table.h"
#include "race/track_files.h"

uint8_t gGameFrontEndNeeded;

namespace {

uint32_t gShellWindow;
uint32_t gShellInstance;

constexpr int START_DISPLAY_MODE = 2;
constexpr uint32_t INTRO_HOLD_MS = 3000;
constexpr uint32_t GAME_OVER_PICTURE_MS = 15000;
constexpr int INTRO_TIMER = 1;
constexpr int SCREEN_TIMER = 2;
constexpr int NET_FRAME_TIMER = 32;

bool NetworkGame() { return gRace.networkGame != 0; }

// The seven archive directories live in rur0.pak. A damaged rur0.pak is
// reported and ends the game; without one, every file is read loose.
bool GameMountArchives() {
  // With no directory archive present, every file is read loose.
  if (!FileExists(PAK_DIRECTORY_ARCHIVE)) return true;
  if (PakMountArchives()) return true;
  AppSetExitCode(1);
  GameFatalError(PakLastError());
  return false;
}

// Keeps drawing race frames during the fade-out. The flag, gRace.raceLeft or gRace.raceFinished,
// is cleared once the fade step returns 0, which ends the loop.
void GameEndRaceFade(uint8_t* flag) {
  while (*flag) {
    RaceFrame();
    RaceFrameClock();
    if (ViewFadeOutStep() == 0) {
      RdrSwapBuffers();
      *flag = 0;
    }
    RdrSwapBuffers();
  }
}

// Positions 1 to 3 count. Mode 1 passes when either split-screen player makes it; any mode other
// than 0 and 1 uses the local network vehicle.
bool FinishedInTopThree() {
  switch (gRace.playersMode) {
    case 0: return gPlayer1Vehicle->position <= 3;
    case 1: return gPlayer1Vehicle->position <= 3 || gPlayer2Vehicle->position <= 3;
    default: return gLocalNetVehicle->position <= 3;
  }
}

}  // namespace

void GameEntry() {
  gShellWindow = AppGetWindow();
  gShellInstance = AppGetInstance();
  if (!GameStartGraphics()) {
    AppSetExitCode(1);
    AppQuit();
    return;
  }
  GameMainLoop();
}

// Returns 0 when the renderer won't open, before any hook is installed.
uint8_t GameStartGraphics() {
  gDisplayModeIndex = START_DISPLAY_MODE;
  RdrLoadConfig();
  if (!RdrOpen(gDisplayModes[START_DISPLAY_MODE], gShellWindow)) return 0;
  // From here the pool's errors can be shown on the game screen.
  GameSetFatalErrorHook(GameFatalErrorScreen);
  GameSetShowNumberHook(GameShowNumberScreen);
  GameSetQuitHook(GameQuit);
  MemSetErrorHooks(GameFatalError, GameShowNumber);
  // The clip bounds are inclusive: 0..639 gives a width of 640.
  gRace.viewWidth = static_cast<int32_t>(gRdrState.clipMaxX - gRdrState.clipMinX + 1.0f);
  gRace.viewLeft = static_cast<int32_t>(gRdrState.clipMinX);
  gFfbDeviceActive = FfbInitDevices() == 1;
  MeshPoolAllocVertices(MESH_POOL_VERTICES);
  MeshPoolAllocFaces(MESH_POOL_FACES);
  DrawListAllocStatic(DRAW_LIST_STATIC);
  DrawListAllocDynamic(DRAW_LIST_DYNAMIC);
  gRace.frameRate = 25.0f;
  gRace.timeStep = 1.0f;
  gRace.timeStepFifth = 0.2f;
  gRace.timeStepFourFifths = 0.8f;
  // At 25 frames a second, one frame lasts 1/25 s = 1/90000 hour.
  gRace.frameHours = 1.0f / 90000.0f;
  RdrClear(0, 0, 0);
  RdrSwapBuffers();
  return 1;
}

void GameMainLoop() {
  if (!GameMountArchives()) GameQuit();
  gRace.extraCar = 0;
  gMusic.faderState = MUSIC_IDLE;
  SfxStartup();
  GameShowIntro();
  AppTimerStart(INTRO_TIMER);
  GameInit();
  while (AppTimerElapsed(INTRO_TIMER) < INTRO_HOLD_MS) AppPumpMessages();

  bool runFrontEnd = true;
  for (;;) {
    if (runFrontEnd) {
      gGameFrontEndNeeded = 1;
      MenuRunFrontEnd();
      gGameFrontEndNeeded = 1;
    }
    if (NetworkGame() && !gNetQuit) {
      AppPumpMessages();
      RaceFrame();
      RdrSwapBuffers();
    }
    while (!gRace.raceLeft && !gRace.raceFinished) {
      AppPumpMessages();
      if (NetworkGame()) {
        if (gNetQuit) break;
        // The time since the previous car-state send; the timer restarts after each send.
        gRace.netFrameMs = static_cast<int32_t>(AppTimerElapsed(NET_FRAME_TIMER));
        NetSendCarState();
        AppTimerStart(NET_FRAME_TIMER);
      }
      RaceFrame();
      AppPumpMessages();
      RaceFrameClock();
      RdrSwapBuffers();
      BenchMarkRaceFrameShown();
      GameHotkeys();
      // After an abort the loop goes on until the front end has set gRace.raceLeft or
      // gRace.raceFinished.
      if (GamePauseOrAbort() == 1) MenuRunFrontEnd();
    }
    FfbStopAll();
    ViewFadeStart();
    if (gRace.raceLeft)
      GameOver();
    else
      GameAfterRace();
    // The front end is skipped only on the pass after GameAfterRace loaded a track itself.
    runFrontEnd = gGameFrontEndNeeded == 1;
    gGameFrontEndNeeded = 1;
  }
}

void GameInit() {
  gMenuOpeningDone = 0;
  gRace.debugMode = 0;
  // Texture memory below 3072 KB selects low texture memory and detail setting 1.
  if (TexMemSizeKb() < 3072) {
    gOptions.lowTextureMemory = 1;
    gOptions.detailSetting = 1;
  } else {
    gOptions.lowTextureMemory = 0;
    gOptions.detailSetting = 0;
  }
  GameApplyDetailLevel();
  gOptions.hardwarePreset = MenuEnableResolutions();
  gOptions.keyboardSensitivity = 1;
  gRace.insetView = 0;
  gRace.hudText = 1;
  gRace.gauges = 1;
  gRace.splitSideBySide = 0;
  GridCreate(640, 25, 1, 12);  // 25 x 12 cells of 640 units on the ground, one layer high
  gPlayer1Vehicle = &gPlayer1;
  gPlayer2Vehicle = &gVehicleRecords[0];
  gRace.trackIndex = 0;
  gRace.playersMode = 0;
  gRace.gameMode = 1;
  gRace.raceFinished = 0;
  gRace.raceLeft = 0;
  gRace.firstLoad = 1;
  AssetLoadVehicles();
  TerrainBuild(&gTrackTerrains[0]);
  MusicInit();
  // A save killed between its write and its rename left its temporary file.
  HalRemoveStaleTemporaries(SCORES_FILE_NAME);
  HalRemoveStaleTemporaries(SAVE_FILE_NAME);
  ScoresLoad();
}

void GameApplyDetailLevel() {
  static const uint8_t DETAIL_BYTES[4][4] = {{0, 0, 1, 1}, {1, 2, 1, 1}, {2, 2, 0, 1}, {2, 2, 0, 0}};
  int32_t level = gOptions.detailSetting;
  // A setting outside 0..3 leaves the detail bytes unchanged.
  if (level < 0 || level > 3) return;
  for (int i = 0; i < 4; ++i) gOptions.detail[i] = DETAIL_BYTES[level][i];
}

void GameShowIntro() {
  uint16_t* picture = LfbLoadScreenImage("intro.qvr");
  RdrClear(0, 0, 0);
  if (picture) LfbDrawScreenImage(picture);
  RdrSwapBuffers();
  if (picture) MemFree(picture);
}

void GameOver() {
  MusicStop();
  GameEndRaceFade(&gRace.raceLeft);
  SfxStopAll();
  FfbStopAll();
  // Only single player shows the game-over scene and picture, which stays until input arrives or
  // 15 s pass.
  if (gRace.playersMode == 0) {
    SceneRunGameOver();
    SceneScreenBegin();
    uint16_t* picture = LfbLoadScreenImage("ro.qvr");
    MenuPollInputNow();
    AppTimerStart(SCREEN_TIMER);
    for (;;) {
      AppPumpMessages();
      RdrClear(0, 0, 0);
      if (picture) LfbDrawScreenImage(picture);
      SceneDrawQuadOverlay();
      RaceFrameClock();
      RdrSwapBuffers();
      if (MenuPollInput() != 0 || AppTimerElapsed(SCREEN_TIMER) >= GAME_OVER_PICTURE_MS) break;
    }
    if (picture) MemFree(picture);
    SceneScreenEnd();
  }
  if (NetworkGame()) {
    NetDestroyLocalPlayer();
    NetShutdown();
    gMenuNetSetup = 0;
  }
  // Set again after the fade cleared it, so the caller sees that the race was left.
  gRace.raceLeft = 1;
}

void GameAfterRace() {
  MusicStop();
  GameEndRaceFade(&gRace.raceFinished);
  PodiumRun();
  // In any game mode other than 3, control returns to the front end. In mode 3, a place outside
  // the top three ends in GameOver.
  if (gRace.gameMode != 3) {
    gRace.raceFinished = 1;
    return;
  }
  gRace.raceLeft = 0;
  if (!FinishedInTopThree()) {
    GameOver();
    return;
  }
  if (gRace.trackIndex == 9 && gRace.playersMode == 0) SceneRunAfterRace();
  gRace.sessionStart = 0;
  // A return of 1 ends the series: track 9 is set and control returns to the front end.
  if (MenuNextChampionshipTrack() == 1) {
    gRace.trackIndex = 9;
    gRace.raceFinished = 1;
    if (gRace.playersMode == 0) PodiumShowChampionshipEnd();
    return;
  }
  // A network game copies the local network vehicle into player 1's record before the next track
  // loads.
  if (NetworkGame()) *gPlayer1Vehicle = *gLocalNetVehicle;
  RaceLoad(gRace.trackIndex);
  gGameFrontEndNeeded = 0;
}

void GameShutdown() {
  SfxStopAll();
  if (gFfbDeviceActive) FfbRelease();
  MusicShutdown();
  RdrClose();
}

void GameQuit() {
  GameShutdown();
  AppQuit();
  // AppQuit does not end the process here, so messages are pumped until it ends.
  for (;;) AppPumpMessages();
}
