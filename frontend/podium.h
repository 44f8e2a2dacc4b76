// The podium after every finished race (the first three cars on the track's
// podium picture with their drivers' names, the track's decor object, the
// best-times panel and the championship standings, the results exchange of
// a network game) and the championship's end picture.
#pragma once
#include <cstdint>

#include "race/tracks.h"

struct Vehicle;

// One track's podium: its picture, and the decor object standing beside the
// cars (a row of the placed-object type table, its heading in 10-bit units,
// and whether it moves as the type's animation does).
struct PodiumRow {
  const char* picture;
  int32_t decorType;
  int32_t decorHeading;
  uint32_t animate;
};
extern const PodiumRow PodiumTable[TRACK_COUNT];

// Places 1, 2 and 3: where the car stands and faces, and where its driver's
// name is printed on a 640 x 480 frame.
struct PodiumPlace {
  float x, y, z;
  int32_t heading;
  int32_t nameX, nameY;
};
constexpr int32_t PODIUM_PLACES = 3;
extern const PodiumPlace PodiumPlaces[PODIUM_PLACES];

// The timer slot the podium and the championship's end run on.
constexpr int PODIUM_TIMER = 2;

// True when no computer car (nor, in split screen, player 2 in the first
// record) has a championship total below player 1's: a tie goes to the player.
bool PodiumIsPlayerChampion();
// One placed-object model at a place, turned to `heading`; an animated one
// takes its frame from the type's animation on the track's first placement
// of that type. Nothing when the track did not load the model.
void PodiumDrawDecorObject(int32_t type, float x, float y, float z, int32_t heading, uint32_t animate);
// The name of the vehicle's driver in the texture font at (x, y) of a
// 640 x 480 frame: the network player's, player 1's or player 2's, or the
// computer driver's of grid slot `slot`.
void PodiumPrintDriverName(Vehicle* vehicle, int32_t x, int32_t y, int32_t slot);
