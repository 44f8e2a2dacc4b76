// The scenes' runs: the 16 seconds of frames with the photo, the flash and
// the fade; and the photo over the end pictures.
#include "frontend/scenes.h"

#include "backend_common/display.h"
#include "backend_common/draw.h"
#include "backend_common/picture.h"
#include "backend_common/texture.h"
#include "engine3d/mathutil.h"
#include "frontend/frontend.h"
#include "platform/app.h"
#include "platform/mem.h"
#include "presentation/presentation.h"
#include "presentation/quads.h"
#include "race/race.h"
#include "race/tracks.h"
#include "race/vehicle_steps.h"

// The one scene state, written by SceneLoad and the frames and restored by SceneFree.
SceneState gScene;

// The game-over character's holds: frames 3 to 6 hold 2 units, the others 4.
const float SceneGameOverFrameTimes[10] = {4.0f, 4.0f, 4.0f, 2.0f, 2.0f, 2.0f, 2.0f, 4.0f, 4.0f, 4.0f};
const int32_t SceneGameOverLoopFrames[4] = {9, 10, 9, 11};
// Lists of SCENE_GAME_OVER_FRAMES names plus the ending null, which FrameFileRefused and the
// loaders stop at.
const char* const SceneGameOverFiles[SCENE_GAME_OVER_FRAMES + 1] = {
    "perso\\pp01.3ds", "perso\\pp02.3ds", "perso\\pp03.3ds", "perso\\pp04.3ds", "perso\\pp05.3ds",
    "perso\\pp06.3ds", "perso\\pp07.3ds", "perso\\pp08.3ds", "perso\\pp09.3ds", "perso\\pp10.3ds",
    "perso\\pp11.3ds", "perso\\pp12.3ds", nullptr};
const char* const SceneAfterRaceFiles[SCENE_AFTER_RACE_FRAMES + 1] = {
    "perso\\pw01.3ds", "perso\\pw02.3ds", "perso\\pw03.3ds", "perso\\pw04.3ds", "perso\\pw05.3ds",
    "perso\\pw06.3ds", "perso\\pw07.3ds", "perso\\pw08.3ds", "perso\\pw09.3ds", nullptr};

namespace {

// After-race camera distance, which replaces the 24 set by SceneLoad.
constexpr float AFTER_RACE_DISTANCE = 30.0f;

// Corners on a 640 x 480 frame, in drawing order.
constexpr int32_t QUAD_OVERLAY[8] = {119, 190, 410, 54, 518, 289, 229, 425};
// Same layout as QUAD_OVERLAY: four x, y pairs on a 640 x 480 frame.
constexpr int32_t WINNER_OVERLAY[8] = {15, 298, 276, 238, 316, 412, 55, 472};
// u, v pairs spanning the 256-texel photo, in the same corner order as the overlays.
constexpr float PHOTO_TEXELS[8] = {0.0f, 0.0f, 255.0f, 0.0f, 255.0f, 255.0f, 0.0f, 255.0f};

void DrawPhoto(const int32_t corners[8]) {
  // Before a photo is taken the letters texture still holds letters, so nothing is drawn.
  if (!gSceneSnapshotTaken) return;
  Face* f = QuadBuild(0.0f, 0.0f, 0.0f, 0.0f, QUAD_HUD_DEPTH);
  if (!f) return;
  const int32_t w = gRdrState.screenWidth, h = gRace.viewHeight;
  for (int i = 0; i < 4; ++i) {
    Vertex& v = gMesh.vertices[f->index[i]];
    // The multiply comes before the integer divide. On a 1280-wide screen x 410 becomes 410 * 1280
    // / 640 = 820.
    v.screenX = static_cast<float>(corners[2 * i] * w / 640);
    v.screenY = static_cast<float>(corners[2 * i + 1] * h / 480);
  }
  // The face takes the low 24 bits of the letters texture, into which SceneGrabSnapshot downloaded
  // the photo.
  f->type = (gRace.trackTextures[TRACK_TEX_LETTERS] & 0xFFFFFF) | QUAD_PICTURE_TYPE;
  QuadSetTexels(f, PHOTO_TEXELS);
  // Depth is off for the decal so the photo lies over whatever the end picture drew.
  RdrDepthOff();
  RdrDrawFaceDecal(f);
  RdrDepthOn();
}

void RunScene(const char* const* files, int32_t mode) {
  SceneScreenBegin();
  SceneLoad(files);
  // Mode 1 is the after-race scene. Its frames are set on the floor, its loop counter reset and
  // its camera pulled back before set-up.
  if (mode == 1) {
    SceneFramesToFloor(gScene.frames, gScene.mesh);
    gScene.character.loops = 0;
    gScene.distance = AFTER_RACE_DISTANCE;
    SceneSetupAfterRace();
  } else {
    SceneSetupGameOver();
  }
  // The timer starts after loading, so load time does not shorten the 16 s.
  AppTimerStart(SCENE_TIMER);
  bool pressed = false, grabbed = false;
  for (;;) {
    SceneDrawFrame(mode);
    // The after-race scene always runs its whole length.
    if (mode == 0 && !grabbed && MenuPollInput() && !pressed) {
      pressed = true;
      AppTimerSet(SCENE_TIMER, SCENE_GRAB_MS);
    }
    const uint32_t t = AppTimerElapsed(SCENE_TIMER);
    // Strictly past 13000 ms the photo is grabbed once, and the shade is then drawn over every
    // later frame.
    if (t > SCENE_GRAB_MS) {
      if (!grabbed) {
        grabbed = true;
        SceneGrabSnapshot();
      }
      int32_t grey = 0, alpha = 0;
      SceneShadeAt(t, &grey, &alpha);
      RdrDepthOff();
      ViewDrawShadeQuad(0.0f, 0.0f, static_cast<float>(gRdrState.screenWidth),
                        static_cast<float>(gRdrState.screenHeight), grey, alpha);
      RdrDepthOn();
    }
    RaceFrameClock();
    RdrSwapBuffers();
    // The frame past 16000 ms is still drawn and shown before the scene is freed.
    if (t > SCENE_LENGTH_MS) break;
  }
  SceneFree();
  SceneScreenEnd();
}

}  // namespace

