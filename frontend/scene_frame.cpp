// One frame of a character scene: the car's state machine, the camera
// circling the car, the race's view drawing, the car and the character.
#include "backend_common/draw.h"
#include "engine3d/angle.h"
#include "engine3d/camera.h"
#include "engine3d/mathutil.h"
#include "engine3d/terrain.h"
#include "frontend/frontend.h"
#include "frontend/scenes.h"
#include "platform/app.h"
#include "presentation/presentation.h"
#include "race/race.h"
#include "race/track_files.h"
#include "race/tracks.h"
#include "race/vehicle_steps.h"

namespace {

constexpr int32_t SFX_TOLE1 = 0, SFX_TOLE3 = 2, SFX_TON1 = 5, SFX_CHECK = 29, SFX_SHOCK = 58;
// The car rocks between +TILT_LIMIT and −TILT_LIMIT. When sinking, it tilts up to SINK_TILT.
constexpr float TILT_LIMIT = 32.0f, SINK_TILT = 512.0f;
constexpr float SPLAY_MAX = 256.0f, LOWEST_RIDE = 2.0f;
constexpr float FOLLOW_RATE = 0.2f, CIRCLE_RATE = 3.0f, DRIFT_RATE = 0.1f;
// Index 1 is the cap for mode 1 and index 0 for any other mode. SINKING_DISTANCE_CAP applies once
// the car has begun to sink.
constexpr float DISTANCE_CAP[2] = {32.0f, 50.0f}, SINKING_DISTANCE_CAP = 60.0f, LOWEST_MARGIN = 10.0f;
constexpr float WATER_MARGIN = 20.0f;
// These hold times are in the same time-step units as gRace.timeStep.
constexpr float AFTER_RACE_HOLD = 5.0f, FINAL_RUN_HOLD = 14.0f, LOOP_HOLD = 7.0f;
// After a race, the frames cycle 0..4. After AFTER_RACE_WRAPS wraps, the final run climbs to
// FINAL_FRAME, with the shock sound at SHOCK_FRAME.
constexpr int32_t AFTER_RACE_CYCLE = 4, AFTER_RACE_WRAPS = 9, SHOCK_FRAME = 6, FINAL_FRAME = 8;
constexpr int32_t KICK_FRAME = 7, LAST_GAME_OVER_FRAME = 9;
constexpr float CHARACTER_OFFSET[2] = {11.0f, 20.0f};
constexpr float CHARACTER_VIEW_DEPTH = 100.0f;

Camera gSpareCamera;

Camera* SceneCamera() {
  Vehicle* v = gPlayer1Vehicle;
  // With no chase camera, player 1's vehicle is given the spare camera, and it keeps it for later
  // calls.
  if (!v->chaseCamera) v->chaseCamera = &gSpareCamera;
  return v->chaseCamera;
}

struct Aim {
  float x, y, z;
  int32_t heading;
};

// Behind the car at the scene's distance, on its side of the circle.
Aim AimOf(const Vehicle* v) {
  const Camera& p = v->pose;
  const float turn = p.heading + gScene.side;
  float m[9];
  // The camera stands gScene.distance back along the third column of the rotation matrix built
  // from pitch, heading plus side, and roll. The heading returned is the turn, negated and
  // truncated.
  MatFromAngles(TruncI32(p.pitch), TruncI32(turn), TruncI32(p.roll), m);
  return {p.x - m[2] * gScene.distance, p.y - m[5] * gScene.distance, p.z - m[8] * gScene.distance, -TruncI32(turn)};
}

void KeepHeight(Camera* c) {
  // The camera stays at least WATER_MARGIN above the water and heightMargin above the terrain. The
  // terrain test comes last, so it wins where the ground is higher.
  if (c->y < gRace.waterLevel + WATER_MARGIN) c->y = gRace.waterLevel + WATER_MARGIN;
  const float ground = TerrainHeightAt(c->x, c->z) + gScene.heightMargin;
  if (c->y < ground) c->y = ground;
}

int32_t PitchToward(const Camera* c, const Vehicle* v) {
  const float dx = v->pose.x - c->x, dz = v->pose.z - c->z;
  // The pitch comes from MathAngleTo between (0, 0) and (horizontal distance, height difference).
  return MathAngleTo(0.0f, 0.0f, MathSqrt(dx * dx + dz * dz), v->pose.y - c->y);
}

void Play(int32_t row, const Vehicle* v) { SfxPlayEffectAt(row, v->pose.x, v->pose.y, v->pose.z); }

CarModel* ModelOf(const Vehicle* v) { return v->type >= 0 && v->type < CAR_MODEL_ROWS ? &gCarModels[v->type] : nullptr; }

// The car state machine on the vehicle and its model.
void StepCarOf(Vehicle* v, CarModel* m) {
  // SceneStepCar works only on SceneCar, so the vehicle's and model's values are copied in and
  // then back out. Ruines alone is passed as the track that allows sinking.
  SceneCar& car = gScene.car;
  car.tilt = v->bodyRoll;
  car.roll = v->pose.roll;
  car.rideHeight = m->bodyPointHeight;
  car.wheelX[0] = m->point4.x;
  car.wheelY[0] = m->point4.y;
  car.wheelX[1] = m->point5.x;
  car.wheelY[1] = m->point5.y;
  const uint32_t events = SceneStepCar(&car, gRace.trackIndex == TRACK_RUINES, gRace.timeStep);
  v->bodyRoll = car.tilt;
  v->pose.roll = car.roll;
  m->bodyPointHeight = car.rideHeight;
  m->point4.x = car.wheelX[0];
  m->point4.y = car.wheelY[0];
  m->point5.x = car.wheelX[1];
  m->point5.y = car.wheelY[1];
  if (events & SCENE_EVENT_TOLE3) Play(SFX_TOLE3, v);
  if (events & SCENE_EVENT_DUST) WheelSpawnDust(v);
  if (events & SCENE_EVENT_TON1) Play(SFX_TON1, v);
}

float AfterRaceHold(const SceneCharacter& c) {
  // In the final run, from the shock frame on, each frame holds FINAL_RUN_HOLD instead of
  // AFTER_RACE_HOLD.
  return c.finalRun && c.frame >= SHOCK_FRAME ? FINAL_RUN_HOLD : AFTER_RACE_HOLD;
}

uint32_t AfterRaceNext(const SceneCharacter& c) {
  // The frame to blend toward follows StepAfterRace's own moves: 4 wraps to 0, and in the final
  // run 8 goes back to 7.
  if (!c.finalRun) return c.frame == AFTER_RACE_CYCLE ? 0u : static_cast<uint32_t>(c.frame + 1);
  return c.frame == FINAL_FRAME ? static_cast<uint32_t>(FINAL_FRAME - 1) : static_cast<uint32_t>(c.frame + 1);
}

SceneCharacterPose StepAfterRace(SceneCharacter* c, float ts) {
  uint32_t events = 0;
  c->timer += ts;
  const float hold = AfterRaceHold(*c);
  if (c->timer >= hold) {
    // The leftover time is kept: with a hold of 5, a timer of 4 plus a step of 2 moves on one
    // frame and leaves 1. Only one frame is advanced per call.
    c->timer -= hold;
    if (!c->finalRun) {
      if (c->frame == AFTER_RACE_CYCLE) {
        c->frame = 0;
        ++c->loops;
        events |= SCENE_SOUND_CHECK;
        if (c->loops >= AFTER_RACE_WRAPS) c->finalRun = 1;
      } else {
        ++c->frame;
      }
    } else if (c->frame == FINAL_FRAME) {
      c->frame = FINAL_FRAME - 1;
    } else if (++c->frame == SHOCK_FRAME) {
      events |= SCENE_SOUND_SHOCK;
    }
  }
  return {static_cast<uint32_t>(c->frame), AfterRaceNext(*c), c->timer, AfterRaceHold(*c), events};
}

SceneCharacterPose StepGameOver(SceneCharacter* c, int32_t* carState, float ts) {
  uint32_t events = 0;
  // Once the car has collapsed, the character loops through four entries of
  // SceneGameOverLoopFrames, each held LOOP_HOLD.
  if (*carState >= SCENE_CAR_COLLAPSE) {
    // The collapsed car's loop takes over from wherever the kick left off.
    if (c->frame < 0 || c->frame > 3) {
      c->frame = 0;
      c->timer = 0.0f;
    }
    c->timer += ts;
    if (c->timer >= LOOP_HOLD) {
      c->timer -= LOOP_HOLD;
      // The & 3 wraps frame 3 back to 0.
      c->frame = (c->frame + 1) & 3;
    }
    return {static_cast<uint32_t>(SceneGameOverLoopFrames[c->frame]),
            static_cast<uint32_t>(SceneGameOverLoopFrames[(c->frame + 1) & 3]), c->timer, LOOP_HOLD, events};
  }
  // A frame outside 0..9 restarts the sequence at 0.
  if (c->frame < 0 || c->frame > LAST_GAME_OVER_FRAME) c->frame = 0;
  // Frame timing does not begin until startWait has run down.
  if (c->startWait > 0.0f) {
    c->startWait -= ts;
  } else {
    c->timer += ts;
    const float hold = SceneGameOverFrameTimes[c->frame];
    if (c->frame < LAST_GAME_OVER_FRAME && c->timer >= hold) {
      c->timer -= hold;
      ++c->frame;
      // Reaching the kick frame starts the car tilting only if the car is still waiting, and plays
      // the kick sound.
      if (c->frame == KICK_FRAME && *carState == SCENE_CAR_WAITING) {
        *carState = SCENE_CAR_TILT;
        events |= SCENE_SOUND_KICK;
      }
    }
    // On the last frame, the timer is held at that frame's time, so the blend rests on it.
    if (c->frame == LAST_GAME_OVER_FRAME && c->timer > SceneGameOverFrameTimes[c->frame])
      c->timer = SceneGameOverFrameTimes[c->frame];
  }
  const int32_t next = c->frame < LAST_GAME_OVER_FRAME ? c->frame + 1 : LAST_GAME_OVER_FRAME;
  return {static_cast<uint32_t>(c->frame), static_cast<uint32_t>(next), c->timer, SceneGameOverFrameTimes[c->frame],
          events};
}

}  // namespace

