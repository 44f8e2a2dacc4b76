// The podium after a finished race and the championship's end picture. Both
// run their own frames on the whole screen while the finished race's track,
// cars, models and textures are still loaded.
#include "frontend/podium.h"

#include <algorithm>

#include "backend_common/display.h"
#include "backend_common/draw.h"
#include "backend_common/picture.h"
#include "engine3d/angle.h"
#include "engine3d/camera.h"
#include "frontend/frontend.h"
#include "frontend/results.h"
#include "frontend/scores.h"
#include "net/net.h"
#include "platform/app.h"
#include "platform/mem.h"
#include "presentation/presentation.h"
#include "presentation/text.h"
#include "race/object_types.h"
#include "race/race.h"
#include "race/race_trace.h"
#include "race/track_files.h"
#include "race/vehicle.h"

const PodiumRow PodiumTable[TRACK_COUNT] = {
    {"podium1.qvr", 12, -182, 1},  {"podium2.qvr", 53, 300, 0},  {"podium3.qvr", 99, 312, 1},
    {"podium4.qvr", 143, 156, 0},  {"podium5.qvr", 110, 86, 0},  {"podium6.qvr", 195, 0, 0},
    {"podium7.qvr", 6, -230, 1},   {"podium8.qvr", 121, 244, 1}, {"podium9.qvr", 253, 328, 0},
    {"podium10.qvr", 243, 312, 1},
};

const PodiumPlace PodiumPlaces[PODIUM_PLACES] = {
    {-8.5f, 15.3f, 41.45f, 346, 253, 320},
    {56.1f, -3.4f, 26.15f, 552, 13, 369},
    {-69.7f, -27.2f, 15.95f, 474, 480, 372},
};

