// The frame of support/cutout_scene.h (a colour-keyed, an alpha-tested and
// an opaque texture) drawn through this back end, compared with the software
// back end's stored picture of it (tests/backend_glide/cutouts_software.png)
// by the tolerance of support/picture_compare.h: on a device that keys by
// colour and on one that compares alpha, with filtering off and on. The
// comparison is shown to be tight: it fails with the key left off the keyed
// texture, whose key-coloured ground then shows.
//
// When a frame differs, what was drawn is written next to the test program as
// d3d_cutouts_<device>_<filtering>.png.
#include <unistd.h>

#include <string>
#include <vector>

#include "back_buffer_rgb.h"
#include "d3d_fixture.h"
#include "support/cutout_scene.h"
#include "support/picture_compare.h"

namespace {

class D3dCutouts : public D3dBackendTest {
 protected:
  void SetUp() override {
    D3dBackendTest::SetUp();
    ASSERT_NE(::getcwd(home_, sizeof home_), nullptr);
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(ReadPng(std::string(SOFTWARE_PICTURES_DIR) + "/cutouts_software.png", &software_, &w, &h));
    ASSERT_EQ(w, static_cast<uint32_t>(CUTOUT_WIDTH));
    ASSERT_EQ(h, static_cast<uint32_t>(CUTOUT_HEIGHT));
  }
  void TearDown() override {
    gRdrConfig.filtering = 0;
    D3dBackendTest::TearDown();
    ASSERT_EQ(::chdir(home_), 0);
  }
  // The scene's frame on a device that compares alpha or keys by colour.
  std::vector<uint8_t> Draw(bool keysByColour, bool filtering, bool key = true) {
    RdrClose();
    HalDevice device = HalDeviceDefault();
    device.alphaCompareNotEqual = !keysByColour;
    HalDevicesSet({device});
    gRdrConfig.filtering = filtering ? 1 : 0;
    EXPECT_TRUE(RdrOpen(gDisplayModes[0], 0));
    EXPECT_EQ(gD3d.width, CUTOUT_WIDTH);
    CutoutScene scene;
    EXPECT_TRUE(CutoutSceneLoad(&scene, key));
    CutoutSceneDraw(scene);
    return D3dBackBufferRgb();
  }

  TempDir dir_;
  char home_[4096];
  std::vector<uint8_t> software_;
};

TEST_F(D3dCutouts, MatchTheSoftwareFrameKeyedByColourOrAlphaWithFilteringOffAndOn) {
  for (bool keysByColour : {true, false})
    for (bool filtering : {false, true}) {
      const std::string name =
          std::string(keysByColour ? "colour_key" : "alpha") + (filtering ? "_filtered" : "_point");
      SCOPED_TRACE(name);
      const std::vector<uint8_t> drawn = Draw(keysByColour, filtering);
      const size_t tiles = RendererTilesDiffering(drawn, software_, CUTOUT_WIDTH, CUTOUT_HEIGHT);
      if (tiles)
        WritePng(std::string(D3D_TEST_BINARY_DIR) + "/d3d_cutouts_" + name + ".png", drawn, CUTOUT_WIDTH,
                 CUTOUT_HEIGHT);
      EXPECT_EQ(tiles, 0u) << "tiles differing; drawn: d3d_cutouts_" << name << ".png";
    }
  const size_t unkeyed = RendererTilesDiffering(Draw(true, true, false), software_, CUTOUT_WIDTH, CUTOUT_HEIGHT);
  EXPECT_GT(unkeyed, 0u);
  std::printf("tiles differing with the key left off: %zu\n", unkeyed);
}

}  // namespace
