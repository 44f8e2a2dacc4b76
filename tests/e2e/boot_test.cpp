// The real torvane, headless, on the data kit's data: what a player would see.
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "data_kit.h"
#include "ppm.h"
#include "screen_picture.h"
#include "support/test_support.h"
#include "tools/datakit/lib/boot_set.h"
#include "tools/datakit/lib/music_writer.h"

namespace {

using Frame = e2e::Picture;
using e2e::ReadPpm;

void ExpectIntroOnScreen(const Frame& frame, bool greenLowBitRepeats = true) {
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 480);
  EXPECT_EQ(e2e::PictureMismatches(frame, "intro.qvr", e2e::WholeScreen(frame), greenLowBitRepeats), 0);
}

// The main page: its background where no widget covers it.
void ExpectMainPage(const Frame& frame, bool greenLowBitRepeats = true) {
  ASSERT_EQ(frame.width, 640);
  EXPECT_EQ(e2e::PictureMismatches(frame, "menu1.qvr", e2e::MENU_BARE_CORNER, greenLowBitRepeats), 0);
}

class Boot : public ::testing::Test {
 protected:
  // Runs a program in the data folder; its exit code, with standard error kept.
  int Run(const std::string& command) {
    std::filesystem::create_directories(dir_.path() / "data");
    std::string line = "cd '" + (dir_ / "data") + "' && " + command + " 2>'" + (dir_ / "stderr.txt") + "'";
    int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int RunGame(const std::string& script, const char* program = TORVANE_PATH, const std::string& preset = "") {
    dir_.Write("script.txt", script);
    std::filesystem::create_directories(dir_.path() / "frames");
    const std::string settings = preset.empty() ? "" : "TORVANE_TEST_RACE='" + preset + "' ";
    return Run("TORVANE_HEADLESS=1 " + settings + "TORVANE_SCRIPT='" + (dir_ / "script.txt") + "' TORVANE_DUMP_FRAMES='" +
               (dir_ / "frames") + "' TORVANE_DUMP_AT=2,60 '" + program + "'");
  }

  TempDir dir_;
};

// The intro, then the main page; the script's end closes the window.
constexpr const char* TO_THE_MAIN_PAGE = "f70 end\n";

TEST_F(Boot, ShowsTheIntroFromTheArchivesThenTheMainPage) {
  ASSERT_TRUE(e2e::CopyDataKit(dir_.path() / "data"));
  EXPECT_EQ(RunGame(TO_THE_MAIN_PAGE), 0) << dir_.Read("stderr.txt");
  Frame intro, menu;
  ASSERT_TRUE(ReadPpm(dir_ / "frames/frame00002.ppm", &intro));
  ExpectIntroOnScreen(intro);
  ASSERT_TRUE(ReadPpm(dir_ / "frames/frame00060.ppm", &menu));
  ExpectMainPage(menu);
  EXPECT_EQ(dir_.Read("stderr.txt"), "");
}

// A save killed between its write and its rename left its temporary files:
// the next start removes them and keeps the saves themselves.
TEST_F(Boot, TheNextStartRemovesTheTemporariesOfASaveThatWasKilled) {
  ASSERT_TRUE(e2e::CopyDataKit(dir_.path() / "data"));
  std::string saves(2254, '\0');
  saves.replace(0, 7, "\x01\0\0\0CUP", 7);
  ASSERT_EQ(saves.size(), 2254u);
  dir_.Write("data/save.rur", saves);
  const std::string ended = std::to_string(EndedProcessId());
  dir_.Write("data/save.rur." + ended + ".0.tmp", "half a save");
  dir_.Write("data/rur.sc." + ended + ".3.tmp", "half the times");
  dir_.Write("data/notes." + ended + ".0.tmp", "another program's");
  EXPECT_EQ(RunGame(TO_THE_MAIN_PAGE), 0) << dir_.Read("stderr.txt");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / ("data/save.rur." + ended + ".0.tmp")));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / ("data/rur.sc." + ended + ".3.tmp")));
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / ("data/notes." + ended + ".0.tmp")));
  EXPECT_EQ(dir_.Read("data/save.rur"), saves);
}

