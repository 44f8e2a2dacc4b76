// The kit-car builder: a car-model row assembled from a kit body, engine and
// wheel set, with that choice's driving parameters.
#include <cstring>

#include "engine3d/mesh.h"
#include "frontend/preview.h"
#include "platform/app.h"
#include "platform/mem.h"
#include "race/assets.h"
#include "race/tracks.h"
#include "race/vehicle_steps.h"

// Two kit choices that callers pass to PreviewApplyKitCar; nothing here reads them.
KitConfig gKitConfig[2];
// Read by MeshCombine. `scale` multiplies every vertex of both meshes, and `offset` is added to
// the second mesh's vertices before scaling. PreviewApplyKitCar sets both before each call.
MeshCombineSettings gMeshCombine;

// One row per kit body, indexed by KitConfig::body. PreviewApplyKitCar reads the engine offset,
// then the nine driver floats and six wheel floats three at a time as points, then ride height,
// sway and the two flags.
const KitBodyRow KitBodyTable[KIT_PARTS] = {
    {{4.40f, 3.90f, -2.80f},
     {-0.44f, 7.80f, -6.66f, -0.44f, 7.18f, -6.66f, 4.00f, 6.00f, -1.00f},
     {6.60f, 3.89f, 11.00f, 8.03f, 3.89f, -11.51f},
     2.90f, 2.00f, {1, 0}},
    {{0.00f, 4.49f, -11.44f},
     {-1.56f, 7.80f, 3.64f, -1.56f, 10.62f, -0.63f, 0.00f, 5.00f, -12.00f},
     {6.60f, 3.89f, 11.00f, 7.71f, 3.89f, -11.51f},
     4.90f, 3.00f, {1, 0}},
    {{4.40f, 3.90f, -2.80f},
     {-3.87f, 7.23f, 1.84f, -6.01f, 7.12f, -0.18f, 4.00f, 6.00f, -1.00f},
     {6.60f, 3.89f, 11.00f, 7.67f, 3.89f, -11.51f},
     4.14f, 1.00f, {1, 0}},
    {{0.00f, 4.49f, -11.44f},
     {0.09f, 7.80f, 6.05f, 0.09f, 8.23f, 0.41f, 0.00f, 5.00f, -12.00f},
     {7.37f, 3.89f, 12.82f, 7.20f, 3.89f, -11.51f},
     4.10f, 1.00f, {1, 0}},
};

// Each engine's effect points, ended by an x of CAR_MODEL_POINTS_END. Rows hold one slot more than
// the maximum so the end record always fits. Engine 0 has two points and the others one.
const KitEffectPoint KitEngineEffectPoints[KIT_PARTS][KIT_ENGINE_POINTS_MAX + 1] = {
    {{0.2f, 3.8f, 2.8f, 0.0f}, {0.2f, 3.8f, -2.6f, 0.0f}, {CAR_MODEL_POINTS_END, 0.0f, 0.0f, 0.0f}},
    {{0.2f, -1.2f, -5.9f, 0.0f}, {CAR_MODEL_POINTS_END, 0.0f, 0.0f, 0.0f}},
    {{0.0f, 0.9f, -7.0f, 0.0f}, {CAR_MODEL_POINTS_END, 0.0f, 0.0f, 0.0f}},
    {{0.0f, 3.3f, -1.7f, 0.0f}, {CAR_MODEL_POINTS_END, 0.0f, 0.0f, 0.0f}},
};

// Each column holds one value per kit part. Mass is chosen by body; power, drive ratio and
// acceleration by engine; grip by wheel set.
const KitDrivingTable KitDrivingParams = {
    {700.0f, 800.0f, 600.0f, 650.0f},
    {250240.0f, 294400.0f, 272320.0f, 220800.0f},
    {0.21f, 0.24f, 0.25f, 0.22f},
    {2.2f, 2.1f, 2.3f, 2.5f},
    {2.7f, 4.2f, 6.0f, 7.5f},
};

