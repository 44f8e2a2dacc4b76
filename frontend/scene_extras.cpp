// What gathers round the car in a scene: rings of the track's animals or
// objects, the highway's police cars, and on three tracks a mover that
// comes for the car (the snow plough, the falling rocks, the elephant).
//
// A mover is a dynamic slot whose callback steps it in the first view and
// draws it; its box floats hold its own values.
#include <cmath>
#include <cstdint>

#include "backend_common/draw.h"
#include "backend_common/texture.h"
#include "engine3d/angle.h"
#include "engine3d/mathutil.h"
#include "engine3d/random.h"
#include "engine3d/terrain.h"
#include "frontend/frontend.h"
#include "frontend/scenes.h"
#include "presentation/decor_actors.h"
#include "presentation/decor_objects.h"
#include "presentation/presentation.h"
#include "presentation/sfx.h"
#include "race/assets.h"
#include "race/object_types.h"
#include "race/race.h"
#include "race/track_files.h"
#include "race/tracks.h"
#include "race/traffic.h"
#include "race/vehicle_steps.h"

namespace {

// Row numbers into the sound-effect table, as passed to the Sfx calls below.
constexpr int32_t SFX_TOLE1 = 0, SFX_TOLE5 = 9, SFX_SNOW = 20, SFX_ROC = 43, SFX_ROCSOL = 44, SFX_POLICE = 49;
// Object-type rows, as given to AssetObjectModel and gObjectModels. The sunset ring draws from the
// four rows starting at ROW_SUNSET_FIRST, and ROW_SUNSET_SKIPPED is swapped for
// ROW_SUNSET_STANDIN.
constexpr int32_t ROW_COW = 12, ROW_PIG = 99, ROW_SUNSET_FIRST = 119, ROW_SUNSET_SKIPPED = 122,
                  ROW_SUNSET_STANDIN = 120, ROW_ROCK_A = 143, ROW_ROCK_B = 145, ROW_PENGUIN = 243,
                  ROW_PLOUGH = 261, ROW_ELEPHANT = 253;
// RING_OBJECTS is the size of each game-over ring and AFTER_RACE_RING the size of the after-race
// ring. RING_NEAREST is the base radius, to which SceneRing adds 0..31.
constexpr int32_t RING_OBJECTS = 8, AFTER_RACE_RING = 32, RING_NEAREST = 40;
constexpr int32_t ROCKS = 4;
// SetupRocks multiplies the rock models' vertices by this in place, so every rock drawn from those
// models is a third of the loaded size.
constexpr float ROCK_SCALE = 1.0f / 3.0f;
constexpr float PLOUGH_START_X = -10.0f, PLOUGH_START_Z = -190.0f, PLOUGH_REACH = 40.0f;
constexpr float PLOUGH_WHEEL_DROP = 0.05f, PLOUGH_LOWEST_WHEEL = -2.0f, PLOUGH_SCROLL = 20.0f;
// A rock starts ROCK_HEIGHT plus 0..31 above the car. It drops ROCK_FALL and turns ROCK_TURN per
// time step, and only once the car's splay has passed ROCK_WAKE_SPLAY.
constexpr float ROCK_HEIGHT = 200.0f, ROCK_FALL = 10.0f, ROCK_TURN = 50.0f, ROCK_WAKE_SPLAY = 200.0f;
// Crush lowers the ride by CRUSH_DROP per time step and stops at CRUSHED_RIDE. The elephant's
// attack ends on reaching that height.
constexpr float CRUSHED_RIDE = -6.0f, CRUSH_DROP = 3.0f;
constexpr uint8_t MOST_DAMAGE = 8;
constexpr float ELEPHANT_START_X = 200.0f, ELEPHANT_START_Z = 15.0f, ELEPHANT_HEADING = -256.0f;
constexpr float ELEPHANT_REACH = 30.0f, ELEPHANT_PHASE = 2.0f;
constexpr const char* PLOUGH_TEXTURE = "ch01.3df";

// Every mover here acts on player 1's vehicle.
Vehicle* Car() { return gPlayer1Vehicle; }
// Returns null for a type outside the model table, so every caller must allow for no model.
CarModel* CarModelNow() {
  const Vehicle* v = Car();
  return v->type >= 0 && v->type < CAR_MODEL_ROWS ? &gCarModels[v->type] : nullptr;
}

// The mover's own box floats.
float& Heading(DrawSlot* s) { return s->boxMaxY; }
// Spin is the rock's tumble angle. Landed and Falling hold 0 or 1 as flags.
float& Spin(DrawSlot* s) { return s->boxMinX; }
float& Landed(DrawSlot* s) { return s->boxMinY; }
float& Falling(DrawSlot* s) { return s->boxMaxZ; }
// The elephant's frame, as its decor step keeps it.
float& ElephantFrame(DrawSlot* s) { return s->boxMaxX; }

// A mover whose model the track did not load, or for which no slot is free,
// is left out: nullptr.
DrawSlot* ClaimMover(MeshHeader* model, uintptr_t user, DrawCallback step, float x, float y, float z) {
  // The capacity comes from the movers array's own size. When the draw list gives no slot,
  // moverCount is not advanced, so the movers list holds only claimed slots.
  if (!model || gScene.moverCount >= static_cast<int32_t>(sizeof gScene.movers / sizeof gScene.movers[0]))
    return nullptr;
  DrawSlot* s = DrawListClaimDynamic(model, user, step, x, y, z);
  if (s) gScene.movers[gScene.moverCount++] = s;
  return s;
}

// Moves the slot SceneMoverStep units along its integer heading, then snaps y to the terrain so
// the mover follows the ground.
void Advance(DrawSlot* s) {
  const float step = SceneMoverStep();
  const int32_t heading = TruncI32(Heading(s));
  s->x += MathSin(heading) * step;
  s->z += MathCos(heading) * step;
  s->y = TerrainHeightAt(s->x, s->z);
}

// Only the yaw comes from the heading: pitch and roll are zeroed and the angle is masked to
// ANGLE_MASK.
void DrawYawLit(DrawSlot* s, MeshHeader* mesh) {
  mesh->angle[0] = mesh->angle[2] = 0;
  mesh->angle[1] = static_cast<uint16_t>(TruncI32(Heading(s)) & ANGLE_MASK);
  RdrDrawObjectYawLit(s, mesh);
}

// The car gives way: lower, more dented, with "tole5" at each new dent.
void Crush(Vehicle* car, CarModel* m) {
  // With no car model, the body is not lowered, but the damage still goes up.
  if (m) {
    m->bodyPointHeight -= CRUSH_DROP * gRace.timeStep;
    if (m->bodyPointHeight < CRUSHED_RIDE) m->bodyPointHeight = CRUSHED_RIDE;
  }
  // The dent sound plays only when damageStage actually rises. Starting from 0, that is at most
  // MOST_DAMAGE times.
  if (car->damageStage < MOST_DAMAGE) {
    SfxPlayEffectAt(SFX_TOLE5, car->pose.x, car->pose.y, car->pose.z);
    ++car->damageStage;
  }
}

// Its tracks' texels roll on.
void ScrollTracks(MeshHeader* mesh) {
  // Only faces that use the plough texture scroll. The low 24 bits of the face type must match the
  // handle, and faces whose top byte is zero are skipped. When the texture has no positive tRange,
  // 256 is used.
  const TextureTableEntry* entry = TexFind(PLOUGH_TEXTURE);
  if (!entry) return;
  const uint32_t handle = entry->handle & 0xFFFFFF;
  const int32_t t = entry->tRange > 0 ? entry->tRange : 256;
  const float shift = PLOUGH_SCROLL * gRace.timeStep;
  for (uint32_t f = 0; f < mesh->faceCount; ++f) {
    Face& face = mesh->faces[f];
    if ((face.type & 0xFFFFFF) != handle || (face.type >> 24) == 0) continue;
    // The whole face wraps only once its lowest t coordinate has reached the range. With t = 256
    // and corners at 250 and 262, it waits until the 250 corner reaches 256; then all four corners
    // drop by 256 together, keeping the mapping continuous.
    float lowest = face.st[1];
    for (int k = 0; k < 4; ++k) {
      face.st[2 * k + 1] += shift;
      if (face.st[2 * k + 1] < lowest) lowest = face.st[2 * k + 1];
    }
    // Kept near the texture so the coordinates never lose their precision.
    if (lowest >= static_cast<float>(t))
      for (int k = 0; k < 4; ++k) face.st[2 * k + 1] -= static_cast<float>(t);
  }
}

// Moving the plough and acting on the car happen only while the view advances and the scene is
// shown. Drawing still happens whenever a mesh exists and the slot is in depth range.
void StepPlough(DrawSlot* s, void* model) {
  MeshHeader* mesh = static_cast<MeshHeader*>(model);
  Vehicle* car = Car();
  if (RaceViewAdvances() && gSceneShown) {
    Advance(s);
    SfxLoopEffectAt(SFX_SNOW, s->x, s->y, s->z);
    SfxLoopEffectAt(SFX_TOLE1, s->x, s->y, s->z);
    // The car's 3D engine sound is moved to the plough's position, so it comes from the plough.
    if (car->engineSound3d) SfxMoveSlot(car->engineSound3d, s->x, s->y, s->z);
    // The heading is 0, so Advance moves the plough along +z from 190 behind the car. Once the
    // plough is within PLOUGH_REACH, the car sinks every frame, and ploughTouched makes the
    // first-contact dent sound play once.
    if (s->z > car->pose.z - PLOUGH_REACH) {
      gScene.car.sink += SceneMoverStep();
      if (!gScene.ploughTouched) {
        gScene.ploughTouched = 1;
        SfxPlayEffectAt(SFX_TOLE5, car->pose.x, car->pose.y, car->pose.z);
      }
      CarModel* m = CarModelNow();
      // The two wheel points are lowered only while the plough is within PLOUGH_REACH on either
      // side of the car, and never below PLOUGH_LOWEST_WHEEL.
      if (m && s->z < car->pose.z + PLOUGH_REACH) {
        const float drop = PLOUGH_WHEEL_DROP * gRace.timeStep;
        for (CarPoint* p : {&m->point4, &m->point5}) {
          p->y -= drop;
          if (p->y < PLOUGH_LOWEST_WHEEL) p->y = PLOUGH_LOWEST_WHEEL;
        }
      }
    }
  }
  if (!mesh || !RdrObjectInDepthRange(s)) return;
  // Scrolling only while the view advances keeps the tracks still on frames that do not step.
  if (RaceViewAdvances()) ScrollTracks(mesh);
  DrawYawLit(s, mesh);
}

void StepRock(DrawSlot* s, void* model) {
  MeshHeader* mesh = static_cast<MeshHeader*>(model);
  Vehicle* car = Car();
  // A rock waits until the car's splay passes ROCK_WAKE_SPLAY and stops stepping once Landed is
  // set. Its user value is the rock's index, used as the sound copy so the four rocks' sounds stay
  // separate.
  if (RaceViewAdvances() && gSceneShown && Landed(s) == 0.0f && gScene.car.splay > ROCK_WAKE_SPLAY) {
    const int32_t copy = static_cast<int32_t>(s->user);
    // The falling sound starts once, on the first falling frame.
    if (Falling(s) == 0.0f) {
      Falling(s) = 1.0f;
      SfxPlayEffectCopyAt(SFX_ROC, s->x, s->y, s->z, copy);
    }
    const float ts = gRace.timeStep;
    s->y -= ROCK_FALL * ts;
    Spin(s) += ROCK_TURN * ts;
    SfxMoveEffectCopy(SFX_ROC, s->x, s->y, s->z, copy);
    const float ground = TerrainHeightAt(s->x, s->z);
    // On touching the terrain, the rock is clamped to it and marked landed. The impact sound, dust
    // and one Crush step happen once per rock, so four rocks give up to four crush steps.
    if (s->y <= ground) {
      s->y = ground;
      Landed(s) = 1.0f;
      SfxPlayEffectCopyAt(SFX_ROCSOL, s->x, s->y, s->z, copy);
      WheelSpawnDust(car);
      Crush(car, CarModelNow());
    }
  }
  if (!mesh) return;
  const uint16_t spin = static_cast<uint16_t>(TruncI32(Spin(s)) & ANGLE_MASK);
  // The tumble angle goes into both pitch and yaw, with roll zero.
  mesh->angle[0] = spin;
  mesh->angle[1] = spin;
  mesh->angle[2] = 0;
  RdrDrawObjectLit(s, mesh);
}

void StepElephant(DrawSlot* s, void* model) {
  MeshHeader* mesh = static_cast<MeshHeader*>(model);
  Vehicle* car = Car();
  if (RaceViewAdvances() && gSceneShown) {
    Advance(s);
    // The elephant must be within ELEPHANT_REACH of the car on x alone, with its animation frame
    // past ELEPHANT_PHASE. elephantDone ends the attack for good.
    if (!gScene.elephantDone && std::fabs(s->x - car->pose.x) < ELEPHANT_REACH && ElephantFrame(s) > ELEPHANT_PHASE) {
      WheelSpawnDust(car);
      // Crushing happens only on ticks that are multiples of 4. The sway is 10 plus RandNextAbs()
      // % 16, so 10..25.
      if (gRace.tickPassed && (gRace.ticks & 3) == 0) {
        CarModel* m = CarModelNow();
        Crush(car, m);
        VehicleSetBodySway(car, static_cast<float>(10 + RandNextAbs() % 16));
        // The attack stops when the ride reaches CRUSHED_RIDE, or at once if there is no model,
        // and the car's sway is zeroed so it rests.
        if (!m || m->bodyPointHeight <= CRUSHED_RIDE) {
          gScene.elephantDone = 1;
          car->swayAmount = 0.0f;
          car->swayPhase = 0.0f;
        }
      }
    }
  }
  if (!mesh || !RdrObjectInDepthRange(s)) return;
  // DecorStepElephant advances the frame held in boxMaxX, which the reach test reads on the next
  // step.
  DecorStepElephant(s, mesh);
  DrawYawLit(s, mesh);
}

// A mover of the object type's row standing on the ground at (dx, dz) from the car.
DrawSlot* ClaimGroundMover(int32_t row, DrawCallback step, float dx, float dz) {
  const Vehicle* car = Car();
  const float x = car->pose.x + dx, z = car->pose.z + dz;
  // The mover stands on the terrain height at its placed x and z.
  return ClaimMover(AssetObjectModel(row), 0, step, x, TerrainHeightAt(x, z), z);
}

void SetupPlough() {
  // The plough starts 10 to the side of the car and 190 back on z. Its loops are also started
  // here, before its first step.
  DrawSlot* s = ClaimGroundMover(ROW_PLOUGH, StepPlough, PLOUGH_START_X, PLOUGH_START_Z);
  if (!s) return;
  Heading(s) = 0.0f;
  SfxLoopEffectAt(SFX_SNOW, s->x, s->y, s->z);
  SfxLoopEffectAt(SFX_TOLE1, s->x, s->y, s->z);
}

// The vertex scaling is done before any rock is claimed, so every rock of either row is drawn at
// the reduced size.
void SetupRocks() {
  for (int32_t row : {ROW_ROCK_A, ROW_ROCK_B})
    if (MeshHeader* m = AssetObjectModel(row))
      for (uint32_t i = 0; i < m->vertexCount; ++i) {
        m->vertices[i].x *= ROCK_SCALE;
        m->vertices[i].y *= ROCK_SCALE;
        m->vertices[i].z *= ROCK_SCALE;
      }
  const Vehicle* car = Car();
  for (int32_t k = 0; k < ROCKS; ++k) {
    // One random bit picks the model, and RandNext() % 15 gives each horizontal offset. The height
    // gets 0..31 added and the starting spin is 0..511.
    const int32_t row = (RandNextAbs() & 1) ? ROW_ROCK_B : ROW_ROCK_A;
    const float a = static_cast<float>(RandNext() % 15), b = static_cast<float>(RandNext() % 15);
    const float up = static_cast<float>(RandNextAbs() & 31);
    const float spin = static_cast<float>(RandNextAbs() & 511);
    DrawSlot* s = ClaimMover(gObjectModels[row], static_cast<uintptr_t>(k), StepRock, car->pose.x + a,
                             car->pose.y + ROCK_HEIGHT + up, car->pose.z + b);
    // A rock that gets no slot is dropped. The other rocks are still set up.
    if (!s) continue;
    Spin(s) = spin;
    Landed(s) = Falling(s) = 0.0f;
  }
}

void SetupElephant() {
  DrawSlot* s = ClaimGroundMover(ROW_ELEPHANT, StepElephant, ELEPHANT_START_X, ELEPHANT_START_Z);
  if (!s) return;
  // The elephant's frame and boxMinZ both start at zero, so its crush test fails until
  // DecorStepElephant has moved the frame past ELEPHANT_PHASE.
  s->boxMinZ = ElephantFrame(s) = 0.0f;
  Heading(s) = ELEPHANT_HEADING;
}

// The after-race ring's objects: posed, lit about the vertical axis, and
// mirrored in the ice.
void DrawRingObject(DrawSlot* slot, void* model) {
  MeshHeader* mesh = static_cast<MeshHeader*>(model);
  // The slot's user value is the placement index stored by SceneRing. An index past
  // gPlacementCount, or a missing mesh, draws nothing. A type outside the table falls back to row
  // 0.
  if (!mesh || slot->user >= static_cast<uintptr_t>(gPlacementCount)) return;
  const ObjectPlacement& p = gPlacements[slot->user];
  const ObjectType& type = gObjectTypes[p.type < OBJECT_TYPE_ROWS ? p.type : 0];
  // Only placements given a counter slot run the type's animation step.
  if (p.counterSlot != COUNTER_SLOT_NONE && type.anim && type.anim->step) type.anim->step(slot, mesh, 0);
  mesh->angle[0] = mesh->angle[2] = 0;
  mesh->angle[1] = p.yaw;
  RdrDrawObjectYawLit(slot, mesh);
  if (gIceReflections) {
    const float y = slot->y;
    // The reflection is drawn at negated y, then y is restored, because the slot persists into
    // later frames.
    slot->y = -y;
    RdrDrawObjectYaw(slot, mesh);
    slot->y = y;
  }
}

}  // namespace

