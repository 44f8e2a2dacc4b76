// A championship saved and loaded again in the real torvane, headless, on the
// kit's data, through the menus: the autopilot drives the first race (the
// desert) to its end; torvane replays that drive, sits through the podium,
// and once the second race (track 2) runs, Esc leads to the saves page, which
// stores the championship under a typed label. A fresh run loads that slot
// and starts: the race is on track 2, and the game it saves again is the one
// it loaded, standings and totals included. And the last race won: a save
// that stands before the ice with every computer far behind, loaded and
// driven to its end, gives the after-race scene and the winner picture with
// the scene's photo on it.
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "game_run.h"
#include "race/track_files.h"
#include "screen_picture.h"
#include "tools/datakit/lib/scores_writer.h"
#include "tools/datakit/lib/track_writer.h"

namespace {

class Championship : public e2e::GameRun {
 protected:
  // Script lines that click at (x, y) and type keys, from frame `f` on.
  struct Script {
    int f;
    std::string text;
    void At(int frame, const std::string& line) { text += "f" + std::to_string(frame) + " " + line + "\n"; }
    void Click(int x, int y) {
      At(f, "move " + std::to_string(x) + " " + std::to_string(y));
      At(f + 1, "ldown");
      At(f + 2, "lup");
      f += 40;
    }
    void Type(const std::string& keys) {
      for (char k : keys) {
        At(f, std::string("down ") + k);
        At(f + 2, std::string("up ") + k);
        f += 5;
      }
    }
    // Esc in the race, then the save page from the main page: the saves
    // category (one step back from the track, or at once), its value on to
    // "save", enter; the label, then the save button.
    void SaveAs(const std::string& label, bool categoryThere) {
      At(f, "press ESC");
      f += 150;
      if (!categoryThere) Click(95, 218);
      Click(95, 360);
      Click(600, 338);
      f += 40;
      Type(label);
      Click(316, 445);
      f += 40;
      At(f, "end");
    }
  };

  // The autopilot's drive with the keys it still held at its end let go
  // there; `end` is that frame.
  static std::string DriveLetGo(const std::string& drive, int* end) {
    std::istringstream lines(drive);
    std::string line, out;
    std::map<std::string, bool> held;
    while (std::getline(lines, line)) {
      unsigned frame = 0;
      char action[8] = {}, key[16] = {};
      if (std::sscanf(line.c_str(), "f%u %7s %15s", &frame, action, key) == 3) {
        held[key] = std::strcmp(action, "down") == 0;
        out += line + "\n";
      } else if (std::sscanf(line.c_str(), "f%u end", &frame) == 1) {
        *end = static_cast<int>(frame);
      }
    }
    for (const auto& [key, down] : held)
      if (down) out += "f" + std::to_string(*end) + " up " + key + "\n";
    return out;
  }

  int Torvane(const std::string& script, const std::string& env = "") {
    dir_.Write("script.txt", script);
    return Run("TORVANE_HEADLESS=1 " + env + " TORVANE_SCRIPT='" + (dir_ / "script.txt") + "' TORVANE_TRACE='" +
               (dir_ / "trace.txt") + "' '" TORVANE_PATH "'");
  }

  // The tracks the trace's readable lines name, in order, each once.
  std::vector<int> TracesTracks() {
    std::istringstream lines(dir_.Read("trace.txt"));
    std::string line;
    std::vector<int> tracks;
    while (std::getline(lines, line)) {
      int track = -1;
      if (std::sscanf(line.c_str(), "#   replay track %d", &track) == 1 && (tracks.empty() || tracks.back() != track))
        tracks.push_back(track);
    }
    return tracks;
  }

  // The main page of a fresh run: the saves category, "load", enter, the
  // first slot; start.
  static Script LoadFirstSlotAndStart() {
    Script s{100, ""};
    s.Click(95, 218);
    s.Click(600, 338);
    s.f += 40;
    s.Click(200, 134);
    s.f += 40;
    s.Click(316, 445);
    return s;
  }

