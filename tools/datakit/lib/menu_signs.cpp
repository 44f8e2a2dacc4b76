/*
 * Paints the menu pictograms and a side view of a car through a Painter. A local Square maps a
 * unit square (u and v from -1 to 1, v down) onto pixels centred on (cx, cy) with half side h, so
 * every point, width and radius scales with the requested size. DrawSign builds that Square with h
 * = size / 2 and dispatches by Sign to small shape helpers built from polygons, lines, discs,
 * rings and font text. DrawSignPlate lays a panel first and then calls DrawSign over it.
 * DrawCarSide picks one of seven outlines by shape, clamping out-of-range values, and draws body,
 * cabin, extras, lamp and wheels in that order.
 */
#include "tools/datakit/lib/menu_signs.h"

#include <cmath>
#include <string>
#include <vector>

namespace datakit {

namespace {

// Shared palette; DARK also serves as the wider under-stroke that outlines the tick, cross and
// phone handset.
constexpr Rgb WHITE{245, 245, 240}, DARK{20, 22, 30}, GREEN{80, 220, 90}, RED{235, 70, 60}, YELLOW{250, 210, 60};
constexpr Rgb ORANGE{245, 140, 40}, WOOD{170, 110, 60}, STEEL{170, 178, 190}, BLUE{70, 140, 235}, GOLD{240, 190, 50};
constexpr float PI = 3.14159265f;

// The sign's square: u and v from -1 to 1 across it, v down.
struct Square {
  // Held as a raw pointer and used for every draw; the Square does not delete it, so the painter
  // must outlive the Square.
  Painter* p;
  // Centre in pixels and half side h: with size 48, h is 24 and At(0.5, -1) lands at (cx + 12, cy
  // - 24).
  float cx, cy, h;
  Pt At(float u, float v) const { return {cx + u * h, cy + v * h}; }
  // Converts a length in square units to pixels; every width and radius passes through it, so a
  // 0.26 stroke at h 24 is 6.24 pixels wide.
  float L(float len) const { return len * h; }
  // Maps each (u, v) point through At, then fills the resulting pixel polygon.
  void Poly(std::initializer_list<Pt> uv, Rgb c) const {
    std::vector<Pt> points;
    for (const Pt& q : uv) points.push_back(At(q.x, q.y));
    p->Polygon(points, c);
  }
  void Box(float u0, float v0, float u1, float v1, Rgb c) const { Poly({{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}, c); }
  void Line(float u0, float v0, float u1, float v1, float width, Rgb c) const {
    const Pt a = At(u0, v0), b = At(u1, v1);
    p->Line(a.x, a.y, b.x, b.y, L(width), c);
  }
  // One polyline through all the mapped points, sharing a single width, so the joints connect
  // without gaps between segments.
  void Lines(std::initializer_list<Pt> uv, float width, Rgb c) const {
    std::vector<Pt> points;
    for (const Pt& q : uv) points.push_back(At(q.x, q.y));
    p->Polyline(points, L(width), c);
  }
  void Disc(float u, float v, float r, Rgb c) const {
    const Pt a = At(u, v);
    p->Disc(a.x, a.y, L(r), c);
  }
  void Ring(float u, float v, float r, float width, Rgb c) const {
    const Pt a = At(u, v);
    p->Ring(a.x, a.y, L(r), L(width), c);
  }
  // An arrow from (u0, v0) to its head at (u1, v1).
  void Arrow(float u0, float v0, float u1, float v1, float width, Rgb c) const {
    // The unit direction (fu, fv) comes from the two end points; the head is built along it and
    // across it.
    const float du = u1 - u0, dv = v1 - v0, len = std::sqrt(du * du + dv * dv);
    // The head is 1.9 times the shaft width: a 0.24 shaft gets a 0.456 head.
    const float fu = du / len, fv = dv / len, head = width * 1.9f;
    // The shaft stops at the head's base (bu, bv), so it ends where the triangle begins.
    const float bu = u1 - fu * head, bv = v1 - fv * head;
    Line(u0, v0, bu, bv, width, c);
    // The tip lies 0.2 widths beyond (u1, v1), and the base corners sit head units either side
    // along the perpendicular (-fv, fu); for a rightward arrow those are (bu, bv + head) and (bu,
    // bv - head).
    Poly({{u1 + fu * width * 0.2f, v1 + fv * width * 0.2f}, {bu - fv * head, bv + fu * head}, {bu + fv * head, bv - fu * head}}, c);
  }
  // The kit's font, `dot` of the square a dot, centred on (u, v).
  void Glyphs(float u, float v, const std::string& text, float dot, Rgb c) const {
    // Dot size rounded to whole pixels, at least 1: dot 0.09 at h 24 gives 2.16, so 2.
    const int d = std::max(1, static_cast<int>(std::lround(L(dot))));
    const Pt a = At(u, v);
    // Centres the text by moving left half its measured width and up 7 * d / 2, treating a line as
    // 7 dots tall; with d = 2 that is 7 pixels.
    p->Text(static_cast<int>(std::lround(a.x)) - Painter::TextWidth(text, d) / 2, static_cast<int>(std::lround(a.y)) - 7 * d / 2,
            text, d, c);
  }
};

void Tick(const Square& s, Rgb c) {
  // The 0.42 DARK stroke goes first and the 0.26 coloured stroke over it, leaving a 0.08 dark
  // border on each side.
  s.Lines({{-0.62f, 0.02f}, {-0.2f, 0.45f}, {0.66f, -0.52f}}, 0.42f, DARK);
  s.Lines({{-0.62f, 0.02f}, {-0.2f, 0.45f}, {0.66f, -0.52f}}, 0.26f, c);
}

void Cross(const Square& s, Rgb c) {
  // Both diagonals are drawn twice: first at 0.42 in DARK (w > 0.3), then at 0.26 in the sign's
  // colour.
  for (float w : {0.42f, 0.26f}) {
    s.Line(-0.52f, -0.52f, 0.52f, 0.52f, w, w > 0.3f ? DARK : c);
    s.Line(0.52f, -0.52f, -0.52f, 0.52f, w, w > 0.3f ? DARK : c);
  }
}

void Flag(const Square& s) {
  s.Line(-0.66f, -0.82f, -0.66f, 0.9f, 0.12f, STEEL);
  constexpr int COLS = 4, ROWS = 3;
  const float u0 = -0.58f, u1 = 0.78f, v0 = -0.8f, v1 = 0.12f;
  for (int r = 0; r < ROWS; ++r)
    for (int c = 0; c < COLS; ++c) {
      // Left and right edges of column c: the cloth spans 1.36 units, so each of the four columns
      // is 0.34 wide.
      const float a = u0 + (u1 - u0) * static_cast<float>(c) / COLS, b = u0 + (u1 - u0) * static_cast<float>(c + 1) / COLS;
      // A gentle wave along the cloth.
      const float wa = 0.07f * std::sin(static_cast<float>(c) * 1.6f), wb = 0.07f * std::sin(static_cast<float>(c + 1) * 1.6f);
      // Top and bottom of row r; column c + 1's left offset wa equals column c's right offset wb,
      // so neighbouring cells share edges as the cloth waves.
      const float ta = v0 + (v1 - v0) * static_cast<float>(r) / ROWS, tb = v0 + (v1 - v0) * static_cast<float>(r + 1) / ROWS;
      // (r + c) parity alternates dark and white cells into a checker.
      s.Poly({{a, ta + wa}, {b, ta + wb}, {b, tb + wb}, {a, tb + wa}}, (r + c) % 2 ? DARK : WHITE);
    }
}

void Door(const Square& s, float u0, float u1) {
  // Frame 0.08 wider than the opening on each side, then the dark opening inside it.
  s.Box(u0 - 0.08f, -0.9f, u1 + 0.08f, 0.9f, {90, 60, 40});
  s.Box(u0, -0.8f, u1, 0.9f, {25, 20, 30});
  // The door swung open toward the viewer.
  s.Poly({{u0, -0.8f}, {u0 + (u1 - u0) * 0.55f, -0.62f}, {u0 + (u1 - u0) * 0.55f, 0.98f}, {u0, 0.9f}}, WOOD);
  // Knob at 0.45 of the width, inside the leaf, which covers 0.55 of the opening.
  s.Disc(u0 + (u1 - u0) * 0.45f, 0.1f, 0.06f, YELLOW);
}

void Exit(const Square& s) {
  // The door fills the left side; the arrow runs from inside it to near the right edge.
  Door(s, -0.8f, 0.05f);
  s.Arrow(-0.15f, 0.0f, 0.92f, 0.0f, 0.24f, RED);
}

void Enter(const Square& s) {
  s.Box(-0.05f, -0.7f, 0.85f, 0.7f, STEEL);
  s.Box(0.07f, -0.58f, 0.73f, 0.58f, {40, 46, 70});
  s.Arrow(-0.92f, 0.0f, 0.55f, 0.0f, 0.26f, YELLOW);
}

void Disk(const Square& s, float u, float v, float r) {
  // q places local disk coordinates (-0.9..0.9 scaled by r) around (u, v); the boxes below take
  // their u from one q and their v from another.
  auto q = [&](float a, float b) { return Pt{u + a * r, v + b * r}; };
  // Five corners with the top right clipped at 0.7 give the disk's cut corner.
  s.Poly({q(-0.9f, -0.9f), q(0.7f, -0.9f), q(0.9f, -0.7f), q(0.9f, 0.9f), q(-0.9f, 0.9f)}, BLUE);
  // Shutter at the top, its window, then the label and two rule lines.
  s.Box(q(-0.45f, -0.9f).x, q(0, -0.9f).y, q(0.45f, 0).x, q(0, -0.35f).y, STEEL);
  s.Box(q(0.15f, 0).x, q(0, -0.82f).y, q(0.32f, 0).x, q(0, -0.45f).y, {60, 70, 90});
  s.Box(q(-0.6f, 0).x, q(0, 0.1f).y, q(0.6f, 0).x, q(0, 0.9f).y, WHITE);
  s.Line(q(-0.4f, 0).x, q(0, 0.35f).y, q(0.4f, 0).x, q(0, 0.35f).y, 0.06f * r, {120, 120, 140});
  s.Line(q(-0.4f, 0).x, q(0, 0.6f).y, q(0.4f, 0).x, q(0, 0.6f).y, 0.06f * r, {120, 120, 140});
}

void Person(const Square& s, float u, float v, float r, Rgb c) {
  // Head above (u, v) by 0.45 r; the shoulders and body widen from v - 0.1 r down to v + 0.95 r.
  s.Disc(u, v - 0.45f * r, 0.3f * r, c);
  s.Poly({{u - 0.62f * r, v + 0.95f * r}, {u - 0.5f * r, v + 0.05f * r}, {u - 0.25f * r, v - 0.1f * r},
          {u + 0.25f * r, v - 0.1f * r}, {u + 0.5f * r, v + 0.05f * r}, {u + 0.62f * r, v + 0.95f * r}},
         c);
}

void Screen(const Square& s, float u, float v, float r) {
  // Frame, dark glass, neck and foot, all scaled by r.
  s.Box(u - 0.9f * r, v - 0.7f * r, u + 0.9f * r, v + 0.45f * r, STEEL);
  s.Box(u - 0.75f * r, v - 0.57f * r, u + 0.75f * r, v + 0.32f * r, {30, 60, 110});
  s.Box(u - 0.15f * r, v + 0.45f * r, u + 0.15f * r, v + 0.75f * r, STEEL);
  s.Box(u - 0.5f * r, v + 0.72f * r, u + 0.5f * r, v + 0.88f * r, STEEL);
}

void House(const Square& s, float u, float v, float r, Rgb wall) {
  // Roof triangle first, then the wall over its lower edge, then the door.
  s.Poly({{u - 0.95f * r, v - 0.05f * r}, {u, v - 0.9f * r}, {u + 0.95f * r, v - 0.05f * r}}, RED);
  s.Box(u - 0.7f * r, v - 0.1f * r, u + 0.7f * r, v + 0.9f * r, wall);
  s.Box(u - 0.2f * r, v + 0.3f * r, u + 0.2f * r, v + 0.9f * r, {70, 45, 30});
}

void SteeringWheel(const Square& s, float r) {
  // A wide dark ring under a thinner steel ring outlines the rim, then two spokes and the hub.
  s.Ring(0.0f, 0.0f, 0.85f * r, 0.22f * r, {40, 40, 46});
  s.Ring(0.0f, 0.0f, 0.8f * r, 0.12f * r, STEEL);
  s.Line(-0.75f * r, 0.05f * r, 0.75f * r, 0.05f * r, 0.16f * r, STEEL);
  s.Line(0.0f, 0.05f * r, 0.0f, 0.8f * r, 0.16f * r, STEEL);
  s.Disc(0.0f, 0.05f * r, 0.24f * r, {60, 60, 70});
  s.Disc(0.0f, 0.05f * r, 0.12f * r, RED);
}

void Keyboard(const Square& s) {
  s.Poly({{-0.95f, -0.35f}, {0.95f, -0.35f}, {0.95f, 0.55f}, {-0.95f, 0.55f}}, {60, 62, 72});
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 6; ++c) {
      // Keys are 0.2 wide on 0.28 steps, row 1 shifted 0.07 right to stagger it.
      const float u = -0.82f + 0.28f * static_cast<float>(c) + (r == 1 ? 0.07f : 0.0f), v = -0.24f + 0.24f * static_cast<float>(r);
      // Keeps a key only if it ends before 0.9; the furthest key, row 1 column 5, ends at 0.85, so
      // all eighteen are drawn.
      if (u + 0.2f < 0.9f) s.Box(u, v, u + 0.2f, v + 0.17f, WHITE);
    }
  s.Box(-0.5f, 0.36f, 0.5f, 0.48f, WHITE);  // the space bar
}

void Mouse(const Square& s) {
  // The cable meets the body's top point at (0, -0.55).
  s.Lines({{0.0f, -0.55f}, {0.0f, -0.75f}, {0.35f, -0.9f}}, 0.1f, STEEL);
  std::vector<Pt> body;
  // 24 points of an ellipse 0.5 wide and 0.7 tall about v 0.15; i = 0 is its top.
  for (int i = 0; i < 24; ++i) {
    const float a = 2.0f * PI * static_cast<float>(i) / 24.0f;
    body.push_back(s.At(0.5f * std::sin(a), 0.15f - 0.7f * std::cos(a)));
  }
  s.p->Polygon(body, WHITE);
  // Split between buttons and the line under them.
  s.Line(0.0f, -0.5f, 0.0f, -0.1f, 0.07f, DARK);
  s.Line(-0.48f, -0.1f, 0.48f, -0.1f, 0.07f, DARK);
}

void Joystick(const Square& s) {
  // Base, then the stick leaning right, its ball and a side button.
  s.Poly({{-0.8f, 0.5f}, {0.8f, 0.5f}, {0.65f, 0.85f}, {-0.65f, 0.85f}}, {60, 62, 72});
  s.Line(0.0f, 0.55f, 0.12f, -0.35f, 0.18f, STEEL);
  s.Disc(0.14f, -0.5f, 0.3f, RED);
  s.Disc(-0.5f, 0.45f, 0.12f, YELLOW);
}

void Globe(const Square& s, float r) {
  s.Disc(0.0f, 0.0f, 0.85f * r, BLUE);
  s.Ring(0.0f, 0.0f, 0.85f * r, 0.1f * r, WHITE);
  s.Line(-0.85f * r, 0.0f, 0.85f * r, 0.0f, 0.08f * r, WHITE);
  s.Line(0.0f, -0.85f * r, 0.0f, 0.85f * r, 0.08f * r, WHITE);
  std::vector<Pt> meridian;
  // 17 points from -pi/2 to pi/2, where cos is never negative, so this is the right half of an
  // ellipse 0.42 r wide, already in pixels.
  for (int i = 0; i <= 16; ++i) {
    const float a = PI * static_cast<float>(i) / 16.0f - PI / 2;
    meridian.push_back(s.At(0.42f * r * std::cos(a), 0.85f * r * std::sin(a)));
  }
  s.p->Polyline(meridian, s.L(0.08f * r), WHITE);
  // Mirrors the pixel points about the centre column to draw the left meridian.
  for (Pt& q : meridian) q.x = 2 * s.cx - q.x;
  s.p->Polyline(meridian, s.L(0.08f * r), WHITE);
  // Two parallels at v = ±0.42 r.
  s.Line(-0.74f * r, -0.42f * r, 0.74f * r, -0.42f * r, 0.07f * r, WHITE);
  s.Line(-0.74f * r, 0.42f * r, 0.74f * r, 0.42f * r, 0.07f * r, WHITE);
}

void Phone(const Square& s) {
  // Handset drawn as a wide dark stroke with a narrower white one over it.
  s.Lines({{-0.7f, -0.35f}, {-0.45f, -0.6f}, {0.45f, -0.6f}, {0.7f, -0.35f}}, 0.28f, {40, 40, 46});
  s.Lines({{-0.7f, -0.35f}, {-0.45f, -0.6f}, {0.45f, -0.6f}, {0.7f, -0.35f}}, 0.16f, WHITE);
  // Body, then a 3 by 3 grid of keys 0.25 apart across and 0.22 down.
  s.Poly({{-0.45f, -0.25f}, {0.45f, -0.25f}, {0.75f, 0.75f}, {-0.75f, 0.75f}}, WHITE);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) s.Disc(-0.25f + 0.25f * static_cast<float>(c), 0.05f + 0.22f * static_cast<float>(r), 0.07f, DARK);
}

void SerialPlug(const Square& s) {
  s.Line(-0.95f, 0.0f, -0.45f, 0.0f, 0.22f, {40, 40, 46});
  // Cable, tapered shell, then four pins over three.
  s.Poly({{-0.5f, -0.55f}, {0.75f, -0.45f}, {0.65f, 0.45f}, {-0.5f, 0.55f}}, STEEL);
  for (int i = 0; i < 4; ++i) s.Disc(-0.25f + 0.26f * static_cast<float>(i), -0.18f, 0.07f, DARK);
  for (int i = 0; i < 3; ++i) s.Disc(-0.12f + 0.26f * static_cast<float>(i), 0.18f, 0.07f, DARK);
}

void Trophy(const Square& s, float r, Rgb metal) {
  // Two handle rings either side, then the cup, stem, base and a white highlight.
  s.Ring(-0.55f * r, -0.35f * r, 0.3f * r, 0.12f * r, metal);
  s.Ring(0.55f * r, -0.35f * r, 0.3f * r, 0.12f * r, metal);
  s.Poly({{-0.6f * r, -0.8f * r}, {0.6f * r, -0.8f * r}, {0.45f * r, -0.1f * r}, {0.12f * r, 0.15f * r}, {-0.12f * r, 0.15f * r},
          {-0.45f * r, -0.1f * r}},
         metal);
  s.Box(-0.1f * r, 0.1f * r, 0.1f * r, 0.5f * r, metal);
  s.Box(-0.45f * r, 0.5f * r, 0.45f * r, 0.85f * r, {110, 70, 40});
  s.Box(-0.3f * r, -0.7f * r, -0.18f * r, -0.25f * r, WHITE);
}

void Stopwatch(const Square& s) {
  // Crown, steel case and white face centred at v 0.12.
  s.Box(-0.12f, -0.98f, 0.12f, -0.6f, STEEL);
  s.Disc(0.0f, 0.12f, 0.8f, STEEL);
  s.Disc(0.0f, 0.12f, 0.66f, WHITE);
  // Twelve marks between radius 0.52 and 0.6; a = 0 is straight up because v subtracts cos.
  for (int i = 0; i < 12; ++i) {
    const float a = 2.0f * PI * static_cast<float>(i) / 12.0f;
    s.Line(0.52f * std::sin(a), 0.12f - 0.52f * std::cos(a), 0.6f * std::sin(a), 0.12f - 0.6f * std::cos(a), 0.06f, DARK);
  }
  // A long red hand toward the upper right and a short dark one straight down.
  s.Line(0.0f, 0.12f, 0.32f, -0.3f, 0.12f, RED);
  s.Line(0.0f, 0.12f, 0.0f, 0.42f, 0.1f, DARK);
}

void Cone(const Square& s) {
  // Base, cone and two white bands, each wider toward the bottom.
  s.Box(-0.8f, 0.7f, 0.8f, 0.9f, ORANGE);
  s.Poly({{-0.12f, -0.9f}, {0.12f, -0.9f}, {0.6f, 0.72f}, {-0.6f, 0.72f}}, ORANGE);
  s.Poly({{-0.27f, -0.4f}, {0.27f, -0.4f}, {0.36f, -0.1f}, {-0.36f, -0.1f}}, WHITE);
  s.Poly({{-0.43f, 0.15f}, {0.43f, 0.15f}, {0.51f, 0.42f}, {-0.51f, 0.42f}}, WHITE);
}

void Versus(const Square& s) {
  // Two arrows meet from opposite sides at different heights, with a yellow bolt above.
  s.Arrow(-0.95f, -0.35f, -0.08f, -0.35f, 0.26f, BLUE);
  s.Arrow(0.95f, 0.35f, 0.08f, 0.35f, 0.26f, RED);
  s.Poly({{0.05f, -0.95f}, {0.25f, -0.6f}, {0.05f, -0.55f}, {0.2f, -0.15f}, {-0.2f, -0.65f}, {0.0f, -0.68f}}, YELLOW);
}

void Podium(const Square& s) {
  // Gold step tallest (1.25), steel 0.85, bronze 0.6, each numbered, with a ten-point star above.
  s.Box(-0.3f, -0.35f, 0.3f, 0.9f, GOLD);
  s.Box(-0.9f, 0.05f, -0.3f, 0.9f, STEEL);
  s.Box(0.3f, 0.3f, 0.9f, 0.9f, {200, 120, 60});
  s.Glyphs(0.0f, 0.25f, "1", 0.09f, DARK);
  s.Glyphs(-0.6f, 0.5f, "2", 0.09f, DARK);
  s.Glyphs(0.6f, 0.62f, "3", 0.07f, DARK);
  s.Poly({{0.0f, -0.95f}, {0.1f, -0.7f}, {0.35f, -0.7f}, {0.15f, -0.55f}, {0.22f, -0.3f}, {0.0f, -0.45f},
          {-0.22f, -0.3f}, {-0.15f, -0.55f}, {-0.35f, -0.7f}, {-0.1f, -0.7f}},
         YELLOW);
}

void Camera(const Square& s) {
  // Body, lens hood, two reels and a green play triangle.
  s.Box(-0.85f, -0.35f, 0.35f, 0.55f, {60, 62, 72});
  s.Poly({{0.35f, 0.0f}, {0.9f, -0.35f}, {0.9f, 0.55f}, {0.35f, 0.2f}}, {60, 62, 72});
  s.Ring(-0.5f, -0.62f, 0.27f, 0.1f, STEEL);
  s.Ring(0.05f, -0.62f, 0.27f, 0.1f, STEEL);
  s.Poly({{-0.45f, -0.12f}, {0.05f, 0.1f}, {-0.45f, 0.32f}}, GREEN);
}

void Engine(const Square& s) {
  s.Box(-0.7f, -0.3f, 0.6f, 0.6f, STEEL);
  s.Box(-0.5f, -0.65f, 0.4f, -0.3f, {120, 126, 140});
  // Three dark blocks on top, 0.3 apart.
  for (int i = 0; i < 3; ++i) s.Box(-0.45f + 0.3f * static_cast<float>(i), -0.9f, -0.3f + 0.3f * static_cast<float>(i), -0.6f, DARK);
  s.Box(0.6f, -0.1f, 0.9f, 0.35f, {120, 126, 140});
  s.Box(-0.95f, 0.0f, -0.7f, 0.3f, {120, 126, 140});
  s.Disc(-0.1f, 0.15f, 0.22f, DARK);
}

void WheelPicto(const Square& s, float u, float v, float r) {
  // Tyre, rim, hub, then five bolts 72 degrees apart starting straight up at 0.33 r.
  s.Disc(u, v, 0.9f * r, {30, 30, 34});
  s.Disc(u, v, 0.5f * r, STEEL);
  s.Disc(u, v, 0.16f * r, DARK);
  for (int i = 0; i < 5; ++i) {
    const float a = 2.0f * PI * static_cast<float>(i) / 5.0f;
    s.Disc(u + 0.33f * r * std::sin(a), v - 0.33f * r * std::cos(a), 0.07f * r, DARK);
  }
}

void Hourglass(const Square& s) {
  s.Box(-0.65f, -0.95f, 0.65f, -0.78f, WOOD);
  s.Box(-0.65f, 0.78f, 0.65f, 0.95f, WOOD);
  // Glass pinched to 0.16 at v 0, sand in the upper bulb and a heap in the lower.
  s.Poly({{-0.5f, -0.78f}, {0.5f, -0.78f}, {0.08f, 0.0f}, {0.5f, 0.78f}, {-0.5f, 0.78f}, {-0.08f, 0.0f}}, {200, 220, 240});
  s.Poly({{-0.25f, -0.4f}, {0.25f, -0.4f}, {0.05f, -0.05f}, {-0.05f, -0.05f}}, YELLOW);
  s.Poly({{0.0f, 0.3f}, {0.42f, 0.74f}, {-0.42f, 0.74f}}, YELLOW);
}

void Wrench(const Square& s) {
  // Handle toward the lower left, ending under the ring head.
  s.Line(-0.55f, 0.55f, 0.3f, -0.3f, 0.26f, STEEL);
  // A ring spanner's closed head.
  s.Ring(0.45f, -0.45f, 0.42f, 0.2f, STEEL);
}

}  // namespace

