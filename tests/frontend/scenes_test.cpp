// The character scenes on the null back end: the car's state machine and the
// character's frames as tables, the shade and the sepia, the camera's caps,
// the rings and the movers' set-up, SceneFree's restore, the photo and its
// overlay, the highway's decor step during a scene, and the runs' timing
// with the frame, the load, the poll and the grab recorded (--wrap).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend_common/display.h"
#include "engine3d/angle.h"
#include "engine3d/mesh.h"
#include "engine3d/random.h"
#include "frontend/frontend.h"
#include "frontend/scenes.h"
#include "platform/app.h"
#include "platform/fatal.h"
#include "platform/mem.h"
#include "presentation/presentation.h"
#include "race/assets.h"
#include "race/object_types.h"
#include "race/race.h"
#include "race/track_files.h"
#include "race/tracks.h"
#include "race/vehicle_steps.h"
#include "support/test_support.h"
#include "tools/datakit/lib/boot_set.h"
#include "tools/datakit/lib/race_kit.h"
#include "tools/datakit/lib/scene_kit.h"

namespace {

// Counters the wrapped functions below bump on each call, zeroed in SetUp so every test counts
// from zero.
int gFrames, gPolls, gGrabs, gDecals, gRingSteps, gTrafficDraws, gLoads, gFrees;
std::vector<int> gPressAtPoll;  // the polls (1-based) that see a press
// When set, the grab wrapper returns nullptr the way a failed screen grab would.
bool gGrabFails;
// The sound rows passed to SfxPlayEffectAt, in the order the calls came.
std::vector<int32_t> gRowsPlayed;

}  // namespace

// The credits' way out of the game: no scene takes it.
void GameQuit() { std::abort(); }

extern "C" {
// The set-ups, the load and the free themselves, for the tests that call them.
void __real__Z18SceneSetupGameOverv();
// With the linker's --wrap, calls to a symbol reach its __wrap_ version, and __real_ names the
// function itself; these three let tests run the real SceneFree, SceneLoad and SceneSetupGameOver
// even though the scene runs only reach the wrappers.
void __real__Z9SceneFreev();
void __real__Z9SceneLoadPKPKc(const char* const*);
// Counts frames instead of drawing them; the run tests measure a scene's length by this count.
void __wrap__Z14SceneDrawFramei(int32_t) { ++gFrames; }
void __wrap__Z9SceneLoadPKPKc(const char* const*) { ++gLoads; }
void __wrap__Z9SceneFreev() { ++gFrees; }
// The scene runs get no ring or plough from this empty set-up; the extras tests call the real one
// directly.
void __wrap__Z18SceneSetupGameOverv() {}
void __wrap__Z19SceneSetupAfterRacev() {}
void __wrap__Z18SceneFramesToFloorP12MeshFrameSetPK10MeshHeader(MeshFrameSet*, const MeshHeader*) {}
void __wrap__Z16SceneScreenBeginv() {}
void __wrap__Z14SceneScreenEndv() {}
void __wrap__Z14RaceFrameClockv() {}
// Returns 2 at each poll number listed in gPressAtPoll and 0 otherwise, so a test decides exactly
// which polls see a press.
uint8_t __wrap__Z13MenuPollInputv() {
  ++gPolls;
  for (int p : gPressAtPoll)
    if (p == gPolls) return 2;
  return 0;
}
// Allocates w * h 16-bit pixels with MemAlloc, each set to 0x7FFF (the low 15 bits set, the top
// bit clear), or returns nullptr when gGrabFails is set.
uint16_t* __wrap__Z19LfbGrabScreenScaledii(int32_t w, int32_t h) {
  ++gGrabs;
  if (gGrabFails) return nullptr;
  // Two bytes a pixel: a 320 by 240 grab would ask for 153600 bytes.
  auto* out = static_cast<uint16_t*>(MemAlloc(static_cast<uint32_t>(w * h * 2)));
  for (int32_t i = 0; i < w * h; ++i) out[i] = 0x7FFF;
  return out;
}
// Counts decals, which is how the photo overlays show whether they drew.
void __wrap__Z16RdrDrawFaceDecalP4Face(Face*) { ++gDecals; }
void __wrap__Z16TrackObjStepRingv() { ++gRingSteps; }
void __wrap__Z15TrackObjDrawAllv() { ++gTrafficDraws; }
// Keeps only the row and drops the position.
void __wrap__Z15SfxPlayEffectAtifff(int32_t row, float, float, float) { gRowsPlayed.push_back(row); }
}

