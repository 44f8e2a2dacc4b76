// The car preview and the kit-car builder on the null back end: the object
// and face draws they make are recorded here (the suite wraps them), with
// the slot, mesh and corners of each; small hand-made meshes stand in for the
// kit's models.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "backend_common/display.h"
#include "backend_common/draw.h"
#include "engine3d/angle.h"
#include "engine3d/camera.h"
#include "engine3d/mesh.h"
#include "frontend/frontend.h"
#include "frontend/menu_items.h"
#include "frontend/preview.h"
#include "platform/mem.h"
#include "presentation/presentation.h"
#include "race/assets.h"
#include "race/race.h"
#include "race/tracks.h"
#include "race/vehicle.h"
#include "race/vehicle_steps.h"
#include "support/null_backend.h"
#include "support/test_support.h"

namespace {

struct Drawn {
  std::string call;  // "Lit", "Blended", "LitTwoSided", "Shade", "Decal", "Flat"
  const MeshHeader* mesh = nullptr;
  DrawSlot slot{};
  float factor = 0.0f;
  uint16_t angle[3] = {};
  uint32_t type = 0;
  std::vector<Vertex> corners;
  float centreX = 0.0f, centreY = 0.0f;  // the projection centre at the draw
};
std::vector<Drawn> gDrawn;

void RecordObject(const char* call, DrawSlot* slot, MeshHeader* mesh, float factor) {
  Drawn d;
  d.call = call;
  d.mesh = mesh;
  d.slot = *slot;
  d.factor = factor;
  for (int i = 0; i < 3; ++i) d.angle[i] = mesh->angle[i];
  d.centreX = gRdrState.centreX;
  d.centreY = gRdrState.centreY;
  gDrawn.push_back(d);
}

void RecordFace(const char* call, Face* face) {
  Drawn d;
  d.call = call;
  d.type = face->type;
  for (int i = 0; i < face->vertexCount; ++i) d.corners.push_back(gMesh.vertices[face->index[i]]);
  gDrawn.push_back(d);
}

std::vector<Drawn> Calls(const std::string& call) {
  std::vector<Drawn> out;
  for (const Drawn& d : gDrawn)
    if (d.call == call) out.push_back(d);
  return out;
}

}  // namespace

extern "C" {
void __wrap__Z16RdrDrawObjectLitP8DrawSlotP10MeshHeader(DrawSlot* s, MeshHeader* m) { RecordObject("Lit", s, m, 0); }
void __wrap__Z20RdrDrawObjectBlendedP8DrawSlotP10MeshHeaderjf(DrawSlot* s, MeshHeader* m, uint32_t, float factor) {
  RecordObject("Blended", s, m, factor);
}
void __wrap__Z24RdrDrawObjectLitTwoSidedP8DrawSlotP10MeshHeader(DrawSlot* s, MeshHeader* m) {
  RecordObject("LitTwoSided", s, m, 0);
}
void __wrap__Z20RdrDrawFaceFlatAlphaP4Face(Face* f) { RecordFace("Shade", f); }
void __wrap__Z16RdrDrawFaceDecalP4Face(Face* f) { RecordFace("Decal", f); }
void __wrap__Z15RdrDrawFaceFlatP4Face(Face* f) { RecordFace("Flat", f); }
}

namespace {

struct Vec {
  float x, y, z;
};

// A mesh from the pool: vertex i at (base + i, 2i, -i), face f a quad (odd
// f: a triangle) over the vertices from f on, the first face a tread.
MeshHeader* TestMesh(uint32_t vertices, uint32_t faces, float base) {
  auto* mesh = static_cast<MeshHeader*>(MemAlloc(sizeof(MeshHeader)));
  *mesh = MeshHeader{};
  mesh->type = MESH_TYPE_WORD;
  mesh->vertexCount = vertices;
  mesh->faceCount = faces;
  mesh->vertices = static_cast<Vertex*>(MemAlloc(vertices * sizeof(Vertex)));
  mesh->faces = static_cast<Face*>(MemAlloc(faces * sizeof(Face)));
  for (uint32_t i = 0; i < vertices; ++i) {
    Vertex v{};
    v.x = base + static_cast<float>(i);
    v.y = 2.0f * static_cast<float>(i);
    v.z = -static_cast<float>(i);
    v.normalY = 1024.0f;
    mesh->vertices[i] = v;
  }
  for (uint32_t f = 0; f < faces; ++f) {
    Face face{};
    face.type = 0x02000000u | (f + 1);
    face.vertexCount = f % 2 ? 3 : 4;
    for (int k = 0; k < 4; ++k) face.index[k] = static_cast<uint16_t>((f + static_cast<uint32_t>(k)) % vertices);
    face.st[1] = 0.5f * static_cast<float>(f);
    face.normalZ = 1024.0f;
    face.tag = f == 0;
    mesh->faces[f] = face;
  }
  return mesh;
}

Vec Point(const Vertex& v) { return {v.x, v.y, v.z}; }

void ExpectNear(const Vec& got, const Vec& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHalForTest(0, 0);
    RecordFatalErrors();
    ASSERT_TRUE(RdrOpen(gDisplayModes[2], 1));
    MeshPoolAllocVertices(MESH_POOL_VERTICES);
    MeshPoolAllocFaces(MESH_POOL_FACES);
    RdrSetProjScale(500.0f, 500.0f);
    RdrSetProjCentre(320, 240);
    gRace.timeStep = 1.0f;
    gOptions = Options{};
    gMenuOpeningDone = 0;
    gMenu.iconTexture[1] = 7;
    gPreviewTurn = 0.0f;
    gMeshCombine = MeshCombineSettings{};
    for (CarModel& row : gCarModels) row = CarModel{};
    gVehicleAssets = VehicleAssets{};
    for (KitCarMeshes& own : gKitCarMeshes) own = KitCarMeshes{};
    for (Sprite*& sprite : gFxSprites) sprite = nullptr;
    gDrawn.clear();
    gNullCalls.clear();
  }
  void TearDown() override { EXPECT_TRUE(gFatalErrors.empty()); }
};

