// The set-up the menu page tests share: the headless hal on a clock that
// moves 1 ms a reading (as a headless run's does), the game window and its
// message queue (input comes from HalScriptLoad lines, "f3 move 100 200"),
// the software accelerator open in the menus' 640 x 480, the pools and draw
// lists, the kit's menu files loose in the current folder, and the recorder
// (page_calls.h) cleared.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "backend_common/display.h"
#include "engine3d/angle.h"
#include "engine3d/mesh.h"
#include "frontend/frontend.h"
#include "frontend/menu_icons.h"
#include "frontend/menu_items.h"
#include "frontend/menu_models.h"
#include "hal/window.h"
#include "menu_kit_folder.h"
#include "page_calls.h"
#include "platform/app.h"
#include "platform/pak.h"
#include "race/race.h"
#include "support/test_support.h"
#include "tools/datakit/lib/menu_kit.h"

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHalForTest(1000, 1);
    AppResetForTest();
    RecordFatalErrors();
    ASSERT_EQ(AppCreateWindow(1, 0, 1), 1);
    AppPumpMessages();  // the window's activation: the cursor routines work from here
    MathBuildTables();
    PakReset();
    std::string error;
    ASSERT_TRUE(MenuKitEnterFolder(dir_.path().string(), &home_, &error)) << error;
    ASSERT_TRUE(RdrOpen(gDisplayModes[2], AppGetWindow()));
    gDisplayModeIndex = 2;
    MeshPoolAllocVertices(MESH_POOL_VERTICES);
    MeshPoolAllocFaces(MESH_POOL_FACES);
    DrawListAllocStatic(DRAW_LIST_STATIC);
    DrawListAllocDynamic(DRAW_LIST_DYNAMIC);
    gRace.timeStep = 1.0f;
    PageCallsReset();
  }
  void TearDown() override {
    ASSERT_EQ(::chdir(home_.c_str()), 0);
    RdrClose();
    HalResetForTest();
  }
  // Input for the frames to come, in the script format of the README.
  static void Script(const std::string& lines) {
    std::string error;
    ASSERT_TRUE(HalScriptLoad(lines, &error)) << error;
  }
  // A page entered from a main page of one player, outside a network game,
  // in category `category` and game mode `mode`, with the menu's textures,
  // models and drum ring loaded (LeavePage frees them).
  static void EnterPage(int32_t category, int32_t mode) {
    gMenuNetSetup = 0;
    gRace.networkGame = 0;
    gRace.noHumanMode = 0;
    gRace.playersMode = 0;
    gRace.gameMode = mode;
    gMenu = MenuState{};
    gMenu.category = category;
    gPlayer1Vehicle = &gPlayer1;
    gPlayer2Vehicle = &gVehicleRecords[0];
    MenuLoadTextures();
    MenuLoadModels();
    MenuBuildDrumRing();
  }
  static void LeavePage() {
    MenuFreeModels();
    MenuFreeDrumRing();
  }
  // A click at (x, y) `frame` frames after the script is made (the hal
  // counts frames over the whole test): move, then the button down and up.
  static std::string Click(int frame, int x, int y) {
    frame += static_cast<int>(HalFrameCount());
    return "f" + std::to_string(frame) + " move " + std::to_string(x) + " " + std::to_string(y) + "\nf" +
           std::to_string(frame + 1) + " ldown\nf" + std::to_string(frame + 2) + " lup\n";
  }
  TempDir dir_;
  std::string home_;
};