namespace {

// Fixture that builds the tables, the renderer, the mesh pools and the draw lists, and resets
// every global a scene reads or writes.
class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHalForTest(1000, 1);
    AppResetForTest();
    MathBuildTables();
    ASSERT_TRUE(RdrOpen(gDisplayModes[2], 1));
    MeshPoolAllocVertices(MESH_POOL_VERTICES);
    MeshPoolAllocFaces(MESH_POOL_FACES);
    DrawListAllocDynamic(DRAW_LIST_DYNAMIC);
    // Every dynamic draw slot starts free, so the plough's set-up can take one.
    for (int32_t i = 0; i < DRAW_LIST_DYNAMIC; ++i) DrawListRelease(&gDrawLists.dynamics[i]);
    gRace = RaceState{};
    gRace.timeStep = 1.0f;
    // SceneMoverStep divides by this rate: 100000 / (25 * 3600) gives about 1.111 a frame.
    gRace.frameRate = 25.0f;
    gRace.viewHeight = 480;
    gOptions = Options{};
    gPlayer1 = Vehicle{};
    gPlayer1Vehicle = &gPlayer1;
    gScene = SceneState{};
    gPlacementCount = 0;
    gObjectCounterCount = 0;
    gSceneShown = 0;
    gSceneSnapshotTaken = 0;
    gFrames = gPolls = gGrabs = gDecals = gRingSteps = gTrafficDraws = gLoads = gFrees = 0;
    gPressAtPoll.clear();
    gGrabFails = false;
    gRowsPlayed.clear();
    // No model loaded; TearDown clears the table again because tests put model_'s address in it,
    // and model_ goes with the fixture.
    for (MeshHeader*& m : gObjectModels) m = nullptr;
  }
  void TearDown() override {
    for (MeshHeader*& m : gObjectModels) m = nullptr;
    RdrClose();
  }
  // An empty header whose address the ring and plough tests put in gObjectModels; only its address
  // is compared.
  MeshHeader model_{};
};

// --- The car ---

