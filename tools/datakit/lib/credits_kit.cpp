/*
 * Paints the credits screen's single 256 x 256 ARGB4444 texture and passes it to the kit texture
 * writers. CreditsLetterTexels starts from all-zero texels and draws a 5 x 7 font glyph, doubled
 * in size, into each of the 80 cells for codes 33 to 112. It then paints the logo band and the
 * desert band over their rows. Every colour goes through Argb4444, whose alpha is the brightest
 * channel, so texels left undrawn stay transparent. CreditsHasGlyph tells callers which codes have
 * a drawn cell, and the archive and loose outputs each rebuild the texels under the name credit.
 */
#include "tools/datakit/lib/credits_kit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/datakit/lib/picture_writer.h"

namespace datakit {

namespace {

constexpr int SIDE = 256;
// Codes 33 to 112 fill 16 cells to a row, so five rows of cells.
constexpr int FIRST_CODE = 33, GLYPHS = 80;  // the cells above the picture bands
constexpr int DOT = 2, GLYPH_X = 3, GLYPH_Y = 1;
constexpr int LOGO_DOT = 5;


const char* const* RowsOf(uint8_t character) {
  char ch = static_cast<char>(character);
  // Lower case folds to capitals, so codes 97 to 112 ('a' to 'p') repeat the capitals' glyphs in
  // their own cells; a null result means the character has no glyph.
  if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return FontGlyphRows(ch);
}

uint16_t Argb4444(double r, double g, double b) {
  // Each channel is rounded to 0..15 and clamped, and alpha takes the largest: (1.0, 0.95, 0.6)
  // gives 15, 14, 9 with alpha 15, which is 0xFFE9, while black gives alpha 0.
  auto q = [](double v) {
    const long n = std::lround(v * 15.0);
    return static_cast<uint16_t>(n < 0 ? 0 : n > 15 ? 15 : n);
  };
  const uint16_t a = std::max(q(r), std::max(q(g), q(b)));
  return static_cast<uint16_t>(a << 12 | q(r) << 8 | q(g) << 4 | q(b));
}

void Put(std::vector<uint16_t>* t, int x, int y, uint16_t c) {
  // Texels outside the square are dropped, so a shape may be drawn past an edge.
  if (x >= 0 && x < SIDE && y >= 0 && y < SIDE) (*t)[static_cast<size_t>(y * SIDE + x)] = c;
}

// Pale letters warming toward their feet.
void DrawGlyph(std::vector<uint16_t>* t, int glyph, const char* const* rows) {
  // Cell g sits at column g % 16 and row g / 16 of cells, inset 3 texels across and 1 down; each
  // font dot becomes a 2 x 2 block, so a glyph is 10 x 14 texels.
  const int x0 = glyph % 16 * CREDITS_CELL + GLYPH_X, y0 = glyph / 16 * CREDITS_CELL + GLYPH_Y;
  for (int r = 0; r < 7; ++r)
    for (int col = 0; col < 5; ++col) {
      if (rows[r][col] != '#') continue;
      for (int dy = 0; dy < DOT; ++dy)
        for (int dx = 0; dx < DOT; ++dx) {
          // warm runs from 0 on the top texel row to 13 / 13 = 1 on the bottom row, taking green
          // from 1.0 down to 0.7 and blue from 0.85 down to 0.25.
          const double warm = (r * DOT + dy) / 13.0;
          Put(t, x0 + col * DOT + dx, y0 + r * DOT + dy, Argb4444(1.0, 1.0 - 0.3 * warm, 0.85 - 0.6 * warm));
        }
    }
}

// The upper picture: the name in large dots over an evening sky, with a
// dark rim round each dot so it reads over the sky.
void DrawLogoBand(std::vector<uint16_t>* t) {
  for (int y = 0; y < CREDITS_BAND_ROWS; ++y)
    for (int x = 0; x < SIDE; ++x) {
      const double f = y / static_cast<double>(CREDITS_BAND_ROWS - 1);
      // Below row 64 of the band, every other group of four rows is darkened by 0.1 in red and
      // green.
      const double stripe = (y / 4) % 2 == 0 && y > 64 ? 0.1 : 0.0;
      Put(t, x, CREDITS_BAND_TOP + y, Argb4444(0.95 - stripe, 0.35 + 0.45 * f - stripe, 0.55 - 0.45 * f));
    }
  const std::string name = "TORVANE";
  // Each letter advances six dots, five for the letter and one for the gap, with no gap after the
  // last: 7 x 30 - 5 = 205 texels, so x0 = (256 - 205) / 2 = 25.
  const int width = static_cast<int>(name.size()) * 6 * LOGO_DOT - LOGO_DOT;
  const int x0 = (SIDE - width) / 2, y0 = CREDITS_BAND_TOP + (CREDITS_BAND_ROWS - 7 * LOGO_DOT) / 2;
  for (size_t i = 0; i < name.size(); ++i) {
    const char* const* rows = FontGlyphRows(name[i]);
    for (int r = 0; r < 7; ++r)
      for (int col = 0; col < 5; ++col) {
        if (rows[r][col] != '#') continue;
        const int left = x0 + static_cast<int>(i) * 6 * LOGO_DOT + col * LOGO_DOT, top = y0 + r * LOGO_DOT;
        for (int dy = 0; dy < LOGO_DOT; ++dy)
          for (int dx = 0; dx < LOGO_DOT; ++dx) {
            // The right column and the bottom row of each 5 x 5 dot take the dark rim colour.
            const bool rim = dx == LOGO_DOT - 1 || dy == LOGO_DOT - 1;
            Put(t, left + dx, top + dy, rim ? Argb4444(0.4, 0.1, 0.2) : Argb4444(1.0, 1.0, 0.9));
          }
      }
  }
}

// The lower picture: a car on the dunes under a high sun.
void DrawDesertBand(std::vector<uint16_t>* t) {
  for (int y = 0; y < CREDITS_BAND_ROWS; ++y)
    for (int x = 0; x < SIDE; ++x) {
      // The dune's height for each column lies between 39 and 65 rows into the band; rows at or
      // below it are sand whose green fades with depth.
      const double dune = 52.0 + 8.0 * std::sin(x * 0.035) + 5.0 * std::sin(x * 0.011 + 1.3);
      const double sx = x - 196.0, sy = y - 20.0;
      // Distance from the sun's centre at (196, 20); within 12 texels the sun's disc shows unless
      // sand covers it.
      const double sun = std::sqrt(sx * sx + sy * sy);
      uint16_t c;
      if (y >= dune)
        c = Argb4444(0.95, 0.75 - 0.004 * (y - dune), 0.45);
      else if (sun < 12.0)
        c = Argb4444(1.0, 0.95, 0.6);
      else
        c = Argb4444(0.45 + 0.3 * y / dune, 0.7 + 0.2 * y / dune, 1.0);
      Put(t, x, CREDITS_BAND_BOTTOM + y, c);
    }
  // The car: a body with a cab, on two wheels, resting on the dune's crest.
  const int baseY = CREDITS_BAND_BOTTOM + 50;
  for (int y = baseY - 16; y < baseY; ++y)
    for (int x = 70; x < 130; ++x) {
      // The body fills the lowest 9 of the car's 16 rows from x 70 to 129; the cab rises above it
      // from x 88 to 113, with a pale window in its top five rows from x 91 to 111.
      const bool cab = y < baseY - 9 && x >= 88 && x < 114;
      const bool body = y >= baseY - 9;
      if (cab || body) Put(t, x, y, cab && y < baseY - 11 && x > 90 && x < 112 ? Argb4444(0.6, 0.85, 1.0) : Argb4444(0.85, 0.15, 0.1));
    }
  // The wheels are drawn after the body, so they cover its lower edge; each is a disc of radius 6
  // centred on baseY, grey where the squared distance is at most 6.
  for (int wheel : {82, 118})
    for (int y = -6; y <= 6; ++y)
      for (int x = -6; x <= 6; ++x)
        if (x * x + y * y <= 36) Put(t, wheel + x, baseY + y, x * x + y * y <= 6 ? Argb4444(0.8, 0.8, 0.8) : Argb4444(0.25, 0.25, 0.28));
}

}  // namespace

bool CreditsHasGlyph(uint8_t character) {
  // True only for codes 33 to 112 whose folded character has font rows, the same test that decides
  // which cells CreditsLetterTexels draws.
  return character >= FIRST_CODE && character < FIRST_CODE + GLYPHS && RowsOf(character) != nullptr;
}

std::vector<uint16_t> CreditsLetterTexels() {
  std::vector<uint16_t> texels(SIDE * SIDE, 0);
  for (int g = 0; g < GLYPHS; ++g)
    if (const char* const* rows = RowsOf(static_cast<uint8_t>(g + FIRST_CODE))) DrawGlyph(&texels, g, rows);
  // The bands are painted after the glyphs, so they overwrite any glyph texels they overlap.
  DrawLogoBand(&texels);
  DrawDesertBand(&texels);
  return texels;
}

std::vector<DataFile> CreditsArchiveFiles() {
  return KitTextureArchiveFiles({{"credit", TEX_ARGB4444, SIDE, SIDE, CreditsLetterTexels()}});
}

std::vector<DataFile> CreditsLooseFiles() {
  return KitTextureLooseFiles({{"credit", TEX_ARGB4444, SIDE, SIDE, CreditsLetterTexels()}});
}

}  // namespace datakit