namespace {

// The kit rows' effect points: the engine's, moved to where the body holds it.
EmitterPoint gKitPoints[KIT_CAR_ROWS][KIT_ENGINE_POINTS_MAX + 1];

// The in-car view draws the fifth body set about the eye: a kit car's is its
// body with the engine a quarter larger.
constexpr float ENLARGED_SCALE = 1.25f;

// A mesh can be copied when it exists and each array is present wherever its count is non-zero; an
// empty mesh with null arrays passes.
bool Usable(const MeshHeader* mesh) {
  return mesh && (mesh->vertexCount == 0 || mesh->vertices) && (mesh->faceCount == 0 || mesh->faces);
}

// An array of `count` records from the pool; null for none.
template <typename T>
T* TakeArray(uint32_t count) {
  // The byte size is computed in 32 bits, so MeshCombine bounds both counts before calling.
  return count ? static_cast<T*>(MemAlloc(count * static_cast<uint32_t>(sizeof(T)))) : nullptr;
}

// Leaves the mesh empty with null arrays, so Usable accepts it and a second drop frees nothing.
void DropArrays(MeshHeader* mesh) {
  if (mesh->faces) MemFree(mesh->faces);
  if (mesh->vertices) MemFree(mesh->vertices);
  mesh->faces = nullptr;
  mesh->vertices = nullptr;
  mesh->vertexCount = mesh->faceCount = 0;
}

void CopyVertices(Vertex* to, const MeshHeader* from, const float offset[3], float scale) {
  for (uint32_t i = 0; i < from->vertexCount; ++i) {
    to[i] = from->vertices[i];
    to[i].x = (to[i].x + offset[0]) * scale;
    to[i].y = (to[i].y + offset[1]) * scale;
    to[i].z = (to[i].z + offset[2]) * scale;
  }
}

// The chosen parts are loaded, and the body and engine together fit in one
// mesh, so that every combination below succeeds once it has begun.
bool KitPartsUsable(const KitConfig& c) {
  const VehicleAssets& a = gVehicleAssets;
  const MeshHeader* body = a.kitBodies[c.body];
  const MeshHeader* engine = a.kitEngines[c.engine];
  if (!Usable(body) || !Usable(engine)) return false;
  // The same vertex bound MeshCombine checks, so the body-and-engine combinations cannot fail on
  // size.
  if (uint64_t{body->vertexCount} + engine->vertexCount > MESH_COMBINE_VERTICES_MAX) return false;
  // Every level's four wheels are checked because each one is copied later.
  for (int level = 0; level < KIT_CAR_WHEEL_LEVELS; ++level)
    for (const MeshHeader* wheel : a.kitWheels[c.wheels][level])
      if (!Usable(wheel)) return false;
  return true;
}

CarPoint Point(const float* f) { return {f[0], f[1], f[2]}; }

}  // namespace

// Writes `a` into the target, then appends `b`: its vertices are offset and scaled, and its face
// indices are moved past `a`'s vertices. Returns false, leaving the target untouched, on bad
// input.
bool MeshCombine(MeshHeader* target, const MeshHeader* a, const MeshHeader* b) {
  // The target may not be an input, since its arrays can be freed or overwritten while being read.
  if (!target || !Usable(a) || (b && !Usable(b)) || target == a || target == b) return false;
  const uint64_t vertices = uint64_t{a->vertexCount} + (b ? b->vertexCount : 0);
  const uint64_t faces = uint64_t{a->faceCount} + (b ? b->faceCount : 0);
  if (vertices > MESH_COMBINE_VERTICES_MAX || faces > UINT32_MAX / sizeof(Face)) return false;
  // Arrays of the right size are reused. Otherwise both are replaced, so a size change always
  // frees the old arrays first.
  if (vertices != target->vertexCount || faces != target->faceCount) {
    DropArrays(target);
    target->vertices = TakeArray<Vertex>(static_cast<uint32_t>(vertices));
    target->faces = TakeArray<Face>(static_cast<uint32_t>(faces));
    // An exhausted pool has reported itself; the target stays an empty mesh.
    if ((vertices && !target->vertices) || (faces && !target->faces)) {
      DropArrays(target);
      return false;
    }
    target->vertexCount = static_cast<uint32_t>(vertices);
    target->faceCount = static_cast<uint32_t>(faces);
  }
  const MeshCombineSettings& s = gMeshCombine;
  const float none[3] = {0.0f, 0.0f, 0.0f};
  CopyVertices(target->vertices, a, none, s.scale);
  if (a->faceCount) std::memcpy(target->faces, a->faces, a->faceCount * sizeof(Face));
  if (!b) return true;
  // `b`'s vertices start right after `a`'s.
  CopyVertices(target->vertices + a->vertexCount, b, s.offset, s.scale);
  Face* faceB = target->faces + a->faceCount;
  for (uint32_t f = 0; f < b->faceCount; ++f) {
    faceB[f] = b->faces[f];
    // At most four indices are rebased. For example, with 100 vertices in `a`, an index 3 in `b`
    // becomes 103.
    const int used = faceB[f].vertexCount < 4 ? faceB[f].vertexCount : 4;
    for (int k = 0; k < used; ++k) faceB[f].index[k] = static_cast<uint16_t>(faceB[f].index[k] + a->vertexCount);
  }
  return true;
}