  bool ReadSaves(SaveSlot (&slots)[SAVE_SLOTS]) {
    const std::string bytes = dir_.Read("data/save.rur");
    if (bytes.size() != SAVE_FILE_BYTES) return false;
    std::memcpy(slots, bytes.data(), SAVE_FILE_BYTES);
    return true;
  }
};

// Under AddressSanitizer each of these runs takes 7 to 9 minutes; the normal
// and float-check builds run them, and AddressSanitizer sees the podium, the
// scenes and the saves page in their own suites.
#define SKIP_UNDER_ASAN() \
  if (ADDRESS_SANITIZED) GTEST_SKIP() << "the whole championship runs too long under AddressSanitizer"

TEST_F(Championship, ASavedChampionshipLoadsBackOnItsNextTrackWithItsStandings) {
  SKIP_UNDER_ASAN();
  // The menus' own display: a slot names the display it was saved in, and the
  // menus offer it again only when the machine has it.
  const std::string preset = "TORVANE_TEST_RACE='track=0 mode=3 display=2'";
  ASSERT_EQ(Run("TORVANE_HEADLESS=1 " + preset + " '" AUTOPILOT_PATH "' '" + (dir_ / "drive.txt") + "'"), 0)
      << dir_.Read("stderr.txt");
  int end = 0;
  const std::string drive = DriveLetGo(dir_.Read("drive.txt"), &end);
  ASSERT_GT(end, 0);

  // The drive again, the podium's 40 s, the next race; then the save.
  Script first{end + 2500, drive};
  first.SaveAs("CUP", false);
  ASSERT_EQ(Torvane(first.text, preset), 0) << dir_.Read("stderr.txt");
  EXPECT_EQ(dir_.Read("stderr.txt"), "");
  EXPECT_EQ(TracesTracks(), (std::vector<int>{0, 2}));
  SaveSlot saved[SAVE_SLOTS];
  ASSERT_TRUE(ReadSaves(saved));
  EXPECT_EQ(+saved[0].used, 1);  // packed: each field read as a value
  EXPECT_STREQ(saved[0].label, "CUP");
  EXPECT_EQ(+saved[0].gameMode, 3);
  EXPECT_EQ(+saved[0].trackIndex, 2);
  int points = saved[0].playerPoints[0];
  for (int i = 0; i < 5; ++i) points += saved[0].computerPoints[i];
  EXPECT_GT(points, 0) << "the first race's totals";
  for (int i = 1; i < SAVE_SLOTS; ++i) EXPECT_EQ(+saved[i].used, 0) << i;

  // A fresh run: the saves category, "load", enter, the first slot; start.
  // In the race, Esc and save again: the same game under a second label.
  Script second = LoadFirstSlotAndStart();
  second.f += 600;
  second.SaveAs("CUP2", true);
  std::filesystem::remove(dir_.path() / "trace.txt");
  ASSERT_EQ(Torvane(second.text), 0) << dir_.Read("stderr.txt");
  EXPECT_EQ(dir_.Read("stderr.txt"), "");
  EXPECT_EQ(TracesTracks(), std::vector<int>{2});
  SaveSlot again[SAVE_SLOTS];
  ASSERT_TRUE(ReadSaves(again));
  EXPECT_EQ(std::memcmp(&again[0], &saved[0], SAVE_SLOT_BYTES), 0) << "the loaded slot stays as it was";
  EXPECT_EQ(+again[1].used, 1);
  EXPECT_STREQ(again[1].label, "CUP2");
  // Everything after the label and the date: track, modes, vehicles, kit,
  // the standings and the totals.
  const auto* loaded = reinterpret_cast<const uint8_t*>(&saved[0]);
  const auto* resaved = reinterpret_cast<const uint8_t*>(&again[1]);
  for (size_t i = offsetof(SaveSlot, options); i < SAVE_SLOT_BYTES; ++i)
    EXPECT_EQ(int{resaved[i]}, int{loaded[i]}) << "byte " << i;
}

// Frames after the last race's end: the podium's 40 s (1,550 frames of the
// virtual clock), the after-race scene's 16 (its celebration, before the
// grab), then the end picture.
constexpr int SCENE_AT = 2000, WINNER_AT = 2300;

TEST_F(Championship, TheLastRaceWonEndsInTheCelebrationAndTheWinnerPictureWithItsPhoto) {
  SKIP_UNDER_ASAN();
  datakit::KitSaveSlot ice{};
  ice.used = 1;
  std::strcpy(ice.label, "ICE");
  std::strcpy(ice.date, "01/01/2026");
  const uint8_t options[17] = {1, 1, 1, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};  // 640 x 480, maximum detail
  std::memcpy(ice.options, options, sizeof options);
  ice.trackIndex = 9;
  ice.gameMode = 3;
  for (int i = 0; i < 5; ++i) {
    ice.computerRank[i] = i + 2;
    ice.computerPoints[i] = 9000000;
  }
  ice.playerRank[0] = 1;
  ice.playerRank[1] = -1;  // no second player
  const datakit::Bytes saves = datakit::SaveImageWrite({ice});
  dir_.Write("data/save.rur", std::string(saves.begin(), saves.end()));
  // Every track open, the ice too.
  datakit::KitScores scores = datakit::ScoresDefaults();
  scores.unlockedCount = 9;
  const datakit::Bytes best = datakit::ScoresFileWrite(scores);
  dir_.Write("data/rur.sc", std::string(best.begin(), best.end()));

  const Script menus = LoadFirstSlotAndStart();
  dir_.Write("menus.txt", menus.text + "f4294967295 end\n");
  // A run that never reaches the race sits on the main page: the limit ends it.
  ASSERT_EQ(Run("TORVANE_HEADLESS=1 TORVANE_SCRIPT='" + (dir_ / "menus.txt") + "' timeout 300 '" AUTOPILOT_PATH "' '" +
                (dir_ / "drive.txt") + "'"),
            0)
      << dir_.Read("stderr.txt");
  int end = 0;
  const std::string drive = DriveLetGo(dir_.Read("drive.txt"), &end);
  ASSERT_GT(end, 0);
  // The scores and saves as they were: the run above changed neither before
  // the race's end, but the one below starts from them again.
  dir_.Write("data/rur.sc", std::string(best.begin(), best.end()));

  std::filesystem::create_directories(dir_.path() / "frames");
  Script last{end + WINNER_AT + 100, menus.text + drive};
  last.At(last.f, "end");
  dir_.Write("script.txt", last.text);
  ASSERT_EQ(Run("TORVANE_HEADLESS=1 TORVANE_SCRIPT='" + (dir_ / "script.txt") + "' TORVANE_TRACE='" +
                (dir_ / "trace.txt") + "' TORVANE_DUMP_FRAMES='" + (dir_ / "frames") + "' TORVANE_DUMP_AT=" +
                std::to_string(end + SCENE_AT) + "," + std::to_string(end + WINNER_AT) + " '" TORVANE_PATH "'"),
            0)
      << dir_.Read("stderr.txt");
  EXPECT_EQ(dir_.Read("stderr.txt"), "");
  EXPECT_EQ(TracesTracks(), std::vector<int>{9});
  EXPECT_NE(dir_.Read("trace.txt").find("# podium end"), std::string::npos);
  e2e::ExpectFrameLikeReference(dir_ / ("frames/" + e2e::FrameName(end + SCENE_AT)), "scene_after_race.png");

  e2e::Picture winner;
  ASSERT_TRUE(e2e::ReadPpm(dir_ / ("frames/" + e2e::FrameName(end + WINNER_AT)), &winner));
  ASSERT_EQ(winner.width, 640);
  // Right of the photo's quad (x 15..316), the picture; inside it the sepia photo.
  EXPECT_EQ(e2e::PictureMismatches(winner, "winner.qvr", {320, 0, 640, 480}), 0);
  int ordered = 0, tinted = 0, seen = 0;
  for (int y = 330; y < 380; ++y)
    for (int x = 120; x < 220; ++x) {
      const uint8_t* p = &winner.rgb[(static_cast<size_t>(y) * 640 + x) * 3];
      ++seen;
      ordered += p[0] + 8 >= p[1] && p[1] + 8 >= p[2];
      tinted += p[0] > p[2];
    }
  EXPECT_EQ(ordered, seen);
  EXPECT_GT(tinted, seen / 2);
}

}  // namespace
