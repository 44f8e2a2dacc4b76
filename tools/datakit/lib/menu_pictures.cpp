#include "tools/datakit/lib/menu_pictures.h"

#include <cmath>

#include "tools/datakit/lib/menu_signs.h"
#include "tools/datakit/lib/painter.h"

namespace datakit {

namespace {

constexpr int W = MENU_PICTURE_W, H = MENU_PICTURE_H;
// Push buttons stand on y 445 (the quit confirmation's answers on 447);
// their signs sit above them, clear of the icon bar's shade and the keys.
constexpr float SIGN_Y = 402.0f, SIGN_SIZE = 30.0f;
constexpr float LEFT_X = 178.0f, MIDDLE_X = 316.0f, RIGHT_X = 448.0f, RESUME_X = 587.0f;

struct Sky {
  Rgb top, low;
  int horizon;
};

void SkyGradient(Painter* p, const Sky& s) {
  for (int y = 0; y < H; ++y) p->Rect(0, y, W, y + 1, Mix(s.top, s.low, static_cast<float>(y) / static_cast<float>(s.horizon)));
}

// A glow low in the sky, as of a sun just set.
void Glow(Painter* p, float cx, float cy, float radius, Rgb c) {
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const float dx = static_cast<float>(x) - cx, dy = (static_cast<float>(y) - cy) * 1.8f;
      const float f = 1.0f - std::sqrt(dx * dx + dy * dy) / radius;
      if (f > 0.0f) p->Blend(x, y, c, static_cast<int>(f * f * 160.0f));
    }
}

void Stars(Painter* p, int count, int below) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int i = 0; i < count; ++i) {
    const int x = static_cast<int>(next() % W), y = static_cast<int>(next() % static_cast<uint32_t>(below));
    const int light = 150 + static_cast<int>(next() % 100);
    p->Blend(x, y, {light, light, 255}, 200);
  }
}

// Two rows of hills on the horizon, the nearer darker, and the ground below.
void Hills(Painter* p, int horizon, Rgb far, Rgb near, Rgb ground) {
  for (int x = 0; x < W; ++x) {
    const float fx = static_cast<float>(x);
    const int farTop = horizon - static_cast<int>(std::lround(34.0f + 22.0f * std::sin(fx / 95.0f) + 12.0f * std::sin(fx / 41.0f + 1.0f)));
    const int nearTop = horizon - static_cast<int>(std::lround(8.0f + 10.0f * std::sin(fx / 70.0f + 2.0f) + 5.0f * std::sin(fx / 23.0f)));
    for (int y = farTop; y < nearTop; ++y) p->Put(x, y, far);
    for (int y = nearTop; y < H; ++y)
      p->Put(x, y, y < horizon ? near : Mix(near, ground, static_cast<float>(y - horizon) / static_cast<float>(H - horizon)));
  }
}

// A room: the wall's gradient down to the floor, the floor's boards running
// toward the middle of the wall.
void Room(Painter* p, Rgb wallTop, Rgb wallLow, int floorY, Rgb floorNear, Rgb floorFar) {
  for (int y = 0; y < floorY; ++y) p->Rect(0, y, W, y + 1, Mix(wallTop, wallLow, static_cast<float>(y) / static_cast<float>(floorY)));
  for (int y = floorY; y < H; ++y) p->Rect(0, y, W, y + 1, Mix(floorFar, floorNear, static_cast<float>(y - floorY) / static_cast<float>(H - floorY)));
  for (int k = -8; k <= 8; ++k) {
    const float x0 = 320.0f + 40.0f * static_cast<float>(k), x1 = 320.0f + 150.0f * static_cast<float>(k);
    for (int y = floorY; y < H; ++y) {
      const float t = static_cast<float>(y - floorY) / static_cast<float>(H - floorY);
      p->Blend(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), y, floorFar, 110);
    }
  }
  p->Rect(0, floorY - 2, W, floorY, Mix(wallLow, {0, 0, 0}, 0.4f));
}