TEST_F(Scenes, TheCarStateMachineStepsItsValuesAndAsksForItsSounds) {
  // One step of the car: its values before, whether it is on track 5, the time step, its values
  // after and the event bits SceneStepCar returns.
  struct Case {
    SceneCar before;
    bool track5;
    float ts;
    SceneCar after;
    uint32_t events;
  };
  // Traced from the rows: tilting moves the tilt by 5 a unit of time and the roll by 3 against it,
  // so 30 at step 1 goes to 35, passes 32 and turns the state to -1; collapsing adds 40 splay,
  // takes 2 from the ride height and moves the wheels a third each a unit, so step 3 gives 120, 3,
  // {5, 6}; sinking adds 8 tilt and 0.5 sink a unit, and a tilt clipped at 512 adds only part of
  // the sink.
  const Case cases[] = {
      // Waiting: nothing moves.
      {{0, 5, 3, 0, 0, 9, {4, 5}, {1, 2}}, false, 1, {0, 5, 3, 0, 0, 9, {4, 5}, {1, 2}}, 0},
      // Tilting: past 32 it tilts back; the roll goes the other way.
      {{1, 30, 0, 0, 0, 9, {4, 5}, {1, 2}}, false, 1, {-1, 35, -3, 0, 0, 9, {4, 5}, {1, 2}}, 0},
      {{1, 20, 0, 0, 0, 9, {4, 5}, {1, 2}}, false, 2, {1, 30, -6, 0, 0, 9, {4, 5}, {1, 2}}, 0},
      {{-1, -30, 0, 0, 0, 9, {4, 5}, {1, 2}}, false, 1, {2, -35, 3, 0, 0, 9, {4, 5}, {1, 2}}, 0},
      {{2, -3, 0, 0, 0, 9, {4, 5}, {1, 2}}, false, 1, {3, 0, -3, 0, 0, 9, {4, 5}, {1, 2}}, 0},
      // Collapsing: splay and wheels, ride height dropping to 2 with dust and "ton1".
      {{3, 0, 0, 0, 0, 9, {4, 5}, {1, 2}}, false, 3, {3, 0, 0, 120, 0, 3, {5, 6}, {0, 1}}, 0},
      {{3, 0, 0, 240, 0, 3, {4, 5}, {1, 2}}, false, 1, {3, 0, 0, 256, 0, 2, {4, 5}, {1, 2}},
       SCENE_EVENT_DUST | SCENE_EVENT_TON1},
      {{3, 0, 0, 256, 0, 2, {4, 5}, {1, 2}}, false, 1, {3, 0, 0, 256, 0, 2, {4, 5}, {1, 2}}, 0},
      // On track 5 the full splay starts the sinking with "tole3".
      {{3, 0, 0, 256, 0, 2, {4, 5}, {1, 2}}, true, 1, {4, 0, 0, 256, 0, 2, {4, 5}, {1, 2}}, SCENE_EVENT_TOLE3},
      {{4, 100, 0, 256, 1, 2, {4, 5}, {1, 2}}, true, 2, {4, 116, 0, 256, 2, 2, {4, 5}, {1, 2}}, 0},
      {{4, 508, 0, 256, 1, 2, {4, 5}, {1, 2}}, true, 1, {4, 512, 0, 256, 1.5f, 2, {4, 5}, {1, 2}}, SCENE_EVENT_TOLE3},
      {{4, 512, 0, 256, 1.5f, 2, {4, 5}, {1, 2}}, true, 1, {4, 512, 0, 256, 1.5f, 2, {4, 5}, {1, 2}}, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    SceneCar car = cases[i].before;
    // SceneStepCar changes the car in place and returns the events of that one step as bits.
    EXPECT_EQ(SceneStepCar(&car, cases[i].track5, cases[i].ts), cases[i].events);
    const SceneCar& want = cases[i].after;
    EXPECT_EQ(car.state, want.state);
    EXPECT_FLOAT_EQ(car.tilt, want.tilt);
    EXPECT_FLOAT_EQ(car.roll, want.roll);
    EXPECT_FLOAT_EQ(car.splay, want.splay);
    EXPECT_FLOAT_EQ(car.sink, want.sink);
    EXPECT_FLOAT_EQ(car.rideHeight, want.rideHeight);
    for (int k = 0; k < 2; ++k) {
      EXPECT_FLOAT_EQ(car.wheelX[k], want.wheelX[k]);
      EXPECT_FLOAT_EQ(car.wheelY[k], want.wheelY[k]);
    }
  }
}

// --- The character ---

struct Shown {
  // The pose's two frames: a is shown, blending toward b.
  uint32_t a, b;
  uint32_t events;
};

// Steps the character frames times at a time step of 1, collecting each pose; carState goes in by
// pointer because the character can move the car's state on.
std::vector<Shown> Animate(int32_t mode, int frames, int32_t* carState, SceneCharacter* c) {
  std::vector<Shown> out;
  for (int i = 0; i < frames; ++i) {
    const SceneCharacterPose p = SceneStepCharacter(c, mode, carState, 1.0f);
    out.push_back({p.a, p.b, p.events});
  }
  return out;
}

TEST_F(Scenes, TheAfterRaceCharacterCyclesNineTimesThenEndsSwayingBetweenSevenAndEight) {
  SceneCharacter c{};
  int32_t state = 0;
  // 45 * 5 = 225 steps for nine cycles of five frames held 5, then 6 * 5 = 30 for frames 0 to 5, 3
  // * 14 = 42 for frames 6 to 8, and 40 steps of the sway: 337 in all.
  const std::vector<Shown> shown = Animate(1, 45 * 5 + 6 * 5 + 3 * 14 + 40, &state, &c);
  int checks = 0, shocks = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    checks += (shown[i].events & SCENE_SOUND_CHECK) != 0;
    shocks += (shown[i].events & SCENE_SOUND_SHOCK) != 0;
  }
  // One check sound for each of the nine wraps, and one shock, at frame 6 of the final run.
  EXPECT_EQ(checks, 9);
  EXPECT_EQ(shocks, 1);
  // The cycle: each frame held 5, frame 4 blending toward 0.
  EXPECT_EQ(shown[3].a, 0u);
  // The first step already uses up one frame of the hold, so frame 0 shows for 4 steps, and every
  // later wrap comes 25 steps after the one before: 24, 49, up to 224.
  EXPECT_EQ(shown[4].a, 1u);
  EXPECT_EQ(shown[23].a, 4u);
  EXPECT_EQ(shown[23].b, 0u);
  EXPECT_EQ(shown[24].a, 0u);
  EXPECT_NE(shown[24].events & SCENE_SOUND_CHECK, 0u);
  // The ninth wrap at step 224 starts the final run at 0: frames up to 5
  // held 5, then 6, 7, 8 held 14, then 7 and 8 in turn.
  const size_t run = 224;
  EXPECT_EQ(shown[run].a, 0u);
  // From step 224 each of frames 0 to 5 holds for 5 steps, so frame 4 ends at 224 + 24 and blends
  // toward 5, and frame 6 begins at 224 + 30.
  EXPECT_EQ(shown[run + 24].a, 4u);
  EXPECT_EQ(shown[run + 24].b, 5u);
  EXPECT_EQ(shown[run + 30].a, 6u);
  EXPECT_NE(shown[run + 30].events & SCENE_SOUND_SHOCK, 0u);
  EXPECT_EQ(shown[run + 43].a, 6u);
  EXPECT_EQ(shown[run + 44].a, 7u);
  // Frame 8 blends back toward 7, and frame 7 then toward 8: the sway goes both ways.
  EXPECT_EQ(shown[run + 58].a, 8u);
  EXPECT_EQ(shown[run + 58].b, 7u);
  EXPECT_EQ(shown[run + 72].a, 7u);
  EXPECT_EQ(shown[run + 72].b, 8u);
  EXPECT_EQ(shown[run + 86].a, 8u);
  // The after-race character never moves the car's state on.
  EXPECT_EQ(state, 0);
}