namespace {

constexpr int32_t GAME_MODE_CHAMPIONSHIP = 3;
constexpr int32_t GAME_MODE_NETWORK = 4;
constexpr int32_t COMPUTER_RECORDS = 5;
constexpr int32_t TEXT_SCALE = 12;
constexpr int32_t FRAME_WIDTH = 640, FRAME_HEIGHT = 480;

// The phases' moments on the podium's clock (ms).
constexpr uint32_t PANEL_FROM_MS = 5000;
constexpr uint32_t CHAMPIONSHIP_PANEL_UNTIL_MS = 21000;
constexpr uint32_t STANDINGS_FROM_MS = 20000;
constexpr uint32_t CHAMPIONSHIP_END_MS = 40000;
constexpr uint32_t PODIUM_END_MS = 20000;
constexpr uint32_t NETWORK_END_MS = 10000;
constexpr uint32_t END_PICTURE_MS = 20000;

// The results exchange of a network game: every machine's results reach
// every other; the host tells the others when it has them all.
constexpr int32_t SIGNAL_PRESS = 1;    // the host's press, for the others to act on
constexpr int32_t SIGNAL_LEAVE = 2;    // the host leaves the podium
constexpr int32_t SIGNAL_ALL_IN = 5;   // the host has everyone's results
constexpr uint32_t NETWORK_WAIT_MS = 10000;

constexpr Light PODIUM_LIGHT = {-1000.0f, -100.0f, 0.0f, 64.0f, 15.0f};
constexpr Camera PODIUM_CAMERA = {0.0f, 65.0f, 0.0f, -185.0f, 0.0f, 0.0f};
constexpr float DECOR_PLACE[3] = {64.6f, -2.55f, 77.15f};
constexpr float HIGHWAY_DECOR_PLACE[3] = {150.45f, -44.2f, 131.55f};
// Every object-depth test of the draw routines passes.
constexpr float DECOR_VIEW_DEPTH = 100.0f;

// The decor object's record, reused every frame.
DrawSlot gPodiumDecor;

void UseCamera() {
  Camera camera = PODIUM_CAMERA;
  CamSet(&camera);
  CamSetAdvance(&camera, 0.0f);
}

// The first placement of the type on the current track, -1 for none.
int32_t FirstPlacementOf(int32_t type) {
  const int32_t count = std::clamp(gPlacementCount, 0, PLACEMENT_MAX);
  for (int32_t i = 0; i < count; ++i)
    if (gPlacements[i].type == type) return i;
  return -1;
}

// What one frame of the podium's clock shows: 0 the podium alone, 1 the
// best-times panel, 2 the standings.
int32_t DrawPhase(uint32_t t, bool* timeUp) {
  const int32_t mode = gRace.gameMode;
  if (mode == GAME_MODE_NETWORK) {
    *timeUp = t > NETWORK_END_MS;
    return 0;
  }
  int32_t phase = 0;
  if (mode == GAME_MODE_CHAMPIONSHIP) {
    if (t > PANEL_FROM_MS && t < CHAMPIONSHIP_PANEL_UNTIL_MS) {
      ResultsDrawBestTimes(static_cast<float>(t - PANEL_FROM_MS));
      phase = 1;
    }
    if (t > STANDINGS_FROM_MS) {
      ResultsDrawStandings(static_cast<float>(t - STANDINGS_FROM_MS));
      phase = 2;
    }
    *timeUp = t > CHAMPIONSHIP_END_MS;
    return phase;
  }
  if (t > PANEL_FROM_MS) {
    ResultsDrawBestTimes(static_cast<float>(t - PANEL_FROM_MS));
    phase = 1;
  }
  *timeUp = t > PODIUM_END_MS;
  return phase;
}

// A press brings the next phase at once, or ends the screen (true).
bool ActOnPress(int32_t phase) {
  const int32_t mode = gRace.gameMode;
  if (mode == GAME_MODE_NETWORK) return true;
  if (mode == GAME_MODE_CHAMPIONSHIP) {
    if (phase == 2) return true;
    AppTimerSet(PODIUM_TIMER, phase == 0 ? PANEL_FROM_MS : STANDINGS_FROM_MS);
    return false;
  }
  if (phase == 1) return true;
  AppTimerSet(PODIUM_TIMER, PANEL_FROM_MS);
  return false;
}

// This frame's presses -> whether the screen ends. In a network game the host
// alone reads them and passes each on; the others follow its signals.
bool TakePresses(int32_t phase) {
  if (!gRace.networkGame || NetIsHost()) {
    if (MenuPollInput() == 0) return false;
    if (gRace.networkGame) {
      if (phase == 2) NetSendSignal(SIGNAL_LEAVE);
      NetSendSignal(SIGNAL_PRESS);
    }
    return ActOnPress(phase);
  }
  int32_t* counters = gNetParticipants.signalCounters;
  if (counters[SIGNAL_LEAVE] >= 1) {
    counters[SIGNAL_PRESS] = 0;
    counters[SIGNAL_LEAVE] = 0;
    return true;
  }
  if (counters[SIGNAL_PRESS] == 0) return false;
  counters[SIGNAL_PRESS] = 0;
  return ActOnPress(phase);
}

void ExchangeResults() {
  NetSendResults();
  if (NetIsHost()) {
    NetWaitPlayers(NET_SIGNAL_RESULTS, NETWORK_WAIT_MS);
    NetSendSignal(SIGNAL_ALL_IN);
  } else {
    NetWaitCounter(SIGNAL_ALL_IN, 1, NETWORK_WAIT_MS);
  }
}

// Every car of the grid keeps its place for the next race's grid; the first
// three stand on the podium under their drivers' names.
void StandVehicles() {
  const int32_t slots = gRace.networkGame ? std::min(NetParticipantCount(), VEHICLE_TABLE_SLOTS) : VEHICLE_TABLE_SLOTS;
  for (int32_t i = 0; i < slots; ++i) {
    Vehicle* v = gVehicleTable[i];
    if (!v) continue;
    v->championRank = v->position;
    if (v->position < 1 || v->position > PODIUM_PLACES) continue;
    const PodiumPlace& place = PodiumPlaces[v->position - 1];
    PreviewDrawVehicleAt(v, place.x, place.y, place.z, place.heading);
    PodiumPrintDriverName(v, place.nameX, place.nameY, i);
  }
}

// A picture that did not load is drawn as nothing, and there is nothing to free.
void FreePicture(uint16_t* picture) {
  if (picture) MemFree(picture);
}

}  // namespace

bool PodiumIsPlayerChampion() {
  const int32_t own = gPlayer1Vehicle ? gPlayer1Vehicle->championTotal : 0;
  for (int32_t i = 0; i < COMPUTER_RECORDS; ++i)
    if (gVehicleRecords[i].championTotal < own) return false;
  return true;
}

