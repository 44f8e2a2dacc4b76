// The HUD: its texts and where they stand in each kind of race, the race
// clock and its time-out, the wheel lights and the guide arrow.
#include <string>

#include "backend_common/display.h"
#include "hal/clock.h"
#include "hud_support.h"
#include "net/net.h"
#include "platform/app.h"
#include "presentation/hud.h"
#include "presentation/messages.h"
#include "presentation/presentation.h"
#include "presentation/text.h"
#include "frontend/frontend.h"
#include "race/assets.h"
#include "race/race.h"

namespace {

using Strings = std::vector<std::string>;

// Player 1 is sixth on its first lap with 7.9 boost, shown as 007, and 12345 ms on its timer,
// shown as 0:12:34; player 2 is second on its second lap with 62030 ms, shown as 1:02:03 (minutes,
// seconds, hundredths).
class Hud : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    gRace.raceStarted = 1;
    gPlayer1.lapsDone = 0;
    gPlayer1.position = 6;
    gPlayer1.boostLeft = 7.9f;
    AppTimerSet(gPlayer1.lapTimerSlot, 12345);
    gPlayer2Vehicle->position = 2;
    gPlayer2Vehicle->lapsDone = 1;
    gPlayer2Vehicle->boostLeft = 120.0f;
    AppTimerSet(gPlayer2Vehicle->lapTimerSlot, 62030);
  }
  // The whole screen as the race frame leaves it for the full-view HUD.
  static void WholeScreen() {
    RdrSetClipWindow(0, 0, 640, 480);
    RdrSetProjCentre(320, 240);
    gRace.viewTop = 0;
    gRace.viewHeight = 480;
  }
  // Side by side, only the clip window and the centre are moved, and viewTop and viewHeight keep
  // what WholeScreen set; stacked, view 1 clips 0,240 to 640,480 around a centre at 320,360.
  static void SplitHalf(int32_t view) {
    if (gRace.splitSideBySide) {
      RdrSetClipWindow(view * 320, 0, view * 320 + 320, 480);
      RdrSetProjCentre(view * 320 + 160, 240);
    } else {
      RdrSetClipWindow(0, view * 240, 640, view * 240 + 240);
      RdrSetProjCentre(320, view * 240 + 120);
      gRace.viewTop = view * 240;
      gRace.viewHeight = 240;
    }
  }
  // A failed ASSERT here returns only from this helper, so the calling test goes on.
  static void ExpectAt(const PrintedLine* line, int x, int y) {
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->x, x);
    EXPECT_EQ(line->y, y);
  }
};

TEST_F(Hud, OneViewShowsClockLapsPositionTimesAndBoost) {
  WholeScreen();
  HudDrawView();
  // The 241500 ms limit shows as TIME 4:01, with the half second dropped.
  EXPECT_EQ(Texts(), (Strings{"TIME 4:01", "LAP 1/3  POS 6", "LAP  0:12:34", "BEST  :  :", "BOOST 007"}));
  ExpectAt(Find("TIME 4:01"), 502, 2);
  ExpectAt(Find("LAP 1/3  POS 6"), 217, 23);
  ExpectAt(Find("LAP  0:12:34"), 2, 2);
  ExpectAt(Find("BEST  :  :"), 2, 27);
  ExpectAt(Find("BOOST 007"), 282, 2);
  // Drawing the view copies the running lap timer into lastLapMs.
  EXPECT_EQ(+gPlayer1.lastLapMs, 12345);
  // A best lap of the race in its three fields.
  gRaceResults.bestLapMs = 62030;
  // Clearing the quads means Find sees only the frame that follows.
  gQuads.clear();
  HudDrawView();
  EXPECT_NE(Find("BEST 1:02:03"), nullptr);
}