// LZ as another archive writer may store it: literals only, so each entry
// holds more packed bytes than the file has.
datakit::Bytes LiteralLz(const datakit::Bytes& data) {
  constexpr uint8_t E = 0xF7;
  datakit::Bytes out = {E};
  for (uint8_t b : data) {
    out.push_back(b);
    if (b == E) out.push_back(0);
  }
  return out;
}

TEST_F(Boot, StartsOnArchivesWhoseLzEntriesOutnumberTheirFiles) {
  // The kit's set (whose rur1.pak holds a 1-byte and an incompressible file
  // packed with LZ), with every directory the start-up reads stored so too.
  datakit::PakSet set;
  datakit::AddPlaceholderFiles(&set);
  datakit::AddBootFiles(&set, datakit::PACK_LZ);
  const std::string data = dir_ / "data";
  std::string error;
  ASSERT_TRUE(datakit::WritePakSet(set, data, &error) &&
              datakit::WriteLooseFiles(datakit::BootLooseFiles(), data, &error) &&
              datakit::WriteMusicFolder(data, &error))
      << error;
  datakit::PakWriter directories;
  for (const datakit::PakWriter& archive : set.archives) {
    const datakit::Bytes image = archive.DirectoryImage();
    directories.AddRawEntry(datakit::PACK_LZ, LiteralLz(image), static_cast<uint32_t>(image.size()));
  }
  ASSERT_TRUE(datakit::WriteFile(dir_ / "data/rur0.pak", directories.Archive()));

  EXPECT_EQ(RunGame(TO_THE_MAIN_PAGE), 0) << dir_.Read("stderr.txt");
  Frame intro;
  ASSERT_TRUE(ReadPpm(dir_ / "frames/frame00002.ppm", &intro));
  ExpectIntroOnScreen(intro);
  EXPECT_EQ(dir_.Read("stderr.txt"), "");
}

TEST_F(Boot, WithoutArchivesReadsLooseFiles) {
  ASSERT_TRUE(e2e::CopyDataKit(dir_.path() / "data", e2e::Kit::LOOSE));
  ASSERT_FALSE(std::filesystem::exists(dir_.path() / "data/rur0.pak"));
  EXPECT_EQ(RunGame(TO_THE_MAIN_PAGE), 0) << dir_.Read("stderr.txt");
  Frame intro;
  ASSERT_TRUE(ReadPpm(dir_ / "frames/frame00002.ppm", &intro));
  ExpectIntroOnScreen(intro);
}

TEST_F(Boot, ADamagedDirectoryArchiveIsReportedAndTheGameEnds) {
  ASSERT_TRUE(e2e::CopyDataKit(dir_.path() / "data"));
  std::filesystem::resize_file(dir_.path() / "data/rur0.pak", 40);
  EXPECT_EQ(RunGame("1000 press A\n"), 1);
  EXPECT_NE(dir_.Read("stderr.txt").find("TALVEROS ERROR... rur0.pak entry"), std::string::npos)
      << dir_.Read("stderr.txt");
  // The error screen: dot-font text at (100, 100) on black; "T" starts with three dots.
  Frame screen;
  ASSERT_TRUE(ReadPpm(dir_ / "frames/frame00002.ppm", &screen));
  auto pixel = [&](int x, int y) { return &screen.rgb[(static_cast<size_t>(y) * screen.width + x) * 3]; };
  for (int x : {100, 101, 102}) EXPECT_EQ(pixel(x, 100)[1], 252) << x;
  EXPECT_EQ(pixel(103, 100)[1], 0);
  EXPECT_EQ(pixel(50, 50)[1], 0);
}