void PodiumDrawDecorObject(int32_t type, float x, float y, float z, int32_t heading, uint32_t animate) {
  if (type < 0 || type >= OBJECT_TYPE_ROWS) return;
  MeshHeader* mesh = gObjectModels[type];
  // A model the track did not load.
  if (!mesh || (mesh->faceCount && !mesh->faces) || (mesh->vertexCount && !mesh->vertices)) return;
  gPodiumDecor.x = x;
  gPodiumDecor.y = y;
  gPodiumDecor.z = z;
  gPodiumDecor.viewZ = DECOR_VIEW_DEPTH;
  const ObjectAnim* anim = gObjectTypes[type].anim;
  if (animate && anim && anim->step) {
    const int32_t placement = FirstPlacementOf(type);
    if (placement >= 0) {
      gPodiumDecor.user = static_cast<uintptr_t>(placement);
      anim->step(&gPodiumDecor, mesh, 0);
    }
  }
  mesh->angle[1] = static_cast<uint16_t>(heading & ANGLE_MASK);
  RdrDrawObjectYawLit(&gPodiumDecor, mesh);
}

void PodiumPrintDriverName(Vehicle* v, int32_t x, int32_t y, int32_t slot) {
  if (!v) return;
  const int16_t sx = static_cast<int16_t>(x * gRdrState.screenWidth / FRAME_WIDTH);
  const int16_t sy = static_cast<int16_t>(y * gRdrState.screenHeight / FRAME_HEIGHT);
  char name[SCORES_NAME_BYTES];
  if (gRace.networkGame) {
    const char* player = NetParticipantName(NetPlayerIndex(v));
    if (!player) return;
    ScoresCopyName(name, player);
  } else if (v->human == 1) {
    ScoresCopyName(name, v == gPlayer1Vehicle ? gScores.player1Name : gScores.player2Name);
  } else {
    ResultsCopyDriverName(name, slot);
  }
  TextPrintAt(sx, sy, "%s", name);
}

void PodiumRun() {
  const bool network = gRace.networkGame != 0;
  // Results that reached this machine before its own podium started count:
  // the race load clears their counter, not the podium.
  if (network)
    for (int32_t counter : {SIGNAL_PRESS, SIGNAL_LEAVE, SIGNAL_ALL_IN}) gNetParticipants.signalCounters[counter] = 0;
  SceneScreenBegin();
  const PodiumRow& row = PodiumTable[std::clamp(gRace.trackIndex, 0, TRACK_COUNT - 1)];
  const float* decor = gRace.trackIndex == TRACK_HIGHWAY ? HIGHWAY_DECOR_PLACE : DECOR_PLACE;
  Light light = PODIUM_LIGHT;
  LightSet(&light);
  uint16_t* picture = LfbLoadScreenImage(row.picture);
  UseCamera();
  SfxUpdateListener();
  SfxCommitListener();
  const bool entered = ResultsUpdateTables() != 0;
  // A key still held from the race does not count.
  MenuPollInputNow();
  if (network) ExchangeResults();
  RaceTraceResults();
  AppTimerStart(PODIUM_TIMER);
  for (bool end = false; !end;) {
    TextSetScale(TEXT_SCALE);
    AppPumpMessages();
    RdrClear(0, 0, 0);
    if (picture) LfbDrawScreenImage(picture);
    UseCamera();
    PodiumDrawDecorObject(row.decorType, decor[0], decor[1], decor[2], row.decorHeading, row.animate);
    StandVehicles();
    bool timeUp = false;
    const int32_t phase = DrawPhase(AppTimerElapsed(PODIUM_TIMER), &timeUp);
    if (timeUp) {
      if (network && NetIsHost() && gRace.gameMode == GAME_MODE_CHAMPIONSHIP) NetSendSignal(SIGNAL_LEAVE);
      end = true;
    } else {
      end = TakePresses(phase);
    }
    RaceFrameClock();
    RdrSwapBuffers();
    AppPumpMessages();
  }
  FreePicture(picture);
  if (entered) ScoresSave();
  RaceTracePodiumEnd();
  SceneScreenEnd();
}

void PodiumShowChampionshipEnd() {
  const bool won = PodiumIsPlayerChampion();
  SceneScreenBegin();
  uint16_t* picture = LfbLoadScreenImage(won ? "winner.qvr" : "ro.qvr");
  MenuPollInputNow();
  AppTimerStart(PODIUM_TIMER);
  for (bool end = false; !end;) {
    AppPumpMessages();
    RdrClear(0, 0, 0);
    if (picture) LfbDrawScreenImage(picture);
    if (won)
      SceneDrawWinnerOverlay();
    else
      SceneDrawQuadOverlay();
    end = MenuPollInput() != 0 || AppTimerElapsed(PODIUM_TIMER) > END_PICTURE_MS;
    RaceFrameClock();
    RdrSwapBuffers();
    AppPumpMessages();
  }
  FreePicture(picture);
  SceneScreenEnd();
}
