// A human's controls for one frame, from the keyboard bits and mouse buttons
// the window keeps, or from the game controller's joystick state.
#include "frontend/frontend.h"
#include "platform/app.h"
#include "race/race.h"
#include "race/tracks.h"
#include "race/vehicle_steps.h"

// Turns a human's input into one frame's driving commands. VehicleReadControls picks a reader by
// the vehicle's controller value; each reader clears throttle and brake, then sets them again
// through Accelerate and Brake, which also raise the step's accelerate flag or the exhaust flame.
// Steering moves toward a target at a rate scaled by gRace.timeStep and stays within ±320. A
// failed joystick read keeps the last state held in gJoyState.
InputJoyState gJoyState;
int32_t gJoyDevice;

namespace {

constexpr float STEER_MAX = 320.0f;
constexpr float FINISH_HANDBRAKE_VELOCITY = 100.0f;
constexpr float MOUSE_CENTRE_X = 320.0f;
constexpr float MOUSE_EASE = 0.4f;
constexpr uint8_t SCAN_ENTER = 0x1C;
constexpr int32_t JOY_THRESHOLD = 625;
constexpr float JOY_STEER_SCALE = 320.0f * 0.0001f;
constexpr float JOY_EASE = 0.3f;
constexpr int32_t JOY_BUTTON_BOOST = 0;
constexpr int32_t JOY_BUTTON_HANDBRAKE = 2;

enum Controller : int32_t { CONTROL_KEYBOARD = 0, CONTROL_MOUSE = 1, CONTROL_JOYSTICK = 2, CONTROL_JOYSTICK_DIRECT = 3 };

struct KeyRates {
  float side, centre;
};
// Per-step rates: steering toward a side, then back toward centre. At timeStep 1, row 0 reaches
// the 320 lock in 10 frames.
constexpr KeyRates KEY_RATES[3] = {{32.0f, 30.0f}, {24.0f, 22.0f}, {16.0f, 15.0f}};

float Clamp(float x, float lo, float hi) { return x < lo ? lo : x > hi ? hi : x; }

void Accelerate(Vehicle* v) {
  v->throttleCmd = 1;
  gVehicleStep.acceleratePressed = 1;
}

void Brake(Vehicle* v) {
  v->brakeCmd = 1;
  VehicleMarkBraking(v);
}

void ReadKeyboard(Vehicle* v) {
  const int32_t setting = gOptions.keyboardSensitivity;
  // Any sensitivity other than 0 or 1, negative ones included, uses the slowest row.
  const KeyRates& rates = KEY_RATES[setting == 0 ? 0 : setting == 1 ? 1 : 2];
  const float side = rates.side * gRace.timeStep, centre = rates.centre * gRace.timeStep;
  const uint8_t bits = gApp.keyBits;
  if (bits & APP_KEY_CTRL) v->boostButton = 1;
  if (bits & APP_KEY_SPACE) v->handbrakeButton = 1;
  // A finished car still faster than 100 is held on the handbrake.
  if (v->finished && v->velocity > FINISH_HANDBRAKE_VELOCITY) v->handbrakeButton = 1;
  // The left arrow raises the steering: a heading that grows turns to the driver's left.
  if (bits & APP_KEY_LEFT) {
    v->steerInput = v->steerInput + side > STEER_MAX ? STEER_MAX : v->steerInput + side;
  } else if (bits & APP_KEY_RIGHT) {
    v->steerInput = v->steerInput - side < -STEER_MAX ? -STEER_MAX : v->steerInput - side;
  } else if (v->steerInput > 0.0f) {
    // Centring stops at 0 and never crosses it: a steer of 20 with a centre rate of 30 becomes 0.
    v->steerInput = v->steerInput > centre ? v->steerInput - centre : 0.0f;
  } else if (v->steerInput < 0.0f) {
    v->steerInput = v->steerInput < -centre ? v->steerInput + centre : 0.0f;
  }
  v->throttleCmd = 0;
  v->brakeCmd = 0;
  if (bits & APP_KEY_UP) Accelerate(v);
  if (bits & APP_KEY_DOWN) Brake(v);
}

void ReadMouse(Vehicle* v) {
  AppReadCursor();
  // A cursor x of 0 gives a target of 320, full left, and 640 gives -320; at timeStep 1 a steer of
  // 0 moves 128 toward a 320 target.
  const float target = MOUSE_CENTRE_X - static_cast<float>(gApp.cursorX);
  // A cursor left of the pointer's range (a script may set one; the read has no
  // lower bound) must not steer past the wheel's lock.
  v->steerInput = Clamp(v->steerInput + (target - v->steerInput) * MOUSE_EASE * gRace.timeStep, -STEER_MAX, STEER_MAX);
  v->throttleCmd = 0;
  v->brakeCmd = 0;
  const uint32_t buttons = gApp.mouseButtons;
  const bool left = (buttons & APP_MOUSE_LEFT) != 0, right = (buttons & APP_MOUSE_RIGHT) != 0;
  if (left) {
    Accelerate(v);
    if (right) v->boostButton = 1;
  }
  // The Enter scan code is the handbrake while the mouse steers.
  if (gKeyScanCode == SCAN_ENTER) v->handbrakeButton = 1;
  // With both buttons held the car accelerates and boosts; it never brakes.
  if (right && !left) Brake(v);
}

void ReadJoystick(Vehicle* v) {
  InputJoyState state;
  // On a failed read the previous frame's state drives this one.
  if (InputReadDevice(gJoyDevice, &state))
    gJoyState = state;
  else
    FfbCheckDeviceLost();
  v->throttleCmd = 0;
  v->brakeCmd = 0;
  if (gJoyState.buttons[JOY_BUTTON_BOOST]) v->boostButton = 1;
  if (gJoyState.buttons[JOY_BUTTON_HANDBRAKE]) v->handbrakeButton = 1;
  // A y beyond ±625 counts; a negative y accelerates.
  if (gJoyState.y < -JOY_THRESHOLD) Accelerate(v);
  if (gJoyState.y > JOY_THRESHOLD) Brake(v);
  // An x of 10000 gives a target of -320, full right lock.
  const float target = -static_cast<float>(gJoyState.x) * JOY_STEER_SCALE;
  // Controller 2 eases toward the target; controller 3 takes it at once.
  if (v->controller == CONTROL_JOYSTICK)
    v->steerInput += (target - v->steerInput) * JOY_EASE * gRace.timeStep;
  else
    v->steerInput = target;
}

}  // namespace

void VehicleMarkBraking(Vehicle* v) {
  const CarModel* model = gVehicleStep.carModel;
  // The flame shows only when braking while moving forward, with the camera nearer than 320, on a
  // model whose flag2 is set.
  if (v->brakeCmd == 1 && v->velocity >= 0.0f && v->cameraDistance < 320 && model && model->flag2) v->exhaustFlame = 1;
}

void VehicleReadControls(Vehicle* v) {
  switch (v->controller) {
    case CONTROL_KEYBOARD: ReadKeyboard(v); break;
    case CONTROL_MOUSE: ReadMouse(v); break;
    case CONTROL_JOYSTICK:
    case CONTROL_JOYSTICK_DIRECT: ReadJoystick(v); break;
    default: break;
  }
}
