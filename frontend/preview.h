// The car preview: a vehicle turning in a menu window, the podium's standing
// cars, the vehicle gauges, and the kit-car builder that assembles the
// car-model rows of the kit cars.
#pragma once
#include <cstdint>

struct MeshHeader;
struct Vehicle;

#pragma pack(push, 1)
// A kit car's parts, each 0..3. Saved with a championship and sent to the
// other machines of a network game.
struct KitConfig {
  uint32_t body;
  uint32_t engine;
  uint32_t wheels;
};
#pragma pack(pop)
static_assert(sizeof(KitConfig) == 12, "a kit configuration is saved and sent as three words");

// Choices of each kit part.
constexpr uint32_t KIT_PARTS = 4;

// Player 1's and player 2's kit cars (all parts 0 at start), which the game
// start applies to car-model rows 6 and 7.
extern KitConfig gKitConfig[2];

// Assembles the configuration into the car-model row (6 or 7, or a network
// player's). A part index outside 0..3 is refused and the row stays as it
// was. Main thread only: it frees and reallocates meshes being drawn.
bool PreviewApplyKitCar(const KitConfig& config, int32_t carModelRow);
// The vehicle turning in a menu window about `centreX`, clipped at
// `clipRight`; `type` (-1: the vehicle's own) is shown for the draw only.
void PreviewDrawVehicle(Vehicle* vehicle, int32_t type, int32_t centreX, int32_t clipRight);
// One loose model (a kit part) lit and turned, centred on (centreX, centreY)
// at depth z.
void PreviewDrawPart(int32_t centreX, int32_t centreY, float z, MeshHeader* mesh);
