// A championship saved and loaded again in the real torvane, headless, on the
// kit's data, through the menus: the autopilot drives the first race (the
// desert) to its end; torvane replays that drive, sits through the podium,
// and once the second race (track 2) runs, Esc leads to the saves page, which
// stores the championship under a typed label. A fresh run loads that slot
// and starts: the race is on track 2, and the game it saves again is the one
// it loaded, standings and totals included.
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "game_run.h"
#include "race/track_files.h"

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

  bool ReadSaves(SaveSlot (&slots)[SAVE_SLOTS]) {
    const std::string bytes = dir_.Read("data/save.rur");
    if (bytes.size() != SAVE_FILE_BYTES) return false;
    std::memcpy(slots, bytes.data(), SAVE_FILE_BYTES);
    return true;
  }
};

TEST_F(Championship, ASavedChampionshipLoadsBackOnItsNextTrackWithItsStandings) {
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
  EXPECT_EQ(saved[0].used, 1);
  EXPECT_STREQ(saved[0].label, "CUP");
  EXPECT_EQ(saved[0].gameMode, 3);
  EXPECT_EQ(saved[0].trackIndex, 2);
  int points = saved[0].playerPoints[0];
  for (int32_t p : saved[0].computerPoints) points += p;
  EXPECT_GT(points, 0) << "the first race's totals";
  for (int i = 1; i < SAVE_SLOTS; ++i) EXPECT_EQ(saved[i].used, 0) << i;

  // A fresh run: the saves category, "load", enter, the first slot; start.
  // In the race, Esc and save again: the same game under a second label.
  Script second{100, ""};
  second.Click(95, 218);
  second.Click(600, 338);
  second.f += 40;
  second.Click(200, 134);
  second.f += 40;
  second.Click(316, 445);
  second.f += 600;
  second.SaveAs("CUP2", true);
  std::filesystem::remove(dir_.path() / "trace.txt");
  ASSERT_EQ(Torvane(second.text), 0) << dir_.Read("stderr.txt");
  EXPECT_EQ(dir_.Read("stderr.txt"), "");
  EXPECT_EQ(TracesTracks(), std::vector<int>{2});
  SaveSlot again[SAVE_SLOTS];
  ASSERT_TRUE(ReadSaves(again));
  EXPECT_EQ(std::memcmp(&again[0], &saved[0], SAVE_SLOT_BYTES), 0) << "the loaded slot stays as it was";
  EXPECT_EQ(again[1].used, 1);
  EXPECT_STREQ(again[1].label, "CUP2");
  // Everything after the label and the date: track, modes, vehicles, kit,
  // the standings and the totals.
  const auto* loaded = reinterpret_cast<const uint8_t*>(&saved[0]);
  const auto* resaved = reinterpret_cast<const uint8_t*>(&again[1]);
  for (size_t i = offsetof(SaveSlot, options); i < SAVE_SLOT_BYTES; ++i)
    EXPECT_EQ(int{resaved[i]}, int{loaded[i]}) << "byte " << i;
}

}  // namespace