// A calm gradient with a faint grid of links and their nodes.
void Grid(Painter* p, Rgb top, Rgb low, Rgb line) {
  SkyGradient(p, {top, low, H});
  for (int x = 16; x < W; x += 48)
    for (int y = 0; y < H; ++y) p->Blend(x, y, line, 28);
  for (int y = 24; y < H; y += 48)
    for (int x = 0; x < W; ++x) p->Blend(x, y, line, 28);
  for (int x = 16; x < W; x += 96)
    for (int y = 24; y < H; y += 96) p->Disc(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 2.5f, Mix(line, low, 0.4f));
}

void SignAt(Painter* p, datakit::Sign s, float x, float y = SIGN_Y, float size = SIGN_SIZE) { DrawSignPlate(p, s, x, y, size); }

// The dark band a drum of 13 letters turns in, its arrows to its left.
void DrumPanel(Painter* p, int y) { p->Panel(146, y - 33, 532, y + 33, 140); }

// A text field at (x, y) showing `visible` characters, as the front end
// lays it out: x .. x + 8 visible + 16 by y .. y + 12, its text from (x + 3, y + 4).
void FieldWell(Painter* p, int x, int y, int visible) { p->Well(x - 1, y - 1, x + 8 * visible + 17, y + 14); }

// A spinner's resting arrows, 13 x 26 from (x, y): the hovered arrow is
// drawn over its half by the page.
void SpinnerRest(Painter* p, int x, int y) {
  const Rgb grey{150, 150, 165};
  p->Polygon({{static_cast<float>(x), static_cast<float>(y) + 11.0f}, {static_cast<float>(x) + 13.0f, static_cast<float>(y) + 11.0f},
              {static_cast<float>(x) + 6.5f, static_cast<float>(y)}},
             grey);
  p->Polygon({{static_cast<float>(x), static_cast<float>(y) + 14.0f}, {static_cast<float>(x) + 13.0f, static_cast<float>(y) + 14.0f},
              {static_cast<float>(x) + 6.5f, static_cast<float>(y) + 25.0f}},
             grey);
}

// The car preview's window, from (97, 127) to its right edge and y 374.
void PreviewWindow(Painter* p, int right) { p->Panel(94, 124, right + 3, 377, 110); }

// The saves list: 14 rows 18 high from y 126 between x 84 and 489, striped.
void SavesList(Painter* p) {
  p->Panel(78, 118, 496, 386, 160);
  for (int row = 0; row < 14; ++row)
    if (row % 2) p->ShadeRect(84, 126 + 18 * row, 489, 144 + 18 * row, {120, 130, 170}, 26);
}

// The network pages' participants: six rows 37 apart, each a name from
// x 217 and a vehicle icon at x 424.
void PlayersList(Painter* p) {
  p->Panel(200, 142, 470, 380, 150);
  for (int i = 0; i < 6; ++i) p->ShadeRect(208, 151 + 37 * i, 462, 187 + 37 * i, {120, 130, 170}, 30);
}

void MainPage(Painter* p, bool network, bool asking) {
  if (asking) {
    SkyGradient(p, {{30, 8, 20}, {170, 60, 60}, 330});
    Glow(p, 320.0f, 330.0f, 260.0f, {230, 120, 80});
    Hills(p, 340, {60, 25, 45}, {35, 14, 28}, {20, 8, 18});
  } else if (network) {
    SkyGradient(p, {{6, 10, 36}, {40, 70, 130}, 330});
    Stars(p, 160, 280);
    Hills(p, 340, {30, 40, 80}, {16, 22, 50}, {10, 12, 30});
  } else {
    SkyGradient(p, {{20, 28, 72}, {225, 140, 95}, 330});
    Glow(p, 430.0f, 330.0f, 300.0f, {250, 170, 90});
    Stars(p, 60, 120);
    Hills(p, 340, {75, 52, 92}, {42, 30, 62}, {24, 18, 38});
  }
  DrumPanel(p, 240);
  DrumPanel(p, 341);
  if (asking) {
    // Quit? Yes (left) or no (right).
    SignAt(p, datakit::Sign::QUIT_QUESTION, 320.0f, 400.0f, 40.0f);
    SignAt(p, datakit::Sign::TICK, 250.0f, 402.0f);
    SignAt(p, datakit::Sign::CROSS, 390.0f, 402.0f);
    return;
  }
  if (!network) {
    SignAt(p, datakit::Sign::EXIT, LEFT_X);
    SignAt(p, datakit::Sign::RESUME, RESUME_X);
  }
  SignAt(p, datakit::Sign::FLAG, MIDDLE_X);
  // The enter button (600, 338) has the hint cell above it and the resume
  // button below: its sign stands to its left.
  SignAt(p, datakit::Sign::ENTER, 542.0f, 338.0f);
}

