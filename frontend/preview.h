// The car preview: a vehicle turning in a menu window, the podium's standing
// cars, the vehicle gauges, and the kit-car builder that assembles the
// car-model rows of the kit cars.
#pragma once
#include <cstdint>

#include "race/tracks.h"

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

// One kit body: where its engine sits, and what it gives the car model (the
// driver attachment point and the six floats after it, the front and rear
// wheel offsets, the ride height, the sway factor and the two flag bytes).
// Program data, in memory only.
struct KitBodyRow {
  float engineOffset[3];
  float driverPoints[9];
  float wheelOffsets[6];
  float rideHeight;
  float sway;
  uint8_t flags[2];
};

// Choices of each kit part.
constexpr uint32_t KIT_PARTS = 4;

// Player 1's and player 2's kit cars (all parts 0 at start), which the game
// start applies to car-model rows 6 and 7.
extern KitConfig gKitConfig[2];

extern const KitBodyRow KitBodyTable[KIT_PARTS];
// Each engine's effect points in the engine's own frame, ended by a point
// whose x is 1000.0. The fourth word is 0 in every point, as the car models'
// points carry no direction of their own here.
struct KitEffectPoint {
  float x, y, z, w;
};
static_assert(sizeof(KitEffectPoint) == 16);
constexpr int KIT_ENGINE_POINTS_MAX = 2;
extern const KitEffectPoint KitEngineEffectPoints[KIT_PARTS][KIT_ENGINE_POINTS_MAX + 1];
// The driving parameters each choice writes into the kit car's row of
// VehicleTypeParams: the body the mass, the engine the power, the drive ratio
// and the acceleration factor, the wheel set the grip.
struct KitDrivingTable {
  float bodyMass[KIT_PARTS];
  float enginePower[KIT_PARTS];
  float engineRatio[KIT_PARTS];
  float engineAccel[KIT_PARTS];
  float wheelsGrip[KIT_PARTS];
};
extern const KitDrivingTable KitDrivingParams;
constexpr int32_t KIT_OVERLAY_STRENGTH = 128;

// Assembles the configuration into the car-model row (6 or 7, or 8..12 for a
// network player's): its own body, enlarged body and wheel meshes, its
// constants and effect points, and its driving parameters. Refused (false,
// the row as it was) for a part index outside 0..3, a row outside 6..12,
// missing kit models, or a call off the main thread: it frees and
// reallocates meshes that the main thread draws.
bool PreviewApplyKitCar(const KitConfig& config, int32_t carModelRow);
// The rows of the two players' own kit cars, the first after the game's cars.
constexpr int32_t KIT_ROW_PLAYER1 = CAR_MODEL_GAME_ROWS, KIT_ROW_PLAYER2 = CAR_MODEL_GAME_ROWS + 1;

// How MeshCombine places its parts; set before each call.
struct MeshCombineSettings {
  float scale = 1.0f;
  float offset[3] = {0.0f, 0.0f, 0.0f};  // moves the second part before the scale
};
extern MeshCombineSettings gMeshCombine;
// Makes `target` part A followed by part B (null: none): A's vertices scaled,
// B's moved by the offset and then scaled, the faces copied with B's corner
// indices raised by A's vertex count. The target's arrays are kept when both
// counts stay and are otherwise freed and taken anew from the memory pool.
// False, the target untouched, when the two together need more vertices than
// a face's 16-bit corner can index, or when a part is unusable; the target
// must be neither part.
bool MeshCombine(MeshHeader* target, const MeshHeader* a, const MeshHeader* b);
// B's corners are raised by A's count into 16-bit indices.
constexpr uint64_t MESH_COMBINE_VERTICES_MAX = uint64_t{UINT16_MAX} + 1;

// The turn angle every preview shows, in 10-bit angle units: each preview
// turns it on by 4 x the time step (a full turn in about 10 s at 25 frames a
// second). It wraps at 65536, where the heading's 16 bits do.
extern float gPreviewTurn;
// The vehicle turning in a menu window about `centreX`, clipped at
// `clipRight`; `type` (-1: the vehicle's own) is shown for the draw only.
void PreviewDrawVehicle(Vehicle* vehicle, int32_t type, int32_t centreX, int32_t clipRight);
// The model under PreviewDrawVehicle, with camera, light and projection set:
// the record's wheels, body and driver point written 60 in front of the
// camera at the heading (10-bit units), its wheels, body, steering wheel and
// shadow drawn, its wheels rolled on.
void PreviewDrawVehicleModel(Vehicle* vehicle, int32_t heading);
// The shadow under the previewed vehicle, spanned by its wheels' ground points.
void PreviewDrawShadow(Vehicle* vehicle);
// Wheel `wheel` (0 front left, 1 front right, 2 rear left, 3 rear right, as
// Vehicle::wheels) at `offset` (x, y, z) in the car's frame: its centre the
// body matrix times the offset plus the car's place, its ground point under it
// at the place's height. The preview's car stands at (0, 0, 60).
void PreviewPlaceWheel(float x, float y, float z, Vehicle* vehicle, int32_t wheel);
void PreviewPlaceWheelAt(float x, float y, float z, Vehicle* vehicle, int32_t wheel, float atX, float atY, float atZ);
// The podium's car at (x, y, z): as the preview, but without its lost wheels,
// with the body of its damage stage, always lit, without steering wheel and
// shadow, and with its wheels' spins and bends as they are.
void PreviewDrawVehicleAt(Vehicle* vehicle, float x, float y, float z, int32_t heading);
// One loose model (a kit part) lit, turned three quarters, `z` in front of
// the preview's camera, about the screen point (centreX, centreY).
void PreviewDrawPart(int32_t centreX, int32_t centreY, float z, MeshHeader* mesh);

// The five gauges of a vehicle type beside the preview, from its driving
// parameters: acceleration, top speed, power, grip and mass.
constexpr int VEHICLE_GAUGES = 5;
void MenuDrawVehicleGauges(int32_t type);
// Each gauge's value in units of 8 pixels, 1..10 (a value that is not a
// number shows as 1); false, and nothing drawn, for a type outside the table.
bool MenuVehicleGaugeValues(int32_t type, float values[VEHICLE_GAUGES]);
