// The car preview: one vehicle built from its car model in front of a fixed
// camera, turning slowly in a menu window, with its rolling wheels, its body
// and a shadow; the podium's variant stands it anywhere as it finished; and
// a loose kit part drawn beside the kit car. The simulation never runs here:
// the record's wheel, body and driver points are written from the car model.
#include <cmath>

#include "backend_common/display.h"
#include "backend_common/draw.h"
#include "engine3d/camera.h"
#include "engine3d/mathutil.h"
#include "engine3d/mesh.h"
#include "frontend/frontend.h"
#include "frontend/preview.h"
#include "platform/app.h"
#include "presentation/presentation.h"
#include "race/assets.h"
#include "race/race.h"
#include "race/tracks.h"
#include "race/vehicle.h"

namespace {

constexpr int32_t CLIP_LEFT = 97, CLIP_TOP = 127, CLIP_BOTTOM = 374;
constexpr int32_t WINDOW_CENTRE_Y = 220;
constexpr int32_t SCREEN_CENTRE_X = 320, SCREEN_CENTRE_Y = 240;
constexpr int32_t MENU_WIDTH = 640, MENU_HEIGHT = 480;
// The car stands this far in front of the camera.
constexpr float CAR_AHEAD = 60.0f;
// View depths that every object-depth test of the draw routines passes.
constexpr float CAR_VIEW_DEPTH = 100.0f, PART_VIEW_DEPTH = 300.0f;
constexpr int32_t UPRIGHT_ROLL = 512;
constexpr int32_t PART_HEADING = 432;
// A car model's wheel offsets and driver point are measured on the body as
// it was modelled; its mesh was moved 2 back when it was loaded.
constexpr float MODEL_SHIFT_Z = 2.0f;
constexpr float TURN_STEP = 4.0f;
constexpr float SPIN_STEP = 10.0f;
// A full turn of the heading's 16 bits: the turn angle wraps there and keeps
// its fraction, so it never grows past what a float can still step.
constexpr float TURN_WRAP = 65536.0f;
// Near enough for the wheels' suspension arms.
constexpr int32_t NEAR_DISTANCE = 10;
constexpr uint32_t SHADOW_FACE_WORD = 100;  // translucent black, alpha 100
constexpr float FRONT_ROW_PULL = -3.0f, REAR_ROW_PULL = -1.0f, MIDDLE_ROW_PULL = -2.0f;
// The own-wheel mesh of wheels front left, front right, rear left, rear
// right in the car tables, which run rear left, rear right, front left,
// front right.
constexpr int WHEEL_MESH[VEHICLE_WHEELS] = {2, 3, 0, 1};
constexpr int SOURCE_WHEELS = 0, OWN_WHEELS = 3;
constexpr uint16_t SHADOW_QUADS[SHADOW_GRID_QUADS][4] = {{0, 1, 8, 7}, {1, 2, 6, 8}, {7, 8, 4, 3}, {8, 6, 5, 4}};

const Light CAR_LIGHT = {2000.0f, 0.0f, 200.0f, 64.0f, 0.0f};
const Light PART_LIGHT = {-2000.0f, 0.0f, -200.0f, 64.0f, 0.0f};

struct Place {
  float x, y, z;
};
constexpr Place PREVIEW_PLACE = {0.0f, 0.0f, CAR_AHEAD};

void UseCamera() {
  Camera camera{0.0f, 30.0f, 0.0f, -50.0f, 0.0f, 0.0f};
  CamSet(&camera);
  MatViewFromCamera();
}

void UseLight(Light light) { LightSet(&light); }

void SetAngles(MeshHeader* mesh, int32_t heading) {
  mesh->angle[0] = 0;
  mesh->angle[1] = static_cast<uint16_t>(heading);
  mesh->angle[2] = UPRIGHT_ROLL;
}

bool Drawable(const MeshHeader* mesh) {
  return mesh && (mesh->vertexCount == 0 || mesh->vertices) && (mesh->faceCount == 0 || mesh->faces);
}

DrawSlot CarObject(float x, float y, float z) {
  DrawSlot object{};
  object.x = x;
  object.y = y;
  object.z = z;
  object.viewZ = CAR_VIEW_DEPTH;
  return object;
}

// The type's car model made current, with the game start's tyre texture on
// the treads; null for a type outside the table.
CarModel* BeginCar(Vehicle* v) {
  if (v->type < 0 || v->type >= CAR_MODEL_ROWS) return nullptr;
  CarModel* model = &gCarModels[v->type];
  gVehicleDraw.carModel = model;
  gVehicleDraw.carFaceWord = FACE_TEX_LIT << 24 | (gAssets.tyreTexture & 0xFFFFFF);
  v->cameraDistance = NEAR_DISTANCE;
  return model;
}

// The record's body matrix, body point, wheels, driver point and body angles
// for the car standing at `at`.
void PoseCar(Vehicle* v, const CarModel& m, int32_t heading, const Place& at) {
  float* matrix = v->bodyMatrix;
  MatFromAngles(0, heading, UPRIGHT_ROLL, matrix);
  v->bodyPoint[0] = matrix[1] * m.bodyPointHeight + at.x;
  v->bodyPoint[1] = matrix[4] * m.bodyPointHeight + at.y;
  v->bodyPoint[2] = matrix[7] * m.bodyPointHeight + at.z;
  const CarPoint& front = m.point4;
  const CarPoint& rear = m.point5;
  PreviewPlaceWheelAt(-front.x, front.y, front.z - MODEL_SHIFT_Z, v, WHEEL_FRONT_LEFT, at.x, at.y, at.z);
  PreviewPlaceWheelAt(front.x, front.y, front.z - MODEL_SHIFT_Z, v, WHEEL_FRONT_RIGHT, at.x, at.y, at.z);
  PreviewPlaceWheelAt(-rear.x, rear.y, rear.z - MODEL_SHIFT_Z, v, WHEEL_REAR_LEFT, at.x, at.y, at.z);
  PreviewPlaceWheelAt(rear.x, rear.y, rear.z - MODEL_SHIFT_Z, v, WHEEL_REAR_RIGHT, at.x, at.y, at.z);
  const float dx = m.point1.x, dy = m.point1.y, dz = m.point1.z - MODEL_SHIFT_Z;
  for (int k = 0; k < 3; ++k)
    v->eyePoint[k] = matrix[3 * k] * dx + matrix[3 * k + 1] * dy + matrix[3 * k + 2] * dz + v->bodyPoint[k];
  v->bodyAngles[0] = 0;
  v->bodyAngles[1] = static_cast<uint16_t>(heading);
  v->bodyAngles[2] = UPRIGHT_ROLL;
  v->driverRoll = UPRIGHT_ROLL;
}

// The wheels from the first detail set, each turned by its pair's spin (and
// on the podium bent as it finished), with the arm to the chassis.
void DrawWheels(Vehicle* v, const CarModel& m, int32_t heading, bool podium) {
  MeshHeader** sources = m.wheelSet[SOURCE_WHEELS];
  MeshHeader** own = m.wheelSet[OWN_WHEELS];
  if (!sources || !own) return;
  for (int w = 0; w < VEHICLE_WHEELS; ++w) {
    const WheelState& wheel = v->wheels[w];
    if (podium && !wheel.attached) continue;
    MeshHeader* source = sources[WHEEL_MESH[w]];
    MeshHeader* instance = own[WHEEL_MESH[w]];
    if (!Drawable(source) || !Drawable(instance)) continue;
    const bool front = w == WHEEL_FRONT_LEFT || w == WHEEL_FRONT_RIGHT;
    SetAngles(instance, heading);
    DrawSlot object = CarObject(wheel.centre[0], wheel.centre[1], wheel.centre[2]);
    VehicleDrawMesh(&object, source, instance, TruncI32(front ? v->wheelTurnFront : v->wheelTurnRear), 0,
                    podium ? wheel.bend : 0, 1.0f);
    VehicleDrawFlatPartA(&object, v, front ? m.point4.z : m.point5.z);
  }
}

void DrawCar(Vehicle* v, int32_t heading, const Place& at, bool podium) {
  if (!v) return;
  CarModel* model = BeginCar(v);
  if (!model) return;
  PoseCar(v, *model, heading, at);
  DrawWheels(v, *model, heading, podium);
  MeshHeader** bodies = model->bodySet[0];
  const int32_t stage = podium ? (v->damageStage < CAR_BODY_STAGES ? v->damageStage : CAR_BODY_STAGES - 1) : 0;
  MeshHeader* body = bodies ? bodies[stage] : nullptr;
  DrawSlot object = CarObject(v->bodyPoint[0], v->bodyPoint[1], v->bodyPoint[2]);
  if (Drawable(body)) {
    SetAngles(body, heading);
    const uint32_t overlay = VehicleOverlayTexture();
    // The sheen and the steering wheel wait for the front end's opening: the
    // frame-rate probe before it measures the plain car.
    if (!podium && gOptions.detail[3] && gMenuOpeningDone && overlay)
      RdrDrawObjectBlended(&object, body, overlay, static_cast<float>(model->lightFactor));
    else
      RdrDrawObjectLit(&object, body);
  }
  if (podium) return;
  if (gMenuOpeningDone) VehicleDrawTurnedPart(v, &object, 0);
  PreviewDrawShadow(v);
  v->wheelTurnFront -= SPIN_STEP * gRace.timeStep;
  v->wheelTurnRear -= SPIN_STEP * gRace.timeStep;
}

ShadowCorner Ground(const WheelState& w, float pull) { return {w.contactX, w.groundHeight, w.contactZ, pull}; }

ShadowCorner Between(const ShadowCorner& a, const ShadowCorner& b, float pull) {
  return {(a.x + b.x) * 0.5f, 0.0f, (a.z + b.z) * 0.5f, pull};
}

}  // namespace