TEST_F(Scenes, TheGameOverCharacterWaitsKicksAtFrameSevenAndStampsOnceTheCarHasCollapsed) {
  SceneCharacter c{};
  // The character stays at frame 0 for 20 steps before the kick begins.
  c.startWait = 20.0f;
  int32_t state = 0;
  std::vector<Shown> shown = Animate(0, 20, &state, &c);
  for (const Shown& s : shown) EXPECT_EQ(s.a, 0u);
  // Holds 4, 4, 4, 2, 2, 2, 2 bring frame 7 at the 20th step after the wait.
  shown = Animate(0, 30, &state, &c);
  // The first hold again shows one step short, 3 + 4 + 4 + 2 + 2 + 2 + 2 = 19, so frame 7 shows at
  // index 19, the twentieth step.
  const uint32_t want[] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7};
  for (size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(shown[i].a, want[i]) << i;
  EXPECT_EQ(shown[19].events, static_cast<uint32_t>(SCENE_SOUND_KICK));
  // The kick starts the car tilting through carState.
  EXPECT_EQ(state, SCENE_CAR_TILT);
  EXPECT_EQ(shown[29].a, 9u);  // frame 9 is held
  EXPECT_EQ(shown[29].b, 9u);
  // A car already collapsed: 9, 10, 9, 11, each held 7, blending cyclically.
  state = SCENE_CAR_COLLAPSE;
  // 29 steps cover index 0, 7, 14, 21 and 28: 9, 10, 9, 11 and back to 9.
  shown = Animate(0, 29, &state, &c);
  const uint32_t loop[] = {9, 10, 9, 11, 9};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(shown[static_cast<size_t>(k * 7)].a, loop[k]) << k;
  EXPECT_EQ(shown[21].b, 9u);
}