// --- MeshCombine ---

class MeshCombineTest : public PreviewTest {
 protected:
  void SetUp() override {
    PreviewTest::SetUp();
    a_ = TestMesh(3, 2, 10.0f);
    b_ = TestMesh(4, 3, 20.0f);
    target_ = MeshHeader{};
    target_.type = MESH_TYPE_WORD;
  }
  MeshHeader* a_ = nullptr;
  MeshHeader* b_ = nullptr;
  MeshHeader target_{};
};

TEST_F(MeshCombineTest, APartThenTheOtherMovedScaledAndItsCornersRaised) {
  gMeshCombine.scale = 2.0f;
  gMeshCombine.offset[0] = 1.0f;
  gMeshCombine.offset[1] = 2.0f;
  gMeshCombine.offset[2] = 3.0f;
  ASSERT_TRUE(MeshCombine(&target_, a_, b_));
  ASSERT_EQ(+target_.vertexCount, 7u);
  ASSERT_EQ(+target_.faceCount, 5u);
  for (uint32_t i = 0; i < 3; ++i)
    ExpectNear(Point(target_.vertices[i]), {2.0f * (10.0f + i), 4.0f * i, -2.0f * i}, "A's vertex scaled");
  for (uint32_t i = 0; i < 4; ++i)
    ExpectNear(Point(target_.vertices[3 + i]), {2.0f * (20.0f + i + 1.0f), 2.0f * (2.0f * i + 2.0f), 2.0f * (3.0f - i)},
               "B's vertex moved, then scaled");
  EXPECT_EQ(+target_.vertices[4].normalY, 1024.0f);  // normals keep their length
  for (uint32_t f = 0; f < 2; ++f) EXPECT_EQ(std::memcmp(&target_.faces[f], &a_->faces[f], sizeof(Face)), 0) << f;
  for (uint32_t f = 0; f < 3; ++f) {
    const Face& got = target_.faces[2 + f];
    const Face& from = b_->faces[f];
    EXPECT_EQ(+got.type, +from.type);
    EXPECT_EQ(+got.tag, +from.tag);
    EXPECT_EQ(+got.st[1], +from.st[1]);
    for (int k = 0; k < 4; ++k) {
      // A triangle's fourth index is not a corner: it stays as it was.
      const int raise = k < from.vertexCount ? 3 : 0;
      EXPECT_EQ(+got.index[k], from.index[k] + raise) << "face " << f << " corner " << k;
    }
  }
}

TEST_F(MeshCombineTest, TheArraysAreKeptWhileTheCountsStay) {
  ASSERT_TRUE(MeshCombine(&target_, a_, b_));
  const Vertex* vertices = target_.vertices;
  const Face* faces = target_.faces;
  const uint32_t allocations = gMemPool.allocations, frees = gMemPool.frees;
  gMeshCombine.scale = 1.25f;
  ASSERT_TRUE(MeshCombine(&target_, b_, a_));  // the same counts the other way round
  EXPECT_EQ(+gMemPool.allocations, allocations);
  EXPECT_EQ(+gMemPool.frees, frees);
  EXPECT_EQ(target_.vertices, vertices);
  EXPECT_EQ(target_.faces, faces);
  EXPECT_EQ(+target_.vertices[0].x, 1.25f * 20.0f);
  // Other counts: both arrays go back to the pool and new ones come.
  ASSERT_TRUE(MeshCombine(&target_, a_, nullptr));
  EXPECT_EQ(+gMemPool.allocations, allocations + 2);
  EXPECT_EQ(+gMemPool.frees, frees + 2);
  EXPECT_EQ(+target_.vertexCount, 3u);
  EXPECT_EQ(+target_.faceCount, 2u);
  ASSERT_TRUE(MeshCombine(&target_, a_, nullptr));
  EXPECT_EQ(+gMemPool.allocations, allocations + 2);
}

