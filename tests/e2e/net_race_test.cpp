// Network races between real processes: autopilots headless on 127.0.0.1,
// each in a kit folder of its own, on the real clock sped up alike, started
// with TORVANE_TEST_NET (the host first, the others late by their waits).
// Judged from outside, on their traces: the same players at the same
// indexes, each machine seeing the others' cars move, one finishing order on
// every machine, and after the race one podium with the same results on all.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data_kit.h"
#include "net_trace.h"
#include "support/test_support.h"

namespace {

// Each machine follows the others' cars from their states alone (their finish
// too): a machine too slow for the sped-up clock, as under the sanitizers,
// steps them too coarsely to see them cross the line, so it runs at real time.
constexpr const char* CLOCK = ADDRESS_SANITIZED ? "TORVANE_REAL_CLOCK=1" : "TORVANE_REAL_CLOCK=4";
constexpr int RUN_LIMIT_S = 400;  // every process of a run ends by then, or the run fails
// How long (game clock) each machine stays after its race's end: through the
// fade, the podium's results exchange and its 10 seconds, into the menus.
constexpr int LINGER_MS = 30000;

class NetRace : public ::testing::Test {
 protected:
  // Each machine's kit folder, copied from one written once.
  void SetUp() override {
    port_ = std::getenv("TORVANE_NET_PORT") ? std::getenv("TORVANE_NET_PORT") : "26000";
    ASSERT_TRUE(e2e::CopyDataKit(dir_.path() / "kit"));
  }
  int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  struct Machine {
    std::string name, net, race;
    int waitMs = 0;
    std::string script = {};  // clicks and keys through the menus, instead of TORVANE_TEST_NET
  };
  // Starts every machine, the first at once and each next one a second
  // later, and waits for all; each one's exit status is in `name`/rc.
  void RaceAll(const std::vector<Machine>& machines) {
    std::string command = "(";
    for (size_t i = 0; i < machines.size(); ++i) {
      const Machine& m = machines[i];
      const std::string home = dir_ / m.name;
      ASSERT_EQ(Shell("cp -r '" + (dir_ / "kit") + "' '" + home + "'"), 0);
      if (!m.script.empty()) dir_.Write(m.name + "/menus.script", m.script);
      if (i > 0) command += "sleep 1; ";
      command += "(cd '" + home + "' && TORVANE_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + CLOCK +
                 " TORVANE_NET_PORT=" + port_ + " " +
                 (m.script.empty() ? "TORVANE_TEST_NET='" + m.net + "' " : "TORVANE_SCRIPT='" + home + "/menus.script' ") +
                 (m.race.empty() ? "" : "TORVANE_TEST_RACE='" + m.race + "' ") + "TORVANE_TRACE='" + home +
                 "/trace.txt' timeout " + std::to_string(RUN_LIMIT_S) + " '" AUTOPILOT_PATH "' " +
                 "--linger " + std::to_string(LINGER_MS) + " " + (m.waitMs ? "--wait " + std::to_string(m.waitMs) + " " : "") + "'" + home + "/script.txt' 2>'" +
                 home + "/stderr.txt'; echo $? > '" + home + "/rc') & ";
    }
    command += "wait)";
    Shell(command);
  }
  std::string Read(const std::string& machine, const std::string& file) { return dir_.Read(machine + "/" + file); }

