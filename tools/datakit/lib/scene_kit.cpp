#include "tools/datakit/lib/scene_kit.h"

#include <array>
#include <cmath>
#include <string>

#include "tools/datakit/lib/model3ds_writer.h"
#include "tools/datakit/lib/texture_3df.h"

namespace datakit {

namespace {

using Vec3 = std::array<float, 3>;

// The parts, the modeller's z up, the figure facing -y; each turns about
// the x axis through its joint (forward is toward -y).
enum Part { LEFT_LEG, RIGHT_LEG, BODY, LEFT_ARM, RIGHT_ARM, HEAD, PARTS };
struct PartBox {
  Vec3 lo, hi;
  Vec3 joint;
  float band;  // the mapping's v of the part's colour: the loader reads the texture's row 1 - v
};
constexpr PartBox BOXES[PARTS] = {
    {{-22, -10, 0}, {-4, 10, 70}, {-13, 0, 70}, 0.875f},   {{4, -10, 0}, {22, 10, 70}, {13, 0, 70}, 0.875f},
    {{-26, -14, 70}, {26, 14, 130}, {0, 0, 70}, 0.625f},   {{-40, -8, 68}, {-28, 8, 128}, {-34, 0, 124}, 0.625f},
    {{28, -8, 68}, {40, 8, 128}, {34, 0, 124}, 0.625f},    {{-14, -14, 132}, {14, 14, 162}, {0, 0, 130}, 0.375f},
};

// A pose: each part's swing about x (radians, forward positive), the arms'
// spread about y, and the whole figure's lift.
struct Pose {
  float swing[PARTS];
  float spread;
  float lift;
};

// Stand, lean in, draw the right leg back, kick (frames 5 to 7), stand back;
// then the two stamps it cycles through (9, 10, 9, 11).
constexpr Pose GAME_OVER[SCENE_KIT_GAME_OVER_FRAMES] = {
    {{0, 0, 0, 0, 0, 0}, 0, 0},          {{0, 0, 0.1f, 0.2f, 0.2f, 0.1f}, 0, 0},
    {{0, -0.3f, 0.15f, 0.3f, -0.3f, 0}, 0, 0}, {{0, -0.7f, 0.2f, 0.5f, -0.5f, 0}, 0, 0},
    {{0, -1.0f, 0.2f, 0.6f, -0.6f, 0}, 0, 0}, {{0, -0.2f, 0.1f, 0.3f, -0.3f, 0}, 0, 0},
    {{0, 0.8f, -0.1f, -0.3f, 0.4f, 0}, 0, 0}, {{0, 1.4f, -0.2f, -0.6f, 0.7f, -0.2f}, 0, 0},
    {{0, 0.6f, -0.1f, -0.3f, 0.3f, 0}, 0, 0}, {{0, 0, 0, 0, 0, 0}, 0.3f, 0},
    {{0.5f, 0, 0, -0.8f, -0.8f, 0.3f}, 0.6f, 4}, {{0, 0.5f, 0, -0.8f, -0.8f, 0.3f}, 0.6f, 4},
};
// Crouch, spring up with the arms raised, land, four times; then a leap with
// the arms wide (6) and the two poses it ends swaying between (7, 8).
constexpr Pose AFTER_RACE[SCENE_KIT_AFTER_RACE_FRAMES] = {
    {{0, 0, 0, 0, 0, 0}, 0, 0},          {{0.3f, 0.3f, 0.2f, -1.0f, -1.0f, 0}, 0, -6},
    {{0, 0, 0, -2.8f, -2.8f, -0.3f}, 0, 25}, {{0, 0, 0, -3.0f, -3.0f, -0.3f}, 0.2f, 40},
    {{0.2f, 0.2f, 0.1f, -1.5f, -1.5f, 0}, 0, 8}, {{0.4f, 0.4f, 0.3f, 0, 0, 0.2f}, 0, -8},
    {{-0.3f, 0.3f, 0, -1.6f, -1.6f, -0.4f}, 1.2f, 50}, {{0, 0, -0.1f, -2.6f, -2.6f, -0.2f}, 0.9f, 0},
    {{0, 0, 0.1f, -2.2f, -2.2f, 0.2f}, 1.4f, 0},
};

float Round3(float v) { return std::round(v * 1000.0f) / 1000.0f; }

Vec3 Turned(const Vec3& v, const PartBox& box, float swing, float spread, int part) {
  float y = v[1] - box.joint[1], z = v[2] - box.joint[2], x = v[0] - box.joint[0];
  // Forward is -y: a forward swing moves the part's far end toward -y.
  const float c = std::cos(swing), s = std::sin(swing);
  const float ny = y * c + z * s, nz = -y * s + z * c;
  y = ny;
  z = nz;
  if (part == LEFT_ARM || part == RIGHT_ARM) {
    const float side = part == LEFT_ARM ? -spread : spread;
    const float cs = std::cos(side), ss = std::sin(side);
    const float nx = x * cs - z * ss, nz2 = x * ss + z * cs;
    x = nx;
    z = nz2;
  }
  return {x + box.joint[0], y + box.joint[1], z + box.joint[2]};
}

// The figure at rest: one box a part, each of its own band of the texture.
Model3ds Figure() {
  ModelBuilder b;
  const size_t clothes = b.Material("PERSO", 255, 255, 255, "perso.3df");
  for (const PartBox& box : BOXES) {
    const size_t first = b.mesh.vertices.size();
    b.Box(clothes, clothes, box.lo, box.hi);
    for (size_t i = first; i < b.mesh.vertices.size(); ++i) b.mesh.mapping[i] = {b.mesh.mapping[i][0] * 0.25f + 0.375f, box.band};
  }
  return b.Done("perso");
}

std::vector<Vec3> Posed(const Pose& pose) {
  const Model3ds rest = Figure();
  std::vector<Vec3> vertices = rest.meshes[0].vertices;
  const size_t perPart = vertices.size() / PARTS;
  for (size_t i = 0; i < vertices.size(); ++i) {
    const int part = static_cast<int>(i / perPart);
    const Vec3 v = Turned(vertices[i], BOXES[part], pose.swing[part], pose.spread, part);
    vertices[i] = {Round3(v[0]), Round3(v[1]), Round3(v[2] + pose.lift)};
  }
  return vertices;
}

uint16_t Argb1555(int32_t r, int32_t g, int32_t b) {
  return static_cast<uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

void AddList(std::vector<DataFile>* files, const char* stem, const Pose* poses, int count) {
  for (int k = 0; k < count; ++k) {
    const std::string name = std::string("perso\\") + stem + (k + 1 < 10 ? "0" : "") + std::to_string(k + 1) + ".3ds";
    Model3ds model = Figure();
    model.meshes[0].vertices = Posed(poses[k]);
    // The first file is the base model; the others give its frames.
    files->push_back({1, name, k == 0 ? Make3ds(model) : Make3dsFrame(model.meshes[0].vertices)});
  }
}

}  // namespace

std::vector<DataFile> SceneCharacterFiles() {
  std::vector<DataFile> files;
  AddList(&files, "pp", GAME_OVER, SCENE_KIT_GAME_OVER_FRAMES);
  AddList(&files, "pw", AFTER_RACE, SCENE_KIT_AFTER_RACE_FRAMES);
  return files;
}

KitTexture SceneCharacterTexture() {
  constexpr uint32_t SIDE = 32;
  std::vector<uint16_t> texels(SIDE * SIDE);
  for (uint32_t y = 0; y < SIDE; ++y)
    for (uint32_t x = 0; x < SIDE; ++x) {
      const uint32_t band = y * 4 / SIDE;
      const bool seam = x % 8 == 0;
      const uint16_t colours[4] = {Argb1555(40, 60, 170), Argb1555(210, 40, 30), Argb1555(240, 200, 160),
                                   Argb1555(30, 30, 30)};
      texels[y * SIDE + x] = seam ? Argb1555(20, 20, 20) : colours[band];
    }
  return {"perso\\perso", TEX3DF_ARGB1555, SIDE, SIDE, texels};
}

}  // namespace datakit