TEST_F(MeshCombineTest, UnusablePartsAndTooManyCornersLeaveTheTargetAsItWas) {
  ASSERT_TRUE(MeshCombine(&target_, a_, b_));
  MeshHeader noVertices = *b_;
  noVertices.vertices = nullptr;
  // More vertices than a face's 16-bit corner can reach once B follows A.
  MeshHeader huge = *a_;
  huge.vertexCount = 65000;
  MeshHeader wide = *b_;
  wide.vertexCount = 600;
  struct Case {
    const char* name;
    MeshHeader* target;
    const MeshHeader* a;
    const MeshHeader* b;
  };
  const Case cases[] = {
      {"no part A", &target_, nullptr, b_},
      {"part B without vertices", &target_, a_, &noVertices},
      {"65600 vertices", &target_, &huge, &wide},
      {"the target is part A", &target_, &target_, b_},
      {"no target", nullptr, a_, b_},
  };
  const MeshHeader before = target_;
  std::vector<Vertex> vertices(target_.vertices, target_.vertices + target_.vertexCount);
  const uint32_t allocations = gMemPool.allocations;
  for (const Case& c : cases) {
    EXPECT_FALSE(MeshCombine(c.target, c.a, c.b)) << c.name;
    EXPECT_EQ(std::memcmp(&target_, &before, sizeof before), 0) << c.name;
    EXPECT_EQ(std::memcmp(target_.vertices, vertices.data(), vertices.size() * sizeof(Vertex)), 0) << c.name;
  }
  EXPECT_EQ(+gMemPool.allocations, allocations);
}

// --- The kit-car builder ---

// The body table, effect points and driving parameters of the kit parts,
// written out again here so that a slip in either copy shows.
struct KitBody {
  Vec engine, driver, point2, point3, front, rear;
  float ride, sway;
  float mass;
};
const KitBody BODIES[4] = {
    {{4.40f, 3.90f, -2.80f}, {-0.44f, 7.80f, -6.66f}, {-0.44f, 7.18f, -6.66f}, {4.00f, 6.00f, -1.00f},
     {6.60f, 3.89f, 11.00f}, {8.03f, 3.89f, -11.51f}, 2.90f, 2.00f, 700.0f},
    {{0.00f, 4.49f, -11.44f}, {-1.56f, 7.80f, 3.64f}, {-1.56f, 10.62f, -0.63f}, {0.00f, 5.00f, -12.00f},
     {6.60f, 3.89f, 11.00f}, {7.71f, 3.89f, -11.51f}, 4.90f, 3.00f, 800.0f},
    {{4.40f, 3.90f, -2.80f}, {-3.87f, 7.23f, 1.84f}, {-6.01f, 7.12f, -0.18f}, {4.00f, 6.00f, -1.00f},
     {6.60f, 3.89f, 11.00f}, {7.67f, 3.89f, -11.51f}, 4.14f, 1.00f, 600.0f},
    {{0.00f, 4.49f, -11.44f}, {0.09f, 7.80f, 6.05f}, {0.09f, 8.23f, 0.41f}, {0.00f, 5.00f, -12.00f},
     {7.37f, 3.89f, 12.82f}, {7.20f, 3.89f, -11.51f}, 4.10f, 1.00f, 650.0f},
};
struct KitEngine {
  float power, ratio, accel;
  std::vector<Vec> points;
};
const KitEngine ENGINES[4] = {
    {250240.0f, 0.21f, 2.2f, {{0.2f, 3.8f, 2.8f}, {0.2f, 3.8f, -2.6f}}},
    {294400.0f, 0.24f, 2.1f, {{0.2f, -1.2f, -5.9f}}},
    {272320.0f, 0.25f, 2.3f, {{0.0f, 0.9f, -7.0f}}},
    {220800.0f, 0.22f, 2.5f, {{0.0f, 3.3f, -1.7f}}},
};
const float WHEEL_GRIP[4] = {2.7f, 4.2f, 6.0f, 7.5f};

// Kit parts whose vertex and face counts tell them apart: body k has 8 + k
// vertices, engine k 4 + k, a wheel of set k at level l 6 + l + 3k.
class KitCarTest : public PreviewTest {
 protected:
  void SetUp() override {
    PreviewTest::SetUp();
    VehicleAssets& a = gVehicleAssets;
    for (uint32_t k = 0; k < KIT_PARTS; ++k) {
      a.kitBodies[k] = TestMesh(8 + k, 5 + k, 0.0f);
      a.kitEngines[k] = TestMesh(4 + k, 2 + k, 100.0f);
      for (uint32_t level = 0; level < KIT_WHEEL_LEVELS; ++level)
        for (uint32_t w = 0; w < 4; ++w) a.kitWheels[k][level][w] = TestMesh(6 + level + 3 * k, 4 + level, 50.0f + w);
    }
    a.kitSteeringWheel = TestMesh(4, 1, 0.0f);
    for (int r = 0; r < VEHICLE_TYPE_ROWS; ++r) savedParams_[r] = VehicleTypeParams[r];
  }
  void TearDown() override {
    for (int r = 0; r < VEHICLE_TYPE_ROWS; ++r) VehicleTypeParams[r] = savedParams_[r];
    PreviewTest::TearDown();
  }
  VehicleTypeRow savedParams_[VEHICLE_TYPE_ROWS];
};