  // Every machine ended by itself, said nothing, and all ran one race; with
  // `finishingOrder` its positions are those, else the first machine's.
  void ExpectOneRace(const std::vector<std::string>& names, std::vector<int> finishingOrder = {}) {
    std::vector<Trace> traces;
    for (const std::string& n : names) {
      EXPECT_EQ(Read(n, "rc"), "0\n") << n << ": " << Read(n, "stderr.txt");
      EXPECT_EQ(Read(n, "stderr.txt"), "") << n;
      traces.push_back(ReadTrace(Read(n, "trace.txt")));
      ASSERT_GE(traces.back().endBlock, 0) << n << ": no frame ended the race";
      ASSERT_LT(traces.back().endBlock, static_cast<int>(traces.back().blocks.size())) << n;
    }
    // After the end a machine may see the others leave: the end's own frame is the one judged.
    const std::vector<Participant>& first = traces[0].blocks[static_cast<size_t>(traces[0].endBlock)];
    ASSERT_EQ(first.size(), names.size());
    if (finishingOrder.empty()) {
      std::vector<int> seen(names.size() + 1, 0);
      for (const Participant& p : first) {
        ASSERT_GE(p.position, 1);
        ASSERT_LE(p.position, static_cast<int>(names.size()));
        EXPECT_EQ(seen[static_cast<size_t>(p.position)]++, 0) << "two share position " << p.position;
        finishingOrder.push_back(p.position);
      }
    }
    for (size_t m = 0; m < traces.size(); ++m) {
      SCOPED_TRACE(names[m]);
      const std::vector<Participant>& last = traces[m].blocks[static_cast<size_t>(traces[m].endBlock)];
      ASSERT_EQ(last.size(), names.size());
      for (size_t i = 0; i < last.size(); ++i) {
        // The same player at the same index on every machine, finished, in one order.
        EXPECT_EQ(last[i].index, static_cast<int>(i));
        EXPECT_EQ(last[i].id, first[i].id) << i;
        EXPECT_EQ(last[i].finished, 1) << i;
        EXPECT_EQ(last[i].laps, first[i].laps) << i;
        EXPECT_EQ(last[i].position, finishingOrder[i]) << i;
      }
      // Every other machine's car moves here.
      for (size_t other = 0; other < names.size(); ++other) {
        if (other == m) continue;
        const std::vector<int>& p = traces[m].progress[static_cast<int>(other)];
        ASSERT_GT(p.size(), 10u) << other;
        EXPECT_GT(p.back(), p.front() + 10) << other;
      }
    }
  }
  // Every machine reached the podium, wrote there the results it holds, the
  // same on all, one line per participant with its race time, and left it.
  void ExpectOnePodium(const std::vector<std::string>& names) {
    std::vector<std::vector<PodiumResult>> all;
    for (const std::string& n : names) {
      SCOPED_TRACE(n);
      const Podium podium = ReadPodium(Read(n, "trace.txt"));
      EXPECT_TRUE(podium.started);
      EXPECT_TRUE(podium.left);
      ASSERT_EQ(podium.results.size(), names.size());
      for (size_t i = 0; i < podium.results.size(); ++i) {
        EXPECT_EQ(podium.results[i].index, static_cast<int>(i));
        EXPECT_GT(podium.results[i].raceMs, 0) << i;
      }
      all.push_back(podium.results);
    }
    for (size_t m = 1; m < all.size(); ++m)
      for (size_t i = 0; i < all[m].size(); ++i) {
        EXPECT_EQ(all[m][i].id, all[0][i].id) << names[m] << " " << i;
        EXPECT_EQ(all[m][i].raceMs, all[0][i].raceMs) << names[m] << " " << i;
        EXPECT_EQ(all[m][i].total, all[0][i].total) << names[m] << " " << i;
      }
  }
  TempDir dir_;
  std::string port_;
};

TEST_F(NetRace, TwoMachinesRaceTheDesertAndAgreeOnTheOrder) {
  RaceAll({{"a", "host=CUP player=ANNA count=2", "track=0 mode=4", 0},
           {"b", "join=127.0.0.1 player=BERT", "", 10000}});
  ExpectOneRace({"a", "b"}, {1, 2});
  ExpectOnePodium({"a", "b"});
}

TEST_F(NetRace, ThreeMachinesFinishInOneOrder) {
  RaceAll({{"a", "host=CUP player=ANNA count=3", "track=0 mode=4", 0},
           {"b", "join=127.0.0.1 player=BERT", "", 10000},
           {"c", "join=127.0.0.1 player=CARL", "", 20000}});
  // Who is first depends on the late ones' cars parked on the grid; all three see the same.
  ExpectOneRace({"a", "b", "c"});
}

// A peer on the same machine answers every search with thirty sessions
// nobody hosts, some named as A's, and opens connections to A's port in
// bursts that never finish: B, which searches, finds and joins A's session
// all the same, and the two race and end as ever.
TEST_F(NetRace, TwoMachinesRaceWhileAPeerMakesUpSessionsAndCrowdsTheHostsDoor) {
  Shell("(TORVANE_NET_PORT=" + port_ + " timeout " + std::to_string(RUN_LIMIT_S) + " '" NET_PEER_PATH "' crowd '" +
        (dir_ / "a") + "/trace.txt' 2>'" + (dir_ / "crowd") + ".err'; echo $? > '" + (dir_ / "crowd") + ".rc') &");
  RaceAll({{"a", "host=CUP player=ANNA count=2", "track=0 mode=4", 0},
           {"b", "join=127.0.0.1 player=BERT", "", 10000}});
  ExpectOneRace({"a", "b"}, {1, 2});
  ExpectOnePodium({"a", "b"});
  for (int i = 0; i < 600 && dir_.Read("crowd.rc").empty(); ++i) Shell("sleep 0.1");
  EXPECT_EQ(dir_.Read("crowd.rc"), "0\n") << dir_.Read("crowd.err");
}

// A click at the moment `ms` of the game's clock: the pointer moves, the
// button goes down and up 100 ms later.
std::string ClickAt(int ms, int x, int y) {
  return std::to_string(ms) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n+50 ldown\n+100 lup\n";
}
// Keys typed one after another from the moment `ms`.
std::string TypeAt(int ms, const std::vector<std::string>& keys) {
  std::string s = std::to_string(ms) + " move 5 470\n";
  for (const std::string& k : keys) s += "+100 down " + k + "\n+100 up " + k + "\n";
  return s;
}

// From the main page to the connection page: the players category (three
// steps of the category drum), its value "  NETZWERK   " (two steps), enter.
// The main page shows after the intro and the frame-rate measure; on a slow
// machine (a sanitizer build) loading eats into the sped-up clock, so the
// clicks wait well past that.
constexpr int MENUS_AT = 20000;
std::string ToConnectionPage() {
  std::string s;
  for (int i = 0; i < 3; ++i) s += ClickAt(MENUS_AT + 400 * i, 95, 262);
  for (int i = 0; i < 2; ++i) s += ClickAt(MENUS_AT + 1500 + 400 * i, 95, 360);
  return s + ClickAt(MENUS_AT + 2500, 600, 338);
}

// Through the pages, as players do: A hosts "CUP" and starts once B is in;
// B, started a second later, types the host's address, connects, picks the
// session and joins. A third machine that looks for sessions sees A's while
// it waits, and none once its race has started.
TEST_F(NetRace, TwoMachinesMeetThroughTheMenusAndRace) {
  const std::string host = ToConnectionPage() + ClickAt(MENUS_AT + 5000, 316, 445) +
                           ClickAt(MENUS_AT + 8000, 400, 208) + TypeAt(MENUS_AT + 8500, {"C", "U", "P"}) +
                           ClickAt(MENUS_AT + 10000, 316, 445) + ClickAt(MENUS_AT + 50000, 316, 445) +
                           "f4294967295 end\n";
  const std::string join = ToConnectionPage() +
                           TypeAt(MENUS_AT + 5000, {"1", "2", "7", "0xBE", "0", "0xBE", "0", "0xBE", "1"}) +
                           ClickAt(MENUS_AT + 8000, 316, 445) + ClickAt(MENUS_AT + 20000, 150, 171) +
                           ClickAt(MENUS_AT + 21000, 448, 445) + "f4294967295 end\n";
  const std::string watch = dir_ / "watch";
  Shell("(TORVANE_NET_PORT=" + port_ + " " + CLOCK + " timeout " + std::to_string(RUN_LIMIT_S) + " '" NET_PEER_PATH
        "' watch '" + (dir_ / "a") + "/trace.txt' 2>'" + watch + ".err'; echo $? > '" + watch + ".rc') &");
  RaceAll({{"a", "", "", 0, host}, {"b", "", "", 10000, join}});
  ExpectOneRace({"a", "b"}, {1, 2});
  ExpectOnePodium({"a", "b"});
  for (int i = 0; i < 600 && dir_.Read("watch.rc").empty(); ++i) Shell("sleep 0.1");
  EXPECT_EQ(dir_.Read("watch.rc"), "0\n") << dir_.Read("watch.err");
}

}  // namespace