void DrawCarSide(Painter* p, float cx, float cy, float size, Rgb paint, int shape) {
  // The car fills a square of half side size / 2, like the signs.
  const Square s{p, cx, cy, size * 0.5f};
  const Rgb dark = Mix(paint, DARK, 0.55f), glass{150, 200, 235};
  // The wheels' places and sizes, and the body over them, by type.
  struct Shape {
    // rear and front are the wheel centres' u, wheel the tyre radius, sill the v the body heights
    // are built from, roofRear and roofFront the cabin's u ends, roofTop its v, tail and nose the
    // body's u ends.
    float rear, front, wheel, sill, roofFront, roofRear, roofTop, nose, tail;
  };
  static const Shape SHAPES[7] = {
      {-0.55f, 0.55f, 0.3f, 0.25f, 0.35f, -0.45f, -0.45f, 0.95f, -0.95f},  // a coupe
      {-0.55f, 0.6f, 0.34f, 0.2f, 0.2f, -0.6f, -0.6f, 0.95f, -0.95f},      // a pick-up, cab forward
      {-0.5f, 0.55f, 0.36f, 0.15f, 0.25f, -0.3f, -0.55f, 0.9f, -0.9f},     // a buggy
      {-0.6f, 0.6f, 0.26f, 0.3f, 0.5f, -0.35f, -0.35f, 1.0f, -0.95f},      // a low racer
      {-0.55f, 0.55f, 0.36f, 0.05f, 0.3f, -0.55f, -0.7f, 0.92f, -0.92f},   // a tall four-by-four
      {-0.58f, 0.58f, 0.32f, 0.22f, 0.45f, -0.2f, -0.5f, 0.97f, -0.97f},   // a rally hatch
      {-0.55f, 0.55f, 0.34f, 0.18f, 0.3f, -0.4f, -0.55f, 0.9f, -0.9f},     // the kit car
  };
  // Clamps the table index: -1 draws a coupe and 9 the kit car; the extras below test the
  // unclamped shape.
  const Shape& k = SHAPES[shape < 0 ? 0 : shape > 6 ? 6 : shape];
  // Axles sit one wheel radius above the ground line at v 0.75, so tyres touch it: the coupe's
  // axle is at 0.45.
  const float ground = 0.75f, axle = ground - k.wheel;
  // Body: sill to the belt line, then the cabin.
  s.Poly({{k.tail, axle - 0.05f}, {k.tail, k.sill - 0.35f}, {k.roofRear - 0.15f, k.sill - 0.42f}, {k.roofFront + 0.2f, k.sill - 0.42f},
          {k.nose, k.sill - 0.25f}, {k.nose, axle - 0.02f}},
         paint);
  if (shape == 2) {
    // The buggy's open cage.
    s.Lines({{k.roofRear, k.sill - 0.4f}, {k.roofRear + 0.1f, k.roofTop}, {k.roofFront, k.roofTop}, {k.roofFront + 0.15f, k.sill - 0.4f}},
            0.1f, dark);
  } else {
    // Solid cabin, then glass inset within it so a painted frame shows around the window.
    s.Poly({{k.roofRear - 0.12f, k.sill - 0.4f}, {k.roofRear + 0.05f, k.roofTop}, {k.roofFront - 0.1f, k.roofTop},
            {k.roofFront + 0.15f, k.sill - 0.4f}},
           paint);
    s.Poly({{k.roofRear + 0.02f, k.sill - 0.44f}, {k.roofRear + 0.12f, k.roofTop + 0.08f}, {k.roofFront - 0.13f, k.roofTop + 0.08f},
            {k.roofFront + 0.04f, k.sill - 0.44f}},
           glass);
  }
  if (shape == 1) s.Box(k.roofRear - 0.1f, k.sill - 0.55f, k.tail + 0.05f, k.sill - 0.4f, dark);  // the load bed's rim
  if (shape == 3) s.Box(k.tail, k.sill - 0.7f, k.tail + 0.3f, k.sill - 0.6f, dark);                // the wing
  s.Box(k.nose - 0.08f, k.sill - 0.22f, k.nose, k.sill - 0.1f, YELLOW);                              // the lamp
  // Wheels come last, after the body, with a steel hub at half the tyre radius.
  for (float u : {k.rear, k.front}) {
    s.Disc(u, axle, k.wheel, {25, 25, 28});
    s.Disc(u, axle, k.wheel * 0.5f, STEEL);
  }
}