// The vehicle choice and kit-car pages' player buttons at (600, 137) and
// (600, 337) (two players only): player 1's sign above, player 2's below.
void PlayerButtons(Painter* p) {
  SignAt(p, datakit::Sign::PLAYER_1, 600.0f, 101.0f, 26.0f);
  SignAt(p, datakit::Sign::PLAYER_2, 600.0f, 372.0f, 26.0f);
}

void VehiclePage(Painter* p) {
  Room(p, {40, 46, 70}, {90, 96, 120}, 300, {60, 62, 70}, {120, 122, 130});
  PreviewWindow(p, 502);
  PlayerButtons(p);
  FieldWell(p, 292, 381, 15);
  SignAt(p, datakit::Sign::PLAYER, 273.0f, 387.0f, 20.0f);
  SignAt(p, datakit::Sign::NEXT_CAR, LEFT_X);
  SignAt(p, datakit::Sign::TICK, RIGHT_X);
}

void KitCarPage(Painter* p) {
  Room(p, {70, 56, 44}, {120, 104, 86}, 300, {70, 64, 58}, {130, 120, 108});
  PreviewWindow(p, 340);
  p->Panel(360, 124, 476, 377, 110);
  PlayerButtons(p);
  SignAt(p, datakit::Sign::CAR_BODY, 545.0f, 164.0f, 28.0f);
  SignAt(p, datakit::Sign::ENGINE, 545.0f, 251.0f, 28.0f);
  SignAt(p, datakit::Sign::WHEEL, 545.0f, 338.0f, 28.0f);
  SignAt(p, datakit::Sign::TICK, RIGHT_X);
}

void GraphicsPage(Painter* p) {
  SkyGradient(p, {{20, 60, 80}, {120, 190, 190}, 340});
  Hills(p, 350, {50, 100, 100}, {30, 70, 70}, {20, 45, 45});
  DrumPanel(p, 240);
  DrumPanel(p, 341);
  SignAt(p, datakit::Sign::MONITOR, 566.0f, 240.0f, 34.0f);
  SignAt(p, datakit::Sign::DETAIL, 566.0f, 341.0f, 34.0f);
  SignAt(p, datakit::Sign::TICK, LEFT_X);
}

void ControlsPage(Painter* p) {
  SkyGradient(p, {{24, 50, 36}, {140, 180, 120}, 340});
  Hills(p, 350, {60, 100, 60}, {36, 70, 40}, {22, 44, 26});
  for (int y : {154, 252, 354}) p->Panel(146, y - 30, 532, y + 30, 140);
  SignAt(p, datakit::Sign::PLAYER_1, 566.0f, 154.0f, 32.0f);
  SignAt(p, datakit::Sign::PLAYER_2, 566.0f, 252.0f, 32.0f);
  SignAt(p, datakit::Sign::STEERING_WHEEL, 566.0f, 354.0f, 32.0f);
  SignAt(p, datakit::Sign::TICK, LEFT_X, 408.0f);
}

