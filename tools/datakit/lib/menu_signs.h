// The menus' pictograms: language-free signs of what a button does, what a
// category or value is and what a field holds, painted into the menu
// pictures beside their buttons and into the icon cells. Each is drawn in a
// square `size` pixels wide centred on (cx, cy), in bold shapes that still
// read at a third of the size they are painted at (the saves list draws the
// icons 16 pixels wide).
#pragma once
#include "tools/datakit/lib/painter.h"

namespace datakit {

enum class Sign {
  TICK,            // OK, yes
  CROSS,           // no, stay
  FLAG,            // start the race
  RESUME,          // go on with the race left
  EXIT,            // a door with the way out: quit
  QUIT_QUESTION,   // the door asking "?"
  ENTER,           // an arrow into a box: open the shown value
  SAVE,            // a disk with an arrow into it
  LOAD,            // a disk with an arrow out of it
  DISK,            // the saves
  NEXT_CAR,        // the next vehicle
  PLAYER,          // a driver
  PLAYER_1,
  PLAYER_2,
  TWO_PLAYERS,
  NETWORK,         // two screens linked
  CONNECT,         // a plug going into its socket
  HOST,            // a house with a plus: open a session
  JOIN,            // an arrow into a house: join one
  WAITING,         // an hourglass
  MONITOR,         // the resolution
  DETAIL,          // a landscape: the detail
  STEERING_WHEEL,  // the steering's sensitivity; the wheel as controller
  KEYBOARD,
  MOUSE,
  JOYSTICK,
  GLOBE,           // TCP/IP
  PHONE,           // modem
  SERIAL,          // serial cable
  TROPHY,          // championship, best times
  STOPWATCH,       // arcade
  CONE,            // training
  VERSUS,          // challenge
  PODIUM,          // the best times list
  CAMERA,          // the track's preview
  ENGINE,          // the kit parts
  WHEEL,
  CAR_BODY,
  WRENCH,          // the kit car
};

void DrawSign(Painter* p, Sign sign, float cx, float cy, float size);
// The sign on a dark rounded plate, as the pictures show it beside a button.
void DrawSignPlate(Painter* p, Sign sign, float cx, float cy, float size);

// A car from its left side, facing right: `shape` 0..6 gives each vehicle
// type its own outline.
void DrawCarSide(Painter* p, float cx, float cy, float size, Rgb paint, int shape);

}  // namespace datakit
