#include "tools/datakit/lib/menu_kit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/datakit/lib/menu_pictures.h"
#include "tools/datakit/lib/menu_signs.h"
#include "tools/datakit/lib/model3ds_writer.h"
#include "tools/datakit/lib/painter.h"
#include "tools/datakit/lib/picture_writer.h"

namespace datakit {
namespace {

constexpr int SIDE = 256;
constexpr int ICON = 48, ICONS_A_ROW = 5;
constexpr int SMALL_FONT_V = 96, SMALL_CELL = 8, SMALL_A_ROW = 32;

uint16_t Argb1555(int r, int g, int b) { return static_cast<uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)); }

// The drum glyph k's character: A-Z, 0-9, blank, '/', then the accented
// letters drawn as their plain capitals (the kit has no accents to draw).
char DrumGlyphChar(int k) {
  if (k < 26) return static_cast<char>('A' + k);
  if (k < 36) return static_cast<char>('0' + k - 26);
  if (k == 37) return '/';
  constexpr char ACCENTED[] = "AEOUCAOUAO";  // glyphs 40-49
  if (k >= 40 && k <= 49) return ACCENTED[k - 40];
  return ' ';
}

// Glyphs 0-31 on the first font texture, 32-63 on the second; black is clear.
std::vector<uint16_t> DrumFontTexels(int firstGlyph) {
  std::vector<uint16_t> texels(SIDE * SIDE, 0);
  for (int cell = 0; cell < 32; ++cell) FontDrawGlyphCell(&texels, SIDE, cell, DrumGlyphChar(firstGlyph + cell));
  return texels;
}

void Fill(std::vector<uint16_t>* t, int x0, int y0, int w, int h, uint16_t c) {
  for (int y = y0; y < y0 + h && y < SIDE; ++y)
    for (int x = x0; x < x0 + w && x < SIDE; ++x) (*t)[static_cast<size_t>(y * SIDE + x)] = c;
}

// A text in 5 x 7 dots of `dot` texels from (x, y).
void Text(std::vector<uint16_t>* t, int x, int y, const std::string& text, int dot, uint16_t c) {
  for (char ch : text) {
    if (const char* const* rows = FontGlyphRows(ch))
      for (int r = 0; r < 7; ++r)
        for (int col = 0; col < 5; ++col)
          if (rows[r][col] == '#') Fill(t, x + col * dot, y + r * dot, dot, dot, c);
    x += 6 * dot;
  }
}

// ---- The icon cells: each a pictogram of its category or value, bold
// enough to read at the 16 pixels of the saves list.

constexpr float PI = 3.14159265f;

struct Cell {
  Painter* p;
  int x, y;  // the cell's top-left texel
  void Sky(Rgb top, Rgb bottom, int horizon) const {
    for (int r = 0; r < ICON; ++r) p->Rect(x, y + r, x + ICON, y + r + 1, Mix(top, bottom, static_cast<float>(r) / horizon));
  }
  // Ground below a line `height(col)` rows from the top.
  template <typename F>
  void Ground(F height, Rgb near, Rgb far) const {
    for (int c = 0; c < ICON; ++c) {
      const int from = static_cast<int>(std::lround(height(static_cast<float>(c))));
      for (int r = std::max(from, 0); r < ICON; ++r)
        p->Put(x + c, y + r, Mix(far, near, static_cast<float>(r - from) / static_cast<float>(std::max(1, ICON - from))));
    }
  }
  void Poly(std::initializer_list<Pt> pts, Rgb c) const {
    std::vector<Pt> v;
    for (const Pt& q : pts) v.push_back({static_cast<float>(x) + q.x, static_cast<float>(y) + q.y});
    p->Polygon(v, c);
  }
  void Box(float x0, float y0, float x1, float y1, Rgb c) const { Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c); }
  void Disc(float cx, float cy, float r, Rgb c) const { p->Disc(static_cast<float>(x) + cx, static_cast<float>(y) + cy, r, c); }
  void Line(float x0, float y0, float x1, float y1, float w, Rgb c) const {
    p->Line(static_cast<float>(x) + x0, static_cast<float>(y) + y0, static_cast<float>(x) + x1, static_cast<float>(y) + y1, w, c);
  }
  // A plate for a sign: a gradient with a light rim.
  void Plate(Rgb top, Rgb bottom) const {
    Sky(top, bottom, ICON);
    Rim();
  }
  void Rim() const {
    p->Frame(x, y, x + ICON, y + ICON, {20, 22, 30}, 1);
    p->Frame(x + 1, y + 1, x + ICON - 1, y + ICON - 1, {200, 205, 215}, 1);
  }
  void Sign(datakit::Sign sign, float size) const {
    DrawSign(p, sign, static_cast<float>(x) + ICON * 0.5f, static_cast<float>(y) + ICON * 0.5f, size);
  }
};

