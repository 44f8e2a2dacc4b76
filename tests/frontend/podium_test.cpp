// The podium and the championship's end on the page set-up (page_fixture.h):
// the phases each game mode goes through on the podium's clock with and
// without presses, the network's results exchange and the host's presses
// reaching the others as signals, the cars and names standing on it, the
// previous-race positions and the best-times save it leaves, the decor
// object, and the pictures and models that may be missing. The panels, the
// save and the network's sends and waits are recorded instead of made.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/podium.h"
#include "frontend/results.h"
#include "frontend/scores.h"
#include "hal/clock.h"
#include "net/net.h"
#include "net/session.h"
#include "page_fixture.h"
#include "platform/mem.h"
#include "race/assets.h"
#include "race/object_types.h"
#include "race/track_files.h"
#include "race/vehicle.h"

namespace {

void Call(const std::string& line) { gPageCalls.push_back(line); }
std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

}  // namespace

extern "C" {
void __wrap__Z20ResultsDrawBestTimesf(float t) { Call("Panel " + Num(t)); }
void __wrap__Z20ResultsDrawStandingsf(float t) { Call("Standings " + Num(t)); }
void __wrap__Z10ScoresSavev() { Call("ScoresSave"); }
void __wrap__Z11TextPrintAtssPKcz(int16_t x, int16_t y, const char* format, ...) {
  char text[64];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Call("Name " + std::to_string(x) + "," + std::to_string(y) + " " + text);
}
void __wrap__Z19RdrDrawObjectYawLitP8DrawSlotP10MeshHeader(DrawSlot* slot, MeshHeader* mesh) {
  Call("Decor " + Num(slot->x) + "," + Num(slot->y) + "," + Num(slot->z) + " depth " + Num(slot->viewZ) + " heading " +
       std::to_string(mesh->angle[1]));
}
void __wrap__Z14NetSendResultsv() { Call("Net Results"); }
bool __wrap__Z14NetWaitPlayersij(int32_t counter, uint32_t ms) {
  Call("Net WaitPlayers " + std::to_string(counter) + " " + std::to_string(ms));
  return true;
}
bool __wrap__Z14NetWaitCounteriij(int32_t counter, int32_t value, uint32_t ms) {
  Call("Net WaitCounter " + std::to_string(counter) + " " + std::to_string(value) + " " + std::to_string(ms));
  return true;
}
void __wrap__Z13NetSendSignali(int32_t counter) { Call("Net Signal " + std::to_string(counter)); }
void __wrap__Z20SceneDrawQuadOverlayv() { Call("QuadOverlay"); }
void __wrap__Z22SceneDrawWinnerOverlayv() { Call("WinnerOverlay"); }
}

