// Recording stand-ins for the steps of other subsystems that the race frame
// calls, and the fixture's set-up.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine3d/grid.h"
#include "frontend/frontend.h"
#include "hal/gfx/gfx.h"
#include "net/net.h"
#include "platform/app.h"
#include "platform/mem.h"
#include "presentation/messages.h"
#include "presentation/presentation.h"
#include "race/assets.h"
#include "race/object_types.h"
#include "race/race.h"
#include "race/vehicle_steps.h"
#include "race_fixture.h"
#include "race_reset.h"
#include "shell/game.h"

namespace {

// "P1", "P2", "C0".."C6" (the record table), "N0".. (network records), "-".
std::string Name(const Vehicle* v) {
  // Checked in this order: null, then player 1, then player 2 only while playersMode is 1, then
  // the record table, and last NetPlayerIndex. So in any other players mode the second player's
  // vehicle is named from the table or as a network record.
  if (!v) return "-";
  if (v == &gPlayer1) return "P1";
  if (v == gPlayer2Vehicle && gRace.playersMode == 1) return "P2";
  for (int i = 0; i < VEHICLE_RECORDS; ++i)
    if (v == &gVehicleRecords[i]) return "C" + std::to_string(i);
  return "N" + std::to_string(NetPlayerIndex(v));
}

void Note(const std::string& s) { gCalls.push_back(s); }

}  // namespace

void VehicleDriveStep(Vehicle* v, Vehicle* driver) {
  Note("Drive(" + Name(v) + "," + Name(driver) + "," + std::to_string(v->human) +
       (gRace.currentPose == &v->pose ? ",pose" : ",other") + ")");
}
void AmbientFrameStep() { Note("AmbientFrameStep"); }
void VehicleDrawAmbientShadow() { Note("VehicleDrawAmbientShadow"); }
void VehiclePlaceAmbient() { Note("VehiclePlaceAmbient"); }
void FxClearPools() { Note("FxClearPools"); }
void ViewRunTrackPresentation() { Note("ViewRunTrackPresentation"); }
void DecorSetupTrack() { Note("DecorSetupTrack"); }
void ViewRunStartFlyIn() { Note("ViewRunStartFlyIn"); }
void TrackObjTrafficStep() { Note("TrackObjTrafficStep"); }
void RaceRankVehicles() { Note("RaceRankVehicles"); }

void ViewFrameStep() { Note("ViewFrameStep"); }
// Names the grid slot the vehicle stands on at the call, "-" before it is placed.
void ChaseCamReset(Vehicle* v) {
  std::string slot = "-";
  // The scan runs over every slot without stopping, so a vehicle found in two slots would be named
  // by the higher one.
  for (int i = 0; i < VEHICLE_TABLE_SLOTS; ++i)
    if (gVehicleTable[i] == v) slot = std::to_string(i);
  Note("ChaseCamReset(" + Name(v) + "," + slot + ")");
}
Camera gFlyInCamera;
void ViewApplyFlyInCamera() { Note("ViewApplyFlyInCamera"); }
void VehicleDrawAll() { Note("VehicleDrawAll"); }
void VehicleDrawOwn(Vehicle* v, int32_t view) { Note("VehicleDrawOwn(" + Name(v) + "," + std::to_string(view) + ")"); }
void DecorFrameStep() { Note("DecorFrameStep"); }
void FxDrawTyreMarks() { Note("FxDrawTyreMarks"); }
void FxDrawParticles() { Note("FxDrawParticles"); }
void CockpitDraw(Vehicle* v) { Note("CockpitDraw(" + Name(v) + ")"); }
void ViewDrawInset(Vehicle* v) { Note("ViewDrawInset(" + Name(v) + ")"); }
// Records the view band from gRace as it stands at the call, so a test can tell which part of the
// screen the HUD was drawn for.
void HudDrawView() {
  Note("HudDrawView(" + std::to_string(gRace.viewTop) + "," + std::to_string(gRace.viewHeight) + ")");
}
void HudDrawSplitView(Vehicle* v, int32_t view) {
  Note("HudDrawSplitView(" + Name(v) + "," + std::to_string(view) + "," + std::to_string(gRace.viewTop) + "," +
       std::to_string(gRace.viewHeight) + ")");
}
void WeatherDrawLightning() { Note("WeatherDrawLightning"); }
void WeatherDrawSkyPoints() { Note("WeatherDrawSkyPoints"); }

// The sounds and the music, recorded in place of the real ones.
extern "C" {
// These carry the linker's wrap names for the mangled C++ functions, so the game's own calls to
// them end here and are only recorded.
void __wrap__Z16SfxLoadTrackBanki(int32_t) { Note("SfxLoadTrackBank"); }
void __wrap__Z14MusicPlayTracki(int32_t track) { Note("MusicPlayTrack(" + std::to_string(track) + ")"); }
void __wrap__Z17SfxUpdateListenerv() { Note("SfxUpdateListener"); }
void __wrap__Z19SfxStopUnusedEnginev() { Note("SfxStopUnusedEngine"); }
void __wrap__Z15SfxPlayEffectAtifff(int32_t e, float, float, float) {
  Note("SfxPlayEffectAt(" + std::to_string(e) + ")");
}
int32_t __wrap__Z15SfxLoopEffectAtifff(int32_t e, float, float, float) {
  Note("SfxLoopEffectAt(" + std::to_string(e) + ")");
  // The loop returns 7 on every call and SfxStopSlot returns 0, so what the caller gets back never
  // varies between runs.
  return 7;
}
int32_t __wrap__Z11SfxStopSloti(int32_t slot) {
  Note("SfxStopSlot(" + std::to_string(slot) + ")");
  return 0;
}
void __wrap__Z13MusicFadeStepv() { Note("MusicFadeStep"); }
}