// F3 hides the text lines, in one view and in the halves; the lap time
// and the race clock they show are still kept.
TEST_F(Hud, WithTheTextOffNoLineIsPrintedAndTheTimesGoOn) {
  WholeScreen();
  gRace.hudText = 0;
  HudDrawView();
  EXPECT_EQ(Texts(), Strings{});
  EXPECT_EQ(+gPlayer1.lastLapMs, 12345);
  EXPECT_GT(gRace.timeRemaining, 0);
  gRace.playersMode = 1;
  SplitHalf(0);
  // In split mode HudDrawView adds only the shared clock, and with the text off even that is not
  // printed.
  HudDrawSplitView(&gPlayer1, 0);
  HudDrawView();
  EXPECT_EQ(Texts(), Strings{});
  // Turning the text back on brings the half's lines back without any other change.
  gRace.hudText = 1;
  HudDrawSplitView(&gPlayer1, 0);
  EXPECT_NE(Find("BOOST 007"), nullptr);
}

// Before the start lastLapMs is not taken from the timer, and after the finish the stored 61000 is
// not replaced by the timer's 12345.
TEST_F(Hud, LapTimesStandBeforeTheStartAndAfterTheFinish) {
  WholeScreen();
  gRace.raceStarted = 0;
  HudDrawLapTimes(&gPlayer1);
  EXPECT_EQ(+gPlayer1.lastLapMs, 0);
  gRace.raceStarted = 1;
  gPlayer1.finished = 1;
  gPlayer1.lastLapMs = 61000;
  HudDrawLapTimes(&gPlayer1);
  EXPECT_EQ(+gPlayer1.lastLapMs, 61000);
}

TEST_F(Hud, SplitScreenHalvesInBothLayouts) {
  gRace.playersMode = 1;
  struct Case {
    int32_t sideBySide;
    int32_t view;
    Strings texts;
    int lapTimeX, lapTimeY, bestY, lapX, posY, boostX, boostY, clockX;
  };
  // Each half's lines are offset by its position on screen: stacked view 1 puts the lap time at y
  // 241 (240 + 1), side-by-side view 1 puts it at x 322 (320 + 2); the clock stands at x 565 or
  // 295.
  const Case cases[] = {
      {0, 0, {"LAP  0:12:34", "BEST  :  :", "LAP 1/3", "POS 6", "BOOST 007"}, 2, 1, 15, 394, 15, 232, 1, 565},
      {0, 1, {"LAP  1:02:03", "BEST  :  :", "LAP 2/3", "POS 2", "BOOST 120"}, 2, 241, 255, 394, 255, 232, 241, 565},
      {1, 0, {"LAP  0:12:34", "BEST  :  :", "LAP 1/3", "POS 6", "BOOST 007"}, 2, 2, 30, 200, 30, 112, 462, 295},
      {1, 1, {"LAP  1:02:03", "BEST  :  :", "LAP 2/3", "POS 2", "BOOST 120"}, 322, 2, 30, 520, 30, 432, 462, 295},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sideBySide) + " view " + std::to_string(c.view));
    gRace.splitSideBySide = c.sideBySide;
    WholeScreen();
    SplitHalf(c.view);
    gQuads.clear();
    HudDrawSplitView(c.view ? gPlayer2Vehicle : gPlayer1Vehicle, c.view);
    const Strings texts = Texts();
    EXPECT_EQ(texts, c.texts);
    // When the lines differ, the positions are not checked, because Find would fail on every
    // missing line.
    if (texts != c.texts) continue;
    ExpectAt(Find(c.texts[0]), c.lapTimeX, c.lapTimeY);
    ExpectAt(Find(c.texts[1]), c.lapTimeX, c.bestY);
    ExpectAt(Find(c.texts[2]), c.lapX, c.lapTimeY);
    ExpectAt(Find(c.texts[3]), c.lapX, c.posY);
    ExpectAt(Find(c.texts[4]), c.boostX, c.boostY);
    // The shared clock over the whole screen, and nothing else of a player.
    WholeScreen();
    gQuads.clear();
    HudDrawView();
    // Over the whole screen in split mode the clock is printed without "TIME" and no player line
    // appears.
    EXPECT_EQ(Texts(), Strings{"4:01"});
    ExpectAt(Find("4:01"), c.clockX, 140);
  }
}