TEST_F(KitCarTest, EachChoiceGivesTheRowItsPartsConstantsAndDrivingParameters) {
  struct Case {
    KitConfig config;
    int32_t row;
  };
  const Case cases[] = {{{0, 0, 0}, 6}, {{1, 2, 3}, 7}, {{3, 1, 2}, 6}, {{2, 3, 1}, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "parts " << c.config.body << c.config.engine << c.config.wheels << " row "
                                    << c.row);
    const VehicleTypeRow stock = VehicleTypeParams[c.row];
    ASSERT_TRUE(PreviewApplyKitCar(c.config, c.row));
    const CarModel& m = gCarModels[c.row];
    KitCarMeshes& own = gKitCarMeshes[c.row - CAR_MODEL_GAME_ROWS];
    const KitBody& body = BODIES[c.config.body];
    const KitEngine& engine = ENGINES[c.config.engine];
    ExpectNear({m.point1.x, m.point1.y, m.point1.z}, body.driver, "driver point");
    ExpectNear({m.point2.x, m.point2.y, m.point2.z}, body.point2, "second point");
    ExpectNear({m.point3.x, m.point3.y, m.point3.z}, body.point3, "third point");
    ExpectNear({m.point4.x, m.point4.y, m.point4.z}, body.front, "front wheels");
    ExpectNear({m.point5.x, m.point5.y, m.point5.z}, body.rear, "rear wheels");
    EXPECT_EQ(+m.bodyPointHeight, body.ride);
    EXPECT_EQ(+m.sway, body.sway);
    EXPECT_EQ(+m.flag1, 1);
    EXPECT_EQ(+m.flag2, 0);
    EXPECT_EQ(+m.lightFactor, 128);
    EXPECT_EQ(+m.steeringWheel, +gVehicleAssets.kitSteeringWheel);

    const VehicleTypeRow& p = VehicleTypeParams[c.row];
    EXPECT_EQ(+p.mass, body.mass);
    EXPECT_EQ(+p.power, engine.power);
    EXPECT_EQ(+p.driveRatio, engine.ratio);
    EXPECT_EQ(+p.accelFactor, engine.accel);
    EXPECT_EQ(+p.gripMax, WHEEL_GRIP[c.config.wheels]);
    EXPECT_EQ(+p.wheelBase, stock.wheelBase);
    EXPECT_EQ(+p.frontShare, stock.frontShare);
    EXPECT_EQ(+p.enginePitchScale, stock.enginePitchScale);

    // The engine's points where the body holds the engine, then the end.
    size_t n = 0;
    for (; n < engine.points.size(); ++n) {
      const Vec& e = engine.points[n];
      ExpectNear({m.points[n].x, m.points[n].y, m.points[n].z},
                 {e.x + body.engine.x, e.y + body.engine.y, e.z + body.engine.z}, "effect point");
    }
    EXPECT_EQ(+m.points[n].x, CAR_MODEL_POINTS_END);

    // Body with engine in every set and stage but the interior's, which is
    // the same a quarter larger.
    const MeshHeader* bodyPart = gVehicleAssets.kitBodies[c.config.body];
    const MeshHeader* enginePart = gVehicleAssets.kitEngines[c.config.engine];
    EXPECT_EQ(+own.body.vertexCount, bodyPart->vertexCount + enginePart->vertexCount);
    EXPECT_EQ(+own.body.faceCount, bodyPart->faceCount + enginePart->faceCount);
    ExpectNear(Point(own.body.vertices[bodyPart->vertexCount]),
               {100.0f + body.engine.x, body.engine.y, body.engine.z}, "engine's first vertex");
    ExpectNear(Point(own.enlarged.vertices[bodyPart->vertexCount + 1]),
               {1.25f * (101.0f + body.engine.x), 1.25f * (2.0f + body.engine.y), 1.25f * (-1.0f + body.engine.z)},
               "enlarged engine's second vertex");
    for (int set = 0; set < CAR_BODY_SETS; ++set)
      for (int stage = 0; stage < CAR_BODY_STAGES; ++stage)
        EXPECT_EQ(m.body[set][stage], set == CAR_BODY_SETS - 1 ? &own.enlarged : &own.body) << set << "/" << stage;
    for (int set = 0; set < 3; ++set) EXPECT_EQ(m.bodySet[set], &m.body[set][0]);
    for (int set = 0; set < CAR_WHEEL_SETS; ++set) EXPECT_EQ(m.wheelSet[set], &m.wheels[set][0]);
    for (int level = 0; level < 3; ++level)
      for (int w = 0; w < 4; ++w) {
        const MeshHeader* source = gVehicleAssets.kitWheels[c.config.wheels][level][w];
        EXPECT_EQ(m.wheels[level][w], source);
        ASSERT_EQ(m.wheels[level + 3][w], &own.wheels[level][w]);
        EXPECT_EQ(+own.wheels[level][w].vertexCount, +source->vertexCount);
        EXPECT_EQ(+own.wheels[level][w].faces[0].tag, 1);  // the tread stays a tread
        ExpectNear(Point(own.wheels[level][w].vertices[1]), Point(source->vertices[1]), "own wheel");
      }
  }
  // Only the rows built changed.
  for (int r = 0; r < VEHICLE_TYPE_ROWS; ++r) {
    if (r == 6 || r == 7 || r == 12) continue;
    EXPECT_EQ(std::memcmp(&VehicleTypeParams[r], &savedParams_[r], sizeof savedParams_[r]), 0) << r;
  }
}

TEST_F(KitCarTest, RebuildingTheSameCarLeavesThePoolAlone) {
  ASSERT_TRUE(PreviewApplyKitCar({1, 2, 3}, 6));
  const Vertex* body = gKitCarMeshes[0].body.vertices;
  const uint32_t allocations = gMemPool.allocations, frees = gMemPool.frees;
  ASSERT_TRUE(PreviewApplyKitCar({1, 2, 3}, 6));
  EXPECT_EQ(+gMemPool.allocations, allocations);
  EXPECT_EQ(+gMemPool.frees, frees);
  // Other wheels: twelve own wheels renewed, the body kept.
  ASSERT_TRUE(PreviewApplyKitCar({1, 2, 0}, 6));
  EXPECT_EQ(+gMemPool.allocations, allocations + 24);
  EXPECT_EQ(+gMemPool.frees, frees + 24);
  EXPECT_EQ(gKitCarMeshes[0].body.vertices, body);
}

