// A small raster painter for the kit's pictures and textures: 16-bit
// 5-5-5 pixels (with or without the ARGB1555 alpha bit), painted with
// rectangles, discs, polygons, thick lines, blends and the kit's 5 x 7 font.
// Shapes are sampled at pixel centres, without smoothing, so the pixels
// follow from the numbers alone.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct Rgb {
  int r, g, b;  // 0..255
};

// `t` of the way from a to b (0..1).
Rgb Mix(Rgb a, Rgb b, float t);

struct Pt {
  float x, y;
};

class Painter {
 public:
  // `opaque` is or'ed into every pixel painted: 0x8000 for ARGB1555
  // textures, 0 for the RGB555 pictures.
  Painter(int width, int height, uint16_t opaque);
  // Paints into an existing texel array of the given width.
  Painter(std::vector<uint16_t>* texels, int width, uint16_t opaque);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint16_t>& Pixels() const { return *pixels_; }

  void Put(int x, int y, Rgb c);
  Rgb Get(int x, int y) const;
  // c over what is there, `alpha` of 255.
  void Blend(int x, int y, Rgb c, int alpha);

  // x0 <= x < x1, y0 <= y < y1.
  void Rect(int x0, int y0, int x1, int y1, Rgb c);
  void ShadeRect(int x0, int y0, int x1, int y1, Rgb c, int alpha);
  // A border `thick` pixels wide inside the rectangle.
  void Frame(int x0, int y0, int x1, int y1, Rgb c, int thick = 1);
  // A rectangle whose corners are cut round by `radius`, blended.
  void RoundShade(int x0, int y0, int x1, int y1, int radius, Rgb c, int alpha);
  void RoundRect(int x0, int y0, int x1, int y1, int radius, Rgb c) { RoundShade(x0, y0, x1, y1, radius, c, 255); }
  // A text field's or a list's well: a dark inset with a light rim, so it
  // shows where typing goes before anything is typed.
  void Well(int x0, int y0, int x1, int y1);
  // A panel over the background: shaded, with a thin light rim.
  void Panel(int x0, int y0, int x1, int y1, int alpha = 150);

  void Disc(float cx, float cy, float r, Rgb c);
  void Ring(float cx, float cy, float r, float width, Rgb c);
  // A filled polygon (even-odd rule at pixel centres).
  void Polygon(const std::vector<Pt>& points, Rgb c);
  // A line `width` wide with round ends.
  void Line(float x0, float y0, float x1, float y1, float width, Rgb c);
  void Polyline(const std::vector<Pt>& points, float width, Rgb c);
  // The kit's 5 x 7 font, `dot` pixels a dot, six dots a character.
  void Text(int x, int y, const std::string& text, int dot, Rgb c);
  static int TextWidth(const std::string& text, int dot) { return static_cast<int>(text.size()) * 6 * dot - dot; }

 private:
  int width_, height_;
  uint16_t opaque_;
  std::vector<uint16_t> own_;
  std::vector<uint16_t>* pixels_;
};

}  // namespace datakit