// The ten tracks as small landscapes, in track order.
void TrackIcon(const Cell& c, int track) {
  switch (track) {
    case 0:  // the desert: dunes, a cactus and the sun
      c.Sky({90, 150, 230}, {240, 220, 170}, 30);
      c.Disc(36, 10, 6, {255, 235, 120});
      c.Ground([](float u) { return 28.0f + 4.0f * std::sin(u / 7.0f); }, {200, 140, 70}, {235, 190, 110});
      c.Box(12, 14, 17, 36, {50, 130, 60});
      c.Box(6, 20, 10, 28, {50, 130, 60});
      c.Box(6, 26, 13, 29, {50, 130, 60});
      c.Box(19, 17, 23, 25, {50, 130, 60});
      c.Box(16, 23, 22, 26, {50, 130, 60});
      break;
    case 1:  // the snow: a white peak
      c.Sky({60, 110, 200}, {170, 200, 240}, 48);
      c.Poly({{2, 40}, {24, 6}, {46, 40}}, {120, 130, 160});
      c.Poly({{24, 6}, {46, 40}, {28, 40}}, {90, 100, 130});
      c.Poly({{16, 18}, {24, 6}, {32, 18}, {28, 16}, {24, 20}, {20, 16}}, {250, 250, 255});
      c.Ground([](float u) { return 38.0f + 2.0f * std::sin(u / 5.0f); }, {235, 240, 250}, {210, 220, 240});
      break;
    case 2:  // the mud fields and the old castle
      c.Sky({110, 120, 140}, {190, 190, 180}, 34);
      c.Box(14, 10, 34, 36, {120, 115, 110});
      for (int k = 0; k < 3; ++k) c.Box(14.0f + 7.0f * static_cast<float>(k), 5, 18.0f + 7.0f * static_cast<float>(k), 10, {120, 115, 110});
      c.Box(21, 24, 27, 36, {40, 30, 30});
      c.Box(17, 14, 20, 19, {40, 30, 30});
      c.Box(28, 14, 31, 19, {40, 30, 30});
      c.Ground([](float u) { return 34.0f + 1.5f * std::sin(u / 4.0f); }, {90, 60, 30}, {100, 120, 50});
      break;
    case 3:  // the volcano
      c.Sky({60, 20, 30}, {200, 80, 40}, 40);
      c.Disc(27, 6, 5, {90, 80, 80});
      c.Disc(21, 9, 4, {90, 80, 80});
      c.Poly({{0, 44}, {18, 14}, {30, 14}, {48, 44}}, {70, 45, 40});
      c.Poly({{18, 14}, {30, 14}, {27, 22}, {24, 17}, {21, 24}}, {255, 140, 30});
      c.Box(0, 42, 48, 48, {40, 25, 25});
      break;
    case 4:  // the highway
      c.Sky({80, 150, 230}, {200, 225, 250}, 18);
      c.Box(0, 18, 48, 48, {80, 160, 70});
      c.Poly({{21, 18}, {27, 18}, {46, 48}, {2, 48}}, {80, 82, 90});
      for (int k = 0; k < 3; ++k) {
        const float t0 = 20.0f + 9.0f * static_cast<float>(k), t1 = t0 + 4.0f + static_cast<float>(k);
        c.Poly({{23.5f, t0}, {24.5f, t0}, {25.0f, t1}, {23.0f, t1}}, {250, 250, 250});
      }
      break;
    case 5:  // the ruins: columns standing and fallen
      c.Sky({120, 170, 220}, {235, 215, 170}, 36);
      c.Box(8, 12, 15, 38, {225, 215, 190});
      c.Box(6, 9, 17, 13, {225, 215, 190});
      c.Box(31, 20, 38, 38, {225, 215, 190});
      c.Poly({{29, 20}, {40, 20}, {38, 16}, {33, 18}}, {225, 215, 190});
      c.Box(18, 33, 30, 38, {190, 180, 155});
      c.Ground([](float) { return 38.0f; }, {170, 140, 90}, {200, 175, 120});
      break;
    case 6:  // the looping course by night: the moon, a ramp and the loop
      c.Sky({10, 15, 45}, {40, 50, 100}, 48);
      c.Disc(38, 9, 5, {240, 240, 210});
      c.Disc(40, 8, 4, {25, 32, 75});
      for (Pt star : {Pt{6, 6}, Pt{15, 12}, Pt{27, 4}, Pt{9, 17}}) c.Box(star.x, star.y, star.x + 1, star.y + 1, {250, 250, 250});
      c.p->Ring(static_cast<float>(c.x) + 25.0f, static_cast<float>(c.y) + 26.0f, 13.0f, 4.0f, {250, 170, 40});
      c.Poly({{0, 44}, {14, 36}, {14, 44}}, {200, 200, 60});
      c.Box(0, 39, 48, 48, {40, 60, 50});
      c.Box(0, 39, 48, 41, {100, 100, 110});
      break;
    case 7:  // the sunset beach: the sun on the sea, a palm
      c.Sky({120, 50, 120}, {250, 150, 60}, 30);
      c.Disc(28, 30, 10, {255, 220, 90});
      c.Box(0, 30, 48, 48, {40, 80, 140});
      for (int k = 0; k < 3; ++k) c.Box(20.0f + 2.0f * static_cast<float>(k), 33.0f + 3.0f * static_cast<float>(k), 36.0f - 2.0f * static_cast<float>(k), 34.0f + 3.0f * static_cast<float>(k), {250, 190, 90});
      c.Line(9, 44, 13, 14, 3, {70, 45, 30});
      for (Pt leaf : {Pt{2, 17}, Pt{22, 16}, Pt{5, 8}, Pt{20, 7}, Pt{13, 4}}) c.Line(13, 14, leaf.x, leaf.y, 3, {30, 90, 40});
      c.Poly({{0, 40}, {20, 44}, {20, 48}, {0, 48}}, {230, 200, 140});
      break;
    case 8:  // the savanna: dry grass and an acacia
      c.Sky({250, 190, 90}, {250, 230, 160}, 32);
      c.Disc(10, 10, 5, {255, 250, 220});
      c.Ground([](float u) { return 32.0f + 2.0f * std::sin(u / 6.0f); }, {170, 130, 50}, {210, 180, 80});
      c.Line(27, 34, 27, 20, 3, {80, 50, 30});
      c.Line(27, 24, 20, 17, 2, {80, 50, 30});
      c.Line(27, 22, 34, 16, 2, {80, 50, 30});
      c.Poly({{10, 18}, {18, 11}, {38, 11}, {45, 18}}, {60, 90, 40});
      break;
    default:  // the magic ice: a crystal over a frozen lake
      c.Sky({150, 200, 245}, {225, 240, 255}, 34);
      c.Box(0, 34, 48, 48, {170, 215, 245});
      c.Box(4, 38, 20, 39, {240, 250, 255});
      c.Box(26, 42, 44, 43, {240, 250, 255});
      for (int k = 0; k < 3; ++k) {
        const float a = PI * static_cast<float>(k) / 3.0f;
        c.Line(24 - 14 * std::cos(a), 18 - 14 * std::sin(a), 24 + 14 * std::cos(a), 18 + 14 * std::sin(a), 3, {40, 110, 200});
      }
      c.Disc(24, 18, 4, {250, 250, 255});
      break;
  }
  c.Rim();
}

