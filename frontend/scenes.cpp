// The scenes' runs: the character's load and its undoing, the 16 seconds of
// frames with the photo, the flash and the fade, and the photo over the end
// pictures.
#include "frontend/scenes.h"

#include "backend_common/display.h"
#include "backend_common/draw.h"
#include "backend_common/picture.h"
#include "backend_common/texture.h"
#include "engine3d/instance.h"
#include "engine3d/model3ds.h"
#include "engine3d/normals.h"
#include "engine3d/mathutil.h"
#include "frontend/frontend.h"
#include "platform/app.h"
#include "platform/mem.h"
#include "presentation/presentation.h"
#include "presentation/quads.h"
#include "presentation/weather.h"
#include "race/assets.h"
#include "race/race.h"
#include "race/tracks.h"
#include "race/vehicle_steps.h"

SceneState gScene;

const float SceneGameOverFrameTimes[10] = {4.0f, 4.0f, 4.0f, 2.0f, 2.0f, 2.0f, 2.0f, 4.0f, 4.0f, 4.0f};
const int32_t SceneGameOverLoopFrames[4] = {9, 10, 9, 11};
const char* const SceneGameOverFiles[SCENE_GAME_OVER_FRAMES + 1] = {
    "perso\\pp01.3ds", "perso\\pp02.3ds", "perso\\pp03.3ds", "perso\\pp04.3ds", "perso\\pp05.3ds",
    "perso\\pp06.3ds", "perso\\pp07.3ds", "perso\\pp08.3ds", "perso\\pp09.3ds", "perso\\pp10.3ds",
    "perso\\pp11.3ds", "perso\\pp12.3ds", nullptr};
const char* const SceneAfterRaceFiles[SCENE_AFTER_RACE_FRAMES + 1] = {
    "perso\\pw01.3ds", "perso\\pw02.3ds", "perso\\pw03.3ds", "perso\\pw04.3ds", "perso\\pw05.3ds",
    "perso\\pw06.3ds", "perso\\pw07.3ds", "perso\\pw08.3ds", "perso\\pw09.3ds", nullptr};

namespace {

constexpr float FLOOR_SEARCH_START = 3200000.0f;
constexpr float CAMERA_SIDE = 256.0f;
constexpr float START_HEIGHT_MARGIN = 20.0f, START_WAIT = 20.0f, START_DISTANCE = 24.0f;
constexpr float AFTER_RACE_DISTANCE = 30.0f;
constexpr float SCENE_RAIN = 2000.0f, SCENE_RAIN_TARGET = 10000.0f;
constexpr const char* CHARACTER_TEXTURES = "perso\\";
const MeshPlacement CHARACTER_PLACEMENT = {0, 0.075f, 0.0f, {1, 0, 0, 0, 0, 1, 0, -1, 0}, 1, -1};

// Corners on a 640 x 480 frame, in drawing order.
constexpr int32_t QUAD_OVERLAY[8] = {119, 190, 410, 54, 518, 289, 229, 425};
constexpr int32_t WINNER_OVERLAY[8] = {15, 298, 276, 238, 316, 412, 55, 472};
constexpr float PHOTO_TEXELS[8] = {0.0f, 0.0f, 255.0f, 0.0f, 255.0f, 255.0f, 0.0f, 255.0f};

CarModel* CarModelOf(const Vehicle* v) {
  return v->type >= 0 && v->type < CAR_MODEL_ROWS ? &gCarModels[v->type] : nullptr;
}

// The file of the list that does not load as a frame of the mesh, for the
// error screen; the list's first when each loads alone.
const char* FrameFileRefused(const char* const* files, const MeshHeader* mesh) {
  for (int32_t i = 0; files[i]; ++i) {
    const char* one[2] = {files[i], nullptr};
    MeshFrameSet* set = MeshLoadFrames(one, mesh, &CHARACTER_PLACEMENT);
    if (!set) return files[i];
    MeshFramesFree(set);
  }
  return files[0];
}

void DrawPhoto(const int32_t corners[8]) {
  if (!gSceneSnapshotTaken) return;
  Face* f = QuadBuild(0.0f, 0.0f, 0.0f, 0.0f, QUAD_HUD_DEPTH);
  if (!f) return;
  const int32_t w = gRdrState.screenWidth, h = gRace.viewHeight;
  for (int i = 0; i < 4; ++i) {
    Vertex& v = gMesh.vertices[f->index[i]];
    v.screenX = static_cast<float>(corners[2 * i] * w / 640);
    v.screenY = static_cast<float>(corners[2 * i + 1] * h / 480);
  }
  f->type = (gRace.trackTextures[TRACK_TEX_LETTERS] & 0xFFFFFF) | QUAD_PICTURE_TYPE;
  QuadSetTexels(f, PHOTO_TEXELS);
  RdrDepthOff();
  RdrDrawFaceDecal(f);
  RdrDepthOn();
}

void RunScene(const char* const* files, int32_t mode) {
  SceneScreenBegin();
  SceneLoad(files);
  if (mode == 1) {
    SceneFramesToFloor(gScene.frames, gScene.mesh);
    gScene.character.loops = 0;
    gScene.distance = AFTER_RACE_DISTANCE;
    SceneSetupAfterRace();
  } else {
    SceneSetupGameOver();
  }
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
    if (t > SCENE_LENGTH_MS) break;
  }
  SceneFree();
  SceneScreenEnd();
}

}  // namespace