// --- The shade and the photo ---

TEST_F(Scenes, TheFlashFadesOutToWhiteAlphaZeroThenTheBlackFadesIn) {
  // A time in milliseconds and the grey and alpha SceneShadeAt should give for it.
  struct Case {
    uint32_t t;
    int32_t grey, alpha;
  };
  // The white fades from 13000 to 14000: 255 * 999 / 1000 = 254.7 truncates to 254 at 13001; the
  // black fades in from 14000 to 16000: 255 * 1000 / 2000 = 127.5 gives 127 at 15000, and after
  // 16000 it stays at 255.
  const Case cases[] = {{13001, 255, 254}, {13999, 255, 0}, {14000, 0, 0}, {14001, 0, 0}, {15000, 0, 127},
                        {16000, 0, 255}, {16500, 0, 255}};
  for (const Case& c : cases) {
    // Starting at -1 shows when SceneShadeAt leaves a value unwritten.
    int32_t grey = -1, alpha = -1;
    SceneShadeAt(c.t, &grey, &alpha);
    EXPECT_EQ(grey, c.grey) << c.t;
    EXPECT_EQ(alpha, c.alpha) << c.t;
  }
}

TEST_F(Scenes, APixelBecomesItsGreyTintedSepiaWithTheAlphaBit) {
  // Packs three 5-bit channels with red at bit 10, green at bit 5 and blue at bit 0.
  auto pixel = [](int r, int g, int b) { return static_cast<uint16_t>(r << 10 | g << 5 | b); };
  // A grey of 0 plus the tint (5, 3, 0) gives (5, 3, 0).
  EXPECT_EQ(SceneSepia(pixel(0, 0, 0)), pixel(5, 3, 0) | 0x8000);
  // A grey of 31 plus the tint clamps each channel at 31.
  EXPECT_EQ(SceneSepia(pixel(31, 31, 31)), pixel(31, 31, 31) | 0x8000);
  EXPECT_EQ(SceneSepia(pixel(30, 0, 1)), pixel(15, 13, 10) | 0x8000);  // (30 + 0 + 1) / 3 = 10
  // Grey 27 gives 32, 30, 27, red clamped to 31; an alpha bit already set stays a single bit.
  EXPECT_EQ(SceneSepia(pixel(27, 27, 27) | 0x8000), pixel(31, 30, 27) | 0x8000);
}

TEST_F(Scenes, AFailedGrabTakesNoPhotoAndTheOverlaysDrawNothing) {
  gGrabFails = true;
  // The grab returns nullptr, so no photo is kept and both overlays have nothing to draw.
  EXPECT_EQ(SceneGrabSnapshot(), 0);
  EXPECT_EQ(gSceneSnapshotTaken, 0);
  SceneDrawQuadOverlay();
  SceneDrawWinnerOverlay();
  EXPECT_EQ(gDecals, 0);
  gGrabFails = false;
  EXPECT_EQ(SceneGrabSnapshot(), 1);
  EXPECT_EQ(gSceneSnapshotTaken, 1);
  SceneDrawQuadOverlay();
  SceneDrawWinnerOverlay();
  // Once the grab works, each overlay draws one decal.
  EXPECT_EQ(gDecals, 2);
}

// --- The camera ---

TEST_F(Scenes, TheCameraDriftsOutToItsCapsAndNeverSinksBelowItsMargin) {
  // A camera mode and the car's sink, the distance and margin before the step, and what
  // SceneCameraFollow should leave.
  struct Case {
    int32_t mode;
    float sink, distance, margin;
    float wantDistance, wantMargin;
  };
  // Each step adds 0.1 to the distance and takes 0.1 from the margin; mode 0 caps the distance at
  // 32, mode 1 at 50, and a distance past the cap is pulled back to it; mode 1 keeps the margin at
  // 10; with a sink of 3 the cap is 60 and the step adds another third.
  const Case cases[] = {{0, 0, 31.95f, 20, 32, 19.9f}, {0, 0, 20, 20, 20.1f, 19.9f}, {1, 0, 49.95f, 10.05f, 50, 10},
                        {1, 0, 60, 10, 50, 10},         {0, 3, 50, 12, 50.1f + 1.0f / 3.0f, 11.9f},
                        {0, 3, 59.9f, 12, 60, 11.9f}};
  for (const Case& c : cases) {
    gScene.car.sink = c.sink;
    gScene.distance = c.distance;
    gScene.heightMargin = c.margin;
    gScene.side = 256.0f;
    SceneCameraFollow(c.mode);
    EXPECT_NEAR(gScene.distance, c.wantDistance, 1e-4) << c.mode << " " << c.distance;
    EXPECT_NEAR(gScene.heightMargin, c.wantMargin, 1e-4);
    // The side loses 3 each step, 256 to 253.
    EXPECT_FLOAT_EQ(gScene.side, 253.0f);
  }
}

