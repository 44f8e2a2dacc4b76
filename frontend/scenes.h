// The character scenes that close a one-player game: the game-over scene
// (the character kicks the car, the car rocks and collapses, the track's
// animals or vehicles gather round) and the after-race scene of a won
// championship (the character celebrates in a ring of track objects). Both
// run 16000 ms on the finished race's track around player 1's vehicle, grab
// the screen into a sepia photo at 13000 ms (the overlays of the end
// pictures draw it) and fade out through a white flash to black.
//
// gScene is written by SceneLoad (reset), the frame (car state, counters,
// character frames, camera) and the extras' movers; SceneFree puts back
// what it kept. Nothing outside the scenes reads it.
#pragma once
#include <cstdint>

#include "engine3d/mesh.h"

struct Vehicle;
struct DrawSlot;

constexpr int32_t SCENE_TIMER = 2;
constexpr uint32_t SCENE_LENGTH_MS = 16000;
constexpr uint32_t SCENE_GRAB_MS = 13000;
constexpr uint32_t SCENE_FLASH_END_MS = 14000;
constexpr int32_t SCENE_GAME_OVER_FRAMES = 12;
constexpr int32_t SCENE_AFTER_RACE_FRAMES = 9;
constexpr int32_t SCENE_PHOTO_SIDE = 256;

// The holds of the game-over character's frames 0..9, in frame-time units
// (1.0 = one frame at 25 frames a second), and the frames it cycles through
// once the car has collapsed.
extern const float SceneGameOverFrameTimes[10];
extern const int32_t SceneGameOverLoopFrames[4];
// The character lists, each ended by null: "perso\pp01.3ds" .. "perso\pp12.3ds"
// and "perso\pw01.3ds" .. "perso\pw09.3ds".
extern const char* const SceneGameOverFiles[SCENE_GAME_OVER_FRAMES + 1];
extern const char* const SceneAfterRaceFiles[SCENE_AFTER_RACE_FRAMES + 1];

// Car states: 0 waiting, 1 tilting one way, -1 tilting back, 2 settling,
// 3 collapsing, 4 sinking (track 5 only).
enum SceneCarState : int32_t {
  SCENE_CAR_WAITING = 0,
  SCENE_CAR_TILT = 1,
  SCENE_CAR_TILT_BACK = -1,
  SCENE_CAR_SETTLE = 2,
  SCENE_CAR_COLLAPSE = 3,
  SCENE_CAR_SINK = 4,
};

// The car's values the state machine moves: the body tilt (the vehicle's
// body roll, which the wheel pass takes off the body angle), the pose roll,
// the wheel splay and sink counters, and of the car model the ride height
// and the front and rear wheels' x and y offsets.
struct SceneCar {
  int32_t state;
  float tilt;
  float roll;
  float splay;
  float sink;
  float rideHeight;
  float wheelX[2];  // front, rear
  float wheelY[2];
};
// What one step asks for besides the values: sounds and the wheels' dust.
enum SceneCarEvent : uint32_t {
  SCENE_EVENT_TOLE3 = 1,  // "tole3"
  SCENE_EVENT_TON1 = 2,   // "ton1", with the dust
  SCENE_EVENT_DUST = 4,
};
// One frame of the car state machine at time step ts -> the events.
uint32_t SceneStepCar(SceneCar* car, bool track5, float ts);

// The character's animation: frame index, frame timer, the after-race
// loop counter and final run, the game-over start wait.
struct SceneCharacter {
  int32_t frame;
  float timer;
  int32_t loops;
  uint8_t finalRun;
  float startWait;
};
// The pose to show this frame: frame a blended toward b by t / n.
struct SceneCharacterPose {
  uint32_t a, b;
  float t, n;
  uint32_t events;  // SCENE_SOUND_ bits
};
enum SceneCharacterEvent : uint32_t {
  SCENE_SOUND_CHECK = 1,  // an after-race cycle wrapped
  SCENE_SOUND_SHOCK = 2,  // the final run reached frame 6
  SCENE_SOUND_KICK = 4,   // "tole1": the game-over character kicked the car
};
// One frame of the character at time step ts; the kick moves *carState from 0 to 1.
SceneCharacterPose SceneStepCharacter(SceneCharacter* character, int32_t mode, int32_t* carState, float ts);

struct SceneState {
  MeshHeader* mesh;
  MeshFrameSet* frames;
  SceneCar car;
  SceneCharacter character;
  float side;          // camera side angle, +256 or -256 by the track
  float distance;      // camera distance
  float heightMargin;  // camera height above the ground
  // What SceneFree puts back.
  float savedRideHeight;
  float savedWheelX[2], savedWheelY[2];
  uint8_t savedStateByte;
  uint8_t loaded;
  // The movers of the game-over extras, released by SceneFree.
  DrawSlot* movers[4];
  int32_t moverCount;
  uint8_t ploughTouched;
  uint8_t elephantDone;
};
extern SceneState gScene;

void SceneRunGameOver();
void SceneRunAfterRace();
// Loads the character of the null-ended list and sets the scene up; a file
// that does not load stops the game on the fatal error screen naming it.
void SceneLoad(const char* const* files);
void SceneFree();
void SceneFramesToFloor(MeshFrameSet* frames, const MeshHeader* mesh);
void SceneCameraPlace();
void SceneCameraFollow(int32_t mode);
void SceneDrawFrame(int32_t mode);
void SceneDrawActors(Vehicle* vehicle, int32_t mode);
void SceneSetupGameOver();
void SceneSetupAfterRace();
// -> 1 when the photo was taken (gSceneSnapshotTaken is then set).
int32_t SceneGrabSnapshot();

// The grabbed screen pixel (ARGB1555) as the photo's sepia texel.
uint16_t SceneSepia(uint16_t pixel);
// The shade over the whole screen at t ms (t > 13000): white fading out
// until 14000, then black fading in; -> grey and alpha (clamped 0..255).
void SceneShadeAt(uint32_t t, int32_t* grey, int32_t* alpha);
// The ring of object type `type` (0: by track 7's rule) around player 1's
// car: `count` objects, a = 1024 / count x k, each a new placement while the
// track has fewer than 900 and a dynamic slot drawn by `draw`.
void SceneRing(int32_t type, int32_t count, void (*draw)(DrawSlot*, void*));
// The movers' distance a frame: 100000 units an hour at the frame rate.
float SceneMoverStep();
