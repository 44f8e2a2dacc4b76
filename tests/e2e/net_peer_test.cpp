// A machine of the game hosting a network race on 127.0.0.1 against a peer
// that lies, floods, is killed or is stopped once the race runs (net_peer).
// Each time the host is rid of the peer within the time-out (its trace's
// participants fall from two to one), its own car finishes the race alone,
// and it ends by itself with status 0 and nothing on standard error.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "data_kit.h"
#include "net_trace.h"
#include "support/test_support.h"

namespace {

constexpr const char* CLOCK = "4";  // as the races between machines of the game
constexpr int RUN_LIMIT_S = 300;
constexpr int RACING_LIMIT_S = 150;  // for the peer to reach the race start
constexpr int STEP_IN_S = 3;         // after the start, before the test kills or stops the peer
// From the peer's act to the host's trace showing it gone: the network's
// time-out for a silent member is 5 s; the rest is slack for slow builds.
constexpr int DROP_LIMIT_S = 40;

using Clock = std::chrono::steady_clock;

int Seconds(Clock::time_point since) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - since).count());
}

// The program in `dir`, with those settings added, its standard error into `dir`/stderr.txt.
pid_t Start(const std::string& dir, const std::vector<std::string>& env, const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(dir.c_str()) != 0) _exit(126);
  for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
  const int err = open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int null = open("/dev/null", O_WRONLY);
  if (err < 0 || null < 0) _exit(126);
  dup2(err, 2);
  dup2(null, 1);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// The exit status, or -1 (the process killed) when it has not ended by `limitS`.
int WaitExit(pid_t pid, Clock::time_point since, int limitS) {
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (Seconds(since) > limitS) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

enum class Act { LIE, FLOOD, KILL, STOP };

struct Case {
  const char* name;
  Act act;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class HostilePeer : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    port_ = std::getenv("TORVANE_NET_PORT") ? std::getenv("TORVANE_NET_PORT") : "26400";
    ASSERT_TRUE(e2e::CopyDataKit(dir_.path() / "host"));
  }
  std::string Read(const std::string& file) { return dir_.Read(file); }
  TempDir dir_;
  std::string port_;
};

TEST_P(HostilePeer, TheHostIsRidOfItAndFinishesAlone) {
  const Act act = GetParam().act;
  const std::string host = dir_ / "host", peerDir = dir_.path().string(), racing = dir_ / "racing";
  const auto started = Clock::now();
  const pid_t game = Start(host,
                           {"TORVANE_HEADLESS=1", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                            std::string("TORVANE_REAL_CLOCK=") + CLOCK, "TORVANE_NET_PORT=" + port_,
                            "TORVANE_TEST_NET=host=CUP player=ANNA count=2", "TORVANE_TEST_RACE=track=0 mode=4",
                            "TORVANE_TRACE=" + host + "/trace.txt"},
                           {AUTOPILOT_PATH, host + "/script.txt"});
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const char* mode = act == Act::LIE ? "lie" : act == Act::FLOOD ? "flood" : "idle";
  const pid_t peer = Start(peerDir, {std::string("TORVANE_REAL_CLOCK=") + CLOCK, "TORVANE_NET_PORT=" + port_},
                           {NET_PEER_PATH, mode, racing});

  while (Read("racing").empty() && Seconds(started) < RACING_LIMIT_S)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const bool raced = !Read("racing").empty();
  std::this_thread::sleep_for(std::chrono::seconds(STEP_IN_S));
  const auto acted = Clock::now();
  if (act == Act::KILL) kill(peer, SIGKILL);
  if (act == Act::STOP) kill(peer, SIGSTOP);

  // The host's trace while it runs: two participants, then one.
  bool two = false, one = false;
  while (raced && !one && Seconds(acted) <= DROP_LIMIT_S) {
    const Trace t = ReadTrace(Read("host/trace.txt"));
    for (size_t b = 0; b < t.blocks.size(); ++b) {
      two = two || t.blocks[b].size() == 2;
      one = one || (two && t.blocks[b].size() == 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  const int gameStatus = WaitExit(game, started, RUN_LIMIT_S);
  if (act == Act::STOP) kill(peer, SIGKILL);
  const int peerStatus = WaitExit(peer, started, RUN_LIMIT_S);

  ASSERT_TRUE(raced) << "the peer never saw the race start: " << Read("stderr.txt") << Read("host/stderr.txt");
  EXPECT_TRUE(two);
  EXPECT_TRUE(one) << "the host still counts the peer " << DROP_LIMIT_S << " s after it acted";
  EXPECT_EQ(gameStatus, 0) << Read("host/stderr.txt");
  EXPECT_EQ(Read("host/stderr.txt"), "");
  if (act == Act::LIE || act == Act::FLOOD) {
    // The peer saw itself cut off.
    EXPECT_EQ(peerStatus, 0) << Read("stderr.txt");
  }

  // The race the host ended: its own car, alone, finished first.
  const Trace t = ReadTrace(Read("host/trace.txt"));
  ASSERT_GE(t.endBlock, 0) << "no frame ended the race";
  ASSERT_LT(t.endBlock, static_cast<int>(t.blocks.size()));
  ASSERT_FALSE(t.blocks.empty());
  const unsigned own = t.blocks.front().front().id;
  const std::vector<Participant>& end = t.blocks[static_cast<size_t>(t.endBlock)];
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0].id, own);
  EXPECT_EQ(end[0].finished, 1);
  EXPECT_EQ(end[0].position, 1);
}

INSTANTIATE_TEST_SUITE_P(Peers, HostilePeer,
                         ::testing::Values(Case{"Lies", Act::LIE}, Case{"Floods", Act::FLOOD},
                                           Case{"IsKilled", Act::KILL}, Case{"IsStopped", Act::STOP}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