// --- The extras ---

TEST_F(Scenes, TheRingIsTheSameEveryTimeAtItsDistancesAndStopsAt900Placements) {
  gRace.trackIndex = 0;
  gObjectModels[12] = &model_;
  gPlayer1.pose = Camera{100.0f, 0.0f, 200.0f, 0.0f, 0.0f, 0.0f};
  // The real set-up on track 0 puts eight objects of type 12 around the player at 100, 200.
  __real__Z18SceneSetupGameOverv();
  ASSERT_EQ(gPlacementCount, 8);
  // The set-up drew its radii from index 0, so replaying from there gives the same r for each
  // object: 40 plus the low 5 bits, from 40 to 71.
  RandSetIndex(0);
  for (int32_t k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const float r = static_cast<float>(40 + (RandNextAbs() & 31));
    // The placements are packed: their fields are read into values of their own.
    const int type = gPlacements[k].type, yaw = gPlacements[k].yaw;
    const float x = gPlacements[k].x, z = gPlacements[k].z;
    EXPECT_EQ(type, 12);
    // Object k is at angle 128 * k; the offset r(cos + sin, sin - cos) has length r times the
    // square root of 2, which the hypot check below confirms.
    EXPECT_FLOAT_EQ(x, 100.0f + r * (MathCos(128 * k) + MathSin(128 * k)));
    EXPECT_FLOAT_EQ(z, 200.0f + r * (MathSin(128 * k) - MathCos(128 * k)));
    EXPECT_NEAR(std::hypot(x - 100.0f, z - 200.0f), r * std::sqrt(2.0f), 0.01f);
    // The desert's animals face the car: the direction itself.
    EXPECT_EQ(yaw, MathAngleTo(x, z, 100.0f, 200.0f));
  }
  const float firstX = gPlacements[0].x, firstZ = gPlacements[0].z;
  // The test has just drawn eight numbers, yet the second ring lands where the first did: the
  // set-up sets its random index itself.
  __real__Z18SceneSetupGameOverv();
  ASSERT_EQ(gPlacementCount, 16);
  const float againX = gPlacements[8].x, againZ = gPlacements[8].z;
  EXPECT_EQ(againX, firstX);
  EXPECT_EQ(againZ, firstZ);

  // Room for three more: the ring stops at PLACEMENT_MAX instead of writing past it.
  gPlacementCount = PLACEMENT_MAX - 3;
  __real__Z18SceneSetupGameOverv();
  EXPECT_EQ(gPlacementCount, PLACEMENT_MAX);
  // Without the model, nothing.
  gPlacementCount = 0;
  gObjectModels[12] = nullptr;
  __real__Z18SceneSetupGameOverv();
  EXPECT_EQ(gPlacementCount, 0);
}