float gPreviewTurn = 0.0f;

void PreviewPlaceWheelAt(float x, float y, float z, Vehicle* v, int32_t wheel, float atX, float atY, float atZ) {
  if (!v || wheel < 0 || wheel >= VEHICLE_WHEELS) return;
  const float* m = v->bodyMatrix;
  WheelState& w = v->wheels[wheel];
  w.centre[0] = m[0] * x + m[1] * y + m[2] * z + atX;
  w.centre[1] = m[3] * x + m[4] * y + m[5] * z + atY;
  w.centre[2] = m[6] * x + m[7] * y + m[8] * z + atZ;
  w.contactX = w.centre[0];
  w.groundHeight = atY;
  w.contactZ = w.centre[2];
}

void PreviewPlaceWheel(float x, float y, float z, Vehicle* v, int32_t wheel) {
  PreviewPlaceWheelAt(x, y, z, v, wheel, PREVIEW_PLACE.x, PREVIEW_PLACE.y, PREVIEW_PLACE.z);
}

void PreviewDrawVehicleModel(Vehicle* v, int32_t heading) { DrawCar(v, heading, PREVIEW_PLACE, false); }

void PreviewDrawVehicleAt(Vehicle* v, float x, float y, float z, int32_t heading) {
  DrawCar(v, heading, Place{x, y, z}, true);
}