TEST_F(Hud, KindsOfRaceShowTheirOwnLines) {
  struct Case {
    const char* name;
    int32_t playersMode, gameMode, network;
    uint8_t demo;
    Strings texts;
  };
  // In the network race the own record, player 2, supplies the lines and no clock is shown;
  // training shows only boost, and the demo shows nothing.
  const Case cases[] = {
      {"network", 2, 4, 1, 0, {"LAP 2/3  POS 2", "LAP  1:02:03", "BEST  :  :", "BOOST 120"}},
      {"training", 0, 0, 0, 0, {"BOOST 007"}},
      {"demo", 0, 0, 0, 1, {}},
      {"arcade", 0, 1, 0, 0, {"TIME 4:01", "LAP 1/3  POS 6", "LAP  0:12:34", "BEST  :  :", "BOOST 007"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gRace.playersMode = c.playersMode;
    gRace.gameMode = c.gameMode;
    gRace.networkGame = c.network;
    gRace.noHumanMode = c.demo;
    gNetParticipants.count = c.network ? 2 : 0;
    gNetParticipants.records[0] = &gPlayer1;
    gNetParticipants.records[1] = gPlayer2Vehicle;  // the own record
    gNetParticipants.ownIndex = 1;
    // Each case starts from a zeroed clock, so an earlier case cannot change what the next one
    // shows.
    gRace.timeRemaining = 0;
    WholeScreen();
    gQuads.clear();
    HudDrawView();
    EXPECT_EQ(Texts(), c.texts);
    // A training or demo race keeps at least 20 s on the clock.
    if (c.gameMode == 0) {
      // A 5000 ms limit is raised to 20000 remaining; the original limit is restored so the
      // following cases are unaffected.
      gRace.timeLimit = 5000;
      HudDrawView();
      EXPECT_EQ(gRace.timeRemaining, 20000);
      gRace.timeLimit = 241500;
    }
  }
}

TEST_F(Hud, TheLastTenSecondsCountDownInBigFadedDigits) {
  struct Case {
    int32_t gameMode, remaining;
    Strings texts;
  };
  // At exactly 10000 ms no big digit appears; 9999 shows 9 and 1 ms shows 0, since the seconds are
  // truncated; game mode 4 prints no clock line at all.
  const Case cases[] = {
      {1, 10000, {"TIME 0:10", "LAP 1/3  POS 6"}},
      {1, 9999, {"9", "TIME 0:09", "LAP 1/3  POS 6"}},
      {1, 1, {"0", "TIME 0:00", "LAP 1/3  POS 6"}},
      {4, 9999, {"LAP 1/3  POS 6"}},
  };
  WholeScreen();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gameMode) + " " + std::to_string(c.remaining));
    gRace.gameMode = c.gameMode;
    gRace.timeLimit = c.remaining;
    gQuads.clear();
    // The scale is set first so that the big digit's width can be checked against 80.
    TextSetScale(12);
    HudDrawClock();
    EXPECT_EQ(Texts(), c.texts);
    EXPECT_EQ(gRace.timeRemaining, c.remaining);
    // Three lines means the big digit was printed first: faded at 280,162, with alpha 180 on its
    // quad.
    if (c.texts.size() == 3) {
      const std::vector<PrintedLine> lines = Printed();
      EXPECT_TRUE(lines[0].faded);
      EXPECT_EQ(lines[0].x, 280);
      EXPECT_EQ(lines[0].y, 162);
      EXPECT_FLOAT_EQ(gQuads[0].alpha, 180.0f);
      EXPECT_FLOAT_EQ(gQuads[0].corners[1].screenX - gQuads[0].corners[0].screenX, 80.0f);
    }
  }
  // Exactly 0 left is not yet a time-out.
  gRace.gameMode = 1;
  gRace.timeLimit = 0;
  HudDrawClock();
  // A remaining time of exactly 0 does not set raceLeft.
  EXPECT_EQ(+gRace.raceLeft, 0);
  // Without trajectories the clock stands at the whole budget.
  gRace.trajectoriesLoaded = 0;
  gRace.timeLimit = 5000;
  // Even after 3000 ms pass, the clock still shows the full 5000.
  HalClockAdvance(3000);
  HudDrawClock();
  EXPECT_EQ(gRace.timeRemaining, 5000);
}