// The plough's row belongs to another track's objects: the scene loads its
// model itself, and goes on without it when its file is missing.
TEST_F(Scenes, ThePloughComesOnTrack1WithTheModelTheSceneLoads) {
  // An empty directory as the working directory, so on the first set-up the plough's model file is
  // not there.
  TempDir dir;
  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  gRace.trackIndex = 1;
  gPlayer1.pose = Camera{100.0f, 0.0f, 200.0f, 0.0f, 0.0f, 0.0f};
  __real__Z18SceneSetupGameOverv();
  // No model file: the set-up goes on without a plough.
  EXPECT_EQ(gScene.moverCount, 0);
  AssetFreeTrackObjects();  // the next track asks again
  std::string error;
  ASSERT_TRUE(datakit::WriteLooseFiles(datakit::ObjectModelFiles(), dir.path().string(), &error)) << error;
  __real__Z18SceneSetupGameOverv();
  // Back to the first directory before any ASSERT can end the test, since TearDown does not change
  // it back.
  ASSERT_EQ(::chdir(here), 0);
  ASSERT_EQ(gScene.moverCount, 1);
  ASSERT_NE(gObjectModels[261], nullptr);
  EXPECT_EQ(gScene.movers[0]->owner, gObjectModels[261]);
  // The loaded model is freed and replaced by model_, so the next set-up finds a model without
  // loading one.
  MeshFree(gObjectModels[261]);
  gObjectModels[261] = &model_;
  gScene.moverCount = 0;
  // The first plough took a dynamic slot; freeing them all lets the next set-up take one again.
  for (int32_t i = 0; i < DRAW_LIST_DYNAMIC; ++i) DrawListRelease(&gDrawLists.dynamics[i]);
  __real__Z18SceneSetupGameOverv();
  ASSERT_EQ(gScene.moverCount, 1);
  const DrawSlot* s = gScene.movers[0];
  EXPECT_FLOAT_EQ(s->x, 90.0f);
  EXPECT_FLOAT_EQ(s->z, 10.0f);
  // No slot free: no plough either.
  gScene.moverCount = 0;
  // Every slot taken: the set-up finds none and places no plough.
  for (int32_t i = 0; i < DRAW_LIST_DYNAMIC; ++i) gDrawLists.dynamics[i].inUse = 1;
  __real__Z18SceneSetupGameOverv();
  EXPECT_EQ(gScene.moverCount, 0);
}

TEST_F(Scenes, TheMoversStandStillWhenTheClockMeasuredNoRate) {
  // 100000 / (25 * 3600), about 1.111 a frame at 25 frames a second.
  EXPECT_NEAR(SceneMoverStep(), 100000.0f / (25.0f * 3600.0f), 1e-6);
  gRace.frameRate = 0.0f;
  // A measured rate of 0 gives a step of 0, not a division by zero.
  EXPECT_EQ(SceneMoverStep(), 0.0f);
}

TEST_F(Scenes, SceneFreePutsBackTheCarModelAndTheStateBytesAndEndsTheScene) {
  // The player's type picks which car model SceneFree puts back: gCarModels[1].
  gPlayer1.type = 1;
  CarModel& m = gCarModels[1];
  // gCarModels outlives the test, so its entry is copied here and put back at the end.
  const CarModel before = m;
  gScene.savedRideHeight = 7.0f;
  gScene.savedWheelX[0] = 4.0f;
  gScene.savedWheelY[0] = 1.0f;
  gScene.savedWheelX[1] = 5.0f;
  gScene.savedWheelY[1] = 2.0f;
  gScene.savedStateByte = 3;
  // Values the scene left in the model; SceneFree has to replace them with the saved ones.
  m.bodyPointHeight = -6.0f;
  m.point4 = CarPoint{9, -2, 1};
  m.point5 = CarPoint{9, -2, 1};
  gSceneShown = 1;
  __real__Z9SceneFreev();
  EXPECT_EQ(m.bodyPointHeight, 7.0f);
  EXPECT_EQ(m.point4.x, 4.0f);
  EXPECT_EQ(m.point4.y, 1.0f);
  EXPECT_EQ(m.point5.x, 5.0f);
  EXPECT_EQ(m.point5.y, 2.0f);
  EXPECT_EQ(m.point4.z, 1.0f);  // not the scene's to change
  EXPECT_EQ(gPlayer1.wheelSpin, 3);
  // The one saved state byte goes back into two fields, the wheel spin and the bump frames.
  EXPECT_EQ(gPlayer1.ffBumpFrames, 3);
  EXPECT_EQ(gSceneShown, 0);
  m = before;
}