TEST_F(KitCarTest, ARefusedCarLeavesTheRowAsItWas) {
  ASSERT_TRUE(PreviewApplyKitCar({1, 2, 3}, 7));
  const CarModel row = gCarModels[7];
  const VehicleTypeRow params = VehicleTypeParams[7];
  const EmitterPoint point = gCarModels[7].points[0];
  const KitCarMeshes own = gKitCarMeshes[1];
  const uint32_t allocations = gMemPool.allocations;
  struct Case {
    const char* name;
    KitConfig config;
    int32_t row;
  };
  const Case cases[] = {
      {"body 4", {4, 0, 0}, 7},        {"engine 4", {0, 4, 0}, 7},  {"wheel set 4", {0, 0, 4}, 7},
      {"every part out", {0xFFFFFFFFu, 7, 9}, 7}, {"a stock row", {0, 0, 0}, 5}, {"past the table", {0, 0, 0}, 13},
  };
  for (const Case& c : cases) EXPECT_FALSE(PreviewApplyKitCar(c.config, c.row)) << c.name;
  // A kit model the game start did not load; a body and engine too large for
  // one mesh together.
  gVehicleAssets.kitWheels[2][1][3] = nullptr;
  EXPECT_FALSE(PreviewApplyKitCar({0, 0, 2}, 7));
  gVehicleAssets.kitBodies[3]->vertexCount = 65000;
  gVehicleAssets.kitEngines[3]->vertexCount = 600;
  EXPECT_FALSE(PreviewApplyKitCar({3, 3, 0}, 7));
  // Another thread: the drawing reads these meshes while it would free them.
  bool offThread = true;
  std::thread([&] { offThread = PreviewApplyKitCar({0, 0, 0}, 7); }).join();
  EXPECT_FALSE(offThread);

  EXPECT_EQ(std::memcmp(&gCarModels[7], &row, sizeof row), 0);
  EXPECT_EQ(std::memcmp(&VehicleTypeParams[7], &params, sizeof params), 0);
  EXPECT_EQ(std::memcmp(&gCarModels[7].points[0], &point, sizeof point), 0);
  EXPECT_EQ(std::memcmp(&gKitCarMeshes[1], &own, sizeof own), 0);
  EXPECT_EQ(+gMemPool.allocations, allocations);
}

// --- The gauges ---

TEST_F(KitCarTest, GaugesOfAStockCarAndOfKitCarsStayWithinOneToTenUnits) {
  ASSERT_TRUE(PreviewApplyKitCar({0, 0, 0}, 6));
  ASSERT_TRUE(PreviewApplyKitCar({1, 1, 1}, 7));
  // Acceleration, top speed less 210 km/h in tens, power, grip, mass.
  struct Case {
    int32_t type;
    float values[VEHICLE_GAUGES];
  };
  const Case cases[] = {
      // 750 kg, 272320 W through 0.2 (261.4 km/h), 2.0 and 5.4.
      {0, {2.2222f, 5.1427f, 6.0f, 4.0f, 6.6333f}},
      // 700 kg, 250240 W through 0.21 (270.3 km/h), 2.2; a grip of 2.7 is below one unit.
      {6, {4.4444f, 6.0259f, 4.0f, 1.0f, 4.9667f}},
      // 800 kg, 294400 W through 0.24 (318 km/h) is past ten units; 2.1, grip 4.2.
      {7, {3.3333f, 10.0f, 8.0f, 2.0f, 8.3f}},
  };
  for (const Case& c : cases) {
    float values[VEHICLE_GAUGES];
    ASSERT_TRUE(MenuVehicleGaugeValues(c.type, values)) << c.type;
    for (int g = 0; g < VEHICLE_GAUGES; ++g) EXPECT_NEAR(values[g], c.values[g], 1e-3f) << c.type << " gauge " << g;
  }
  float values[VEHICLE_GAUGES];
  EXPECT_FALSE(MenuVehicleGaugeValues(-1, values));
  EXPECT_FALSE(MenuVehicleGaugeValues(VEHICLE_TYPES, values));
}

