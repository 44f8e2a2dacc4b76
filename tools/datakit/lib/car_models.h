// The kit's vehicle models, in the modeller's z-up axes with the car facing
// +y: a body for each detail level (fewer faces at each), the interior, front
// and rear wheels whose treads bear the tyre texture, and the driver with
// the six frames of its animation.
#pragma once
#include <array>
#include <vector>

#include "tools/datakit/lib/model3ds_writer.h"

namespace datakit {

constexpr int CAR_BODY_LEVELS = 4;  // res1 .. res4

// Level 0 is the nearest and most detailed; level 3 is one box.
Model3ds CarBodyModel(int level);
Model3ds CarInteriorModel();
// Wheels turn about the x axis through the origin. The rear wheels are
// larger and wider than the front ones.
Model3ds CarFrontWheelModel();
Model3ds CarRearWheelModel();
// The kit car's wheels, one model for each of the four sets: smaller than
// the stock cars', as the kit car is, so that it keeps inside the kit-car
// page's narrow preview window as far as the builder's table of wheel
// places (the program's, not the kit's) lets it.
constexpr float KIT_WHEEL_RADIUS = 2.4f;
Model3ds KitWheelModel(int set);

// A box of one colour, w and d either side of the axes and h high: the
// steering wheels, the dashboard, the engines and the arrow. The vehicles'
// models are loaded mirrored (the modeller's y and z swap places), so their
// faces wind the other way from the track objects'.
Model3ds CarPartModel(const char* name, float w, float d, float h, uint8_t r, uint8_t g, uint8_t b);

// A box whose faces share its eight corners, so that the loader's vertex
// normals lean over the edges: a side turned from the sun still takes light
// along its upper edge instead of going black from edge to edge, as a
// rounded body would. The top and sides take `sides`, the bottom `bottom`.
void CarRoundedBox(ModelBuilder* b, size_t sides, size_t bottom, const std::array<float, 3>& lo,
                   const std::array<float, 3>& hi);

Model3ds DriverModel();
// Frame k (1..6) of the driver: at rest, leaning left, leaning right,
// thrown forward, thrown back, looking back. Frame 1 is the model itself.
std::vector<std::array<float, 3>> DriverFrame(int k);

}  // namespace datakit