namespace {

constexpr int32_t ARCADE = 1, CHALLENGE = 2, CHAMPIONSHIP = 3, NETWORK_MODE = 4;

// A mesh of four corners and one face, in storage of its own.
struct SmallMesh {
  Vertex vertices[4] = {};
  Face faces[1] = {};
  MeshHeader header{};
  SmallMesh() {
    header.type = MESH_TYPE_WORD;
    header.vertexCount = 4;
    header.faceCount = 1;
    header.vertices = vertices;
    header.faces = faces;
    faces[0].type = 0x02000000u | 1;
    faces[0].vertexCount = 4;
    for (uint16_t k = 0; k < 4; ++k) {
      faces[0].index[k] = k;
      vertices[k].x = static_cast<float>(k & 1);
      vertices[k].z = static_cast<float>(k >> 1);
      vertices[k].normalY = 1024.0f;
    }
  }
};

class Podium : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    gRace.networkGame = 0;
    gRace.playersMode = 0;
    gRace.gameMode = ARCADE;
    gRace.trackIndex = 0;
    gNetParticipants = NetParticipants{};
    gNetParticipants.ownIndex = -1;
    ScoresSetDefaults(&gScores);
    ScoresCopyName(gScores.player1Name, "ANNA");
    ScoresCopyName(gScores.player2Name, "BERT");
    gPlayer1Vehicle = &gPlayer1;
    gPlayer2Vehicle = &gVehicleRecords[0];
    // Player 1 first, then the computer cars; no car model: none is drawn.
    gPlayer1 = Vehicle{};
    gVehicleTable[0] = &gPlayer1;
    gPlayer1.human = 1;
    for (int i = 0; i < 5; ++i) {
      gVehicleRecords[i] = Vehicle{};
      gVehicleTable[i + 1] = &gVehicleRecords[i];
    }
    for (int slot = 0; slot < VEHICLE_TABLE_SLOTS; ++slot) {
      gVehicleTable[slot]->type = -1;
      gVehicleTable[slot]->position = slot + 1;
      gVehicleTable[slot]->championRank = -1;
    }
    gPlacementCount = 0;
    gObjectCounterCount = 0;
    for (MeshHeader*& m : gObjectModels) m = nullptr;
    // Input from the frames to come; none runs out meanwhile.
    Script("f100000000 end\n");
    // The pool's errors ("CANNOT FREE MALLOC") are fatal errors too.
    MemSetErrorHooks([](const char* message) { gFatalErrors.emplace_back(message); }, nullptr);
  }
  void TearDown() override {
    MemSetErrorHooks(nullptr, nullptr);
    for (MeshHeader*& m : gObjectModels) m = nullptr;
    for (Vehicle*& v : gVehicleTable) v = nullptr;
    gNetParticipants = NetParticipants{};
    gRace.networkGame = 0;
    PageTest::TearDown();
  }

  // What a run did at each moment of the wall clock since its first frame.
  struct Seen {
    uint32_t ms;
    std::string call;
  };
  // Runs the podium with a press (space) at each of `pressesMs` (wall clock
  // since the first frame) and `atMs` run at the first frame from its moment;
  // returns the panels, names, net calls and its length.
  struct Run {
    std::vector<Seen> seen;
    uint32_t lengthMs = 0;
  };
  Run RunPodium(std::vector<uint32_t> pressesMs = {},
                std::vector<std::pair<uint32_t, std::function<void()>>> atMs = {}) {
    Run run;
    uint32_t start = 0;
    size_t press = 0, act = 0, taken = 0;
    gPageCallOptions.frameLimit = 3000;
    gPageCallOptions.onFrame = [&](int32_t frame) {
      if (frame == 1) start = HalTimePeek();
      const uint32_t now = HalTimePeek() - start;
      for (; taken < gPageCalls.size(); ++taken) run.seen.push_back({now, gPageCalls[taken]});
      if (press < pressesMs.size() && now >= pressesMs[press]) {
        ++press;
        Script("f" + std::to_string(HalFrameCount() + 1) + " press SPACE\nf100000000 end\n");
      }
      if (act < atMs.size() && now >= atMs[act].first) atMs[act++].second();
    };
    PodiumRun();
    gPageCallOptions.onFrame = nullptr;
    run.lengthMs = HalTimePeek() - start;
    for (; taken < gPageCalls.size(); ++taken) run.seen.push_back({run.lengthMs, gPageCalls[taken]});
    return run;
  }
  // The moment and the t of the first call starting with `prefix`, -1 for none.
  static std::pair<int64_t, double> First(const Run& run, const std::string& prefix) {
    for (const Seen& s : run.seen)
      if (s.call.rfind(prefix, 0) == 0) return {s.ms, std::stod(s.call.substr(prefix.size()))};
    return {-1, 0.0};
  }
  static std::vector<std::string> Calls(const Run& run, const std::string& prefix) {
    std::vector<std::string> out;
    for (const Seen& s : run.seen)
      if (s.call.rfind(prefix, 0) == 0) out.push_back(s.call);
    return out;
  }
  void BeNetworkMachine(bool host, int32_t mode) {
    gRace.networkGame = host ? NET_STATE_HOST : NET_STATE_CLIENT;
    gRace.gameMode = mode;
    gNetParticipants.count = 2;
    gNetParticipants.host = host ? 1 : 0;
    gNetParticipants.ownIndex = host ? 0 : 1;
    gNetParticipants.records[0] = &gPlayer1;
    gNetParticipants.records[1] = &gVehicleRecords[0];
    gNetParticipants.names[0] = "ANNA";
    gNetParticipants.names[1] = "CARL";
  }
};

// One step of the podium's clock is a frame of about 26 ms on this clock.
constexpr uint32_t FRAME_SLACK_MS = 150;