uint32_t SceneStepCar(SceneCar* car, bool track5, float ts) {
  uint32_t events = 0;
  switch (car->state) {
    case SCENE_CAR_TILT:
      // Tilt runs at 5 and roll at 3 per time step. At a step of 1, the tilt passes 32 after 7
      // steps, at 35. The car then rocks back to −32, settles to 0, and collapses.
      car->tilt += 5.0f * ts;
      if (car->tilt > TILT_LIMIT) car->state = SCENE_CAR_TILT_BACK;
      car->roll -= 3.0f * ts;
      break;
    case SCENE_CAR_TILT_BACK:
      car->tilt -= 5.0f * ts;
      if (car->tilt < -TILT_LIMIT) car->state = SCENE_CAR_SETTLE;
      car->roll += 3.0f * ts;
      break;
    case SCENE_CAR_SETTLE:
      car->tilt += 5.0f * ts;
      if (car->tilt > 0.0f) {
        car->tilt = 0.0f;
        car->state = SCENE_CAR_COLLAPSE;
      }
      car->roll -= 3.0f * ts;
      break;
    case SCENE_CAR_COLLAPSE:
      // The splay grows 40 per step up to SPLAY_MAX; the wheels spread out and down by ts/3 until
      // then. At the cap, only the sinking track moves on to SINK. Any other track stays in
      // COLLAPSE.
      car->splay += 40.0f * ts;
      if (car->splay <= SPLAY_MAX) {
        for (int i = 0; i < 2; ++i) {
          car->wheelX[i] += ts / 3.0f;
          car->wheelY[i] -= ts / 3.0f;
        }
      } else {
        car->splay = SPLAY_MAX;
        if (track5) {
          car->state = SCENE_CAR_SINK;
          events |= SCENE_EVENT_TOLE3;
        }
      }
      // The ride drops 2 per step to LOWEST_RIDE. Dust and the thud come only on the step that
      // reaches it, and never if the ride was already that low.
      if (car->rideHeight > LOWEST_RIDE) {
        car->rideHeight -= 2.0f * ts;
        if (car->rideHeight < LOWEST_RIDE) {
          car->rideHeight = LOWEST_RIDE;
          events |= SCENE_EVENT_DUST | SCENE_EVENT_TON1;
        }
      }
      break;
    case SCENE_CAR_SINK:
      // The car tilts 8 per step toward SINK_TILT and sinks 0.5 per step meanwhile. The sound
      // plays once, when the limit is reached.
      if (car->tilt < SINK_TILT) {
        car->tilt += 8.0f * ts;
        car->sink += 0.5f * ts;
        if (car->tilt >= SINK_TILT) {
          car->tilt = SINK_TILT;
          events |= SCENE_EVENT_TOLE3;
        }
      }
      break;
    default:
      break;
  }
  return events;
}