float SceneMoverStep() {
  // A stalled clock measures no rate: the movers stand still for that frame.
  if (!(gRace.frameRate >= 1.0f)) return 0.0f;
  // The negated comparison also catches a NaN rate. At 25 frames per second, the step is 100000 /
  // (25 × 3600), about 1.11 units per frame.
  return 100000.0f / (gRace.frameRate * 3600.0f);
}

void SceneRing(int32_t type, int32_t count, void (*draw)(DrawSlot*, void*)) {
  const Vehicle* car = Car();
  const int32_t track = gRace.trackIndex;
  // The objects are spread evenly over 1024 angle units: 8 objects are 128 apart. A count of 0 or
  // less places nothing.
  const int32_t step = count > 0 ? 1024 / count : 0;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t a = step * k;
    const float r = static_cast<float>(RING_NEAREST + (RandNextAbs() & 31));
    int32_t row = type;
    if (type == 0) {
      // For type 0, each object picks its own random row from the four sunset rows.
      row = ROW_SUNSET_FIRST + (RandNextAbs() & 3);
      if (row == ROW_SUNSET_SKIPPED) row = ROW_SUNSET_STANDIN;
    }
    // A full placement table ends the ring. A missing model or an unclaimed slot skips only that
    // object, and uses no placement index because gPlacementCount rises only after success.
    if (gPlacementCount >= PLACEMENT_MAX) return;
    MeshHeader* model = AssetObjectModel(row);
    if (!model) continue;
    const float x = car->pose.x + r * (MathCos(a) + MathSin(a));
    const float z = car->pose.z + r * (MathSin(a) - MathCos(a));
    const float y = TerrainHeightAt(x, z);
    // Each object faces the car. Except on the desert, it is turned a further 256 units.
    int32_t heading = MathAngleTo(x, z, car->pose.x, car->pose.z);
    if (track != TRACK_DESERT) heading += 256;
    // The index is taken before claiming, so the slot's user value equals the placement that
    // DrawRingObject reads.
    const int32_t index = gPlacementCount;
    DrawSlot* slot = DrawListClaimDynamic(model, static_cast<uintptr_t>(index), draw, x, y, z);
    if (!slot) continue;
    ObjectPlacement& p = gPlacements[index];
    p = ObjectPlacement{static_cast<uint16_t>(heading & ANGLE_MASK), 0, COUNTER_SLOT_NONE, static_cast<uint16_t>(row),
                        x, y, z};
    ++gPlacementCount;
    // Only types with an animation are registered; DrawRingObject tests counterSlot before
    // stepping.
    if (gObjectTypes[row].anim) TrackRegisterCounterSlot(&p);
  }
}