void IconCell(Painter* p, int cell) {
  const int slot = cell % 100;
  const Cell c{p, (slot % ICONS_A_ROW) * ICON, (slot / ICONS_A_ROW) * ICON};
  const Rgb slate{70, 80, 105}, deep{25, 30, 48};
  if (cell < 10) return TrackIcon(c, cell);
  if (cell >= 10 && cell <= 13) {
    constexpr datakit::Sign CONTROLS[] = {Sign::KEYBOARD, Sign::MOUSE, Sign::JOYSTICK, Sign::STEERING_WHEEL};
    c.Plate(slate, deep);
    return c.Sign(CONTROLS[cell - 10], 40);
  }
  if (cell == 14) {
    // The graphics: a monitor whose dark screen carries the resolution and
    // detail labels the bar prints over it.
    c.Plate({60, 110, 90}, {20, 45, 40});
    c.Box(3, 5, 45, 40, {190, 195, 205});
    c.Box(5, 7, 43, 38, {10, 20, 40});
    c.Box(21, 40, 27, 44, {190, 195, 205});
    c.Box(14, 43, 34, 46, {190, 195, 205});
    return;
  }
  if (cell >= 15 && cell <= 17) {
    constexpr datakit::Sign PLAYERS[] = {Sign::PLAYER, Sign::TWO_PLAYERS, Sign::NETWORK};
    c.Plate({90, 70, 130}, {35, 25, 60});
    return c.Sign(PLAYERS[cell - 15], 40);
  }
  if (cell >= 18 && cell <= 24) {
    static const Rgb PAINTS[] = {{210, 50, 40}, {50, 100, 210}, {240, 200, 40}, {40, 160, 80},
                                 {240, 130, 30}, {220, 220, 230}, {110, 170, 90}};
    const int type = cell - 18;
    c.Plate({150, 190, 230}, {70, 90, 120});
    c.Box(2, 38, 46, 46, {90, 90, 100});
    DrawCarSide(p, static_cast<float>(c.x) + 24.0f, static_cast<float>(c.y) + 24.0f, 44, PAINTS[type], type);
    if (type == 6) DrawSign(p, Sign::WRENCH, static_cast<float>(c.x) + 36.0f, static_cast<float>(c.y) + 11.0f, 18);
    return;
  }
  if (cell == 100) {
    c.Plate({60, 80, 140}, {20, 28, 60});
    return c.Sign(Sign::DISK, 38);
  }
  // The game modes, 103..106: training, arcade, challenge, championship.
  constexpr datakit::Sign MODES[] = {Sign::CONE, Sign::STOPWATCH, Sign::VERSUS, Sign::TROPHY};
  c.Plate({130, 90, 60}, {50, 30, 25});
  c.Sign(MODES[cell - 103], 40);
}

