/*
 * Paints into a buffer of 16-bit 5-5-5 pixels, either one the painter owns or a caller's texel
 * vector, which `pixels_` points at in both cases. Put and Get are the only code that touches the
 * buffer. Every shape clips its loops to the buffer and then calls Put, or Blend, which reads
 * through Get, mixes and writes back through Put. `opaque_` is or'ed into every pixel written,
 * including pixels that a blend rewrites.
 */
#include "tools/datakit/lib/painter.h"

#include <algorithm>
#include <cmath>

#include "tools/datakit/lib/race_textures.h"

namespace datakit {

// Each channel is interpolated and rounded; with a.r = 0, b.r = 255 and t = 0.5 the result is
// lround(127.5) = 128.
Rgb Mix(Rgb a, Rgb b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  auto m = [t](int u, int v) { return static_cast<int>(std::lround(static_cast<float>(u) + (static_cast<float>(v - u)) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// The owned buffer starts all zero: black, without the alpha bit.
Painter::Painter(int width, int height, uint16_t opaque)
    : width_(width), height_(height), opaque_(opaque), own_(static_cast<size_t>(width) * height, 0), pixels_(&own_) {}

// The height is the texel count divided by the width, truncated, so a trailing partial row is
// never painted.
Painter::Painter(std::vector<uint16_t>* texels, int width, uint16_t opaque)
    : width_(width), height_(static_cast<int>(texels->size()) / width), opaque_(opaque), pixels_(texels) {}

void Painter::Put(int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // The channel is clamped, then its low three bits are dropped: 255 becomes 31 and 200 becomes
  // 25. Red lands in bits 10..14, green in 5..9 and blue in 0..4.
  auto q = [](int v) { return static_cast<uint16_t>(std::clamp(v, 0, 255) >> 3); };
  (*pixels_)[static_cast<size_t>(y) * width_ + x] = static_cast<uint16_t>(opaque_ | q(c.r) << 10 | q(c.g) << 5 | q(c.b));
}

Rgb Painter::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0};
  const uint16_t p = (*pixels_)[static_cast<size_t>(y) * width_ + x];
  // Each 5-bit channel is widened by repeating its top bits in the low three: 31 becomes 255 and
  // 25 becomes 206, so 200 read back after Put gives 206. The alpha bit is ignored.
  auto e = [](int v) { return v << 3 | v >> 2; };
  return {e(p >> 10 & 31), e(p >> 5 & 31), e(p & 31)};
}

void Painter::Blend(int x, int y, Rgb c, int alpha) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // At full alpha the colour is written as it is; an alpha of 0 or less rewrites the old colour,
  // which gains `opaque_`.
  Put(x, y, alpha >= 255 ? c : Mix(Get(x, y), c, static_cast<float>(alpha) / 255.0f));
}

void Painter::Rect(int x0, int y0, int x1, int y1, Rgb c) {
  for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) Put(x, y, c);
}

void Painter::ShadeRect(int x0, int y0, int x1, int y1, Rgb c, int alpha) {
  for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) Blend(x, y, c, alpha);
}

void Painter::Frame(int x0, int y0, int x1, int y1, Rgb c, int thick) {
  // The top and bottom bands span the whole width and the side bands fit between them, so no pixel
  // is painted twice.
  Rect(x0, y0, x1, y0 + thick, c);
  Rect(x0, y1 - thick, x1, y1, c);
  Rect(x0, y0 + thick, x0 + thick, y1 - thick, c);
  Rect(x1 - thick, y0 + thick, x1, y1 - thick, c);
}

void Painter::RoundShade(int x0, int y0, int x1, int y1, int radius, Rgb c, int alpha) {
  for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) {
      // Distance into the corner square, from the corner circle's centre.
      const float dx = static_cast<float>(std::max({x0 + radius - x, x - (x1 - 1 - radius), 0}));
      const float dy = static_cast<float>(std::max({y0 + radius - y, y - (y1 - 1 - radius), 0}));
      // With radius 6 and x0 = y0 = 0, pixel (0,0) has dx = dy = 6 and 72 > 36.5, so it is left
      // out. Pixel (0,6) has dy = 0 and 36 <= 36.5, so it is kept.
      if (dx * dx + dy * dy > static_cast<float>(radius * radius) + 0.5f) continue;
      Blend(x, y, c, alpha);
    }
}

void Painter::Well(int x0, int y0, int x1, int y1) {
  ShadeRect(x0, y0, x1, y1, {10, 14, 26}, 210);
  Rect(x0, y0, x1, y0 + 1, {70, 74, 90});
  Rect(x0, y0, x0 + 1, y1, {70, 74, 90});
  // The light bottom and right edges are drawn after the dark ones, so the two shared corners come
  // out light.
  Rect(x0, y1 - 1, x1, y1, {190, 196, 215});
  Rect(x1 - 1, y0, x1, y1, {190, 196, 215});
}