void SceneRunGameOver() { RunScene(SceneGameOverFiles, 0); }
void SceneRunAfterRace() { RunScene(SceneAfterRaceFiles, 1); }

uint16_t SceneSepia(uint16_t pixel) {
  // ARGB1555: red in bits 10-14, green in 5-9, blue in 0-4. With r=31, g=0, b=2 the grey is 11,
  // giving red 16, green 14, blue 11.
  const int32_t r = pixel >> 10 & 31, g = pixel >> 5 & 31, b = pixel & 31;
  const int32_t grey = (r + g + b) / 3;
  const int32_t red = grey + 5 < 31 ? grey + 5 : 31, green = grey + 3 < 31 ? grey + 3 : 31;
  // The top bit sets the texel opaque.
  return static_cast<uint16_t>(0x8000 | red << 10 | green << 5 | grey);
}

int32_t SceneGrabSnapshot() {
  uint16_t* grab = LfbGrabScreenScaled(SCENE_PHOTO_SIDE, SCENE_PHOTO_SIDE);
  // Without a picture there is no photo: the end pictures stay as they are.
  if (!grab) return 0;
  // Every texel of the 256 x 256 grab is turned to sepia in place.
  for (int32_t i = 0; i < SCENE_PHOTO_SIDE * SCENE_PHOTO_SIDE; ++i) grab[i] = SceneSepia(grab[i]);
  // A letter texture of another size than the photo keeps its letters.
  const bool taken = TexDownloadTexels(static_cast<int32_t>(gRace.trackTextures[TRACK_TEX_LETTERS]), grab);
  // The grab is freed whether or not the download succeeded.
  MemFree(grab);
  if (!taken) return 0;
  // The flag is set only on a successful download, so DrawPhoto draws nothing otherwise.
  gSceneSnapshotTaken = 1;
  return 1;
}

void SceneShadeAt(uint32_t t, int32_t* grey, int32_t* alpha) {
  const int32_t ms = static_cast<int32_t>(t);
  int32_t a = 0;
  if (ms < static_cast<int32_t>(SCENE_FLASH_END_MS)) {
    *grey = 255;
    // White fades over the last 1000 ms before 14000: 13000 gives 255 and 13500 gives 127.
    a = 255 * (static_cast<int32_t>(SCENE_FLASH_END_MS) - ms) / 1000;
  } else {
    *grey = 0;
    // Black rises over 2000 ms: 15000 gives 127 and 16000 gives 255. Values past either end are
    // clamped below.
    a = 255 * (ms - static_cast<int32_t>(SCENE_FLASH_END_MS)) / 2000;
  }
  *alpha = a < 0 ? 0 : a > 255 ? 255 : a;
}

void SceneDrawQuadOverlay() { DrawPhoto(QUAD_OVERLAY); }
void SceneDrawWinnerOverlay() { DrawPhoto(WINNER_OVERLAY); }