// A hint beside the enter button, 64 x 46: what it opens for the category.
void HintCell(Painter* p, int x, int y, Sign first, Sign second) {
  p->RoundRect(x, y, x + 64, y + 46, 6, {30, 40, 70});
  p->Frame(x + 2, y + 2, x + 62, y + 44, {150, 160, 190});
  DrawSign(p, first, static_cast<float>(x) + 20.0f, static_cast<float>(y) + 23.0f, 32);
  DrawSign(p, second, static_cast<float>(x) + 47.0f, static_cast<float>(y) + 23.0f, 24);
}

// The marker under the chosen player's button, 96 x 16: the player and an
// arrow to the button (up for player 1's above it, down for player 2's).
void Marker(Painter* p, int x, int player) {
  constexpr int Y = 240;
  p->RoundRect(x, Y, x + 96, Y + 16, 4, player == 1 ? Rgb{40, 90, 170} : Rgb{170, 60, 50});
  DrawSign(p, Sign::PLAYER, static_cast<float>(x) + 14.0f, Y + 8.0f, 14);
  p->Text(x + 26, Y + 1, player == 1 ? "1" : "2", 2, {255, 230, 80});
  const float tip = player == 1 ? Y + 2.0f : Y + 14.0f, base = player == 1 ? Y + 13.0f : Y + 3.0f;
  for (int k = 0; k < 3; ++k) {
    const float cx = static_cast<float>(x) + 50.0f + 14.0f * static_cast<float>(k);
    p->Polygon({{cx - 5.0f, base}, {cx + 5.0f, base}, {cx, tip}}, {250, 250, 250});
  }
}

// The pointer: an arrow with its tip at the cell's top-left, white with a dark rim.
void Pointer(std::vector<uint16_t>* t) {
  for (int y = 0; y < 63; ++y)
    for (int x = 0; x < 31; ++x) {
      const bool body = x * 2 <= y && y < 50 - x / 2;
      const bool tail = x >= 8 && x <= 16 && y >= 36 && y <= 62 && x * 2 <= y;
      if (body || tail) (*t)[static_cast<size_t>((MENU_POINTER_V + y) * SIDE + MENU_POINTER_U + x)] = Argb1555(255, 255, 255);
    }
}