TEST_F(Podium, ChampionshipPressesStepFromThePanelToTheStandingsToTheEnd) {
  gRace.gameMode = CHAMPIONSHIP;
  const Run run = RunPodium({3000, 4000, 5000});
  // Nothing before the first press; the panel comes at once with it, from its start.
  const auto panel = First(run, "Panel ");
  ASSERT_GE(panel.first, 3000);
  EXPECT_LT(panel.first, 3000 + FRAME_SLACK_MS);
  EXPECT_LT(panel.second, 100.0);
  const auto standings = First(run, "Standings ");
  ASSERT_GE(standings.first, 4000);
  EXPECT_LT(standings.first, 4000 + FRAME_SLACK_MS);
  EXPECT_LT(standings.second, 100.0);
  EXPECT_GE(run.lengthMs, 5000u);
  EXPECT_LT(run.lengthMs, 5000 + FRAME_SLACK_MS);
}

TEST_F(Podium, EachModeRunsItsPhasesOnItsClockWithoutPresses) {
  struct Case {
    const char* name;
    int32_t mode;
    bool panel, standings;
    uint32_t endMs;
  };
  const Case cases[] = {
      {"championship", CHAMPIONSHIP, true, true, 40000},
      {"arcade", ARCADE, true, false, 20000},
      {"challenge", CHALLENGE, true, false, 20000},
      {"network mode", NETWORK_MODE, false, false, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageCallsReset();
    gRace.gameMode = c.mode;
    const Run run = RunPodium();
    const auto panel = First(run, "Panel ");
    const auto standings = First(run, "Standings ");
    EXPECT_EQ(panel.first >= 0, c.panel);
    if (c.panel) {
      EXPECT_GT(panel.first, 5000 - FRAME_SLACK_MS);
      EXPECT_LT(panel.first, 5000 + FRAME_SLACK_MS);
    }
    EXPECT_EQ(standings.first >= 0, c.standings);
    if (c.standings) {
      EXPECT_GT(standings.first, 20000 - FRAME_SLACK_MS);
      EXPECT_LT(standings.first, 20000 + FRAME_SLACK_MS);
      // The panel is gone a second after the standings came.
      for (const Seen& s : run.seen) {
        if (s.call.rfind("Panel ", 0) == 0) {
          EXPECT_LT(s.ms, 21000 + FRAME_SLACK_MS);
        }
      }
    }
    EXPECT_GE(run.lengthMs, c.endMs - FRAME_SLACK_MS);
    EXPECT_LT(run.lengthMs, c.endMs + FRAME_SLACK_MS);
  }
}

TEST_F(Podium, ArcadeAndChallengeBringThePanelOnAFirstPressAndEndOnASecond) {
  for (int32_t mode : {ARCADE, CHALLENGE}) {
    SCOPED_TRACE(mode);
    PageCallsReset();
    gRace.gameMode = mode;
    const Run run = RunPodium({1000, 2500});
    const auto panel = First(run, "Panel ");
    ASSERT_GE(panel.first, 1000);
    EXPECT_LT(panel.first, 1000 + FRAME_SLACK_MS);
    EXPECT_LT(panel.second, 100.0);
    EXPECT_GE(run.lengthMs, 2500u);
    EXPECT_LT(run.lengthMs, 2500 + FRAME_SLACK_MS);
  }
}

TEST_F(Podium, AKeyHeldFromTheRaceDoesNotCount) {
  gRace.gameMode = ARCADE;
  Script("f" + std::to_string(HalFrameCount()) + " down SPACE\nf100000000 end\n");
  AppPumpMessages();
  const Run run = RunPodium();
  EXPECT_GE(run.lengthMs, 20000 - FRAME_SLACK_MS);
}

TEST_F(Podium, TheFirstThreeStandUnderTheirNamesAndEverySlotKeepsItsPlace) {
  // Player 1 third, the computer car of slot 2 first, player 1's neighbour second.
  const int32_t positions[VEHICLE_TABLE_SLOTS] = {3, 2, 1, 5, 6, 4};
  for (int slot = 0; slot < VEHICLE_TABLE_SLOTS; ++slot) gVehicleTable[slot]->position = positions[slot];
  const Run run = RunPodium({100, 200});
  for (int slot = 0; slot < VEHICLE_TABLE_SLOTS; ++slot) EXPECT_EQ(gVehicleTable[slot]->championRank, positions[slot]);
  const std::vector<std::string> names = Calls(run, "Name ");
  ASSERT_GE(names.size(), 3u);
  const std::vector<std::string> firstFrame(names.begin(), names.begin() + 3);
  const std::vector<std::string> want = {"Name 480,372 ANNA", "Name 13,369 JOHNNY", "Name 253,320 MIKE"};
  EXPECT_EQ(firstFrame, want);
}

TEST_F(Podium, DriverNamesOfComputerHumanAndNetworkDrivers) {
  struct Case {
    const char* name;
    bool network;
    Vehicle* vehicle;
    uint8_t human;
    int32_t slot;
    const char* want;  // null: nothing printed
  };
  Vehicle stranger{};
  const Case cases[] = {
      {"slot 0 counts as the first computer driver", false, &gVehicleRecords[1], 0, 0, "JOHNNY"},
      {"slot 1", false, &gVehicleRecords[1], 0, 1, "JOHNNY"},
      {"slot 3", false, &gVehicleRecords[1], 0, 3, "BILL"},
      {"slot 5", false, &gVehicleRecords[1], 0, 5, "BOBBY"},
      {"slot 6 counts as the last", false, &gVehicleRecords[1], 0, 6, "BOBBY"},
      {"player 1", false, &gPlayer1, 1, 0, "ANNA"},
      {"player 2 in split screen", false, &gVehicleRecords[0], 1, 1, "BERT"},
      {"a network participant by its record", true, &gVehicleRecords[0], 1, 4, "CARL"},
      {"the network's own player", true, &gPlayer1, 1, 0, "ANNA"},
      {"a record of no participant", true, &stranger, 0, 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageCallsReset();
    if (c.network)
      BeNetworkMachine(true, NETWORK_MODE);
    else
      gRace.networkGame = 0;
    c.vehicle->human = c.human;
    PodiumPrintDriverName(c.vehicle, 100, 200, c.slot);
    const std::vector<std::string> want =
        c.want ? std::vector<std::string>{std::string("Name 100,200 ") + c.want} : std::vector<std::string>{};
    EXPECT_EQ(gPageCalls, want);
  }
  char buffer[SCORES_NAME_BYTES];
  std::memset(buffer, 'x', sizeof buffer);
  ResultsCopyDriverName(buffer, 2);
  EXPECT_STREQ(buffer, "MIKE");
  EXPECT_EQ(buffer[SCORES_NAME_BYTES - 1], 0);
}

TEST_F(Podium, ThePlayerIsChampionUnlessSomeoneHasALowerTotal) {
  struct Case {
    const char* name;
    int32_t player, records[5];
    bool champion;
  };
  const Case cases[] = {
      {"ahead of all", 1000, {2000, 3000, 1500, 1001, 9000}, true},
      {"level with the best counts for the player", 1000, {1000, 3000, 1000, 2000, 9000}, true},
      {"one computer car ahead", 1000, {2000, 3000, 999, 2000, 9000}, false},
      {"the last record ahead", 1000, {2000, 3000, 1500, 2000, 10}, false},
      {"split screen: player 2 in the first record ahead", 1000, {500, 3000, 1500, 2000, 9000}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gPlayer1.championTotal = c.player;
    for (int i = 0; i < 5; ++i) gVehicleRecords[i].championTotal = c.records[i];
    EXPECT_EQ(PodiumIsPlayerChampion(), c.champion);
  }
}

TEST_F(Podium, TheBestTimesAreSavedExactlyWhenSomebodyEnteredTheTopTen) {
  for (bool finished : {false, true}) {
    SCOPED_TRACE(finished);
    PageCallsReset();
    ScoresSetDefaults(&gScores);
    gPlayer1.finished = finished ? 1 : 0;
    gPlayer1.totalMs = 200000;  // under the defaults' 540000
    gPlayer1.bestLapMs = 60000;
    const Run run = RunPodium({100, 200});
    EXPECT_EQ(Calls(run, "ScoresSave").size(), finished ? 1u : 0u);
  }
}

TEST_F(Podium, TheDecorObjectStandsBesideTheCarsAndMovesWithItsTypesFirstPlacement) {
  SmallMesh cow;
  gObjectModels[12] = &cow.header;  // the desert's cow, animated
  // The cow's first placement has counter 0; an earlier placement is of another type.
  gPlacements[0] = ObjectPlacement{0, 0, COUNTER_SLOT_NONE, 17, 0.0f, 0.0f, 0.0f};
  gPlacements[1] = ObjectPlacement{0, 0, 0, 12, 0.0f, 0.0f, 0.0f};
  gPlacementCount = 2;
  gObjectCounterCount = 1;
  gObjectCounters[0] = ObjectCounter{1000.0f, 0.0f, 0};
  const Run run = RunPodium({100, 200});
  const std::vector<std::string> decor = Calls(run, "Decor ");
  ASSERT_FALSE(decor.empty());
  // -182 as a 10-bit angle.
  EXPECT_EQ(decor[0], "Decor 64.6,-2.55,77.15 depth 100 heading 842");
  EXPECT_GT(gObjectCounters[0].elapsed, 0.0f) << "the cow's animation ran";

  // On the highway the object stands elsewhere, and a type without
  // animation takes no step.
  PageCallsReset();
  gRace.trackIndex = 4;
  SmallMesh lamp;
  gObjectModels[110] = &lamp.header;
  const Run highway = RunPodium({100, 200});
  const std::vector<std::string> lamps = Calls(highway, "Decor ");
  ASSERT_FALSE(lamps.empty());
  EXPECT_EQ(lamps[0], "Decor 150.45,-44.2,131.55 depth 100 heading 86");
}

TEST_F(Podium, AMissingPictureModelOrPlacementCostsNothingButTheirDraw) {
  // No picture of the desert's podium, no cow model: drawn as nothing.
  ASSERT_EQ(std::remove("podium1.qvr"), 0);
  gRace.trackIndex = 0;
  Run run = RunPodium({100, 200});
  EXPECT_TRUE(gFatalErrors.empty()) << gFatalErrors.front();
  EXPECT_TRUE(Calls(run, "Decor ").empty());
  EXPECT_TRUE(Calls(run, "Background").empty());
  // The sheep's model on the looping track, but no placement of its type
  // there: it stands still.
  PageCallsReset();
  gRace.trackIndex = 6;
  SmallMesh sheep;
  gObjectModels[6] = &sheep.header;
  run = RunPodium({100, 200});
  EXPECT_FALSE(Calls(run, "Decor ").empty());
  EXPECT_FALSE(Calls(run, "Background").empty());
  // The championship's end over a picture that is not there ("ro.qvr" is
  // not among the menu files).
  PageCallsReset();
  gPlayer1.championTotal = 5;
  gVehicleRecords[2].championTotal = 4;
  Script("f" + std::to_string(HalFrameCount() + 3) + " press SPACE\nf100000000 end\n");
  PodiumShowChampionshipEnd();
  EXPECT_TRUE(gFatalErrors.empty()) << gFatalErrors.front();
  EXPECT_EQ(PageCallsStartingAny({"Picture", "QuadOverlay", "WinnerOverlay"}).front(), "Picture ro.qvr");
  EXPECT_FALSE(PageCallsStarting("QuadOverlay").empty());
  EXPECT_TRUE(PageCallsStarting("Background").empty());
}

TEST_F(Podium, TheChampionsEndShowsTheWinnersPictureUntilAPressOrTwentySeconds) {
  gPlayer1.championTotal = 5;
  for (int i = 0; i < 5; ++i) gVehicleRecords[i].championTotal = 5 + i;
  const uint32_t start = HalTimePeek();
  PodiumShowChampionshipEnd();
  EXPECT_GE(HalTimePeek() - start, 20000u);
  EXPECT_LT(HalTimePeek() - start, 20000 + FRAME_SLACK_MS);
  EXPECT_EQ(PageCallsStarting("Picture").front(), "Picture winner.qvr");
  EXPECT_FALSE(PageCallsStarting("WinnerOverlay").empty());
  EXPECT_TRUE(PageCallsStarting("QuadOverlay").empty());
  EXPECT_FALSE(PageCallsStarting("Background").empty());
  EXPECT_TRUE(gFatalErrors.empty());
}

TEST_F(Podium, TheNetworkHostWaitsForEveryonesResultsAndPassesItsPressesOn) {
  BeNetworkMachine(true, CHAMPIONSHIP);
  gNetParticipants.signalCounters[1] = 1;
  gNetParticipants.signalCounters[2] = 1;
  gNetParticipants.signalCounters[4] = 1;  // a client's results came before this podium
  gNetParticipants.signalCounters[5] = 1;
  const Run run = RunPodium({1000, 2000, 3000});
  const std::vector<std::string> net = Calls(run, "Net ");
  const std::vector<std::string> want = {"Net Results",  "Net WaitPlayers 4 10000", "Net Signal 5", "Net Signal 1",
                                         "Net Signal 1", "Net Signal 2",            "Net Signal 1"};
  EXPECT_EQ(net, want);
  EXPECT_EQ(gNetParticipants.signalCounters[1], 0);
  EXPECT_EQ(gNetParticipants.signalCounters[2], 0);
  EXPECT_EQ(gNetParticipants.signalCounters[4], 1);
  EXPECT_EQ(gNetParticipants.signalCounters[5], 0);
  EXPECT_LT(run.lengthMs, 3000 + FRAME_SLACK_MS);
  // Both participants' places are kept; the slots past them are not the race's.
  EXPECT_EQ(gPlayer1.championRank, 1);
  EXPECT_EQ(gVehicleRecords[0].championRank, 2);
  EXPECT_EQ(gVehicleRecords[1].championRank, -1);

  // Without presses the host ends the championship's podium for everyone.
  PageCallsReset();
  const Run alone = RunPodium();
  EXPECT_EQ(Calls(alone, "Net Signal").back(), "Net Signal 2");
  EXPECT_GE(alone.lengthMs, 40000 - FRAME_SLACK_MS);
}

TEST_F(Podium, ANetworkClientFollowsTheHostsSignalsAndNotItsOwnPresses) {
  BeNetworkMachine(false, CHAMPIONSHIP);
  int32_t* counters = gNetParticipants.signalCounters;
  const Run run = RunPodium({500}, {{1000, [&] { counters[1] = 1; }},
                                    {2000, [&] { counters[1] = 1; }},
                                    {3000, [&] { counters[2] = 1, counters[1] = 1; }}});
  const std::vector<std::string> net = Calls(run, "Net ");
  const std::vector<std::string> want = {"Net Results", "Net WaitCounter 5 1 10000"};
  EXPECT_EQ(net, want);
  const auto panel = First(run, "Panel ");
  EXPECT_GE(panel.first, 1000);
  EXPECT_LT(panel.first, 1000 + FRAME_SLACK_MS);
  const auto standings = First(run, "Standings ");
  EXPECT_GE(standings.first, 2000);
  EXPECT_LT(standings.first, 2000 + FRAME_SLACK_MS);
  EXPECT_LT(run.lengthMs, 3000 + FRAME_SLACK_MS);
  EXPECT_EQ(counters[1], 0);
  EXPECT_EQ(counters[2], 0);
}

TEST_F(Podium, InTheNetworkModeTheHostsPressEndsEveryPodium) {
  BeNetworkMachine(true, NETWORK_MODE);
  const Run host = RunPodium({700});
  EXPECT_EQ(Calls(host, "Net Signal"), (std::vector<std::string>{"Net Signal 5", "Net Signal 1"}));
  EXPECT_LT(host.lengthMs, 700 + FRAME_SLACK_MS);
  EXPECT_TRUE(Calls(host, "Panel").empty());

  PageCallsReset();
  BeNetworkMachine(false, NETWORK_MODE);
  const Run client = RunPodium({}, {{700, [] { gNetParticipants.signalCounters[1] = 1; }}});
  EXPECT_LT(client.lengthMs, 700 + FRAME_SLACK_MS);
}

// A car that lost a wheel in the race stands on the podium without it.
TEST_F(Podium, ACarThatLostAWheelStandsWithoutIt) {
  SmallMesh body, wheels[2][4];
  CarModel& model = gCarModels[2];
  const CarModel saved = model;
  for (int stage = 0; stage < CAR_BODY_STAGES; ++stage) model.body[0][stage] = &body.header;
  for (int w = 0; w < 4; ++w) {
    model.wheels[0][w] = &wheels[0][w].header;
    model.wheels[3][w] = &wheels[1][w].header;
  }
  model.bodySet[0] = model.body[0];
  model.wheelSet[0] = model.wheels[0];
  model.wheelSet[3] = model.wheels[3];
  gPlayer1.type = 2;
  gPlayer1.position = 1;
  gVehicleTable[1]->position = 2;
  gVehicleTable[2]->position = 3;
  for (WheelState& w : gPlayer1.wheels) w.attached = 1;
  gPlayer1.wheels[WHEEL_REAR_RIGHT].attached = 0;
  size_t objects = 0;
  gPageCallOptions.onFrame = [&](int32_t frame) {
    if (frame == 1) objects = PageCallsStarting("Object").size();
  };
  Script("f" + std::to_string(HalFrameCount() + 3) + " press SPACE\nf100000000 end\n");
  gRace.gameMode = NETWORK_MODE;  // a press ends it
  PodiumRun();
  model = saved;
  EXPECT_EQ(objects, 4u) << "three wheels and the body";
}

}  // namespace
