// The car preview drawn by the software back end on the kit's cars, in the
// menus' projection, and compared pixel for pixel with the pictures beside
// this file: a stock car in the vehicle page's window and a kit car in the
// kit-car page's, each with its gauges, wheels, sheen, steering wheel and
// shadow. After a deliberate change of what the preview draws, rewrite them
// with scripts/update-references.sh and look at them before committing them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "backend_common/display.h"
#include "backend_common/texture.h"
#include "engine3d/angle.h"
#include "engine3d/mesh.h"
#include "frontend/frontend.h"
#include "frontend/menu_icons.h"
#include "frontend/menu_items.h"
#include "frontend/preview.h"
#include "hal/gfx/gfx.h"
#include "menu_frames.h"
#include "menu_frames_match.h"
#include "platform/mem.h"
#include "platform/pak.h"
#include "race/assets.h"
#include "race/race.h"
#include "race/tracks.h"
#include "race/vehicle_steps.h"
#include "race/vehicle.h"
#include "support/png_rgb.h"
#include "support/test_support.h"
#include "tools/datakit/lib/boot_set.h"

namespace {

class PreviewFramesReference : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHalForTest();
    RecordFatalErrors();
    ASSERT_TRUE(RdrOpen(gDisplayModes[2], 1));
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    home_ = here;
    std::string error;
    ASSERT_TRUE(datakit::WriteLooseFiles(datakit::BootArchiveFiles(), dir_.path().string(), &error)) << error;
    ASSERT_TRUE(datakit::WriteLooseFiles(datakit::BootLooseFiles(), dir_.path().string(), &error)) << error;
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
    PakReset();
    // A previous test's models went with its pool.
    for (CarModel& row : gCarModels) row = CarModel{};
    gVehicleAssets = VehicleAssets{};
    for (Sprite*& sprite : gFxSprites) sprite = nullptr;
    gDriverFrames = nullptr;
    MeshPoolAllocVertices(MESH_POOL_VERTICES);
    MeshPoolAllocFaces(MESH_POOL_FACES);
    AssetLoadVehicles();
    MenuLoadTextures();
    MenuLoadBackground("menu1.qvr");
    ASSERT_TRUE(gFatalErrors.empty());
    // The menus as the pages find them: their projection, the opening run,
    // every effect on.
    RdrSetProjScale(500.0f, 500.0f);
    RdrLightingOn();
    RdrFogOff();
    gMenuOpeningDone = 1;
    gOptions.detail[3] = 1;
    gRace.timeStep = 1.0f;
    car_ = Vehicle{};
    for (WheelState& w : car_.wheels) w.attached = 1;
  }
  void TearDown() override {
    if (gMenu.background) MemFree(gMenu.background);
    gMenu.background = nullptr;
    RdrClose();
    ASSERT_EQ(::chdir(home_.c_str()), 0);
  }
  TempDir dir_;
  std::string home_;
  Vehicle car_{};
};

// The vehicle page's window (centre 305, clip 97..502 x 127..374).
constexpr MenuFrameRect STOCK_WINDOW = {96, 120, 408, 256};
// The kit-car page's (centre 220, clip right 340).
constexpr MenuFrameRect KIT_WINDOW = {96, 120, 248, 256};
// Turned to show three quarters of its back: the treads, the arms to the
// wheels and the shadow between them.
constexpr float TURN = 880.0f;

TEST_F(PreviewFramesReference, AStockCarTurningInTheVehiclePagesWindow) {
  car_.type = 0;
  gPreviewTurn = TURN;
  RdrClear(0, 0, 0);
  MenuDrawBackground();
  PreviewDrawVehicle(&car_, -1, 305, 502);
  EXPECT_EQ(MenuFrameMatch(STOCK_WINDOW, "preview_stock_car"), "");
  EXPECT_TRUE(gFatalErrors.empty());
}

TEST_F(PreviewFramesReference, AKitCarTurningInTheKitCarPagesWindow) {
  ASSERT_TRUE(PreviewApplyKitCar({1, 2, 3}, 6));
  car_.type = 0;
  gPreviewTurn = TURN;
  RdrClear(0, 0, 0);
  MenuDrawBackground();
  PreviewDrawVehicle(&car_, 6, 220, 340);
  EXPECT_EQ(MenuFrameMatch(KIT_WINDOW, "preview_kit_car"), "");
  EXPECT_TRUE(gFatalErrors.empty());
}

}  // namespace