TEST_F(PreviewTest, GaugeBarsAreEightPixelsAUnitOnThePanelAndARowWithoutMassShowsOne) {
  const VehicleTypeRow saved = VehicleTypeParams[8];
  VehicleTypeParams[8].mass = 0.0f;
  VehicleTypeParams[8].power = 0.0f;  // 0 / 0: the top speed is not a number
  struct Case {
    int32_t type;
    int32_t widths[VEHICLE_GAUGES];
  };
  // Stock type 0: 2.22, 5.14, 6.0, 4.0 and 6.63 units; type 8: nothing is
  // known but the acceleration (2.0) and the grip (5.4).
  const Case cases[] = {{0, {17, 41, 47, 31, 53}}, {8, {17, 8, 8, 31, 8}}};
  for (const Case& c : cases) {
    gDrawn.clear();
    MenuDrawVehicleGauges(c.type);
    const std::vector<Drawn> quads = Calls("Decal");
    ASSERT_EQ(quads.size(), 6u) << c.type;
    const Drawn& panel = quads[0];
    EXPECT_EQ(+panel.corners[0].screenX, 98.0f);
    EXPECT_EQ(+panel.corners[0].screenY, 128.0f);
    EXPECT_EQ(+panel.corners[2].screenX, 210.0f);
    EXPECT_EQ(+panel.corners[2].screenY, 223.0f);
    EXPECT_EQ(panel.type & 0xFFFFFF, 7u);
    for (int g = 0; g < VEHICLE_GAUGES; ++g) {
      const Drawn& bar = quads[1 + g];
      EXPECT_EQ(+bar.corners[0].screenY, 128.0f + 19.0f * g);
      EXPECT_EQ(bar.corners[2].screenY - bar.corners[0].screenY, 8.0f);
      // One unit more or less where a value lies on a whole number in decimal.
      EXPECT_NEAR(bar.corners[2].screenX - bar.corners[0].screenX, static_cast<float>(c.widths[g]), 1.0f)
          << "type " << c.type << " gauge " << g;
    }
  }
  VehicleTypeParams[8] = saved;
  gDrawn.clear();
  MenuDrawVehicleGauges(-1);
  EXPECT_TRUE(gDrawn.empty());
}

// --- The preview's car ---

// A car of its own in row 2: body k of the first set has 4 + k vertices;
// each wheel mesh its own count; point1 the driver, point4/5 the wheels.
class PreviewCarTest : public PreviewTest {
 protected:
  void SetUp() override {
    PreviewTest::SetUp();
    for (int type : {2, 4}) {
      CarModel& m = gCarModels[type];
      for (int stage = 0; stage < CAR_BODY_STAGES; ++stage)
        m.body[0][stage] = TestMesh(4 + static_cast<uint32_t>(stage), 2, 0.0f);
      for (int w = 0; w < 4; ++w) {
        m.wheels[0][w] = TestMesh(5 + static_cast<uint32_t>(w), 2, 0.0f);
        m.wheels[3][w] = TestMesh(5 + static_cast<uint32_t>(w), 2, 0.0f);
      }
      for (int s = 0; s < 3; ++s) m.bodySet[s] = m.body[s];
      for (int s = 0; s < CAR_WHEEL_SETS; ++s) m.wheelSet[s] = m.wheels[s];
      m.point1 = {-1.5f, 8.0f, 3.0f};
      m.point4 = {6.0f, 3.5f, 12.0f};
      m.point5 = {7.0f, 4.0f, -10.0f};
      m.bodyPointHeight = 4.5f;
      m.lightFactor = 150;
    }
    gVehicleAssets.driverWheel = TestMesh(4, 1, 0.0f);
    gVehicleAssets.driverWheelClone = TestMesh(4, 1, 0.0f);
    sheen_.type = 0x04000000u | 33;
    gFxSprites[24] = &sheen_;
    car_ = Vehicle{};
    car_.type = 2;
    for (WheelState& w : car_.wheels) w.attached = 1;
    Camera camera{0.0f, 30.0f, 0.0f, -50.0f, 0.0f, 0.0f};
    CamSet(&camera);
    MatViewFromCamera();
  }
  Sprite sheen_{};
  Vehicle car_{};
};