void DrawSign(Painter* p, Sign sign, float cx, float cy, float size) {
  const Square s{p, cx, cy, size * 0.5f};
  // A value matching no case draws nothing.
  switch (sign) {
    case Sign::TICK: Tick(s, GREEN); break;
    case Sign::CROSS: Cross(s, RED); break;
    case Sign::FLAG: Flag(s); break;
    case Sign::RESUME:
      // A white bar and a green play triangle.
      s.Box(-0.75f, -0.62f, -0.45f, 0.62f, WHITE);
      s.Poly({{-0.28f, -0.7f}, {0.82f, 0.0f}, {-0.28f, 0.7f}}, GREEN);
      break;
    case Sign::EXIT: Exit(s); break;
    case Sign::QUIT_QUESTION:
      // A narrower door on the left and a yellow "?" in the right half.
      Door(s, -0.85f, -0.05f);
      s.Glyphs(0.48f, 0.0f, "?", 0.21f, YELLOW);
      break;
    case Sign::ENTER: Enter(s); break;
    case Sign::SAVE:
      Disk(s, 0.12f, 0.15f, 0.78f);
      // SAVE points down into the disk; LOAD uses the same disk with the arrow pointing up out of
      // it.
      s.Arrow(-0.62f, -0.95f, -0.62f, 0.15f, 0.24f, GREEN);
      break;
    case Sign::LOAD:
      Disk(s, 0.12f, 0.15f, 0.78f);
      s.Arrow(-0.62f, 0.1f, -0.62f, -0.98f, 0.24f, YELLOW);
      break;
    case Sign::DISK: Disk(s, 0.0f, 0.0f, 0.9f); break;
    case Sign::NEXT_CAR:
      // A coupe at 0.8 of the size, moved left and down to leave room for the arrow above.
      DrawCarSide(p, cx - size * 0.08f, cy + size * 0.12f, size * 0.8f, {200, 60, 50}, 0);
      s.Arrow(0.2f, -0.75f, 0.95f, -0.75f, 0.2f, YELLOW);
      break;
    case Sign::PLAYER: Person(s, 0.0f, 0.0f, 0.95f, WHITE); break;
    case Sign::PLAYER_1:
    case Sign::PLAYER_2:
      Person(s, -0.35f, 0.0f, 0.85f, WHITE);
      // The same figure for both, told apart only by the digit.
      s.Glyphs(0.55f, 0.2f, sign == Sign::PLAYER_1 ? "1" : "2", 0.16f, YELLOW);
      break;
    case Sign::TWO_PLAYERS:
      Person(s, -0.42f, 0.05f, 0.75f, {120, 180, 255});
      Person(s, 0.42f, 0.05f, 0.75f, {255, 140, 110});
      break;
    case Sign::NETWORK:
      // Two screens on a diagonal joined by two yellow lines.
      Screen(s, -0.5f, -0.35f, 0.48f);
      Screen(s, 0.5f, 0.35f, 0.48f);
      s.Lines({{-0.5f, 0.05f}, {-0.5f, 0.7f}, {0.05f, 0.7f}}, 0.1f, YELLOW);
      s.Lines({{0.5f, -0.05f}, {0.5f, -0.65f}, {-0.05f, -0.65f}}, 0.1f, YELLOW);
      break;
    case Sign::CONNECT:
      // Cable, plug body with two yellow prongs, socket with two holes, and its cable.
      s.Line(-0.98f, 0.0f, -0.55f, 0.0f, 0.2f, {40, 40, 46});
      s.Box(-0.6f, -0.35f, -0.1f, 0.35f, STEEL);
      s.Line(-0.1f, -0.15f, 0.18f, -0.15f, 0.1f, YELLOW);
      s.Line(-0.1f, 0.15f, 0.18f, 0.15f, 0.1f, YELLOW);
      s.Box(0.3f, -0.5f, 0.7f, 0.5f, STEEL);
      s.Line(0.7f, 0.0f, 0.98f, 0.0f, 0.2f, {40, 40, 46});
      s.Disc(0.42f, -0.15f, 0.06f, DARK);
      s.Disc(0.42f, 0.15f, 0.06f, DARK);
      break;
    case Sign::HOST:
      House(s, -0.15f, 0.05f, 0.8f, {230, 220, 200});
      // A green plus beside the house: vertical bar, then horizontal bar.
      s.Line(0.72f, -0.6f, 0.72f, 0.1f, 0.22f, GREEN);
      s.Line(0.37f, -0.25f, 1.07f, -0.25f, 0.22f, GREEN);
      break;
    case Sign::JOIN:
      House(s, 0.25f, 0.05f, 0.72f, {230, 220, 200});
      s.Arrow(-0.98f, 0.5f, -0.02f, 0.5f, 0.22f, YELLOW);
      break;
    case Sign::WAITING: Hourglass(s); break;
    case Sign::MONITOR: Screen(s, 0.0f, 0.0f, 1.0f); break;
    case Sign::DETAIL:
      // Sky, sun, green hills and a white cap on the highest peak.
      s.Box(-0.95f, -0.8f, 0.95f, 0.8f, {90, 160, 230});
      s.Disc(0.5f, -0.4f, 0.2f, YELLOW);
      s.Poly({{-0.95f, 0.8f}, {-0.95f, 0.2f}, {-0.4f, -0.45f}, {0.1f, 0.15f}, {0.4f, -0.1f}, {0.95f, 0.45f}, {0.95f, 0.8f}}, {70, 140, 70});
      s.Poly({{-0.58f, -0.24f}, {-0.4f, -0.45f}, {-0.22f, -0.24f}}, WHITE);
      break;
    case Sign::STEERING_WHEEL: SteeringWheel(s, 1.0f); break;
    case Sign::KEYBOARD: Keyboard(s); break;
    case Sign::MOUSE: Mouse(s); break;
    case Sign::JOYSTICK: Joystick(s); break;
    case Sign::GLOBE: Globe(s, 1.0f); break;
    case Sign::PHONE: Phone(s); break;
    case Sign::SERIAL: SerialPlug(s); break;
    case Sign::TROPHY: Trophy(s, 1.0f, GOLD); break;
    case Sign::STOPWATCH: Stopwatch(s); break;
    case Sign::CONE: Cone(s); break;
    case Sign::VERSUS: Versus(s); break;
    case Sign::PODIUM: Podium(s); break;
    case Sign::CAMERA: Camera(s); break;
    case Sign::ENGINE: Engine(s); break;
    case Sign::WHEEL: WheelPicto(s, 0.0f, 0.0f, 1.0f); break;
    // The kit car outline, lowered by 0.1 of the size.
    case Sign::CAR_BODY: DrawCarSide(p, cx, cy + size * 0.1f, size, {90, 160, 90}, 6); break;
    case Sign::WRENCH: Wrench(s); break;
  }
}

void DrawSignPlate(Painter* p, Sign sign, float cx, float cy, float size) {
  // Half the plate's side, 4 pixels beyond the sign's half: size 48 gives 28, a 56-pixel plate.
  const int half = static_cast<int>(std::lround(size * 0.5f)) + 4;
  const int x = static_cast<int>(std::lround(cx)), y = static_cast<int>(std::lround(cy));
  // The panel is drawn before the sign so the sign lies over it.
  p->Panel(x - half, y - half, x + half, y + half, 170);
  DrawSign(p, sign, cx, cy, size);
}

}  // namespace datakit