SceneCharacterPose SceneStepCharacter(SceneCharacter* character, int32_t mode, int32_t* carState, float ts) {
  // Mode 1 is the after-race sequence; any other mode is game over.
  return mode == 1 ? StepAfterRace(character, ts) : StepGameOver(character, carState, ts);
}

void SceneCameraPlace() {
  const Vehicle* v = gPlayer1Vehicle;
  Camera* c = SceneCamera();
  const Aim aim = AimOf(v);
  // The camera goes straight to the aim point with no easing, unlike SceneCameraFollow.
  c->x = aim.x;
  c->y = aim.y;
  c->z = aim.z;
  KeepHeight(c);
  c->heading = static_cast<float>(aim.heading);
  c->pitch = static_cast<float>(PitchToward(c, v));
  c->roll = 0.0f;
}

void SceneCameraFollow(int32_t mode) {
  const Vehicle* v = gPlayer1Vehicle;
  Camera* c = SceneCamera();
  const float ts = gRace.timeStep, rate = FOLLOW_RATE * ts;
  const Aim aim = AimOf(v);
  // Each step closes FOLLOW_RATE × ts of the gap: a gap of 10 at a step of 1 closes by 2. The
  // heading snaps at once, while pitch and roll turn gradually.
  c->x += (aim.x - c->x) * rate;
  c->y += (aim.y - c->y) * rate;
  c->z += (aim.z - c->z) * rate;
  KeepHeight(c);
  c->heading = static_cast<float>(aim.heading);
  c->pitch = static_cast<float>(MathAngleTurn(TruncI32(c->pitch) & ANGLE_MASK, PitchToward(c, v), rate));
  c->roll = static_cast<float>(MathAngleTurn(TruncI32(c->roll) & ANGLE_MASK, 0, rate));
  // The camera circles as side decreases, and drifts out and down. While the car sinks, the
  // distance grows a further ts/3 up to SINKING_DISTANCE_CAP instead of the mode's cap.
  gScene.side -= CIRCLE_RATE * ts;
  gScene.distance += DRIFT_RATE * ts;
  gScene.heightMargin -= DRIFT_RATE * ts;
  if (gScene.car.sink == 0.0f) {
    const float cap = DISTANCE_CAP[mode == 1 ? 1 : 0];
    if (gScene.distance > cap) gScene.distance = cap;
  } else {
    gScene.distance += ts / 3.0f;
    if (gScene.distance > SINKING_DISTANCE_CAP) gScene.distance = SINKING_DISTANCE_CAP;
  }
  // The margin never goes below LOWEST_MARGIN, so the camera stays that far above the terrain.
  if (gScene.heightMargin < LOWEST_MARGIN) gScene.heightMargin = LOWEST_MARGIN;
}