void SceneSetupGameOver() {
  // The random index is set from the track, so the rings and rocks drawn from it follow from the
  // track index.
  RandSetIndex(static_cast<uint32_t>(gRace.trackIndex * 16));
  switch (gRace.trackIndex) {
    case TRACK_DESERT:
      SceneRing(ROW_COW, RING_OBJECTS, DecorDrawObjectKind1);
      break;
    case TRACK_NEIGE:
      SetupPlough();
      break;
    case TRACK_BOUE:
      SceneRing(ROW_PIG, RING_OBJECTS, DecorDrawObjectKind1);
      break;
    case TRACK_VOLCANO:
      SetupRocks();
      break;
    case TRACK_HIGHWAY: {
      TrackObjPlaceRing();
      const Vehicle& first = gTrackObjects[0];
      // The police loop sounds at the first track object, after the ring has placed them.
      SfxLoopEffectAt(SFX_POLICE, first.pose.x, first.pose.y, first.pose.z);
      break;
    }
    case TRACK_SUNSET:
      SceneRing(0, RING_OBJECTS, DecorDrawObjectKind1);
      break;
    case TRACK_SAVANA:
      SetupElephant();
      break;
    case TRACK_ICE:
      SceneRing(ROW_PENGUIN, RING_OBJECTS, DecorDrawObjectKind1);
      break;
    default:
      break;
  }
}

void SceneSetupAfterRace() {
  RandSetIndex(static_cast<uint32_t>(gRace.trackIndex * 16));
  // Whatever the track, the after-race scene rings the car with 32 penguins drawn by
  // DrawRingObject.
  SceneRing(ROW_PENGUIN, AFTER_RACE_RING, DrawRingObject);
}
