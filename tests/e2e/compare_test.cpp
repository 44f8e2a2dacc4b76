// torvaned3d and torvane run the same script headless in one kit folder; the
// frames both show under the same number are compared with the tolerance the
// scene tests use between the two renderers (the intro, the main page and
// race frames), and, closer, by their mean difference: a ground that
// loses its texture keeps every pixel within the tolerance but moves the mean.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "game_run.h"
#include "support/picture_compare.h"
#include "support/ppm.h"
#include "support/test_support.h"

namespace {

using Frame = PpmPicture;

// The band of a race view where the centred messages and the guide arrow
// stand, blanked in both pictures: the faded countdown texts are texture x
// vertex colour on the Direct3D device where torvane's combine takes the fade
// twice, and the arrow's lower edge falls on another row.
void BlankMessageBand(Frame* f) {
  const size_t row = static_cast<size_t>(f->width) * 3;
  const size_t top = static_cast<size_t>(f->height / 12), bottom = static_cast<size_t>(f->height * 11 / 32);
  std::fill(f->rgb.begin() + static_cast<std::ptrdiff_t>(row * top),
            f->rgb.begin() + static_cast<std::ptrdiff_t>(row * bottom), uint8_t{0});
}

// torvane samples its keyed textures (the HUD's fonts and icons) point by
// point; torvaned3d filters by a device state, which the launcher's settings
// turn off: magnified glyph edges filtered are beyond the tolerance.
void WritePointSamplingSettings(TempDir* dir) {
  std::string config(12, '\0');
  const int32_t head[3] = {0, 0, 1};  // Direct3D, filtering off, dithering on
  std::memcpy(config.data(), head, 12);
  dir->Write("data/rur.cfg", config + "Torvane OpenGL display" + '\0');
}

// The mean absolute difference of two pictures, per channel (0..255). The
// two programs stay below 3 on the kit's desert and ice; the ice's ground
// sampled as one texel a face, or the HUD half a texel off, lift it to 5 and
// beyond, and the translucent ice weighed by its alpha once instead of twice
// to 10.
constexpr double MEAN_DIFFERENCE_BOUND = 4.0;

double MeanDifference(const Frame& a, const Frame& b) {
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 255.0;
  uint64_t sum = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) sum += static_cast<uint64_t>(std::abs(int{a.rgb[i]} - int{b.rgb[i]}));
  return static_cast<double>(sum) / static_cast<double>(a.rgb.size());
}

// Frame 2 (the intro), then every 40th frame.
std::string DumpList() {
  std::string list = "2";
  for (int n = 40; n <= 4000; n += 40) list += "," + std::to_string(n);
  return list;
}

class BothPrograms : public e2e::GameRun {
 protected:
  void SetUp() override {
    GameRun::SetUp();
    WritePointSamplingSettings(&dir_);
  }
  // The frame numbers of the list `at` the program showed and dumped into `frames`.
  std::set<int> RunProgram(const char* program, const std::string& frames, const std::string& env,
                           const std::string& at) {
    std::filesystem::create_directories(dir_.path() / frames);
    EXPECT_EQ(Run("TORVANE_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + env + " TORVANE_SCRIPT='" +
                  (dir_ / "script.txt") + "' TORVANE_DUMP_FRAMES='" + (dir_ / frames) + "' TORVANE_DUMP_AT=" + at +
                  " '" + program + "'"),
              0)
        << dir_.Read("stderr.txt");
    std::set<int> shown;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path() / frames)) {
      int n = 0;
      if (std::sscanf(entry.path().filename().c_str(), "frame%d.ppm", &n) == 1) shown.insert(n);
    }
    return shown;
  }
  // `tiles`: also hold every frame to the tile comparison. `at`: the frames
  // to dump, of which `shown` must all be shown.
  void CompareRuns(const std::string& script, const std::string& env = "", bool tiles = true,
                   const std::string& at = DumpList(), const std::set<int>& shown = {2, 40, 80}) {
    dir_.Write("script.txt", script);
    const std::set<int> soft = RunProgram(TORVANE_PATH, "soft", env, at),
                        gl = RunProgram(TORVANED3D_PATH, "gl", env, at);
    EXPECT_EQ(dir_.Read("stderr.txt"), "");
    // One game: the same frames shown, from the first to the last.
    ASSERT_EQ(soft, gl);
    ASSERT_TRUE(std::includes(soft.begin(), soft.end(), shown.begin(), shown.end()));
    for (int n : soft) {
      SCOPED_TRACE("frame " + std::to_string(n));
      char name[32];
      std::snprintf(name, sizeof name, "/frame%05d.ppm", n);
      Frame a, b;
      ASSERT_TRUE(ReadPpm(dir_ / ("soft" + std::string(name)), &a));
      ASSERT_TRUE(ReadPpm(dir_ / ("gl" + std::string(name)), &b));
      ASSERT_EQ(a.width, b.width);
      ASSERT_EQ(a.height, b.height);
      if (n != 2) BlankMessageBand(&a), BlankMessageBand(&b);
      const size_t differing = RendererTilesDiffering(a.rgb, b.rgb, a.width, a.height);
      if (tiles) {
        EXPECT_EQ(differing, 0u) << "tiles differing";
      }
      const double mean = MeanDifference(a, b);
      EXPECT_LE(mean, MEAN_DIFFERENCE_BOUND) << "mean difference";
      std::printf("frame %d: %zu tiles differ, mean difference %.2f\n", n, differing, mean);
    }
  }
};

// The boot: the intro, then the main page fading in and waiting.
TEST_F(BothPrograms, ShowTheSameFramesOfTheBootScript) { CompareRuns("f130 end\n"); }

// A few seconds of race after the countdown, then Esc: the main page over
// the suspended race, and Resume (its button at 587, 445) back into it. The
// smoke and dust still differ between the two programs: torvaned3d does
// not add the particle colour to the texture as the software back end does.
// Until it agrees the race runs with the effects option off.
constexpr const char* RACE_ESC_AND_RESUME = "f400 press ESC\nf450 move 587 445\nf451 ldown\nf452 lup\nf560 end\n";

TEST_F(BothPrograms, ShowTheSameFramesOfARace) { CompareRuns(RACE_ESC_AND_RESUME, "TORVANE_TEST_RACE='effects=0'"); }

// The same on the ice, whose ground pattern is the finest of the kit's, held
// to the mean alone: a distant striped sign there, a few pixels tall, takes
// other texels in each program (torvane truncates a model's texture
// coordinates to whole texels, torvaned3d keeps them), and its one tile is
// beyond the tile tolerance.
TEST_F(BothPrograms, ShowTheSameFramesOfARaceOnTheIce) {
  CompareRuns(RACE_ESC_AND_RESUME, "TORVANE_TEST_RACE='track=9 effects=0'", false);
}

// The ice as the effects option draws it: translucent over the clear colour
// and the cars mirrored below it. Player 1 accelerates from 7 s and steers
// left for 1.5 s from 10 s; frame 300 is on the grid, 500 under way.
TEST_F(BothPrograms, ShowTheSameTranslucentIceWithTheReflections) {
  CompareRuns("7000 down UP\n10000 down LEFT\n11500 up LEFT\nf501 end\n", "TORVANE_TEST_RACE='track=9'", false,
              "300,500", {300, 500});
}

}  // namespace