TEST_F(Hud, ATimeOutLeavesTheRace) {
  struct Case {
    const char* name;
    int32_t gameMode, network;
    bool sends;
  };
  const Case cases[] = {{"local", 1, 0, false}, {"network flag", 1, 1, true}};
  WholeScreen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HudResetMessages();
    gRace.raceLeft = 0;
    gRaceOverSends = 0;
    gRace.gameMode = c.gameMode;
    gRace.networkGame = c.network;
    gNetParticipants.count = 1;
    gNetParticipants.records[0] = &gPlayer1;
    gRace.timeLimit = 1000;
    // The limit is 1000 ms and 1001 ms pass; the remaining time is clamped to 0 rather than going
    // to -1.
    AppTimerStart(RACE_CLOCK_TIMER);
    HalClockAdvance(1001);
    gQuads.clear();
    HudDrawClock();
    EXPECT_EQ(gRace.timeRemaining, 0);
    EXPECT_EQ(+gRace.raceLeft, 1);
    EXPECT_EQ(+gHudMessages.global.number, HUD_MSG_TIME_OUT);
    EXPECT_EQ(+gHudMessages.global.duration, 5000);
    // Only the case with the network flag set sends the race-over, and it sends it exactly once.
    EXPECT_EQ(gRaceOverSends, c.sends ? 1 : 0);
    EXPECT_NE(Find("TIME 0:00"), nullptr);
    // Once left, the clock no longer decides anything.
    HudResetMessages();
    HudDrawClock();
    // -1 means no message was raised on the second draw.
    EXPECT_EQ(+gHudMessages.global.number, -1);
  }
  // A network race never times out here.
  HudResetMessages();
  gRace.raceLeft = 0;
  // In mode 4, with remaining time 0, raceLeft stays 0.
  gRace.gameMode = 4;
  HudDrawClock();
  EXPECT_EQ(+gRace.raceLeft, 0);
  EXPECT_EQ(gRace.timeRemaining, 0);
}

TEST_F(Hud, ASplitScreenTimeOutAfterOnePlayerFinishedChangesNothing) {
  gRace.playersMode = 1;
  gPlayer2Vehicle->finished = 1;
  // A clock already 40 ms past zero is shown as 0:00 and clamped to 0; two frames show that no
  // time-out follows.
  gRace.timeRemaining = -40;
  WholeScreen();
  for (int frame = 0; frame < 2; ++frame) {
    gQuads.clear();
    HalClockAdvance(500);
    HudDrawView();
    EXPECT_EQ(Texts(), Strings{"0:00"});
    EXPECT_EQ(gRace.timeRemaining, 0);
    EXPECT_EQ(+gRace.raceLeft, 0);
    EXPECT_EQ(+gHudMessages.global.number, -1);
  }
}

// The wheel panel over eight frames.
class WheelPanel : public Hud {
 protected:
  // The frames in which one light was missing.
  std::vector<uint32_t> DarkFrames() {
    std::vector<uint32_t> dark;
    for (uint32_t frame = 0; frame < 8; ++frame) {
      // The counter runs from 800 to 807, and the dark frames are reported relative to 800.
      gRace.frameCounter = frame + 800;
      gQuads.clear();
      HudDrawWheelPanel(&gPlayer1);
      // All four lights draw four quads, so any other count marks a dark frame.
      if (gQuads.size() != 4) dark.push_back(frame);
    }
    return dark;
  }
  // The quads that are neither letters nor digits.
  static size_t Pictures() {
    size_t n = 0;
    for (const DrawnQuad& q : gQuads) {
      // Only the low 24 bits are compared, so high bits such as 0x2000000 on the panel background
      // do not matter.
      const uint32_t t = q.face.type & 0xFFFFFF;
      n += t != TEST_LETTERS && t != TEST_DIGITS ? 1 : 0;
    }
    return n;
  }
};