// A character that did not load, or a frame of it, ends the game on the
// error screen naming its file.
TEST_F(Scenes, AMissingCharacterFileEndsTheGameNamingIt) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(datakit::WriteLooseFiles(datakit::SceneCharacterFiles(), dir.path().string(), &error)) << error;
  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  // Static, because the hook lambda captures nothing and can only reach a variable with static
  // storage.
  static std::string fatal;
  GameSetFatalErrorHook([](const char* message) { fatal = message; });
  // In the EXPECT_DEATH child, the quit hook prints the fatal message to stderr and exits, so the
  // death regex can match the file's name.
  GameSetQuitHook([] {
    std::fprintf(stderr, "GameQuit after: %s\n", fatal.c_str());
    std::_Exit(1);
  });
  for (const char* file : {"perso/pp01.3ds", "perso/pp07.3ds", "perso/pw09.3ds"}) {
    SCOPED_TRACE(file);
    const std::string moved = std::string(file) + ".away";
    // One file is moved away at a time and put back afterwards, so each load misses only that one.
    ASSERT_EQ(::rename(file, moved.c_str()), 0);
    std::string shown = file;
    // In the death regex '.' matches any character, the backslash the game prints included.
    shown[5] = '.';  // the game names it with a backslash
    // Index 7 is 'p' in the pp files and 'w' in pw09: the pp files belong to the game-over list,
    // the pw file to the after-race one.
    const char* const* list = file[7] == 'p' ? SceneGameOverFiles : SceneAfterRaceFiles;
    EXPECT_DEATH(__real__Z9SceneLoadPKPKc(list), "GameQuit after: " + shown);
    ASSERT_EQ(::rename(moved.c_str(), file), 0);
  }
  GameSetFatalErrorHook(nullptr);
  GameSetQuitHook(nullptr);
  ASSERT_EQ(::chdir(here), 0);
}

TEST_F(Scenes, TheHighwaysDecorStepRunsThePoliceRingWhileASceneIsShown) {
  // Track 4; with no scene shown the decor step draws the traffic and runs no ring.
  gRace.trackIndex = 4;
  DecorFrameStep();
  EXPECT_EQ(gTrafficDraws, 1);
  EXPECT_EQ(gRingSteps, 0);
  gSceneShown = 1;
  // With a scene shown, the ring step runs in place of the traffic draw.
  DecorFrameStep();
  EXPECT_EQ(gTrafficDraws, 1);
  EXPECT_EQ(gRingSteps, 1);
}

// --- The runs ---

TEST_F(Scenes, TheFirstPressJumpsTheGameOverSceneToThePhotoAndASecondDoesNothing) {
  // Presses at polls 100 and 200: the first jumps the scene on, the second comes after the jump.
  gPressAtPoll = {100, 200};
  SceneRunGameOver();
  // One load, one free and one photo for the whole run.
  EXPECT_EQ(gLoads, 1);
  EXPECT_EQ(gFrees, 1);
  EXPECT_EQ(gGrabs, 1);
  // 100 frames, then 13000 ms to 16000 ms at a millisecond a frame on this
  // clock; the second press, at frame 200, moved nothing back.
  EXPECT_GT(gFrames, 3000);
  EXPECT_LT(gFrames, 3150);
  EXPECT_EQ(gSceneSnapshotTaken, 1);
}

TEST_F(Scenes, TheAfterRaceSceneIgnoresInputForItsWholeLength) {
  gPressAtPoll = {1, 2, 3};
  SceneRunAfterRace();
  // The after-race run never polls, so the listed presses are never seen.
  EXPECT_EQ(gPolls, 0);
  // More than 15000 frames: the full length of the scene at about a millisecond a frame.
  EXPECT_GT(gFrames, 15000);
  EXPECT_EQ(gGrabs, 1);
}

TEST_F(Scenes, WithoutPressesTheGameOverSceneRunsSixteenSeconds) {
  SceneRunGameOver();
  // With no press the game-over run goes on to the end, past 15000 frames.
  EXPECT_GT(gFrames, 15000);
  EXPECT_EQ(gGrabs, 1);
}

}  // namespace
