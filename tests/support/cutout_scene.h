// A frame both back ends must draw alike: on a dark background, an opaque
// texture (RGB565, a gentle gradient), half over it a colour-keyed one
// (ARGB1555, two bars on a ground of the key colour, loaded with the key
// set) and beside them an alpha-tested one (ARGB4444, whose alpha the
// texture manager takes from its brightness: orange blocks on black, which
// is clear). Each texture is magnified twice, so that filtering shows, and
// its colours change little from texel to texel, so that filtered or point
// sampled they stay within the two renderers' tolerance; only the cut edges
// and what shows through them tell the pictures apart.
//
// Each back end's suite opens its display in the smallest mode (320 x 200)
// in a working folder of its own and reads back its own frame.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "backend_common/display.h"
#include "backend_common/draw.h"
#include "backend_common/texture.h"
#include "engine3d/mesh.h"
#include "tools/datakit/lib/texture_3df.h"

constexpr int32_t CUTOUT_WIDTH = 320, CUTOUT_HEIGHT = 200;
constexpr uint8_t CUTOUT_KEY_RED = 248, CUTOUT_KEY_GREEN = 160, CUTOUT_KEY_BLUE = 40;

struct CutoutScene {
  int32_t opaque = -1, keyed = -1, alphaTested = -1;
};

inline uint16_t Cutout565(int r, int g, int b) {
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}
inline uint16_t Cutout1555(int r, int g, int b) {
  return static_cast<uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
}

inline std::vector<uint16_t> CutoutOpaqueTexels() {
  std::vector<uint16_t> t(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) t[static_cast<size_t>(y) * 64 + x] = Cutout565(40 + x, 70 + y, 200 - x);
  return t;
}

// Two upright bars, yellow shading to orange, on the key colour.
inline std::vector<uint16_t> CutoutKeyedTexels() {
  std::vector<uint16_t> t(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool bar = y >= 2 && y < 30 && ((x >= 4 && x < 12) || (x >= 18 && x < 28));
      t[static_cast<size_t>(y) * 32 + x] = bar ? Cutout1555(232, 216 - 2 * y, 64)
                                               : Cutout1555(CUTOUT_KEY_RED, CUTOUT_KEY_GREEN, CUTOUT_KEY_BLUE);
    }
  return t;
}

// Four orange blocks, each with a channel at full strength so that its
// alpha is full, on black.
inline std::vector<uint16_t> CutoutAlphaTexels() {
  std::vector<uint16_t> t(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool block = (x % 16) >= 2 && (x % 16) < 14 && (y % 16) >= 2 && (y % 16) < 14;
      t[static_cast<size_t>(y) * 32 + x] = block ? static_cast<uint16_t>(0xF000 | 0x0F00 | (8 + x / 8) << 4 | 3) : 0;
    }
  return t;
}

// Loads the three textures from files written into the working folder: the
// keyed one with the key set (unless `key` is false), the others without.
inline bool CutoutSceneLoad(CutoutScene* scene, bool key = true) {
  auto load = [](const char* name, int32_t format, uint32_t side, const std::vector<uint16_t>& texels) {
    const datakit::Bytes file = datakit::Make3df(format, side, side, texels);
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
    TextureRecord* record = TexLoad(name);
    const int32_t id = record ? TexDownload(record) : -1;
    TexFree(record);
    return id;
  };
  TexSetColourKey(-1, -1, -1);
  scene->opaque = load("opaque.3df", datakit::TEX3DF_RGB565, 64, CutoutOpaqueTexels());
  scene->alphaTested = load("alpha.3df", datakit::TEX3DF_ARGB4444, 32, CutoutAlphaTexels());
  if (key) TexSetColourKey(CUTOUT_KEY_RED, CUTOUT_KEY_GREEN, CUTOUT_KEY_BLUE);
  scene->keyed = load("keyed.3df", datakit::TEX3DF_ARGB1555, 32, CutoutKeyedTexels());
  TexSetColourKey(-1, -1, -1);
  return scene->opaque >= 0 && scene->keyed >= 0 && scene->alphaTested >= 0;
}

// Clears the screen and draws the three faces, each its texture once across.
inline void CutoutSceneDraw(const CutoutScene& scene) {
  std::vector<Vertex> vertices(MESH_SCRATCH_VERTICES);
  Face faces[3] = {};
  auto quad = [&](int n, int32_t texture, float x0, float y0, float x1, float y1, float z) {
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    Face& f = faces[n];
    f.type = static_cast<uint32_t>(texture);
    f.vertexCount = 4;
    for (int i = 0; i < 4; ++i) {
      Vertex& v = vertices[static_cast<size_t>(4 * n + i)];
      v.screenX = xs[i];
      v.screenY = ys[i];
      v.viewZ = z;
      v.viewX = (xs[i] - gRdrState.centreX) * z / gRdrState.scaleX;
      v.viewY = (ys[i] - gRdrState.centreY) * z / gRdrState.scaleY;
      f.index[i] = static_cast<uint16_t>(4 * n + i);
      // In the units of a square texture's range.
      f.st[2 * i] = i == 1 || i == 2 ? 256.0f : 0.0f;
      f.st[2 * i + 1] = i >= 2 ? 256.0f : 0.0f;
    }
  };
  quad(0, scene.opaque, 16, 36, 144, 164, 300);
  quad(1, scene.keyed, 112, 68, 176, 132, 200);
  quad(2, scene.alphaTested, 216, 68, 280, 132, 200);
  Vertex* const oldVertices = gMesh.vertices;
  Face* const oldFaces = gMesh.faces;
  const uint32_t oldCount = gMesh.faceCount;
  gMesh.vertices = vertices.data();
  gMesh.faces = faces;
  gMesh.faceCount = 3;
  TexNormalizeFaceCoords(&gTextureTable);
  RdrClear(56, 40, 48);
  for (Face& f : faces) RdrDrawFaceDecal(&f);
  gMesh.vertices = oldVertices;
  gMesh.faces = oldFaces;
  gMesh.faceCount = oldCount;
}
