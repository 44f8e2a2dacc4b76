// The frame of support/cutout_scene.h on the software back end, held pixel
// for pixel to its stored picture (cutouts_software.png beside this file),
// with which the Direct3D back end's suite compares its own frames.
//
// After a deliberate change of what the software back end draws, regenerate
// it with scripts/update-references.sh, or this test alone with
//   TORVANE_UPDATE_REFERENCES=1 build/tests/backend_glide/tests_backend_glide --gtest_filter='CutoutSceneReference.*'
#include "backend_fixture.h"
#include "support/cutout_scene.h"
#include "support/png_rgb.h"

namespace {

class CutoutSceneReference : public BackendTest {};

TEST_F(CutoutSceneReference, TheSoftwareFrameMatchesTheStoredPicture) {
  RdrClose();
  ASSERT_TRUE(Open(0));
  ASSERT_EQ(gRdrState.screenWidth, CUTOUT_WIDTH);
  ASSERT_EQ(gRdrState.screenHeight, CUTOUT_HEIGHT);
  CutoutScene scene;
  ASSERT_TRUE(CutoutSceneLoad(&scene));
  CutoutSceneDraw(scene);
  EXPECT_EQ(MatchReferencePicture(Rgb565ToRgb(Screen()), CUTOUT_WIDTH, CUTOUT_HEIGHT,
                                  std::string(GLIDE_TEST_SOURCE_DIR) + "/cutouts_software.png",
                                  std::string(GLIDE_TEST_BINARY_DIR) + "/cutouts_actual.png"),
            "");
}

}  // namespace