// The small font: glyph c - 33 for the printable characters up to '`'
// (the lower-case cells lie under the gauge panel), 78-87 for the accented
// letters (drawn plain), 8 x 8 cells from texel row 96. Each glyph has a
// dark shadow below and to its right, so it reads over light pictures too.
void SmallFont(std::vector<uint16_t>* t) {
  auto glyph = [&](int index, char ch) {
    const int x = (index % SMALL_A_ROW) * SMALL_CELL, y = SMALL_FONT_V + (index / SMALL_A_ROW) * SMALL_CELL;
    Text(t, x + 2, y + 1, std::string(1, ch), 1, Argb1555(20, 22, 34));
    Text(t, x + 1, y, std::string(1, ch), 1, Argb1555(255, 255, 255));
  };
  for (int c = '!'; c <= '`'; ++c) glyph(c - 33, static_cast<char>(c));
  constexpr char ACCENTED[] = "AEOUCAOUAO";
  for (int i = 0; i < 10; ++i) glyph(78 + i, ACCENTED[i]);
}

// The spinner arrows: 13 x 11, up at v 0 and down at v 14, u 215, each on a
// dark key (the whole 13 x 11 shows where the pointer is).
void SpinnerArrows(std::vector<uint16_t>* t) {
  Fill(t, 215, 0, 13, 11, Argb1555(30, 32, 44));
  Fill(t, 215, 14, 13, 11, Argb1555(30, 32, 44));
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 13; ++x) {
      const int half = y * 6 / 10;
      if (x >= 6 - half && x <= 6 + half) {
        (*t)[static_cast<size_t>(y * SIDE + 215 + x)] = Argb1555(255, 200, 0);
        (*t)[static_cast<size_t>((14 + 10 - y) * SIDE + 215 + x)] = Argb1555(255, 200, 0);
      }
    }
}

// The car preview's gauge panel (112 x 95 at texel row 112): five dark tracks
// 19 rows apart, each as long as a full bar (80) and marked every unit, the
// gauge's sign beside it (acceleration, top speed, power, grip, weight); and
// below it the bar (80 x 8 at row 207), green at its start and red at a full
// ten units, lighter along its top.
void GaugePanel(std::vector<uint16_t>* t) {
  constexpr int U = 0, V = 112, W = 112, H = 95, TRACKS = 5, STEP = 19, CELL = 8, FULL = 80, BAR_V = 207;
  Fill(t, U, V, W, H, Argb1555(200, 200, 210));
  Fill(t, U + 1, V + 1, W - 2, H - 2, Argb1555(30, 32, 44));
  Painter p(t, SIDE, 0x8000);
  for (int g = 0; g < TRACKS; ++g) {
    const int y = V + STEP * g;
    Fill(t, U, y, FULL, CELL, Argb1555(70, 72, 84));
    for (int unit = 1; unit < 10; ++unit) Fill(t, U + unit * CELL, y + CELL - 2, 1, 2, Argb1555(150, 150, 160));
    const float cx = U + FULL + 16.0f, cy = static_cast<float>(y) + 5.0f;
    switch (g) {
      case 0:  // acceleration: two chevrons
        for (float dx : {-5.0f, 2.0f}) p.Polyline({{cx + dx - 2, cy - 5}, {cx + dx + 3, cy}, {cx + dx - 2, cy + 5}}, 2.5f, {120, 220, 120});
        break;
      case 1: DrawSign(&p, Sign::STOPWATCH, cx, cy, 13); break;
      case 2: DrawSign(&p, Sign::ENGINE, cx, cy, 14); break;
      case 3: DrawSign(&p, Sign::WHEEL, cx, cy, 13); break;
      default:  // weight: a weight on its ring
        p.Ring(cx, cy - 4.0f, 2.5f, 1.2f, {200, 200, 210});
        p.Polygon({{cx - 3, cy - 2}, {cx + 3, cy - 2}, {cx + 6, cy + 6}, {cx - 6, cy + 6}}, {200, 200, 210});
        break;
    }
  }
  for (int x = 0; x < FULL; ++x) {
    const int red = 40 + 200 * x / (FULL - 1), green = 220 - 160 * x / (FULL - 1);
    Fill(t, U + x, BAR_V, 1, CELL, Argb1555(red, green, 40));
    Fill(t, U + x, BAR_V, 1, 1, Argb1555(std::min(255, red + 50), std::min(255, green + 30), 120));
  }
}