void PreviewDrawShadow(Vehicle* v) {
  if (!v) return;
  const WheelState* w = v->wheels;
  ShadowCorner c[SHADOW_GRID_CORNERS];
  c[0] = Ground(w[WHEEL_FRONT_LEFT], FRONT_ROW_PULL);
  c[2] = Ground(w[WHEEL_FRONT_RIGHT], FRONT_ROW_PULL);
  c[1] = Between(c[0], c[2], FRONT_ROW_PULL);
  c[3] = Ground(w[WHEEL_REAR_LEFT], REAR_ROW_PULL);
  c[5] = Ground(w[WHEEL_REAR_RIGHT], REAR_ROW_PULL);
  c[4] = Between(c[3], c[5], REAR_ROW_PULL);
  c[6] = Between(c[2], c[5], MIDDLE_ROW_PULL);
  c[7] = Between(c[0], c[3], MIDDLE_ROW_PULL);
  c[8] = {(c[6].x + c[7].x) * 0.5f, 0.0f, (c[1].z + c[4].z) * 0.5f, MIDDLE_ROW_PULL};
  VehicleDrawShadowGrid(c, SHADOW_QUADS, SHADOW_FACE_WORD);
}

void PreviewDrawVehicle(Vehicle* v, int32_t type, int32_t centreX, int32_t clipRight) {
  if (!v) return;
  const int32_t own = v->type;
  if (type != -1) v->type = type;
  MenuDrawVehicleGauges(v->type);
  UseLight(CAR_LIGHT);
  RdrSetClipWindow(CLIP_LEFT, CLIP_TOP, clipRight, CLIP_BOTTOM);
  RdrSetProjCentre(centreX, WINDOW_CENTRE_Y);
  AppPumpMessages();
  UseCamera();
  PreviewDrawVehicleModel(v, TruncI32(gPreviewTurn) & 0xFFFF);
  const float turned = gPreviewTurn + TURN_STEP * gRace.timeStep;
  // A step that is not a number (a stalled frame clock) leaves the car where it is.
  if (std::isfinite(turned)) gPreviewTurn = turned >= TURN_WRAP ? std::fmod(turned, TURN_WRAP) : turned;
  RdrSetProjCentre(SCREEN_CENTRE_X, SCREEN_CENTRE_Y);
  v->type = own;
}

void PreviewDrawPart(int32_t centreX, int32_t centreY, float z, MeshHeader* mesh) {
  if (!Drawable(mesh)) return;
  UseLight(PART_LIGHT);
  RdrSetClipWindow(0, 0, MENU_WIDTH, MENU_HEIGHT);
  RdrSetProjCentre(centreX, centreY);
  AppPumpMessages();
  UseCamera();
  DrawSlot object{};
  object.z = z;
  object.viewZ = PART_VIEW_DEPTH;
  mesh->angle[0] = 0;
  mesh->angle[1] = PART_HEADING;
  mesh->angle[2] = UPRIGHT_ROLL;
  RdrDrawObjectLit(&object, mesh);
  RdrSetProjCentre(SCREEN_CENTRE_X, SCREEN_CENTRE_Y);
}
