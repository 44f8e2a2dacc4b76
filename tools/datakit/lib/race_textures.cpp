/*
 * Generates the race textures procedurally and packs them as data files. A 5x7 dot font is drawn
 * into 32x64 cells, a two-dial panel sits beside the digits, and the sky rings, grainy grounds and
 * cloud layers come from sine, bell-curve and pseudo-random formulas. RaceTextures calls each
 * generator in a fixed order and returns named KitTexture entries with their format and size.
 * KitTextureArchiveFiles and KitTextureLooseFiles turn that list into .tex or .3df files through
 * MakeTex and Make3df. The font and dial textures are packed with Argb1555, where 0 marks texels
 * left undrawn.
 */
#include "tools/datakit/lib/race_textures.h"

#include <cmath>

#include "tools/datakit/lib/picture_writer.h"
#include "tools/datakit/lib/scene_textures.h"
#include "tools/datakit/lib/texture_3df.h"

namespace datakit {

namespace {

// Clamps each channel to 0..255, then keeps its top 5, 6 and 5 bits; for example, (255, 128, 0)
// gives 31<<11 | 32<<5 | 0 = 0xFC00.
uint16_t Rgb565(int32_t r, int32_t g, int32_t b) {
  auto c = [](int32_t v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return static_cast<uint16_t>((c(r) >> 3) << 11 | (c(g) >> 2) << 5 | (c(b) >> 3));
}

// Sets the alpha bit on every texel, so any drawn texel is nonzero and 0 can mean nothing is
// there. Nothing clamps here, so callers keep channels within 0..255; the font's dimmest blue is
// 255 - 56 = 199.
uint16_t Argb1555(int32_t r, int32_t g, int32_t b) {
  return static_cast<uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

// Each glyph is 7 rows of 5 characters, with '#' marking a lit dot; FontGlyphRows searches this
// table linearly by character.
constexpr FontGlyph GLYPHS[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
    {':', {"     ", "  #  ", "  #  ", "     ", "  #  ", "  #  ", "     "}},
    // The marks: the menus' small font and the credits print them.
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'\'', {"  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {'&', {" ##  ", "#  # ", "# #  ", " #   ", "# # #", "#  # ", " ## #"}},
    {'"', {" # # ", " # # ", "     ", "     ", "     ", "     ", "     "}},
    {'#', {" # # ", " # # ", "#####", " # # ", "#####", " # # ", " # # "}},
    {'$', {"  #  ", " ####", "# #  ", " ### ", "  # #", "#### ", "  #  "}},
    {'%', {"##   ", "##  #", "   # ", "  #  ", " #   ", "#  ##", "   ##"}},
    {'*', {"     ", "  #  ", "# # #", " ### ", "# # #", "  #  ", "     "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {';', {"     ", " ##  ", " ##  ", "     ", " ##  ", "  #  ", " #   "}},
    {'<', {"   # ", "  #  ", " #   ", "#    ", " #   ", "  #  ", "   # "}},
    {'=', {"     ", "     ", "#####", "     ", "#####", "     ", "     "}},
    {'>', {" #   ", "  #  ", "   # ", "    #", "   # ", "  #  ", " #   "}},
    {'@', {" ### ", "#   #", "# ###", "# # #", "# ###", "#    ", " ####"}},
    {'[', {" ### ", " #   ", " #   ", " #   ", " #   ", " #   ", " ### "}},
    {'\\', {"#    ", "#    ", " #   ", "  #  ", "   # ", "    #", "    #"}},
    {']', {" ### ", "   # ", "   # ", "   # ", "   # ", "   # ", " ### "}},
    {'^', {"  #  ", " # # ", "#   #", "     ", "     ", "     ", "     "}},
    {'_', {"     ", "     ", "     ", "     ", "     ", "     ", "#####"}},
    {'`', {" #   ", "  #  ", "     ", "     ", "     ", "     ", "     "}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
};

// Cells tile 8 across a 256-wide texture, and each font dot becomes a 5x8 block, so a glyph covers
// 25x56 texels.
constexpr int CELL_W = 32, CELL_H = 64, DOT_W = 5, DOT_H = 8;
// Centres the glyph inside the 30x62 interior within the cell's 1-texel border: GLYPH_X = 1 + (30
// - 25) / 2 = 3 and GLYPH_Y = 1 + (62 - 56) / 2 = 4.
constexpr int GLYPH_X = 1 + (30 - 5 * DOT_W) / 2, GLYPH_Y = 1 + (62 - 7 * DOT_H) / 2;

// Maps a texel offset from the glyph's corner back to its dot. Offsets outside the 25x56 block
// count as unlit, which lets the rim search probe past the glyph's edges.
bool DotAt(const char* const* rows, int gx, int gy) {
  if (gx < 0 || gy < 0 || gx >= 5 * DOT_W || gy >= 7 * DOT_H) return false;
  return rows[gy / DOT_H][gx / DOT_W] == '#';
}

// One glyph into its cell: white dots with a dark rim, so the words read
// over a bright sky too; the rest stays black, which the colour key clears.
void DrawGlyphCell(std::vector<uint16_t>* texels, int width, int cell, const char* const* rows) {
  // Cells run left to right, 8 per row, so cell 10 starts at texel (64, 64).
  const int x0 = CELL_W * (cell % 8), y0 = CELL_H * (cell / 8);
  // The cell's outermost ring of texels is never written and keeps its initial value, which is 0
  // in both font textures.
  for (int y = 1; y < CELL_H - 1; ++y)
    for (int x = 1; x < CELL_W - 1; ++x) {
      const int gx = x - GLYPH_X, gy = y - GLYPH_Y;
      uint16_t t = 0;
      if (DotAt(rows, gx, gy)) {
        // Blue falls by 8 per texel row inside each dot, from 255 at the dot's top to 199 at its
        // bottom.
        t = Argb1555(255, 255, 255 - 2 * (gy % DOT_H) * 4);
      } else {
        // A texel within 2 texels of any lit dot, on both axes, becomes the dark rim; the loops
        // stop at the first hit.
        for (int dy = -2; dy <= 2 && !t; ++dy)
          for (int dx = -2; dx <= 2 && !t; ++dx)
            if (DotAt(rows, gx + dx, gy + dy)) t = Argb1555(24, 24, 32);
      }
      (*texels)[static_cast<size_t>((y0 + y) * width + x0 + x)] = t;
    }
}

// The dial panel of the outside views, texels (160, 1) to (255, 127): the
// revolutions dial above the speed dial, each centred where the panel puts
// its needle's hub (screen x 30 of 96, y 280 and 329 of 256..384), ticks
// over the sweep of its needle (a needle at angle a points along
// (-sin a, cos a), a quarter turn being 256), and in the corner the car
// seen from above that the in-car view shows under the wheel lights.
constexpr double DIAL_X = 160.0 + 30.0 * 95.0 / 96.0;
// Maps the panel's screen rows 256..384 onto texel rows 1..127, so the revs hub sits at 1 + 24 *
// 126 / 128 = 24.625; DIAL_X likewise gives 160 + 30 * 95 / 96 = 189.6875.
constexpr double REVS_DIAL_Y = 1.0 + (280.0 - 256.0) * 126.0 / 128.0;
// The speed hub sits near row 72.86. Since each face reaches 20.5 texels out, the revs dial ends
// near row 45 and the speed dial starts near row 52, so the two never overlap.
constexpr double SPEED_DIAL_Y = 1.0 + (329.0 - 256.0) * 126.0 / 128.0;
constexpr double DIAL_RADIUS = 19.0;

// Returns 0 outside this dial so the caller can try the other one. Inside, the distance from the
// hub picks the case: a light rim from 18 to 20.5, the hub below 1.5, a tick in the band from 13
// to 18, and otherwise the dark face.
uint16_t DialTexel(double dx, double dy, int32_t firstTick, int32_t lastTick, int32_t tickStep, int32_t redFrom) {
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d > DIAL_RADIUS + 1.5) return 0;
  if (d > DIAL_RADIUS - 1.0) return Argb1555(200, 200, 210);
  if (d < 1.5) return Argb1555(150, 150, 160);
  if (d > DIAL_RADIUS - 6.0) {
    // The needle's angle of this texel, in 1024ths of a turn.
    double a = std::atan2(-dx, dy) * 512.0 / 3.14159265358979;
    // atan2 yields -512..512 here, so this shifts the angle into 0..1024, where 0 points straight
    // down the texture (dx 0, dy positive).
    if (a < 0.0) a += 1024.0;
    // Turns the angular gap into arc length by multiplying by d * pi / 512. A texel counts as part
    // of a tick under 0.8 texels, so ticks keep the same width at every radius.
    for (int32_t t = firstTick; t <= lastTick; t += tickStep)
      if (std::fabs(a - t) * d * 3.14159265358979 / 512.0 < 0.8) return t >= redFrom ? Argb1555(240, 60, 40) : Argb1555(240, 240, 240);
  }
  return Argb1555(28, 28, 34);
}

void DrawDialPanel(std::vector<uint16_t>* texels, int width) {
  for (int y = 1; y <= 127; ++y)
    for (int x = 160; x <= 255; ++x) {
      const double dx = x - DIAL_X;
      // The revs ticks sit at 100, 200 ... 900, and the 800 and 900 ticks are red.
      uint16_t t = DialTexel(dx, y - REVS_DIAL_Y, 100, 900, 100, 800);
      // Tried only where the revs dial returned 0. The speed dial has 11 ticks at 8, 83 ... 758,
      // and none turn red because 2000 lies past them all.
      if (!t) t = DialTexel(dx, y - SPEED_DIAL_Y, 8, 758, 75, 2000);
      // Texels outside both faces get the panel grey.
      if (!t) t = Argb1555(60, 62, 70);
      (*texels)[static_cast<size_t>(y * width + x)] = t;
    }
  // The wheel panel's car, texels (204, 94) to (233, 125), nose up: a body
  // with the four wheels at its corners, where the wheel lights come on.
  for (int y = 94; y <= 125; ++y)
    for (int x = 204; x <= 233; ++x) {
      // u and v are offsets within the 30x32 car block.
      const int u = x - 204, v = y - 94;
      // Wheels sit beside the body at u 0..7 and 22..29, in rows 3..11 and 20..28; the body spans
      // u 8..21, so the two never overlap.
      const bool wheel = (u < 8 || u > 21) && ((v >= 3 && v <= 11) || (v >= 20 && v <= 28));
      const bool body = u >= 8 && u <= 21 && v >= 1 && v <= 30;
      // Texels in neither shape keep the panel grey, and body rows v 1..5 are lighter to mark the
      // nose.
      uint16_t t = Argb1555(60, 62, 70);
      if (wheel) t = Argb1555(20, 20, 20);
      else if (body) t = v < 6 ? Argb1555(170, 170, 180) : Argb1555(120, 120, 130);
      (*texels)[static_cast<size_t>(y * width + x)] = t;
    }
}

// A vertical sky gradient from the zenith (row 0) to the horizon (row 255),
// with soft clouds in its middle rows, repeating around the ring.
std::vector<uint16_t> SkyRingTexels(const int32_t zenith[3], const int32_t horizon[3], int32_t clouds) {
  constexpr int N = 256;
  std::vector<uint16_t> texels(N * N);
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      // f runs from 0 to 1 down the rows and drives the zenith-to-horizon gradient.
      const double f = y / 255.0;
      // A bell curve that peaks at 1 on row 150 and falls to about 0.37 at rows 105 and 195, which
      // confines clouds to the middle rows.
      const double band = std::exp(-std::pow((y - 150.0) / 45.0, 2.0));
      // puff swings between about -1.5 and 1.5 along x, and only its positive part makes cloud.
      const double puff = std::sin(x * 0.0490873852 * 2.0) * std::sin(x * 0.0490873852 * 5.0 + y * 0.05) +
                          0.5 * std::sin(x * 0.0490873852 * 9.0 - y * 0.08);
      // clouds acts as a percentage: on row 150, with puff 1 and clouds 60, cloud comes to 0.6.
      const double cloud = clouds * band * std::fmax(0.0, puff) / 100.0;
      int32_t c[3];
      for (int i = 0; i < 3; ++i) {
        const double base = zenith[i] + (horizon[i] - zenith[i]) * f;
        // Blends toward 245 by the cloud amount, capped at 1; a base of 100 with cloud 0.6 becomes
        // 100 + 145 * 0.6 = 187.
        c[i] = static_cast<int32_t>(base + (245.0 - base) * std::fmin(1.0, cloud));
      }
      texels[static_cast<size_t>(y * N + x)] = Rgb565(c[0], c[1], c[2]);
    }
  return texels;
}

// Ground grain in the track's colour (the one-pass scene draws the ground
// by its texture and light alone). Sand ripples on the desert.
std::vector<uint16_t> GroundTexels(uint32_t seed, const int32_t tint[3], bool ripples) {
  constexpr int N = 128;
  std::vector<uint16_t> texels(N * N);
  // A single linear congruential state advances once per texel in row order, so the same seed
  // always yields the same grain.
  uint32_t s = seed;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      s = s * 1103515245u + 12345u;
      // Takes the state's bits from 16 up, giving grain values 0..27.
      const int32_t grain = static_cast<int32_t>((s >> 16) % 28);
      // Ripples add up to plus or minus 14 along diagonal bands.
      const int32_t wave = ripples ? static_cast<int32_t>(14.0 * std::sin((x + 0.5 * y) * 0.19634954)) : 0;
      // Centres the variation, so v spans -14..13 without ripples and about -28..27 with them;
      // Rgb565 clamps any tint pushed past 0 or 255.
      const int32_t v = grain + wave - 14;
      texels[static_cast<size_t>(y * N + x)] = Rgb565(tint[0] + v, tint[1] + v, tint[2] + v);
    }
  return texels;
}

// A grey cloud layer for the ground strip of the stormy tracks.
std::vector<uint16_t> CloudTexels(int32_t r, int32_t g, int32_t b) {
  constexpr int N = 128;
  std::vector<uint16_t> texels(N * N);
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      const double w = std::sin(x * 0.0981747704) * std::sin(y * 0.0981747704 * 2.0) +
                       0.5 * std::sin((x + 2 * y) * 0.0490873852 * 3.0);
      // w stays within -1.5..1.5, so lift ranges over about -45..45 around the given colour, and
      // Rgb565 clamps the result.
      const int32_t lift = static_cast<int32_t>(30.0 * w);
      texels[static_cast<size_t>(y * N + x)] = Rgb565(r + lift, g + lift, b + lift);
    }
  return texels;
}

// One sky texture: its name, the RGB at row 0 and at row 255, and the cloud strength in percent.
struct SkyRing {
  const char* name;
  int32_t zenith[3], horizon[3];
  int32_t clouds;
};
// Each ring runs from its track's clear colour above to its horizon colour.
constexpr SkyRing SKY_RINGS[] = {
    {"desky", {99, 198, 255}, {33, 148, 255}, 60},
    {"hwsky", {189, 82, 66}, {214, 74, 16}, 40},
    {"rusky", {107, 156, 255}, {132, 165, 173}, 70},
    {"susky", {123, 173, 231}, {206, 181, 181}, 50},
    {"sasky", {177, 197, 162}, {177, 197, 162}, 30},
};

// One ground texture: its name and base RGB tint.
struct Ground {
  const char* name;
  int32_t tint[3];
};
constexpr Ground GROUNDS[] = {
    {"terplan", {224, 186, 128}}, {"terneige", {236, 238, 244}}, {"terboue", {110, 88, 60}},
    {"tervolc", {96, 70, 62}},    {"terhw", {150, 146, 136}},   {"terru", {190, 168, 126}},
    {"terloop", {112, 124, 110}}, {"tersu", {200, 176, 130}},   {"tersa", {190, 174, 110}},
    {"terice", {210, 224, 242}},
};

}  // namespace

// Returns nullptr for any character without a glyph, lower-case letters included.
const char* const* FontGlyphRows(char ch) {
  for (const FontGlyph& g : GLYPHS)
    if (g.ch == ch) return g.rows;
  return nullptr;
}

void FontDrawGlyphCell(std::vector<uint16_t>* texels, int width, int cell, char ch) {
  // A character without a glyph leaves the cell untouched.
  if (const char* const* rows = FontGlyphRows(ch)) DrawGlyphCell(texels, width, cell, rows);
}

std::vector<uint16_t> FontLetterTexels() {
  // The 256x256 texture holds 8x4 = 32 cells: A..Z go in 0..25, '/' in 26 and ':' in 27, while
  // cells 28..31 stay 0.
  std::vector<uint16_t> texels(256 * 256, 0);
  for (char ch = 'A'; ch <= 'Z'; ++ch) DrawGlyphCell(&texels, 256, ch - 'A', FontGlyphRows(ch));
  DrawGlyphCell(&texels, 256, 26, FontGlyphRows('/'));
  DrawGlyphCell(&texels, 256, 27, FontGlyphRows(':'));
  return texels;
}

std::vector<uint16_t> FontDigitTexels() {
  std::vector<uint16_t> texels(256 * 128, 0);
  for (char ch = '0'; ch <= '9'; ++ch) {
    // Digits take the first five cells of each row, '0'..'4' in cells 0..4 and '5'..'9' in 8..12,
    // so '7' lands in cell 10. This leaves x 160..255 free for the dial panel.
    const int cell = ch <= '4' ? ch - '0' : 8 + (ch - '5');
    DrawGlyphCell(&texels, 256, cell, FontGlyphRows(ch));
  }
  // The panel writes only x 160..255 and y 1..127, so it never touches a digit cell.
  DrawDialPanel(&texels, 256);
  return texels;
}

// Builds 21 textures in a fixed order: both font textures, the sun, five sky rings, ten grounds,
// then ora, water and ice. Each entry's width and height must match the texel count its generator
// returns.
std::vector<KitTexture> RaceTextures() {
  std::vector<KitTexture> list;
  list.push_back({"typo1", TEX_ARGB1555, 256, 256, FontLetterTexels()});
  list.push_back({"typo2", TEX_ARGB1555, 256, 128, FontDigitTexels()});
  list.push_back({"sun", TEX_ARGB4444, 256, 256, SceneSunTexels()});
  for (const SkyRing& r : SKY_RINGS) list.push_back({r.name, TEX_RGB565, 256, 256, SkyRingTexels(r.zenith, r.horizon, r.clouds)});
  // Seeds 41 to 50 give each ground its own grain, and only the ground named terplan gets ripples.
  uint32_t seed = 41;
  for (const Ground& g : GROUNDS)
    list.push_back({g.name, TEX_RGB565, 128, 128, GroundTexels(seed++, g.tint, std::string(g.name) == "terplan")});
  // A pale overcast: boue's pond mirrors it, and the wheels' grey drops,
  // faint as they are, must show against it.
  list.push_back({"ora", TEX_RGB565, 128, 128, CloudTexels(170, 175, 185)});
  list.push_back({"water", TEX_RGB565, 64, 64, SceneWaterTexels()});
  list.push_back({"ice", TEX_RGB565, 128, 128, CloudTexels(190, 205, 235)});
  return list;
}

std::vector<DataFile> KitTextureArchiveFiles(const std::vector<KitTexture>& textures) {
  std::vector<DataFile> files;
  // Emits one entry per texture in list order, tagged 2 and named after the texture with a .tex
  // ending, using bytes from MakeTex.
  for (const KitTexture& t : textures) files.push_back({2, t.name + ".tex", MakeTex(t.format, t.width, t.height, t.texels)});
  return files;
}

std::vector<DataFile> KitTextureLooseFiles(const std::vector<KitTexture>& textures) {
  std::vector<DataFile> files;
  for (const KitTexture& t : textures)
    files.push_back({0, t.name + ".3df", Make3df(static_cast<int32_t>(t.format), t.width, t.height, t.texels)});
  return files;
}

// Each call regenerates every texture, and the fixed seeds make the output the same each time.
std::vector<DataFile> RaceArchiveFiles() { return KitTextureArchiveFiles(RaceTextures()); }

std::vector<DataFile> RaceLooseFiles() { return KitTextureLooseFiles(RaceTextures()); }

}  // namespace datakit