void SceneDrawFrame(int32_t mode) {
  // The frame is drawn as the single main view. The car model is selected before the state machine
  // steps it, and the camera is set before the race view renders.
  gRace.insetView = 0;
  gViewInsetPass = 0;
  gRace.viewIndex = 0;
  AppPumpMessages();
  Vehicle* v = gPlayer1Vehicle;
  gRace.currentPose = &v->pose;
  VehicleSelectCarModel(v);
  if (CarModel* m = ModelOf(v)) StepCarOf(v, m);
  WheelUpdateVehicle(v);
  SceneCameraFollow(mode);
  Camera* camera = SceneCamera();
  gRace.gViewCamera[0] = camera;
  CamSet(camera);
  RaceRenderView();
  AppPumpMessages();
  RaceFlushScene();
  // The actors are drawn after the race scene has been flushed.
  SceneDrawActors(v, mode);
  DecorFrameStep();
  FxDrawParticles();
  AppPumpMessages();
  SfxUpdateListener();
  SfxStopUnusedEngine();
}

void SceneDrawActors(Vehicle* vehicle, int32_t mode) {
  if (!vehicle) return;
  // The car is drawn with the whole-unit splay and the current sink.
  VehicleDrawScene(vehicle, TruncI32(gScene.car.splay), gScene.car.sink);
  // The character is given the car's state, so the game-over kick can start the car tilting.
  const SceneCharacterPose pose = SceneStepCharacter(&gScene.character, mode, &gScene.car.state, gRace.timeStep);
  if (pose.events & SCENE_SOUND_CHECK) Play(SFX_CHECK, vehicle);
  if (pose.events & SCENE_SOUND_SHOCK) Play(SFX_SHOCK, vehicle);
  if (pose.events & SCENE_SOUND_KICK) Play(SFX_TOLE1, vehicle);
  MeshHeader* mesh = gScene.mesh;
  // With no character mesh, the car is still drawn and the sounds still played, but the character
  // is not drawn.
  if (!mesh) return;
  MeshLerpFrames(mesh, gScene.frames, pose.a, pose.b, pose.t, pose.n);
  // A track index outside the table uses row 0 of gTrackInfo.
  const int32_t track = gRace.trackIndex >= 0 && gRace.trackIndex < TRACK_COUNT ? gRace.trackIndex : 0;
  const float offset = CHARACTER_OFFSET[mode == 1 ? 1 : 0];
  DrawSlot slot{};
  slot.x = vehicle->bodyPoint[0];
  slot.z = vehicle->bodyPoint[2];
  // The start flag puts the character at −z from the car's body point; otherwise it goes at +x.
  if (gTrackInfo[track].startFlag)
    slot.z -= offset;
  else
    slot.x += offset;
  slot.y = TerrainHeightAt(slot.x, slot.z);
  slot.viewZ = CHARACTER_VIEW_DEPTH;
  mesh->angle[0] = 0;
  // The character's yaw is the body's yaw plus 256, and a further 512 after a race. Its roll is
  // fixed at 512.
  mesh->angle[1] = static_cast<uint16_t>((vehicle->bodyAngles[1] + 256 + (mode == 1 ? 512 : 0)) & ANGLE_MASK);
  mesh->angle[2] = 512;
  RdrDrawObjectYawLit(&slot, mesh);
  if (gIceReflections) {
    DrawSlot mirrored = slot;
    // The ice reflection is a copy of the slot at negated y, drawn with RdrDrawObject.
    mirrored.y = -slot.y;
    RdrDrawObject(&mirrored, mesh);
  }
}