// The wheel, body and driver points of the car at heading 0 (seen from
// behind: the body matrix turns x about) and 256 (a quarter turn: x, z to
// -z, -x), 60 in front of the camera; the wheels' meshes from the own table's
// entries 3, 4, 1, 2 (front left, front right, rear left, rear right).
TEST_F(PreviewCarTest, WheelsBodyAndDriverStandWhereTheCarModelPutsThem) {
  const CarModel& m = gCarModels[2];
  struct Case {
    int32_t heading;
    Vec wheels[4], body, driver;
  };
  const Case cases[] = {
      {0,
       {{6.0f, 3.5f, 70.0f}, {-6.0f, 3.5f, 70.0f}, {7.0f, 4.0f, 48.0f}, {-7.0f, 4.0f, 48.0f}},
       {0.0f, 4.5f, 60.0f},
       {1.5f, 12.5f, 61.0f}},
      {256,
       {{-10.0f, 3.5f, 66.0f}, {-10.0f, 3.5f, 54.0f}, {12.0f, 4.0f, 67.0f}, {12.0f, 4.0f, 53.0f}},
       {0.0f, 4.5f, 60.0f},
       {-1.0f, 12.5f, 61.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    gDrawn.clear();
    PreviewDrawVehicleModel(&car_, c.heading);
    for (int w = 0; w < 4; ++w) {
      ExpectNear({car_.wheels[w].centre[0], car_.wheels[w].centre[1], car_.wheels[w].centre[2]}, c.wheels[w], "wheel");
      ExpectNear({car_.wheels[w].contactX, car_.wheels[w].groundHeight, car_.wheels[w].contactZ},
                 {c.wheels[w].x, 0.0f, c.wheels[w].z}, "ground point");
    }
    ExpectNear({car_.bodyPoint[0], car_.bodyPoint[1], car_.bodyPoint[2]}, c.body, "body");
    ExpectNear({car_.eyePoint[0], car_.eyePoint[1], car_.eyePoint[2]}, c.driver, "driver");
    EXPECT_EQ(+car_.bodyAngles[0], 0);
    EXPECT_EQ(+car_.bodyAngles[1], c.heading);
    EXPECT_EQ(+car_.bodyAngles[2], 512);
    EXPECT_EQ(+car_.driverRoll, 512);
    EXPECT_EQ(+car_.cameraDistance, 10);
    EXPECT_EQ(gVehicleDraw.carModel, &gCarModels[2]);

    const std::vector<Drawn> lit = Calls("Lit");
    ASSERT_EQ(lit.size(), 5u);
    const int own[4] = {2, 3, 0, 1};
    for (int w = 0; w < 4; ++w) {
      EXPECT_EQ(lit[w].mesh, m.wheels[3][own[w]]) << w;
      ExpectNear({lit[w].slot.x, lit[w].slot.y, lit[w].slot.z}, c.wheels[w], "wheel drawn");
      EXPECT_EQ(+lit[w].slot.viewZ, 100.0f);
      EXPECT_EQ(+lit[w].angle[1], c.heading);
      EXPECT_EQ(+lit[w].angle[2], 512);
    }
    EXPECT_EQ(lit[4].mesh, m.body[0][0]);
    ExpectNear({lit[4].slot.x, lit[4].slot.y, lit[4].slot.z}, c.body, "body drawn");
    EXPECT_EQ(Calls("Flat").size(), 12u);  // an arm of three faces to each wheel
  }
}

TEST_F(PreviewCarTest, AGivenTypeIsShownForTheDrawOnlyAndTheCarTurnsOn) {
  gRace.timeStep = 2.5f;
  PreviewDrawVehicle(&car_, -1, 305, 502);
  EXPECT_EQ(+car_.type, 2);
  ASSERT_FALSE(Calls("Lit").empty());
  EXPECT_EQ(Calls("Lit").back().mesh, gCarModels[2].body[0][0]);
  EXPECT_EQ(+Calls("Lit").back().centreX, 305.0f);
  EXPECT_EQ(+Calls("Lit").back().centreY, 220.0f);
  EXPECT_EQ(+gPreviewTurn, 10.0f);
  gDrawn.clear();
  PreviewDrawVehicle(&car_, 4, 220, 340);
  EXPECT_EQ(Calls("Lit").back().mesh, gCarModels[4].body[0][0]);
  EXPECT_EQ(+car_.bodyAngles[1], 10);
  EXPECT_EQ(+car_.type, 2);
  EXPECT_EQ(+gPreviewTurn, 20.0f);
  EXPECT_EQ(+gRdrState.centreX, 320.0f);
  EXPECT_EQ(+gRdrState.centreY, 240.0f);
  EXPECT_EQ(Calls("Decal").size(), 6u);  // the shown type's gauges
  // Past 65536 the angle wraps with the heading's 16 bits.
  gPreviewTurn = 65534.0f;
  PreviewDrawVehicle(&car_, -1, 305, 502);
  EXPECT_EQ(+car_.bodyAngles[1], 65534);
  EXPECT_EQ(+gPreviewTurn, 8.0f);
}

// Before the front end's opening (the frame-rate probe) the body goes
// without its sheen and the car without its steering wheel.
TEST_F(PreviewCarTest, TheSheenAndTheSteeringWheelWaitForTheOpening) {
  struct Case {
    int32_t opening;
    uint8_t effects;
    bool blended, steering;
  };
  const Case cases[] = {{0, 0, false, false}, {0, 1, false, false}, {1, 0, false, true}, {1, 1, true, true}};
  for (const Case& c : cases) {
    gMenuOpeningDone = c.opening;
    gOptions.detail[3] = c.effects;
    gDrawn.clear();
    PreviewDrawVehicleModel(&car_, 0);
    const std::vector<Drawn> blended = Calls("Blended");
    EXPECT_EQ(blended.size(), c.blended ? 1u : 0u) << c.opening << " " << +c.effects;
    EXPECT_EQ(Calls("Lit").size(), c.blended ? 4u : 5u);
    if (c.blended) {
      EXPECT_EQ(blended[0].mesh, gCarModels[2].body[0][0]);
      EXPECT_EQ(+blended[0].factor, 150.0f);
    }
    EXPECT_EQ(Calls("LitTwoSided").size(), c.steering ? 1u : 0u) << c.opening << " " << +c.effects;
  }
}

// Nine corners: the front wheels and their middle (pulled 3 toward the
// camera), the rear ones (1), the sides' middles and the centre (2), on the
// ground; four quads of alpha 100 in their own order, without depth writes.
TEST_F(PreviewCarTest, TheShadowSpansTheWheelsGroundPoints) {
  PreviewDrawVehicleModel(&car_, 0);
  const std::vector<Drawn> quads = Calls("Shade");
  ASSERT_EQ(quads.size(), 4u);
  const Vec grid[9] = {{6.0f, 0.0f, 70.0f}, {0.0f, 0.0f, 70.0f},  {-6.0f, 0.0f, 70.0f},
                       {7.0f, 0.0f, 48.0f}, {0.0f, 0.0f, 48.0f},  {-7.0f, 0.0f, 48.0f},
                       {-6.5f, 0.0f, 59.0f}, {6.5f, 0.0f, 59.0f}, {0.0f, 0.0f, 59.0f}};
  const float pull[9] = {-3, -3, -3, -1, -1, -1, -2, -2, -2};
  const int order[4][4] = {{0, 1, 8, 7}, {1, 2, 6, 8}, {7, 8, 4, 3}, {8, 6, 5, 4}};
  for (int q = 0; q < 4; ++q) {
    EXPECT_EQ(+quads[q].type, 100u);
    ASSERT_EQ(quads[q].corners.size(), 4u);
    for (int k = 0; k < 4; ++k) {
      const Vertex& got = quads[q].corners[k];
      const int i = order[q][k];
      ExpectNear(Point(got), grid[i], "corner");
      Vertex plain{};
      plain.x = grid[i].x;
      plain.y = grid[i].y;
      plain.z = grid[i].z;
      RdrProjectVertex(&plain);
      EXPECT_NEAR(got.viewZ, plain.viewZ + pull[i], 1e-3f) << "corner " << i;
      EXPECT_EQ(+got.red + got.green + got.blue, 0);
    }
  }
  std::vector<std::string> depth;
  for (const std::string& call : gNullCalls)
    if (call.rfind("RdrDepthWrite", 0) == 0) depth.push_back(call);
  EXPECT_EQ(depth, (std::vector<std::string>{"RdrDepthWriteOff", "RdrDepthWriteOn"}));
  // The wheels roll back against the turn, 10 a frame at 25 frames a second.
  EXPECT_EQ(+car_.wheelTurnFront, -10.0f);
  EXPECT_EQ(+car_.wheelTurnRear, -10.0f);
}

// On the podium: at its place, its lost wheel left out, the others bent and
// spun as the race left them, the body of its damage stage, plain lit even
// with the sheen on, no steering wheel, no shadow.
TEST_F(PreviewCarTest, ThePodiumCarStandsAsItFinished) {
  gMenuOpeningDone = 1;
  gOptions.detail[3] = 1;
  car_.wheels[WHEEL_FRONT_RIGHT].attached = 0;
  car_.wheels[WHEEL_REAR_LEFT].bend = 256;
  car_.wheelTurnRear = 256.0f;
  car_.wheelTurnFront = 40.0f;
  car_.damageStage = 3;
  PreviewDrawVehicleAt(&car_, 100.0f, 5.0f, 200.0f, 0);
  const std::vector<Drawn> lit = Calls("Lit");
  ASSERT_EQ(lit.size(), 4u);
  const CarModel& m = gCarModels[2];
  EXPECT_EQ(lit[0].mesh, m.wheels[3][2]);
  EXPECT_EQ(lit[1].mesh, m.wheels[3][0]);
  EXPECT_EQ(lit[2].mesh, m.wheels[3][1]);
  ExpectNear({lit[1].slot.x, lit[1].slot.y, lit[1].slot.z}, {107.0f, 9.0f, 188.0f}, "rear left wheel");
  EXPECT_EQ(+car_.wheels[WHEEL_REAR_LEFT].groundHeight, 5.0f);
  EXPECT_EQ(lit[3].mesh, m.body[0][3]);
  ExpectNear({lit[3].slot.x, lit[3].slot.y, lit[3].slot.z}, {100.0f, 9.5f, 200.0f}, "body");
  EXPECT_TRUE(Calls("Blended").empty());
  EXPECT_TRUE(Calls("LitTwoSided").empty());
  EXPECT_TRUE(Calls("Shade").empty());
  EXPECT_EQ(+car_.wheelTurnFront, 40.0f);
  EXPECT_EQ(+car_.wheelTurnRear, 256.0f);
  // The rear left wheel turned by its spin about x, then by its bend: its
  // vertex (1, 2, -1) of the source, as VehicleDrawMesh turns it.
  float turn[9];
  MatFromAngles(256, 0, 256, turn);
  const Vertex& source = m.wheels[0][0]->vertices[1];
  const Vertex& drawn = m.wheels[3][0]->vertices[1];
  ExpectNear(Point(drawn),
             {turn[0] * source.x + turn[1] * source.y + turn[2] * source.z,
              turn[3] * source.x + turn[4] * source.y + turn[5] * source.z,
              turn[6] * source.x + turn[7] * source.y + turn[8] * source.z},
             "turned wheel vertex");
}

TEST_F(PreviewTest, ALoosePartIsDrawnLitAtItsDepthAboutItsScreenPoint) {
  MeshHeader* part = TestMesh(4, 2, 0.0f);
  PreviewDrawPart(414, 214, 131.0f, part);
  const std::vector<Drawn> lit = Calls("Lit");
  ASSERT_EQ(lit.size(), 1u);
  EXPECT_EQ(lit[0].mesh, part);
  EXPECT_EQ(+lit[0].slot.z, 131.0f);
  EXPECT_EQ(+lit[0].slot.viewZ, 300.0f);
  EXPECT_EQ(+lit[0].angle[0], 0);
  EXPECT_EQ(+lit[0].angle[1], 432);
  EXPECT_EQ(+lit[0].angle[2], 512);
  EXPECT_EQ(+lit[0].centreX, 414.0f);
  EXPECT_EQ(+lit[0].centreY, 214.0f);
  EXPECT_EQ(+gRdrState.centreX, 320.0f);
  EXPECT_EQ(+gRdrState.centreY, 240.0f);
}

}  // namespace