void SceneRunGameOver() { RunScene(SceneGameOverFiles, 0); }
void SceneRunAfterRace() { RunScene(SceneAfterRaceFiles, 1); }

void SceneLoad(const char* const* files) {
  Vehicle* v = gPlayer1Vehicle;
  gScene = SceneState{};
  gScene.savedStateByte = v->wheelSpin;
  v->wheelSpin = 0;
  v->ffBumpFrames = 0;
  v->championRank = -1;
  VehiclePlaceOnGrid(v, 0, v->type);
  const int32_t track = gRace.trackIndex >= 0 && gRace.trackIndex < TRACK_COUNT ? gRace.trackIndex : 0;
  gScene.side = gTrackInfo[track].startFlag ? -CAMERA_SIDE : CAMERA_SIDE;
  gScene.heightMargin = START_HEIGHT_MARGIN;
  gScene.character.startWait = START_WAIT;
  gScene.distance = START_DISTANCE;
  if (const CarModel* m = CarModelOf(v)) {
    gScene.savedRideHeight = m->bodyPointHeight;
    gScene.savedWheelX[0] = m->point4.x;
    gScene.savedWheelY[0] = m->point4.y;
    gScene.savedWheelX[1] = m->point5.x;
    gScene.savedWheelY[1] = m->point5.y;
  }
  gScene.car.rideHeight = gScene.savedRideHeight;
  for (int i = 0; i < 2; ++i) {
    gScene.car.wheelX[i] = gScene.savedWheelX[i];
    gScene.car.wheelY[i] = gScene.savedWheelY[i];
  }
  gScene.car.tilt = v->bodyRoll;
  gScene.car.roll = v->pose.roll;
  SceneCameraPlace();

  MeshHeader* mesh = MeshLoad3ds(files[0], CHARACTER_TEXTURES, &CHARACTER_PLACEMENT);
  if (!mesh) AssetMissing(files[0]);
  MeshMergeQuads(mesh);
  MeshRestOnGround(mesh);
  MeshFrameSet* frames = MeshLoadFrames(files, mesh, &CHARACTER_PLACEMENT);
  if (!frames) AssetMissing(FrameFileRefused(files, mesh));
  MeshFramesCentre(frames, mesh);
  gScene.mesh = mesh;
  gScene.frames = frames;
  gScene.loaded = 1;

  gWeather.rainIntensity = SCENE_RAIN;
  gWeather.target = SCENE_RAIN_TARGET;
  gWeather.rising = 1;
  gSceneShown = 1;
  DecorStartAmbientSound();
  MenuPollInputNow();
}

