// The best-times file in the real torvane, headless, on the kit: a
// championship race opens its track for good in "rur.sc", read here with
// keys computed apart from the game, and a file the game refuses is
// written back as the defaults with the new count; an arcade race the
// autopilot drives into the top ten leaves player 1's row there.
#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/scores.h"
#include "game_run.h"
#include "support/scores_keys.h"
#include "tools/datakit/lib/scores_writer.h"

namespace {

constexpr uint32_t IMAGE_BYTES = 7480;
constexpr uint32_t COUNT_AT = 7476;

// The plain bytes at `at`.. of a stored file, by the known keys.
std::string Plain(const std::string& stored, uint32_t at, uint32_t n) {
  std::string plain;
  for (uint32_t i = at; i < at + n; ++i) {
    const int32_t key = ScoresKnownKeyAt(i);
    EXPECT_GE(key, 0) << i;
    plain += static_cast<char>(static_cast<uint8_t>(stored[i]) - key);
  }
  return plain;
}

uint32_t U32(const std::string& b) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[static_cast<size_t>(i)]);
  return v;
}

class BestTimes : public e2e::GameRun {
 protected:
  void SetUp() override {
    GameRun::SetUp();
    dir_.Write("script.txt", "f30 end\n");
  }
  // A short championship race on `track`; the file it leaves.
  std::string Championship(int track) {
    const std::string setting = "TORVANE_TEST_RACE='mode=3 track=" + std::to_string(track) + " display=0'";
    EXPECT_EQ(RunGame("trace.txt", "frames", "1", setting), 0) << dir_.Read("stderr.txt");
    return dir_.Read("data/rur.sc");
  }
};

TEST_F(BestTimes, AChampionshipRaceOpensItsTrackForGood) {
  ASSERT_FALSE(std::filesystem::exists(dir_.path() / "data" / "rur.sc"));
  std::string file = Championship(4);  // the highway: the fifth place of the order
  ASSERT_EQ(file.size(), IMAGE_BYTES);
  EXPECT_EQ(Plain(file, 0, 4), "SIGN");
  EXPECT_EQ(U32(Plain(file, COUNT_AT, 4)), 4u);
  EXPECT_EQ(U32(Plain(file, 4, 4)), 540000u);  // the first entry's best race, at its default

  file = Championship(3);  // the volcano comes after it
  ASSERT_EQ(file.size(), IMAGE_BYTES);
  EXPECT_EQ(U32(Plain(file, COUNT_AT, 4)), 5u);

  // A track already open changes nothing.
  const std::string before = file;
  EXPECT_EQ(Championship(0), before);
  EXPECT_EQ(dir_.Read("stderr.txt"), "");
}

TEST_F(BestTimes, AFileWrittenWithAnotherTableIsReplacedByTheDefaultsWithTheNewCount) {
  datakit::KitScores refused = datakit::ScoresDefaults();
  refused.signature = "SIGX";
  refused.unlockedCount = 9;
  refused.tables[0][0].bestRaceMs = 1000;
  const datakit::Bytes bytes = datakit::ScoresFileWrite(refused);
  dir_.Write("data/rur.sc", std::string(bytes.begin(), bytes.end()));
  const std::string file = Championship(4);
  ASSERT_EQ(file.size(), IMAGE_BYTES);
  EXPECT_EQ(Plain(file, 0, 4), "SIGN");
  EXPECT_EQ(U32(Plain(file, COUNT_AT, 4)), 4u);
  EXPECT_EQ(U32(Plain(file, 4, 4)), 540000u);
}

// Player 1's laps on the desert in the arcade race the autopilot drives; the
// podium that follows saves the ten fastest races. The stored file is read
// against the defaults it replaced: each byte moved by the same key in both.
TEST_F(BestTimes, AnArcadeRaceInTheTopTenLeavesPlayerOnesNameAndTime) {
  const datakit::KitScores defaults = datakit::ScoresDefaults();
  const datakit::Bytes old = datakit::ScoresFileWrite(defaults);
  dir_.Write("data/rur.sc", std::string(old.begin(), old.end()));
  ASSERT_EQ(Run("TORVANE_HEADLESS=1 TORVANE_TEST_RACE='track=0 display=0' TORVANE_TRACE='" + (dir_ / "trace.txt") +
                "' '" AUTOPILOT_PATH "' --linger 25000 '" + (dir_ / "drive.txt") + "'"),
            0)
      << dir_.Read("stderr.txt");
  EXPECT_EQ(dir_.Read("stderr.txt"), "");
  std::istringstream lines(dir_.Read("trace.txt"));
  std::string line;
  std::vector<int32_t> laps;
  while (std::getline(lines, line)) {
    int32_t ms = 0;
    unsigned counted = 0;
    if (std::sscanf(line.c_str(), "#   lap vehicle 0 ms %d counted %u", &ms, &counted) == 2 && counted) laps.push_back(ms);
  }
  ASSERT_EQ(laps.size(), 3u);
  int32_t race = 0;
  for (int32_t ms : laps) race += ms;

  const std::string file = dir_.Read("data/rur.sc");
  ASSERT_EQ(file.size(), IMAGE_BYTES);
  // The plain bytes the defaults had: every row "SPIELER", 300000, 540000.
  ScoresRow plainRow{};
  std::strcpy(plainRow.name, defaults.tables[0][0].rows[0].name.c_str());
  plainRow.lapMs = defaults.tables[0][0].rows[0].lapMs;
  plainRow.raceMs = defaults.tables[0][0].rows[0].raceMs;
  auto rowAt = [&](uint32_t at) {
    uint8_t plain[sizeof(ScoresRow)];
    for (uint32_t i = 0; i < sizeof plain; ++i)
      plain[i] = static_cast<uint8_t>(static_cast<uint8_t>(file[at + i]) - old[at + i] +
                                      reinterpret_cast<const uint8_t*>(&plainRow)[i]);
    ScoresRow row;
    std::memcpy(&row, plain, sizeof row);
    return row;
  };
  const uint32_t desert = offsetof(ScoresImage, tables) + offsetof(ScoresEntry, rows);  // the arcade table, track 0
  bool found = false;
  for (int32_t r = 0; r < SCORES_ROWS; ++r) {
    const ScoresRow row = rowAt(desert + static_cast<uint32_t>(r) * sizeof(ScoresRow));
    if (std::strncmp(row.name, "SPIELER 1", sizeof row.name) != 0) continue;
    found = true;
    EXPECT_EQ(+row.raceMs, race);  // packed: read as values
    EXPECT_EQ(+row.lapMs, *std::min_element(laps.begin(), laps.end()));
  }
  EXPECT_TRUE(found) << "player 1's row";
}

}  // namespace
