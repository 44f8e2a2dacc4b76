// The character's load and the scene's set-up, and their undoing.
#include "backend_common/display.h"
#include "engine3d/instance.h"
#include "engine3d/model3ds.h"
#include "engine3d/normals.h"
#include "frontend/frontend.h"
#include "frontend/scenes.h"
#include "platform/mem.h"
#include "presentation/presentation.h"
#include "presentation/weather.h"
#include "race/assets.h"
#include "race/race.h"
#include "race/tracks.h"
#include "race/vehicle_steps.h"

namespace {

// Starting value for each frame's search for its lowest y, so any vertex below it becomes the new
// lowest.
constexpr float FLOOR_SEARCH_START = 3200000.0f;
constexpr float CAMERA_SIDE = 256.0f;
constexpr float START_HEIGHT_MARGIN = 20.0f, START_WAIT = 20.0f, START_DISTANCE = 24.0f;
constexpr float SCENE_RAIN = 2000.0f, SCENE_RAIN_TARGET = 10000.0f;
constexpr const char* CHARACTER_TEXTURES = "perso\\";
// Passed to the mesh load and to every frame load, so the mesh and its frames share one placement
// and texture folder.
const MeshPlacement CHARACTER_PLACEMENT = {0, 0.075f, 0.0f, {1, 0, 0, 0, 0, 1, 0, -1, 0}, 1, -1};

CarModel* CarModelOf(const Vehicle* v) {
  // A type outside the model rows gives null, and then the saved ride height and wheel offsets
  // keep the zeros of the reset in SceneLoad.
  return v->type >= 0 && v->type < CAR_MODEL_ROWS ? &gCarModels[v->type] : nullptr;
}

// The file of the list that does not load as a frame of the mesh, for the
// error screen; the list's first when each loads alone.
const char* FrameFileRefused(const char* const* files, const MeshHeader* mesh) {
  for (int32_t i = 0; files[i]; ++i) {
    const char* one[2] = {files[i], nullptr};
    // Each set is freed at once, so the probe keeps only the name.
    MeshFrameSet* set = MeshLoadFrames(one, mesh, &CHARACTER_PLACEMENT);
    if (!set) return files[i];
    MeshFramesFree(set);
  }
  return files[0];
}

}  // namespace

void SceneLoad(const char* const* files) {
  Vehicle* v = gPlayer1Vehicle;
  // The reset zeroes the pointers, flags and mover count that SceneFree and the later steps test,
  // so nothing from an earlier scene carries over.
  gScene = SceneState{};
  // SceneFree writes this byte back into the vehicle, undoing the zeroing below.
  gScene.savedStateByte = v->wheelSpin;
  v->wheelSpin = 0;
  v->ffBumpFrames = 0;
  v->championRank = -1;
  VehiclePlaceOnGrid(v, 0, v->type);
  // A race index outside the track table falls back to track 0, so the gTrackInfo lookup stays in
  // range.
  const int32_t track = gRace.trackIndex >= 0 && gRace.trackIndex < TRACK_COUNT ? gRace.trackIndex : 0;
  // A track with a start flag puts the camera on the -256 side; any other track puts it on +256.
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
  // The scene's car starts from the model's values. SceneFree restores the model from the saved
  // copies, whatever the frames did to it.
  gScene.car.rideHeight = gScene.savedRideHeight;
  for (int i = 0; i < 2; ++i) {
    gScene.car.wheelX[i] = gScene.savedWheelX[i];
    gScene.car.wheelY[i] = gScene.savedWheelY[i];
  }
  gScene.car.tilt = v->bodyRoll;
  gScene.car.roll = v->pose.roll;
  SceneCameraPlace();

  // The first file of the list gives the mesh; the whole list, first file included, gives the
  // frames.
  MeshHeader* mesh = MeshLoad3ds(files[0], CHARACTER_TEXTURES, &CHARACTER_PLACEMENT);
  if (!mesh) AssetMissing(files[0]);
  MeshMergeQuads(mesh);
  MeshRestOnGround(mesh);
  // The frames load against the mesh only after its quads are merged and it rests on the ground.
  MeshFrameSet* frames = MeshLoadFrames(files, mesh, &CHARACTER_PLACEMENT);
  if (!frames) AssetMissing(FrameFileRefused(files, mesh));
  MeshFramesCentre(frames, mesh);
  gScene.mesh = mesh;
  gScene.frames = frames;
  gScene.loaded = 1;

  // Rain starts at 2000 and rises toward 10000 while the scene runs.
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
  // Frames go before the mesh they were loaded against. Nulling both pointers and clearing the
  // flag makes a second call free nothing.
  if (gScene.frames) MeshFramesFree(gScene.frames);
  if (gScene.mesh) MeshFree(gScene.mesh);
  gScene.frames = nullptr;
  gScene.mesh = nullptr;
  gScene.loaded = 0;
  // The movers act on the scene's car: nothing of theirs outlives it.
  for (int32_t i = 0; i < gScene.moverCount; ++i) DrawListRelease(gScene.movers[i]);
  gScene.moverCount = 0;
  // The mover count goes back to 0 so that a later scene's release loop starts empty.
  gSceneShown = 0;
}

void SceneFramesToFloor(MeshFrameSet* frames, const MeshHeader* mesh) {
  if (!frames || !frames->frames || !mesh) return;
  // Each frame is shifted on its own. With ys {-3, 2, 5}, lowest is -3 and the ys become {0, 5,
  // 8}, so the frame's lowest point sits at 0.
  for (uint32_t f = 0; f < frames->frameCount; ++f) {
    FrameVertex* vertices = frames->frames[f].vertices;
    // A frame without vertices is left as it is.
    if (!vertices) continue;
    float lowest = FLOOR_SEARCH_START;
    // Every frame is read over the mesh's vertex count.
    for (uint32_t i = 0; i < mesh->vertexCount; ++i)
      if (vertices[i].y < lowest) lowest = vertices[i].y;
    for (uint32_t i = 0; i < mesh->vertexCount; ++i) vertices[i].y -= lowest;
  }
}

