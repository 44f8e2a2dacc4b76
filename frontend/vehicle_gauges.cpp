// The five gauges beside the car preview: bars of a vehicle type's driving
// parameters on a panel, cut from the second icon texture.
#include "backend_common/display.h"
#include "engine3d/mathutil.h"
#include "frontend/menu_icons.h"
#include "frontend/menu_items.h"
#include "frontend/preview.h"
#include "race/vehicle_steps.h"

namespace {

constexpr int32_t PANEL_X = 98, PANEL_Y = 128, PANEL_U = 0, PANEL_V = 112, PANEL_W = 112, PANEL_H = 95;
constexpr int32_t BAR_U = 0, BAR_V = 207, BAR_H = 8, BAR_STEP_Y = 19;
constexpr float UNIT_PIXELS = 8.0f;
constexpr float LEAST = 1.0f, MOST = 10.0f;

// A gauge shows at least one unit, and one for a value that is not a number
// (a row with no mass).
float Limited(double value) {
  if (!(value >= LEAST)) return LEAST;
  return value > MOST ? MOST : static_cast<float>(value);
}

}  // namespace

bool MenuVehicleGaugeValues(int32_t type, float values[VEHICLE_GAUGES]) {
  if (type < 0 || type >= VEHICLE_TYPES) return false;
  const VehicleTypeRow& r = VehicleTypeParams[type];
  const double mass = r.mass, power = r.power, ratio = r.driveRatio;
  const double accel = r.accelFactor, grip = r.gripMax;
  // The second is the top speed in km/h less 210, in tens.
  values[0] = Limited((accel - 1.8) * 10.0 * 1.1111111111111112);
  values[1] = Limited((power * ratio / mass * 0.001 * 3600.0 - 210.0) * 10.0 * 0.01);
  values[2] = Limited((power * 0.0013586956521739131 - 280.0) * 10.0 * double{0.0066666668f});
  values[3] = Limited((grip * double{0.33333334f} - 1.0) * 10.0 * 0.5);
  values[4] = Limited((mass - 1.0 - 550.0) * 10.0 * double{0.0033333334f});
  return true;
}

void MenuDrawVehicleGauges(int32_t type) {
  float values[VEHICLE_GAUGES];
  if (!MenuVehicleGaugeValues(type, values)) return;
  const int32_t texture = gMenu.iconTexture[1];
  RdrDepthOff();
  MenuDrawIconCell(PANEL_X, PANEL_Y, PANEL_U, PANEL_V, PANEL_W, PANEL_H, texture);
  for (int g = 0; g < VEHICLE_GAUGES; ++g)
    MenuDrawIconCell(PANEL_X, PANEL_Y + BAR_STEP_Y * g, BAR_U, BAR_V, TruncI32(UNIT_PIXELS * values[g]), BAR_H, texture);
  RdrDepthOn();
}