TEST_F(WheelPanel, DamageAboveTwentyBlinksInFiveFramesOfEight) {
  WholeScreen();
  for (WheelState& w : gPlayer1.wheels) w.attached = 1;
  gPlayer1.wheels[2].bend = 20;
  EXPECT_EQ(DarkFrames(), std::vector<uint32_t>{});
  gPlayer1.wheels[2].bend = 21;
  // A bend of 20 never blinks and 21 does: dark in frames 0 to 2, lit in the other five of eight.
  EXPECT_EQ(DarkFrames(), (std::vector<uint32_t>{0, 1, 2}));
  // A lost wheel's light is out.
  gPlayer1.wheels[2].attached = 0;
  gRace.frameCounter = 5;
  gQuads.clear();
  HudDrawWheelPanel(&gPlayer1);
  // With one wheel lost, only three lights are drawn.
  EXPECT_EQ(gQuads.size(), 3u);
}

TEST_F(WheelPanel, PlacedByViewAndShownOnlyWithTheGauges) {
  WholeScreen();
  for (WheelState& w : gPlayer1.wheels) w.attached = 1;
  struct Case {
    uint8_t view, flyIn;
    size_t quads;
    float x0, y0;
  };
  // In the car the panel has its background and stands at the left edge.
  const Case cases[] = {{0, 0, 4, 53, 438}, {1, 0, 5, 2, 437}, {1, 1, 4, 53, 438}};
  for (const Case& c : cases) {
    gPlayer1.viewActive = c.view;
    gRace.flyInActive = c.flyIn;
    gQuads.clear();
    HudDrawWheelPanel(&gPlayer1);
    ASSERT_EQ(gQuads.size(), c.quads);
    // The last quad is always a 40 by 40 light at viewZ 20, whatever the view.
    const DrawnQuad& last = gQuads.back();
    EXPECT_FLOAT_EQ(last.corners[0].screenX, c.x0);
    EXPECT_FLOAT_EQ(last.corners[0].screenY, c.y0);
    EXPECT_FLOAT_EQ(last.corners[2].screenX, c.x0 + 40.0f);
    EXPECT_FLOAT_EQ(last.corners[2].screenY, c.y0 + 40.0f);
    EXPECT_FLOAT_EQ(last.corners[0].viewZ, 20.0f);
    EXPECT_FLOAT_EQ(last.face.st[4], 255.0f);
    if (c.quads == 5) {
      EXPECT_EQ(gQuads[0].face.type, TEST_DIGITS | 0x2000000u);
      EXPECT_FLOAT_EQ(gQuads[0].face.st[0], 204.0f);
      EXPECT_FLOAT_EQ(gQuads[0].face.st[5], 125.0f);
    }
  }
  gPlayer1.viewActive = 0;
  gRace.flyInActive = 0;
  // With the gauges on, HudDrawView adds four pictures; with them off, none.
  for (int32_t gauges : {0, 1}) {
    gRace.gauges = gauges;
    gQuads.clear();
    HudDrawView();
    EXPECT_EQ(Pictures(), gauges ? 4u : 0u);
  }
}