// Builds kit car-model row `carModelRow` from the chosen parts. Every check comes before the first
// change, so a false return leaves the row as it was.
bool PreviewApplyKitCar(const KitConfig& config, int32_t carModelRow) {
  // The main thread draws these meshes: from any other the arrays would be
  // freed under it (a network player's car is applied where its message is
  // handed over, on the main thread).
  if (!AppOnMainThread()) return false;
  if (config.body >= KIT_PARTS || config.engine >= KIT_PARTS || config.wheels >= KIT_PARTS) return false;
  // Only rows past the game's own may become kit cars; `kit` indexes the kit meshes and effect
  // points.
  if (carModelRow < CAR_MODEL_GAME_ROWS || carModelRow >= CAR_MODEL_ROWS) return false;
  if (!KitPartsUsable(config)) return false;
  const int32_t kit = carModelRow - CAR_MODEL_GAME_ROWS;
  CarModel& row = gCarModels[carModelRow];
  KitCarMeshes& own = gKitCarMeshes[kit];
  const KitBodyRow& body = KitBodyTable[config.body];
  const VehicleAssets& parts = gVehicleAssets;

  // The body stays in place and the engine is moved by the body's engine offset.
  gMeshCombine.scale = 1.0f;
  std::memcpy(gMeshCombine.offset, body.engineOffset, sizeof gMeshCombine.offset);
  MeshCombine(&own.body, parts.kitBodies[config.body], parts.kitEngines[config.engine]);
  // The 1.25 scale applies to the body's vertices and the moved engine's alike.
  gMeshCombine.scale = ENLARGED_SCALE;
  MeshCombine(&own.enlarged, parts.kitBodies[config.body], parts.kitEngines[config.engine]);

  // Reset, or the wheel copies would take the enlarged scale too.
  gMeshCombine.scale = 1.0f;
  for (int level = 0; level < KIT_CAR_WHEEL_LEVELS; ++level)
    for (int w = 0; w < 4; ++w) {
      MeshHeader* source = parts.kitWheels[config.wheels][level][w];
      // Wheel levels below KIT_CAR_WHEEL_LEVELS point at the shared part meshes; the level
      // KIT_CAR_WHEEL_LEVELS higher points at this row's own copy.
      row.wheels[level][w] = source;
      MeshCombine(&own.wheels[level][w], source, nullptr);
      row.wheels[level + KIT_CAR_WHEEL_LEVELS][w] = &own.wheels[level][w];
    }

  for (int set = 0; set < CAR_BODY_SETS; ++set)
    for (MeshHeader*& m : row.body[set]) m = set == CAR_BODY_SETS - 1 ? &own.enlarged : &own.body;
  for (int set = 0; set < 3; ++set) row.bodySet[set] = row.body[set];
  for (int set = 0; set < CAR_WHEEL_SETS; ++set) row.wheelSet[set] = row.wheels[set];
  row.steeringWheel = parts.kitSteeringWheel;

  row.point1 = Point(&body.driverPoints[0]);
  row.point2 = Point(&body.driverPoints[3]);
  row.point3 = Point(&body.driverPoints[6]);
  row.point4 = Point(&body.wheelOffsets[0]);
  row.point5 = Point(&body.wheelOffsets[3]);
  row.bodyPointHeight = body.rideHeight;
  row.sway = body.sway;
  row.flag1 = body.flags[0];
  row.flag2 = body.flags[1];
  row.lightFactor = KIT_OVERLAY_STRENGTH;

  // The driving parameters sit in the row with the car model's index.
  VehicleTypeRow& params = VehicleTypeParams[carModelRow];
  params.mass = KitDrivingParams.bodyMass[config.body];
  params.power = KitDrivingParams.enginePower[config.engine];
  params.driveRatio = KitDrivingParams.engineRatio[config.engine];
  params.accelFactor = KitDrivingParams.engineAccel[config.engine];
  params.gripMax = KitDrivingParams.wheelsGrip[config.wheels];

  // Engine points are moved by the body's engine offset and ended with an end record. For example,
  // engine 0 on body 1 starts at (0.2, 8.29, -8.64).
  EmitterPoint* points = gKitPoints[kit];
  int n = 0;
  for (const KitEffectPoint* p = KitEngineEffectPoints[config.engine];
       p->x != CAR_MODEL_POINTS_END && n < KIT_ENGINE_POINTS_MAX; ++p, ++n)
    points[n] = EmitterPoint{p->x + body.engineOffset[0], p->y + body.engineOffset[1], p->z + body.engineOffset[2], 0, 0};
  points[n] = EmitterPoint{CAR_MODEL_POINTS_END, 0.0f, 0.0f, 0, 0};
  row.points = points;
  return true;
}