// torvaned3d on its OpenGL back end, with the launcher's settings and
// without them: the intro and the main page as torvane shows them but for
// green's lowest bit.
TEST_F(Boot, TorvaneD3dRunsTheSameScriptWithAndWithoutSettings) {
  ASSERT_TRUE(e2e::CopyDataKit(dir_.path() / "data"));
  std::string config(12, '\0');
  const int32_t head[3] = {0, 0, 1};  // Direct3D, filtering off, dithering on
  std::memcpy(config.data(), head, 12);
  config += std::string("Torvane OpenGL display") + '\0';
  for (bool withConfig : {true, false}) {
    std::filesystem::remove(dir_.path() / "data/rur.cfg");
    if (withConfig) dir_.Write("data/rur.cfg", config);
    std::filesystem::remove_all(dir_.path() / "frames");
    EXPECT_EQ(RunGame(TO_THE_MAIN_PAGE, TORVANED3D_PATH), 0) << withConfig;
    EXPECT_EQ(dir_.Read("stderr.txt"), "") << withConfig;
    Frame intro, menu;
    ASSERT_TRUE(ReadPpm(dir_ / "frames/frame00002.ppm", &intro));
    ExpectIntroOnScreen(intro, false);
    ASSERT_TRUE(ReadPpm(dir_ / "frames/frame00060.ppm", &menu));
    ExpectMainPage(menu, false);
  }
  // The same from loose files.
  std::filesystem::remove_all(dir_.path() / "data");
  ASSERT_TRUE(e2e::CopyDataKit(dir_.path() / "data", e2e::Kit::LOOSE));
  std::filesystem::remove_all(dir_.path() / "frames");
  EXPECT_EQ(RunGame(TO_THE_MAIN_PAGE, TORVANED3D_PATH), 0) << dir_.Read("stderr.txt");
  Frame intro;
  ASSERT_TRUE(ReadPpm(dir_ / "frames/frame00002.ppm", &intro));
  ExpectIntroOnScreen(intro, false);
}

// The quit's credits in both programs: the first lines over black and the
// race's first window, until a key ends the game through its shutdown.
TEST_F(Boot, BothProgramsEndInTheCreditsOverBlack) {
  ASSERT_TRUE(e2e::CopyDataKit(dir_.path() / "data"));
  for (const char* program : {TORVANE_PATH, TORVANED3D_PATH}) {
    SCOPED_TRACE(program);
    std::filesystem::remove_all(dir_.path() / "frames");
    EXPECT_EQ(RunGame("f70 press A\nf200 end\n", program, "credits=1"), 0);
    EXPECT_EQ(dir_.Read("stderr.txt"), "");
    Frame credits;
    ASSERT_TRUE(ReadPpm(dir_ / "frames/frame00060.ppm", &credits));
    ASSERT_EQ(credits.width, 640);
    int lit = 0, window = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const uint8_t* p = &credits.rgb[(static_cast<size_t>(y) * 640 + x) * 3];
        const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
        if (x < 150 && y < 400) lit += !black;  // left of the first lines and of the window
        if (x >= 160 && x < 480 && y >= 250 && y < 320) window += !black;
      }
    EXPECT_EQ(lit, 0);
    EXPECT_GT(window, 10000);
  }
}