// A two-face arrow: one facing the rule's way, one away; a vertex pulled in
// front of the near limit.
class GuideArrow : public Hud {
 protected:
  void SetUp() override {
    Hud::SetUp();
    vertices_[0] = Vertex{};
    vertices_[1] = Vertex{};
    vertices_[2] = Vertex{};
    vertices_[1].x = 10.0f;
    vertices_[2].z = -58.0f;  // 2 in front of the camera with no turn
    for (int i = 0; i < 2; ++i) {
      faces_[i] = Face{};
      // Face 0 faces +z with type 77 and face 1 faces -z with type 78, so the type of the drawn
      // quad shows which face the rule kept.
      faces_[i].type = 77;
      faces_[i].vertexCount = 3;
      faces_[i].index[0] = 0;
      faces_[i].index[1] = 1;
      faces_[i].index[2] = 2;
    }
    faces_[0].normalZ = 1.0f;
    faces_[1].normalZ = -1.0f;
    faces_[1].type = 78;
    model_.vertexCount = 3;
    model_.faceCount = 2;
    model_.vertices = vertices_;
    model_.faces = faces_;
    // Installed as the arrow model, so HudDrawGuideArrow projects these three vertices.
    gVehicleAssets.arrow = &model_;
  }
  Vertex vertices_[3];
  Face faces_[2];
  MeshHeader model_{};
};

TEST_F(GuideArrow, ProjectsTheTurnedModelAndDrawsTheFacesTheRuleKeeps) {
  WholeScreen();
  RdrSetProjScale(300.0f, 300.0f);
  // The pool pointer is kept so the test can check that drawing the arrow leaves gMesh.vertices
  // unchanged.
  Vertex* pool = gMesh.vertices;
  gPlayer1.guideHeading = 0;
  HudDrawGuideArrow(&gPlayer1);
  EXPECT_EQ(gMesh.vertices, pool);
  ASSERT_EQ(gQuads.size(), 1u);
  EXPECT_EQ(+gQuads[0].face.type, 77u);
  // 40 below the eye, 60 ahead.
  EXPECT_FLOAT_EQ(+vertices_[0].screenX, 320.0f);
  // 40 x 300 / 60 is 200, so the vertex lands at y 40.
  EXPECT_FLOAT_EQ(+vertices_[0].screenY, 240.0f - 40.0f * 300.0f / 60.0f);
  EXPECT_FLOAT_EQ(+vertices_[1].screenX, 320.0f + 10.0f * 300.0f / 60.0f);
  // Nearer than 5 is projected as at 5.
  EXPECT_FLOAT_EQ(+vertices_[2].viewZ, 2.0f);
  // Clamped to 5: 40 x 300 / 5 is 2400, so y is -2160 while viewZ stays 2.
  EXPECT_FLOAT_EQ(+vertices_[2].screenY, 240.0f - 40.0f * 300.0f / 5.0f);
  // A half turn: the far face now faces the rule's way, and x mirrors.
  gQuads.clear();
  gPlayer1.guideHeading = 512;
  HudDrawGuideArrow(&gPlayer1);
  ASSERT_EQ(gQuads.size(), 1u);
  EXPECT_EQ(+gQuads[0].face.type, 78u);
  // Compared with a tolerance, because the half turn goes through rotation arithmetic.
  EXPECT_NEAR(+vertices_[1].screenX, 320.0f - 10.0f * 300.0f / 60.0f, 1e-3);
}

TEST_F(GuideArrow, SitsHigherInSmallerViews) {
  struct Case {
    int32_t playersMode, sideBySide, viewTop;
    float drop;
  };
  // Full view 40, stacked halves 26 at either top, side by side 40; a full view starting at
  // viewTop 10 drops 30.
  const Case cases[] = {{0, 0, 0, 40.0f}, {1, 0, 0, 26.0f}, {1, 0, 240, 26.0f}, {1, 1, 0, 40.0f}, {0, 0, 10, 30.0f}};
  WholeScreen();
  RdrSetProjScale(300.0f, 300.0f);
  for (const Case& c : cases) {
    gRace.playersMode = c.playersMode;
    gRace.splitSideBySide = c.sideBySide;
    gRace.viewTop = c.viewTop;
    HudDrawGuideArrow(&gPlayer1);
    EXPECT_FLOAT_EQ(+vertices_[0].viewY, -c.drop) << c.playersMode << c.sideBySide << c.viewTop;
  }
}

}  // namespace