void ConnectionPage(Painter* p) {
  Grid(p, {8, 16, 48}, {40, 70, 120}, {140, 180, 255});
  p->Panel(146, 160, 532, 222, 140);  // the kind's drum, arrows at (88, 191)
  // The three columns the kinds' settings take, each under its sign.
  struct Column {
    int x0, x1;
    datakit::Sign sign;
  };
  for (const Column& c : {Column{84, 200, datakit::Sign::GLOBE}, Column{229, 361, datakit::Sign::PHONE},
                          Column{389, 521, datakit::Sign::SERIAL}}) {
    p->Panel(c.x0, 259, c.x1, 361, 150);
    SignAt(p, c.sign, static_cast<float>(c.x0 + c.x1) * 0.5f, 241.0f, 24.0f);
  }
  FieldWell(p, 91, 314, 11);  // the host's address
  p->Well(235, 287, 332, 302);  // the modem's name
  SpinnerRest(p, 341, 283);
  FieldWell(p, 236, 332, 13);  // the phone number
  p->Well(395, 287, 490, 302);  // the port
  SpinnerRest(p, 501, 283);
  p->Well(395, 331, 490, 346);  // the baud rate
  SpinnerRest(p, 501, 327);
  SignAt(p, datakit::Sign::TICK, LEFT_X);
  SignAt(p, datakit::Sign::CONNECT, MIDDLE_X);
}

void NetGamePage(Painter* p) {
  Grid(p, {10, 24, 56}, {50, 80, 130}, {140, 180, 255});
  // The sessions found: rows 12 apart from y 166, each a field at x 111.
  p->Panel(94, 154, 378, 366, 150);
  p->Panel(368, 164, 514, 226, 140);
  SignAt(p, datakit::Sign::NETWORK, 441.0f, 183.0f, 22.0f);
  FieldWell(p, 381, 203, 13);  // the session's name
  p->Panel(368, 269, 514, 331, 140);
  SignAt(p, datakit::Sign::PLAYER, 441.0f, 288.0f, 22.0f);
  FieldWell(p, 381, 308, 13);  // the player's name
  SignAt(p, datakit::Sign::TICK, LEFT_X);
  SignAt(p, datakit::Sign::HOST, MIDDLE_X);
  SignAt(p, datakit::Sign::JOIN, RIGHT_X);
}

void WaitingPage(Painter* p, bool host) {
  Grid(p, host ? Rgb{10, 30, 50} : Rgb{20, 20, 50}, host ? Rgb{50, 100, 120} : Rgb{70, 70, 130}, {140, 180, 255});
  PlayersList(p);
  SignAt(p, host ? datakit::Sign::HOST : datakit::Sign::JOIN, 520.0f, 165.0f, 32.0f);
  SignAt(p, datakit::Sign::TICK, LEFT_X);
  // The host starts the race; a client waits for it.
  SignAt(p, host ? datakit::Sign::FLAG : datakit::Sign::WAITING, MIDDLE_X);
}

void SavesPage(Painter* p, bool saving) {
  SkyGradient(p, {{24, 20, 60}, {90, 80, 150}, H});
  SavesList(p);
  SignAt(p, saving ? datakit::Sign::SAVE : datakit::Sign::LOAD, 548.0f, 160.0f, 40.0f);
  SignAt(p, datakit::Sign::TICK, LEFT_X);
  if (saving) SignAt(p, datakit::Sign::SAVE, MIDDLE_X);
}

void RecordsPage(Painter* p) {
  SkyGradient(p, {{50, 30, 10}, {170, 130, 60}, H});
  p->Panel(100, 128, 540, 350, 160);
  SignAt(p, datakit::Sign::PODIUM, 568.0f, 160.0f, 40.0f);
  SignAt(p, datakit::Sign::TICK, LEFT_X);
}

}  // namespace

std::vector<uint16_t> MenuPicturePixels(int page) {
  Painter p(W, H, 0);
  switch (page) {
    case 1: MainPage(&p, false, false); break;
    case 2: VehiclePage(&p); break;
    case 3: GraphicsPage(&p); break;
    case 4: ControlsPage(&p); break;
    case 5: KitCarPage(&p); break;
    case 6: ConnectionPage(&p); break;
    case 7: NetGamePage(&p); break;
    case 8: WaitingPage(&p, true); break;
    case 9: WaitingPage(&p, false); break;
    case 10: SavesPage(&p, true); break;
    case 11: SavesPage(&p, false); break;
    case 12: MainPage(&p, true, false); break;
    case 13: RecordsPage(&p); break;
    default: MainPage(&p, false, true); break;
  }
  return p.Pixels();
}

}  // namespace datakit