// An arcade race left alone runs out of time (training has none): the
// game-over scene plays its 16 seconds, then the game-over picture, in the
// race's 320 x 200, shows the scene's sepia photo until a key; then the main
// page, without the resume button, since that race is over. Both programs.
TEST_F(Boot, ARaceLeftAloneEndsOnTheGameOverPictureWithThePhotoAndAKeyOpensTheMainPage) {
  ASSERT_TRUE(e2e::CopyDataKit(dir_.path() / "data"));
  dir_.Write("script.txt", "f10600 press A\nf10700 end\n");
  for (const char* program : {TORVANE_PATH, TORVANED3D_PATH}) {
    SCOPED_TRACE(program);
    // torvaned3d's surfaces keep the pictures' 565 green as it is.
    const bool repeats = std::string(program) == TORVANE_PATH;
    std::filesystem::remove_all(dir_.path() / "frames");
    std::filesystem::create_directories(dir_.path() / "frames");
    ASSERT_EQ(Run("TORVANE_HEADLESS=1 TORVANE_TEST_RACE='display=0' TORVANE_SCRIPT='" + (dir_ / "script.txt") +
                  "' TORVANE_DUMP_FRAMES='" + (dir_ / "frames") + "' TORVANE_DUMP_AT=10560,10680 '" + program + "'"),
              0)
        << dir_.Read("stderr.txt");
    EXPECT_EQ(dir_.Read("stderr.txt"), "");
    Frame over, menu;
    ASSERT_TRUE(ReadPpm(dir_ / "frames/frame10560.ppm", &over));
    ASSERT_EQ(over.width, 320);
    // Left and right of the photo's quad (x 59..259 of 320), the picture.
    EXPECT_EQ(e2e::PictureMismatches(over, "ro.qvr", {0, 0, 58, 200}, repeats), 0);
    EXPECT_EQ(e2e::PictureMismatches(over, "ro.qvr", {261, 0, 320, 200}, repeats), 0);
    // Inside it the photo: sepia (red at least green at least blue), and
    // mostly tinted, where ro.qvr's own colours run to blue.
    int ordered = 0, tinted = 0, seen = 0;
    for (int y = 80; y < 120; ++y)
      for (int x = 130; x < 190; ++x) {
        const uint8_t* p = &over.rgb[(static_cast<size_t>(y) * 320 + x) * 3];
        ++seen;
        ordered += p[0] + 8 >= p[1] && p[1] + 8 >= p[2];  // within the dither of 16 bits
        tinted += p[0] > p[2];
      }
    EXPECT_EQ(ordered, seen);
    EXPECT_GT(tinted, seen / 2);
    ASSERT_TRUE(ReadPpm(dir_ / "frames/frame10680.ppm", &menu));
    ExpectMainPage(menu, repeats);
    // Where the resume button would stand, the background.
    EXPECT_EQ(e2e::PictureMismatches(menu, "menu1.qvr", {545, 430, 630, 475}, repeats), 0);
  }
}

// The reserved name that turns the frame-rate keys on, typed on the vehicle
// choice page; in the race V saves the screen, in either program.
TEST_F(Boot, TheReservedNameLetsVSaveTheRaceScreen) {
  ASSERT_TRUE(e2e::CopyDataKit(dir_.path() / "data"));
  std::string script;
  int f = 100;
  auto click = [&](int x, int y) {
    script += "f" + std::to_string(f) + " move " + std::to_string(x) + " " + std::to_string(y) + "\nf" +
              std::to_string(f + 1) + " ldown\nf" + std::to_string(f + 2) + " lup\n";
    f += 15;
  };
  auto key = [&](const std::string& k) {
    script += "f" + std::to_string(f) + " down " + k + "\nf" + std::to_string(f + 2) + " up " + k + "\n";
    f += 5;
  };
  click(95, 262);   // the category drum on to the vehicle
  click(600, 338);  // enter: the vehicle choice page
  f += 30;
  click(300, 386);  // the name field
  for (int i = 0; i < 16; ++i) key("BACKSPACE");
  for (const char* k : {"T", "A", "L", "L", "SPACE", "F", "I", "G", "SPACE", "N", "U", "B"}) key(k);
  click(448, 445);  // OK
  f += 30;
  click(316, 445);  // start
  script += "f" + std::to_string(f + 400) + " press V\nf" + std::to_string(f + 420) + " end\n";
  for (const char* program : {TORVANE_PATH, TORVANED3D_PATH}) {
    SCOPED_TRACE(program);
    std::filesystem::remove_all(dir_.path() / "data/vue");
    dir_.Write("script.txt", script);
    ASSERT_EQ(Run("TORVANE_HEADLESS=1 TORVANE_SCRIPT='" + (dir_ / "script.txt") + "' '" + program + "'"), 0)
        << dir_.Read("stderr.txt");
    EXPECT_EQ(dir_.Read("stderr.txt"), "");
    const std::string shot = dir_.Read("data/vue/shoot000.bmp");
    ASSERT_EQ(shot.size(), 921656u);
    EXPECT_EQ(shot.substr(0, 2), "BM");
    int32_t width = 0, height = 0;
    std::memcpy(&width, shot.data() + 18, 4);
    std::memcpy(&height, shot.data() + 22, 4);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "data/vue/shoot001.bmp"));
  }
}

}  // namespace