int32_t gTestUnlockLevel;
NetStartScript gNetScript;

// The front end's championship unlock and best-times file, recorded.
extern "C" {
int32_t __wrap__Z20MenuTrackUnlockLeveli(int32_t track) {
  Note("MenuTrackUnlockLevel(" + std::to_string(track) + ")");
  // Answers with whatever the test put in gTestUnlockLevel, which SetUp resets to 0.
  return gTestUnlockLevel;
}
// Records the unlocked count as it stands when the front end is asked to unlock, so a test sees
// whether the race raised it first.
void __wrap__Z16MenuUnlockTracksv() { Note("MenuUnlockTracks(" + std::to_string(gScores.unlockedCount) + ")"); }
void __wrap__Z10ScoresSavev() { Note("ScoresSave"); }
void __wrap__Z20MenuShowPlayersLabelv() { Note("MenuShowPlayersLabel(" + std::to_string(gRace.playersMode) + ")"); }
}

// Nothing goes to gCalls; each query goes into the script's query list with its time. A reply is
// signalled only for a participant in range whose scripted reply time has come. With SetUp's reply
// times of 0, a query for participant 2 at 500 ms at once sets counter NET_SIGNAL_REPLY + 2 to 1.
void NetSendQuery(int32_t participant) {
  const uint32_t now = HalTimePeek();
  gNetScript.queries.emplace_back(participant, now);
  if (participant >= 0 && participant < NET_MAX_PARTICIPANTS && now >= gNetScript.replyAtMs[participant])
    gNetParticipants.signalCounters[NET_SIGNAL_REPLY + participant] = 1;
}
void NetSendQuit(int32_t participant) {
  Note("NetSendQuit(" + std::to_string(participant) + "@" + std::to_string(HalTimePeek()) + ")");
}
void NetSendSignal(int32_t counter) { Note("NetSendSignal(" + std::to_string(counter) + ")"); }
// The wait never blocks. Unless the script asks for an abort, it writes the awaited value into the
// counter and succeeds, as if the other side had answered. An abort sets gNetQuit and leaves the
// counter as it was.
bool NetWaitCounter(int32_t counter, int32_t value, uint32_t timeoutMs) {
  Note("NetWaitCounter(" + std::to_string(counter) + "," + std::to_string(value) + "," + std::to_string(timeoutMs) + ")");
  if (gNetScript.abortInWait) {
    gNetQuit = 1;
    return false;
  }
  gNetParticipants.signalCounters[counter] = value;
  return true;
}
void NetClearPlayerFlags() {
  Note("NetClearPlayerFlags");
  // Both the received and the consumed flag of each participant are cleared.
  for (int i = 0; i < NET_MAX_PARTICIPANTS; ++i) gNetParticipants.stateReceived[i] = gNetParticipants.stateConsumed[i] = 0;
}

void RaceTest::SetUp() {
  // The HAL is reset before the renderer opens in display mode 2, and both come before the race
  // state is reset. A failed open ends the test here.
  ResetHalForTest();
  GfxSetBoardConfig(GfxBoardConfig{});
  ASSERT_TRUE(RdrOpen(gDisplayModes[2], 1));
  RecordFatalErrors();
  GameSetShowNumberHook([](int32_t number) { Note("GameShowNumber(" + std::to_string(number) + ")"); });
  GameSetQuitHook(GameQuit);
  ResetRaceForTest(&camera_, &camera2_);
  gNetScript = NetStartScript{};
  // With every reply time at 0, each query is answered on its first ask unless a test moves the
  // time later.
  for (uint32_t& at : gNetScript.replyAtMs) at = 0;
  gTestUnlockLevel = 0;
  gScores.unlockedCount = 0;
  gHudMessages = HudMessages{{-1, 0}, {{-1, 0}, {-1, 0}}, 1, -1};
  // The log and the face list are cleared last, so nothing the set-up itself caused appears in a
  // test's record.
  gCalls.clear();
  gFaces.clear();
  gLogFaceCalls = true;
}

void RaceTest::TearDown() { RdrClose(); }

void RaceTest::UseMode(int mode) {
  // The switch copies the new screen height into the race view and clears the log, so the test
  // sees only what comes after the switch.
  ASSERT_TRUE(RdrSetMode(gDisplayModes[mode], 1));
  gRace.viewHeight = gRdrState.screenHeight;
  gCalls.clear();
}

// The front end's placeholder quits through the shell, which these suites
// leave out, and a load that cannot go on quits through the hook set to it.
// Either names what was missing before it goes.
void GameQuit() {
  // Only the last recorded fatal error is printed; with none recorded, the abort comes without a
  // message.
  if (!gFatalErrors.empty()) std::fprintf(stderr, "GameQuit after: %s\n", gFatalErrors.back().c_str());
  std::abort();
}