std::vector<uint16_t> IconTexels(bool second) {
  std::vector<uint16_t> t(SIDE * SIDE, 0);
  Painter p(&t, SIDE, 0x8000);
  if (!second) {
    for (int cell = 0; cell < 25; ++cell) IconCell(&p, cell);
    Marker(&p, 0, 1);
    Marker(&p, 96, 2);
    return t;
  }
  IconCell(&p, 100);
  for (int cell = 103; cell <= 106; ++cell) IconCell(&p, cell);
  HintCell(&p, 48, 1, Sign::CAMERA, Sign::FLAG);       // the track's preview
  HintCell(&p, 96, 49, Sign::PODIUM, Sign::STOPWATCH);  // the mode's best times
  SmallFont(&t);
  SpinnerArrows(&t);  // inside icon cell 104: painted after it
  GaugePanel(&t);     // over the small font's lower-case cells, which no text uses
  return t;
}

std::vector<uint16_t> PointerFontTexels() {
  std::vector<uint16_t> t = DrumFontTexels(32);
  Pointer(&t);
  return t;
}

// The push button (z up in the modeller): a square key on a flat base, and
// its pressed frame with the key lowered; the same quads in both.
Model3ds ButtonModel(float keyTop) {
  ModelBuilder b;
  const size_t base = b.Material("BASE", 90, 90, 100);
  const size_t key = b.Material("KEY", 200, 40, 30);
  b.Box(base, base, {-25, -25, 0}, {25, 25, 4});
  b.Box(key, key, {-18, -18, 4}, {18, 18, keyTop});
  return b.Done("BOUTON");
}

// The drum arrows: a wedge up and a wedge down, 17 wide, 36 high together.
Model3ds ArrowsModel() {
  ModelBuilder b;
  const size_t arrow = b.Material("ARROW", 230, 200, 40);
  b.Quad(arrow, {-8.5f, 2, 0}, {8.5f, 2, 0}, {0, 18, 0}, {0, 18, 4});
  b.Quad(arrow, {8.5f, -2, 0}, {-8.5f, -2, 0}, {0, -18, 0}, {0, -18, 4});
  b.Box(arrow, arrow, {-8.5f, -2, 0}, {8.5f, 2, 4});
  return b.Done("FLECHES");
}

}  // namespace

std::vector<KitTexture> MenuTextures() {
  return {{"typhab", TEX_ARGB1555, SIDE, SIDE, DrumFontTexels(0)},
          {"typhab1", TEX_ARGB1555, SIDE, SIDE, PointerFontTexels()},
          {"icones", TEX_ARGB1555, SIDE, SIDE, IconTexels(false)},
          {"icones1", TEX_ARGB1555, SIDE, SIDE, IconTexels(true)}};
}

std::vector<DataFile> MenuArchiveFiles() {
  std::vector<DataFile> files = KitTextureArchiveFiles(MenuTextures());
  files.push_back({1, "bitos.3ds", Make3ds(ArrowsModel())});
  files.push_back({1, "boutr01.3ds", Make3ds(ButtonModel(14))});
  files.push_back({1, "boutr02.3ds", Make3dsFrame(ButtonModel(7).meshes[0].vertices)});
  for (int page = 1; page <= 14; ++page)
    files.push_back({3, "menu" + std::to_string(page) + ".qvr", MakeQvr(MENU_PICTURE_W, MENU_PICTURE_H, MenuPicturePixels(page))});
  // The podium of each track and the championship's winning end, each a
  // pattern of its own.
  for (uint32_t track = 0; track < 10; ++track)
    files.push_back({3, "podium" + std::to_string(track + 1) + ".qvr", MakeQvr(640, 480, PatternRgb555(640, 480, 82 + track))});
  files.push_back({3, "winner.qvr", MakeQvr(640, 480, PatternRgb555(640, 480, 92))});
  return files;
}

std::vector<DataFile> MenuLooseFiles() { return KitTextureLooseFiles(MenuTextures()); }

}  // namespace datakit
