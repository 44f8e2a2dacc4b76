// The dark patch on the ground under a vehicle: a 3 x 3 grid spanned by the
// contact points of its four wheels, drawn translucent black without writing
// depth, pulled toward the camera so that the ground under it does not hide it.
#include <cstdint>

#include "backend_common/display.h"
#include "backend_common/draw.h"
#include "engine3d/mesh.h"
#include "engine3d/terrain.h"
#include "presentation/presentation.h"
#include "race/vehicle.h"

namespace {

constexpr uint32_t SHADOW_ALPHA = 200;
// Per grid row: the row of the front wheels, the middle, the rear wheels.
constexpr float ROW_PULL[3] = {3.0f, 2.0f, 1.0f};
constexpr uint16_t QUADS[SHADOW_GRID_QUADS][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}};

ShadowCorner Wheel(const Vehicle* v, int w) {
  const WheelState& wheel = v->wheels[w];
  return {wheel.contactX, wheel.groundHeight, wheel.contactZ, 0.0f};
}

ShadowCorner Between(const ShadowCorner& a, const ShadowCorner& b) {
  const float x = (a.x + b.x) * 0.5f, z = (a.z + b.z) * 0.5f;
  return {x, TerrainHeightAt(x, z), z, 0.0f};
}

// The grid's room behind the world's pools, or false when there is none.
// Face corners are 16-bit indices: the grid must start low enough for them.
bool GridRoom(Vertex** vertices, Face** faces) {
  const int32_t first = gMesh.vertexCount;
  *vertices = first + SHADOW_GRID_CORNERS <= UINT16_MAX + 1 ? MeshScratchVertices(first, SHADOW_GRID_CORNERS) : nullptr;
  *faces = MeshScratchFaces(gMesh.faceCount, SHADOW_GRID_QUADS);
  return *vertices && *faces;
}

}  // namespace

void VehicleDrawShadowGrid(const ShadowCorner corners[SHADOW_GRID_CORNERS],
                           const uint16_t quads[SHADOW_GRID_QUADS][4], uint32_t faceWord) {
  Vertex* vertices = nullptr;
  Face* faces = nullptr;
  if (!GridRoom(&vertices, &faces)) return;
  const int32_t first = gMesh.vertexCount;
  RdrDepthWriteOff();
  for (int i = 0; i < SHADOW_GRID_CORNERS; ++i) {
    Vertex& vertex = vertices[i];
    vertex = Vertex{};
    vertex.x = corners[i].x;
    vertex.y = corners[i].y;
    vertex.z = corners[i].z;
    RdrProjectVertex(&vertex);
    vertex.viewZ += corners[i].pull;
  }
  for (int q = 0; q < SHADOW_GRID_QUADS; ++q) {
    Face& face = faces[q];
    face = Face{};
    face.type = faceWord;
    face.vertexCount = 4;
    for (int k = 0; k < 4; ++k) face.index[k] = static_cast<uint16_t>(first + quads[q][k]);
    RdrDrawFaceFlatAlpha(&face);
  }
  RdrDepthWriteOn();
}

void VehicleDrawShadow(Vehicle* v) {
  Vertex* vertices = nullptr;
  Face* faces = nullptr;
  // The terrain look-ups below leave their cell behind: none without room.
  if (!v || !GridRoom(&vertices, &faces)) return;
  ShadowCorner grid[SHADOW_GRID_CORNERS];
  grid[0] = Wheel(v, WHEEL_FRONT_LEFT);
  grid[2] = Wheel(v, WHEEL_FRONT_RIGHT);
  grid[6] = Wheel(v, WHEEL_REAR_LEFT);
  grid[8] = Wheel(v, WHEEL_REAR_RIGHT);
  grid[1] = Between(grid[0], grid[2]);
  grid[3] = Between(grid[0], grid[6]);
  grid[5] = Between(grid[2], grid[8]);
  grid[7] = Between(grid[6], grid[8]);
  grid[4] = Between(grid[3], grid[5]);
  for (int i = 0; i < SHADOW_GRID_CORNERS; ++i) grid[i].pull = -ROW_PULL[i / 3];
  VehicleDrawShadowGrid(grid, QUADS, SHADOW_ALPHA);
}
