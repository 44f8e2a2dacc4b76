// The option and records pages in the real torvane, headless, on the kit's
// data, opened from the main page by pointer clicks without a test preset:
// the resolution chosen on the graphics page opens with the race and the
// menus come back in 640 x 480; the kit-car page after three part changes;
// the records page with the defaults' rows.
#include <cstdio>
#include <string>

#include "game_run.h"
#include "screen_picture.h"

namespace {

std::string Click(int frame, int x, int y) {
  char text[96];
  std::snprintf(text, sizeof text, "f%d move %d %d\nf%d ldown\nf%d lup\n", frame, x, y, frame + 1, frame + 2);
  return text;
}

// The main page's widgets, the icon bar's graphics slot, and the pages' own.
constexpr int CATEGORY_LOWER_X = 95, CATEGORY_LOWER_Y = 262, VALUE_LOWER_Y = 360;
constexpr int ENTER_X = 600, ENTER_Y = 338, START_X = 316, START_Y = 445, RESUME_X = 587, RESUME_Y = 445;
constexpr int GRAPHICS_ICON_X = 364, SAVES_ICON_X = 483, ICON_Y = 40;
constexpr int OK_X = 178, OK_Y = 445;
constexpr int KIT_ARROWS_X = 515, KIT_BODY_LOWER_Y = 184, KIT_ENGINE_LOWER_Y = 271, KIT_WHEELS_LOWER_Y = 358;

class MenuPagesReference : public e2e::GameRun {
 protected:
  int Play(const std::string& script, const std::string& at) {
    dir_.Write("script.txt", script);
    return RunGame("trace.txt", "frames", at);
  }
  e2e::Picture Frame(int n) {
    e2e::Picture p;
    EXPECT_TRUE(e2e::ReadPpm(dir_ / ("frames/" + e2e::FrameName(n)), &p)) << n;
    return p;
  }
};

TEST_F(MenuPagesReference, TheResolutionChosenOnTheGraphicsPageOpensWithTheRaceAndTheMenusStayIn640x480) {
  const std::string script = Click(30, GRAPHICS_ICON_X, ICON_Y) + Click(60, CATEGORY_LOWER_X, CATEGORY_LOWER_Y) +
                             Click(90, OK_X, OK_Y) + Click(130, START_X, START_Y) + "f600 press ESC\n" +
                             Click(680, RESUME_X, RESUME_Y) + "f760 end\n";
  ASSERT_EQ(Play(script, "80,400,660,740"), 0) << dir_.Read("stderr.txt");
  EXPECT_EQ(dir_.Read("stderr.txt"), "");
  struct Size {
    int frame, width, height;
  };
  // The page, the race, the main page over it after Esc, the race resumed.
  for (const Size& s : {Size{80, 640, 480}, Size{400, 512, 384}, Size{660, 640, 480}, Size{740, 512, 384}}) {
    const e2e::Picture p = Frame(s.frame);
    EXPECT_EQ(p.width, s.width) << s.frame;
    EXPECT_EQ(p.height, s.height) << s.frame;
  }
  e2e::ExpectFrameLikeReference(dir_ / "frames/frame00080.ppm", "menu_graphics.png");
}

TEST_F(MenuPagesReference, TheKitCarPageShowsTheCarBuiltOfTheChosenParts) {
  // The vehicle category, its value "build", Enter; each part one step on.
  const std::string script = Click(30, CATEGORY_LOWER_X, CATEGORY_LOWER_Y) + Click(45, CATEGORY_LOWER_X, VALUE_LOWER_Y) +
                             Click(60, ENTER_X, ENTER_Y) + Click(90, KIT_ARROWS_X, KIT_BODY_LOWER_Y) +
                             Click(100, KIT_ARROWS_X, KIT_ENGINE_LOWER_Y) + Click(110, KIT_ARROWS_X, KIT_WHEELS_LOWER_Y) +
                             "f140 end\n";
  ASSERT_EQ(Play(script, "135"), 0) << dir_.Read("stderr.txt");
  EXPECT_EQ(dir_.Read("stderr.txt"), "");
  e2e::ExpectFrameLikeReference(dir_ / "frames/frame00135.ppm", "menu_kit_car.png");
}

TEST_F(MenuPagesReference, TheRecordsPageListsTheGameModesBestTimesOnTheTrack) {
  // The game-mode category (two steps on), Enter: arcade on the desert, the defaults of a new rur.sc.
  const std::string script = Click(30, CATEGORY_LOWER_X, CATEGORY_LOWER_Y) +
                             Click(40, CATEGORY_LOWER_X, CATEGORY_LOWER_Y) + Click(60, ENTER_X, ENTER_Y) + "f100 end\n";
  ASSERT_EQ(Play(script, "95"), 0) << dir_.Read("stderr.txt");
  EXPECT_EQ(dir_.Read("stderr.txt"), "");
  e2e::ExpectFrameLikeReference(dir_ / "frames/frame00095.ppm", "menu_records.png");
}

// A save whose date was stored with the full year lists it short enough to
// end before its label (x 195): the columns between stay the background's.
TEST_F(MenuPagesReference, TheSavesListsDateEndsBeforeItsLabel) {
  // One record of save.rur: used, the label, the date; the rest zero, which reads as valid.
  std::string file(14 * 161, '\0');
  file[0] = 1;
  file.replace(4, 3, "CUP");
  file.replace(24, 10, "12-12-2026");
  dir_.Write("data/save.rur", file);
  // The saves category by its icon, its value "load" entered.
  const std::string script = Click(30, SAVES_ICON_X, ICON_Y) + Click(45, ENTER_X, ENTER_Y) + "f90 end\n";
  ASSERT_EQ(Play(script, "85"), 0) << dir_.Read("stderr.txt");
  EXPECT_EQ(dir_.Read("stderr.txt"), "");
  const e2e::Picture p = Frame(85);
  // "12-12-26" from x 120, eight pixels a character; the label from 195.
  EXPECT_EQ(e2e::PictureMismatches(p, "menu11.qvr", {184, 130, 195, 145}), 0);
  EXPECT_GT(e2e::PictureMismatches(p, "menu11.qvr", {120, 130, 184, 145}), 0);  // the date is there
  EXPECT_GT(e2e::PictureMismatches(p, "menu11.qvr", {195, 130, 220, 145}), 0);  // and the label
}

}  // namespace