void SceneFree() {
  Vehicle* v = gPlayer1Vehicle;
  v->wheelSpin = gScene.savedStateByte;
  v->ffBumpFrames = gScene.savedStateByte;
  if (CarModel* m = CarModelOf(v)) {
    m->bodyPointHeight = gScene.savedRideHeight;
    m->point4.x = gScene.savedWheelX[0];
    m->point4.y = gScene.savedWheelY[0];
    m->point5.x = gScene.savedWheelX[1];
    m->point5.y = gScene.savedWheelY[1];
  }
  if (gScene.frames) MeshFramesFree(gScene.frames);
  if (gScene.mesh) MeshFree(gScene.mesh);
  gScene.frames = nullptr;
  gScene.mesh = nullptr;
  gScene.loaded = 0;
  // The movers act on the scene's car: nothing of theirs outlives it.
  for (int32_t i = 0; i < gScene.moverCount; ++i) DrawListRelease(gScene.movers[i]);
  gScene.moverCount = 0;
  gSceneShown = 0;
}

void SceneFramesToFloor(MeshFrameSet* frames, const MeshHeader* mesh) {
  if (!frames || !frames->frames || !mesh) return;
  for (uint32_t f = 0; f < frames->frameCount; ++f) {
    FrameVertex* vertices = frames->frames[f].vertices;
    if (!vertices) continue;
    float lowest = FLOOR_SEARCH_START;
    for (uint32_t i = 0; i < mesh->vertexCount; ++i)
      if (vertices[i].y < lowest) lowest = vertices[i].y;
    for (uint32_t i = 0; i < mesh->vertexCount; ++i) vertices[i].y -= lowest;
  }
}

uint16_t SceneSepia(uint16_t pixel) {
  const int32_t r = pixel >> 10 & 31, g = pixel >> 5 & 31, b = pixel & 31;
  const int32_t grey = (r + g + b) / 3;
  const int32_t red = grey + 5 < 31 ? grey + 5 : 31, green = grey + 3 < 31 ? grey + 3 : 31;
  return static_cast<uint16_t>(0x8000 | red << 10 | green << 5 | grey);
}

int32_t SceneGrabSnapshot() {
  uint16_t* grab = LfbGrabScreenScaled(SCENE_PHOTO_SIDE, SCENE_PHOTO_SIDE);
  // Without a picture there is no photo: the end pictures stay as they are.
  if (!grab) return 0;
  for (int32_t i = 0; i < SCENE_PHOTO_SIDE * SCENE_PHOTO_SIDE; ++i) grab[i] = SceneSepia(grab[i]);
  TexDownloadTexels(static_cast<int32_t>(gRace.trackTextures[TRACK_TEX_LETTERS]), grab);
  MemFree(grab);
  gSceneSnapshotTaken = 1;
  return 1;
}

void SceneShadeAt(uint32_t t, int32_t* grey, int32_t* alpha) {
  const int32_t ms = static_cast<int32_t>(t);
  int32_t a = 0;
  if (ms < static_cast<int32_t>(SCENE_FLASH_END_MS)) {
    *grey = 255;
    a = 255 * (static_cast<int32_t>(SCENE_FLASH_END_MS) - ms) / 1000;
  } else {
    *grey = 0;
    a = 255 * (ms - static_cast<int32_t>(SCENE_FLASH_END_MS)) / 2000;
  }
  *alpha = a < 0 ? 0 : a > 255 ? 255 : a;
}

void SceneDrawQuadOverlay() { DrawPhoto(QUAD_OVERLAY); }
void SceneDrawWinnerOverlay() { DrawPhoto(WINNER_OVERLAY); }