void Painter::Panel(int x0, int y0, int x1, int y1, int alpha) {
  RoundShade(x0, y0, x1, y1, 6, {8, 10, 22}, alpha);
  const Rgb rim{150, 160, 190};
  // The rim starts and stops 6 in from the ends, matching the corner radius of the fill, so it
  // never crosses the cut corners.
  for (int x = x0 + 6; x < x1 - 6; ++x) {
    Blend(x, y0, rim, 160);
    Blend(x, y1 - 1, rim, 90);
  }
  for (int y = y0 + 6; y < y1 - 6; ++y) {
    Blend(x0, y, rim, 130);
    Blend(x1 - 1, y, rim, 90);
  }
}

void Painter::Disc(float cx, float cy, float r, Rgb c) {
  const int x0 = static_cast<int>(std::floor(cx - r)), x1 = static_cast<int>(std::ceil(cx + r));
  const int y0 = static_cast<int>(std::floor(cy - r)), y1 = static_cast<int>(std::ceil(cy + r));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Pixels are sampled at their centres. With cx = cy = 5 and r = 1, the centres at 4.5 and
      // 5.5 lie 0.707 away, so exactly a 2 x 2 block is filled.
      const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
      if (dx * dx + dy * dy <= r * r) Put(x, y, c);
    }
}

void Painter::Ring(float cx, float cy, float r, float width, Rgb c) {
  // When `width` is at least `r`, inner is 0 and the ring is a full disc.
  const float inner = std::max(0.0f, r - width);
  const int x0 = static_cast<int>(std::floor(cx - r)), x1 = static_cast<int>(std::ceil(cx + r));
  const int y0 = static_cast<int>(std::floor(cy - r)), y1 = static_cast<int>(std::ceil(cy + r));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
      const float d2 = dx * dx + dy * dy;
      if (d2 <= r * r && d2 >= inner * inner) Put(x, y, c);
    }
}

void Painter::Polygon(const std::vector<Pt>& points, Rgb c) {
  if (points.size() < 3) return;
  float top = points[0].y, bottom = points[0].y;
  for (const Pt& p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  const size_t n = points.size();
  for (int y = std::max(0, static_cast<int>(std::floor(top))); y <= std::min(height_ - 1, static_cast<int>(std::ceil(bottom))); ++y) {
    const float sy = static_cast<float>(y) + 0.5f;
    std::vector<float> crossings;
    for (size_t i = 0; i < n; ++i) {
      const Pt a = points[i], b = points[(i + 1) % n];
      // This half-open test counts a vertex lying exactly on the sample row only once, and it
      // skips horizontal edges, so the division below never divides by zero.
      if ((a.y <= sy) == (b.y <= sy)) continue;
      crossings.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    // Sorted crossings are filled in pairs, which gives the even-odd rule; an odd last crossing is
    // dropped.
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      // Pixels whose centre lies between the two crossings.
      const int x0 = static_cast<int>(std::ceil(crossings[k] - 0.5f));
      // Crossings at 2.0 and 5.0 give x0 = 2 and x1 = 4, the pixels whose centres are 2.5 to 4.5.
      const int x1 = static_cast<int>(std::floor(crossings[k + 1] - 0.5f));
      for (int x = x0; x <= x1; ++x) Put(x, y, c);
    }
  }
}

void Painter::Line(float x0, float y0, float x1, float y1, float width, Rgb c) {
  const float r = width * 0.5f;
  const float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  const int left = static_cast<int>(std::floor(std::min(x0, x1) - r)), right = static_cast<int>(std::ceil(std::max(x0, x1) + r));
  const int top = static_cast<int>(std::floor(std::min(y0, y1) - r)), bottom = static_cast<int>(std::ceil(std::max(y0, y1) + r));
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // The pixel centre is projected onto the segment and clamped to its ends, which rounds the
      // caps; a zero-length line becomes a disc.
      float t = len2 > 0.0f ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0.0f;
      t = std::clamp(t, 0.0f, 1.0f);
      const float ex = x0 + dx * t - px, ey = y0 + dy * t - py;
      if (ex * ex + ey * ey <= r * r) Put(x, y, c);
    }
}

void Painter::Polyline(const std::vector<Pt>& points, float width, Rgb c) {
  // Joints are rounded because each segment's round cap overlaps the next. Fewer than two points
  // draw nothing.
  for (size_t i = 0; i + 1 < points.size(); ++i) Line(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, width, c);
}

void Painter::Text(int x, int y, const std::string& text, int dot, Rgb c) {
  for (char ch : text) {
    // A character with no glyph draws nothing but still takes its advance.
    if (const char* const* rows = FontGlyphRows(ch))
      for (int r = 0; r < 7; ++r)
        for (int col = 0; col < 5; ++col)
          if (rows[r][col] == '#') Rect(x + col * dot, y + r * dot, x + (col + 1) * dot, y + (r + 1) * dot, c);
    x += 6 * dot;
  }
}

}  // namespace datakit
