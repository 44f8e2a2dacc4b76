// The device layer drawn through Mesa's rasterizer: each case draws a little
// scene on a 64 x 64 display and checks a few pixels with a tolerance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "hal/d3d/d3d.h"
#include "hal/d3d/devices.h"
#include "support/test_support.h"

namespace {

constexpr int W = 64, H = 64;

struct Rgb {
  int r, g, b;
};

// Wraps one HAL session: the constructor resets the HAL and builds display, depth buffer, device
// and viewport, the helpers set state and draw, and At shows the frame and reads it back. Use one
// Device per test, because each construction resets the HAL.
class Device {
 public:
  // rgb555 goes to the HAL only; a caller that reads pixels must also set the rgb555 field.
  explicit Device(bool rgb555 = false) {
    // Starts from a fresh HAL so that state from an earlier case cannot leak into this one.
    ResetHalForTest();
    HalD3dSetDisplay555(rgb555);
    dd = HalDDrawCreate(0);
    EXPECT_TRUE(HalDDrawSetDisplayMode(dd, W, H, 16));
    HalSurfaceDesc p{};
    p.caps = HAL_CAPS_PRIMARY | HAL_CAPS_3DDEVICE;
    primary = HalDDrawCreateSurface(dd, p);
    // The back buffer is the device's render target; what is drawn there reaches the front buffer
    // only on a flip.
    back = HalSurfaceGetBackBuffer(primary);
    HalSurfaceDesc z{};
    z.caps = HAL_CAPS_ZBUFFER;
    z.width = W;
    z.height = H;
    zbuf = HalDDrawCreateSurface(dd, z);
    // The depth surface matches the display size and is attached to the render target, which gives
    // the depth cases a z buffer.
    EXPECT_TRUE(HalSurfaceAddAttachedDepth(back, zbuf));
    d3d = HalDDrawQuery3d(dd);
    dev = HalD3dCreateDevice(d3d, back);
    vp = HalD3dCreateViewport(d3d);
    HalD3dAddViewport(dev, vp);
    HalViewportSet(vp, {0, 0, W, H, -1, 1, 2, 2, 0, 1});
    HalD3dSetCurrentViewport(dev, vp);
    // Clears to black and to depth 1.0, the far end, so a first draw at any z from 0 to 1 passes
    // LESSEQUAL.
    Clear(0);
    // The game's defaults: decal, opaque blend, alpha test NOTEQUAL 0.
    Rs(HAL_RS_ALPHABLENDENABLE, 1);
    Rs(HAL_RS_ALPHAREF, 0);
    // With ALPHAREF 0 and NOTEQUAL, the alpha test drops only fragments whose alpha is exactly 0.
    Rs(HAL_RS_ALPHAFUNC, HAL_CMP_NOTEQUAL);
    Rs(HAL_RS_ALPHATESTENABLE, 1);
    // Decal: colour and alpha both come from the texture alone, and SELECTARG1 ignores the diffuse
    // argument.
    Stage(HAL_TOP_SELECTARG1, HAL_TA_TEXTURE, HAL_TA_DIFFUSE, HAL_TOP_SELECTARG1, HAL_TA_TEXTURE, HAL_TA_DIFFUSE);
  }
  ~Device() { HalD3dShutdown(); }

  // The value goes through as a raw 32-bit word, so a float state must be passed as its bit
  // pattern, as the fog case does.
  void Rs(HalRenderState s, uint32_t v) { HalD3dSetRenderState(dev, s, v); }
  void Stage(uint32_t cop, uint32_t c1, uint32_t c2, uint32_t aop, uint32_t a1, uint32_t a2) {
    HalD3dSetTextureStageState(dev, 0, HAL_TSS_COLOROP, cop);
    HalD3dSetTextureStageState(dev, 0, HAL_TSS_COLORARG1, c1);
    HalD3dSetTextureStageState(dev, 0, HAL_TSS_COLORARG2, c2);
    HalD3dSetTextureStageState(dev, 0, HAL_TSS_ALPHAOP, aop);
    HalD3dSetTextureStageState(dev, 0, HAL_TSS_ALPHAARG1, a1);
    HalD3dSetTextureStageState(dev, 0, HAL_TSS_ALPHAARG2, a2);
  }
  void Filter(uint32_t f) {
    HalD3dSetTextureStageState(dev, 0, HAL_TSS_MAGFILTER, f);
    HalD3dSetTextureStageState(dev, 0, HAL_TSS_MINFILTER, f);
  }
  // Clears colour and depth together inside r: the colour is 0xRRGGBB, depth returns to 1.0 and
  // stencil to 0.
  void Clear(uint32_t colour, HalRect r = {0, 0, W, H}) {
    HalViewportClear(vp, &r, 1, HAL_CLEAR_TARGET | HAL_CLEAR_ZBUFFER, colour, 1.0f, 0);
  }
  // A texture of w x h texels in the given format, bound to stage 0.
  HalObject Texture(HalPixelFormat f, int w, int h, std::vector<uint16_t> texels) {
    HalSurfaceDesc s{};
    s.caps = HAL_CAPS_TEXTURE | HAL_CAPS_SYSTEMMEMORY;
    s.width = w;
    s.height = h;
    s.format = f;
    // Texels are first written into a system-memory surface, then blitted into the video-memory
    // surface that becomes the texture.
    HalObject sys = HalDDrawCreateSurface(dd, s);
    int32_t pitch = 0;
    auto* p = static_cast<uint8_t*>(HalSurfaceLock(sys, &pitch));
    // Each row goes to its own pitch offset and is w * 2 bytes long, since every format here is
    // 16-bit; texels must hold w * h entries.
    for (int y = 0; y < h; ++y) std::memcpy(p + y * pitch, &texels[y * w], w * 2);
    HalSurfaceUnlock(sys);
    s.caps = HAL_CAPS_TEXTURE | HAL_CAPS_VIDEOMEMORY;
    HalObject surface = HalDDrawCreateSurface(dd, s);
    HalSurfaceBlt(surface, nullptr, sys, nullptr);
    HalObjectRelease(sys);
    HalObject tex = HalSurfaceQueryTexture(surface);
    HalD3dSetTexture(dev, 0, tex);
    // Only the latest texture's surface is kept; the colour-key and lock calls use it.
    textureSurface = surface;
    return tex;
  }
  // A screen rectangle as a fan, one colour, depth z, 1/w rhw, texture 0..1.
  void Quad(float x0, float y0, float x1, float y1, uint32_t diffuse, float z = 0.5f, float rhw = 1.0f) {
    // The last two fields are u and v, so the texture spans the quad once: on a 64-wide quad, 2
    // texels give 32 pixels each and 4 texels give 16.
    HalTLVertex v[4] = {{x0, y0, z, rhw, diffuse, 0, 0, 0},
                        {x1, y0, z, rhw, diffuse, 0, 1, 0},
                        {x1, y1, z, rhw, diffuse, 0, 1, 1},
                        {x0, y1, z, rhw, diffuse, 0, 0, 1}};
    HalD3dDrawPrimitive(dev, HAL_PRIM_TRIANGLEFAN, v, 4, 0);
  }
  Rgb At(int x, int y) {
    // Flips and reads back only on the first call; later calls reuse that copy, so all drawing
    // must come before the first At.
    if (!shown) {
      HalSurfaceFlip(primary);
      shown = true;
      HalD3dReadFrontBuffer(&front, nullptr, nullptr);
    }
    const uint16_t p = front[y * W + x];
    // Each channel has five bits scaled to 0..255: 0x7C00 gives r = 31 * 255 / 31 = 255, g = b =
    // 0.
    if (rgb555) return {(p >> 10 & 31) * 255 / 31, (p >> 5 & 31) * 255 / 31, (p & 31) * 255 / 31};
    // Green has six bits here. A red of 128 is stored as 16 and reads back as 16 * 255 / 31 = 131.
    return {(p >> 11 & 31) * 255 / 31, (p >> 5 & 63) * 255 / 63, (p & 31) * 255 / 31};
  }

  HalObject dd = 0, primary = 0, back = 0, zbuf = 0, d3d = 0, dev = 0, vp = 0, textureSurface = 0;
  bool shown = false;
  bool rgb555 = false;
  std::vector<uint16_t> front;
};

constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFF;

// The draw callback runs on a fresh Device built with rgb555; the pixel at (x, y) must then match
// want within the tolerance.
struct PixelCase {
  const char* name;
  bool rgb555;
  std::function<void(Device&)> draw;
  int x, y;
  Rgb want;
};

// Keeps test names readable and the same on every run.
void PrintTo(const PixelCase& c, std::ostream* out) { *out << c.name; }

// 1555 texels: opaque red, opaque green, transparent blue, opaque white.
const std::vector<uint16_t> TEX1555 = {0xFC00, 0x83E0, 0x001F, 0xFFFF};

const PixelCase CASES[] = {
    {"clear of a rectangle: inside", false, [](Device& d) { d.Clear(0xFF0000, {10, 10, 20, 20}); }, 15, 15, {255, 0, 0}},
    {"clear of a rectangle: outside", false, [](Device& d) { d.Clear(0xFF0000, {10, 10, 20, 20}); }, 25, 15, {0, 0, 0}},
    {"no texture: the diffuse colour whatever the stage says", false,
     [](Device& d) { d.Quad(0, 0, 64, 64, 0xFF00FF00); }, 32, 32, {0, 255, 0}},
    {"no texture: alpha 0 in the diffuse is dropped", false,
     [](Device& d) { d.Quad(0, 0, 64, 64, 0x0000FF00); }, 32, 32, {0, 0, 0}},
    {"mode 0: the texel", false,
     [](Device& d) {
       // With 32 x 32 pixels per texel, (8, 8) falls in the top-left texel, which is opaque red.
       d.Texture(HAL_PIXEL_ARGB1555, 2, 2, TEX1555);
       d.Filter(HAL_TFG_POINT);
       d.Quad(0, 0, 64, 64, 0xFF000000);
     },
     8, 8, {255, 0, 0}},
    {"mode 1: texel times diffuse", false,
     [](Device& d) {
       d.Texture(HAL_PIXEL_ARGB1555, 2, 2, TEX1555);
       d.Stage(HAL_TOP_MODULATE, HAL_TA_TEXTURE, HAL_TA_DIFFUSE, HAL_TOP_SELECTARG1, HAL_TA_TEXTURE, HAL_TA_DIFFUSE);
       // (56, 56) falls in the opaque white texel, so the result is the diffuse grey of 0x80 =
       // 128.
       d.Quad(0, 0, 64, 64, 0xFF808080);
     },
     56, 56, {128, 128, 128}},
    {"mode 2: alpha from texel times diffuse, blended", false,
     [](Device& d) {
       // The white texel's alpha of 1 times the diffuse 0x80 gives about 0.5, so white over the
       // blue clear gives about (128, 128, 255).
       d.Clear(0x0000FF);
       d.Texture(HAL_PIXEL_ARGB1555, 2, 2, TEX1555);
       d.Stage(HAL_TOP_MODULATE, HAL_TA_TEXTURE, HAL_TA_DIFFUSE, HAL_TOP_MODULATE, HAL_TA_TEXTURE, HAL_TA_DIFFUSE);
       d.Rs(HAL_RS_SRCBLEND, HAL_BLEND_SRCALPHA);
       d.Rs(HAL_RS_DESTBLEND, HAL_BLEND_INVSRCALPHA);
       d.Quad(0, 0, 64, 64, 0x80FFFFFF);
     },
     56, 56, {128, 128, 255}},
    {"mode 4: texture over diffuse by the texture's alpha", false,
     [](Device& d) {
       // The result is texel * a + diffuse * (1 - a) with a = 8/15: red is 255 * 7/15 = 119 and
       // green is 255 * 8/15 = 136.
       d.Texture(HAL_PIXEL_ARGB4444, 1, 1, {0x80F0});  // green, alpha 8/15
       d.Stage(HAL_TOP_BLENDTEXTUREALPHA, HAL_TA_TEXTURE, HAL_TA_DIFFUSE, HAL_TOP_SELECTARG2, HAL_TA_TEXTURE,
               HAL_TA_DIFFUSE);
       d.Quad(0, 0, 64, 64, 0xFFFF0000);
     },
     32, 32, {119, 136, 0}},
    {"modulate alpha add colour: the texel weighed by the diffuse alpha plus the diffuse colour", false,
     [](Device& d) {
       d.Texture(HAL_PIXEL_ARGB4444, 1, 1, {0xFF00});  // opaque red
       d.Stage(HAL_TOP_MODULATEALPHA_ADDCOLOR, HAL_TA_DIFFUSE, HAL_TA_TEXTURE, HAL_TOP_MODULATE, HAL_TA_TEXTURE,
               HAL_TA_DIFFUSE);
       // The result is diffuse plus diffuse alpha times texel: red is 0 + 128/255 * 255 = 128,
       // which reads back as 131, and green stays at the diffuse 0x20 = 32.
       d.Quad(0, 0, 64, 64, 0x80002000);
     },
     32, 32, {131, 32, 0}},
    {"alpha test drops texels of alpha 0", false,
     [](Device& d) {
       d.Clear(0x404040);
       // (8, 56) falls in the transparent blue texel, so the alpha test drops it and the 0x40 grey
       // clear shows.
       d.Texture(HAL_PIXEL_ARGB1555, 2, 2, TEX1555);
       d.Quad(0, 0, 64, 64, 0xFF000000);
     },
     8, 56, {66, 65, 66}},
    {"4444 texture", false,
     [](Device& d) {
       d.Texture(HAL_PIXEL_ARGB4444, 1, 1, {0xF0F0});
       d.Quad(0, 0, 64, 64, 0xFF000000);
     },
     32, 32, {0, 255, 0}},
    {"565 texture is opaque", false,
     [](Device& d) {
       d.Texture(HAL_PIXEL_RGB565, 1, 1, {0x001F});
       d.Quad(0, 0, 64, 64, 0xFF000000);
     },
     32, 32, {0, 0, 255}},
    {"blend ONE ZERO replaces", false,
     [](Device& d) {
       d.Clear(0xFF0000);
       // No blend factors are set, and the case expects ONE ZERO: the blue is written whole
       // despite its alpha of 0x40.
       d.Quad(0, 0, 64, 64, 0x400000FF);
     },
     32, 32, {0, 0, 255}},
    {"blend SRCALPHA INVSRCALPHA mixes", false,
     [](Device& d) {
       d.Clear(0xFF0000);
       d.Rs(HAL_RS_SRCBLEND, HAL_BLEND_SRCALPHA);
       d.Rs(HAL_RS_DESTBLEND, HAL_BLEND_INVSRCALPHA);
       // Alpha 0x40 is about 0.25, so blue is 255 * 0.25 = 64 and the cleared red is 255 * 0.75 =
       // 191.
       d.Quad(0, 0, 64, 64, 0x400000FF);
     },
     32, 32, {190, 0, 64}},
    {"blend SRCALPHA ONE adds", false,
     [](Device& d) {
       d.Clear(0x800000);
       d.Rs(HAL_RS_SRCBLEND, HAL_BLEND_SRCALPHA);
       d.Rs(HAL_RS_DESTBLEND, HAL_BLEND_ONE);
       // Alpha 0x80 is about 0.5, so red is 255 * 0.5 + 128, which exceeds 255 and reads 255, and
       // blue is 128.
       d.Quad(0, 0, 64, 64, 0x80FF00FF);
     },
     32, 32, {255, 0, 128}},
    {"blend ZERO SRCCOLOR multiplies", false,
     [](Device& d) {
       d.Clear(0xFFFFFF);
       d.Rs(HAL_RS_SRCBLEND, HAL_BLEND_ZERO);
       d.Rs(HAL_RS_DESTBLEND, HAL_BLEND_SRCCOLOR);
       d.Quad(0, 0, 64, 64, 0xFF808000);
     },
     32, 32, {128, 128, 0}},
    {"depth LESSEQUAL keeps the nearer", false,
     [](Device& d) {
       d.Rs(HAL_RS_ZENABLE, 1);
       d.Rs(HAL_RS_ZWRITEENABLE, 1);
       d.Rs(HAL_RS_ZFUNC, HAL_CMP_LESSEQUAL);
       d.Quad(0, 0, 64, 64, 0xFFFF0000, 0.3f);
       // The green at 0.6 fails LESSEQUAL against the red's stored 0.3, and (48, 32) lies outside
       // the blue half, so red remains.
       d.Quad(0, 0, 64, 64, 0xFF00FF00, 0.6f);
       d.Quad(0, 0, 32, 64, 0xFF0000FF, 0.3f);  // equal depth passes
     },
     48, 32, {255, 0, 0}},
    {"depth LESSEQUAL: equal depth passes", false,
     [](Device& d) {
       d.Rs(HAL_RS_ZFUNC, HAL_CMP_LESSEQUAL);
       d.Quad(0, 0, 64, 64, 0xFFFF0000, 0.3f);
       d.Quad(0, 0, 32, 64, 0xFF0000FF, 0.3f);
     },
     16, 32, {0, 0, 255}},
    {"depth writes off leave the far one drawable", false,
     [](Device& d) {
       d.Rs(HAL_RS_ZFUNC, HAL_CMP_LESSEQUAL);
       d.Rs(HAL_RS_ZWRITEENABLE, 0);
       d.Quad(0, 0, 64, 64, 0xFFFF0000, 0.3f);
       // With writes off, the red leaves depth at the cleared 1.0, so the green at 0.6 still
       // passes and covers it.
       d.Quad(0, 0, 64, 64, 0xFF00FF00, 0.6f);
     },
     32, 32, {0, 255, 0}},
    {"fog is linear over 1/rhw", false,
     [](Device& d) {
       const float start = 0.0f, end = 100.0f;
       uint32_t s, e;
       std::memcpy(&s, &start, 4);
       std::memcpy(&e, &end, 4);
       d.Rs(HAL_RS_FOGCOLOR, 0xFFFFFF);
       d.Rs(HAL_RS_FOGTABLEMODE, HAL_FOG_LINEAR);
       d.Rs(HAL_RS_FOGTABLESTART, s);
       d.Rs(HAL_RS_FOGTABLEEND, e);
       d.Rs(HAL_RS_FOGENABLE, 1);
       // An rhw of 1/50 puts the distance at 50, half of the 0..100 range, so the black quad takes
       // half the white fog, about 128.
       d.Quad(0, 0, 64, 64, 0xFF000000, 0.5f, 1.0f / 50.0f);
     },
     32, 32, {128, 128, 128}},
    {"555 colour buffer", true,
     [](Device& d) { d.Quad(0, 0, 64, 64, 0xFF00FF00); }, 32, 32, {0, 255, 0}},
    {"555 colour buffer: clear", true, [](Device& d) { d.Clear(0xFF0000); }, 32, 32, {255, 0, 0}},
    {"source colour key drops keyed texels", false,
     [](Device& d) {
       d.Clear(0x404040);
       d.Rs(HAL_RS_ALPHATESTENABLE, 0);
       d.Rs(HAL_RS_COLORKEYENABLE, 1);
       d.Texture(HAL_PIXEL_RGB565, 2, 1, {0xF800, 0x07E0});
       // Low and high bounds are both 0xFF0000, so only the red texel matches; (8, 32) falls on
       // it, and the grey clear shows.
       HalSurfaceSetColourKey(d.textureSurface, 0xFF0000, 0xFF0000);
       d.Quad(0, 0, 64, 64, 0xFF000000);
     },
     8, 32, {66, 65, 66}},
    {"source colour key keeps the others", false,
     [](Device& d) {
       d.Rs(HAL_RS_ALPHATESTENABLE, 0);
       d.Rs(HAL_RS_COLORKEYENABLE, 1);
       d.Texture(HAL_PIXEL_RGB565, 2, 1, {0xF800, 0x07E0});
       HalSurfaceSetColourKey(d.textureSurface, 0xFF0000, 0xFF0000);
       d.Quad(0, 0, 64, 64, 0xFF000000);
     },
     56, 32, {0, 255, 0}},
    {"point sampling", false,
     [](Device& d) {
       d.Texture(HAL_PIXEL_RGB565, 2, 1, {0x0000, 0xFFFF});
       d.Filter(HAL_TFG_POINT);
       // (20, 32) is left of the middle, so point sampling takes only the black texel.
       d.Quad(0, 0, 64, 64, 0xFF000000);
     },
     20, 32, {0, 0, 0}},
    {"bilinear filtering", false,
     [](Device& d) {
       d.Texture(HAL_PIXEL_RGB565, 2, 1, {0x0000, 0xFFFF});
       d.Filter(HAL_TFG_LINEAR);
       // x = 32 lies between the two texel centres, so the bilinear blend of black and white is
       // about half, near 130.
       d.Quad(0, 0, 64, 64, 0xFF000000);
     },
     32, 32, {130, 130, 130}},
};

class DevicePixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(DevicePixels, Draws) {
  const PixelCase& c = GetParam();
  Device d(c.rgb555);
  // The constructor does not store rgb555, but At needs it to unpack 5-5-5 pixels.
  d.rgb555 = c.rgb555;
  c.draw(d);
  const Rgb got = d.At(c.x, c.y);
  // The tolerance covers 5- and 6-bit quantisation and filter round-off; one 5-bit step is about 8
  // in 0..255.
  const int tolerance = 12;
  EXPECT_NEAR(+got.r, +c.want.r, tolerance) << c.name;
  EXPECT_NEAR(+got.g, +c.want.g, tolerance) << c.name;
  EXPECT_NEAR(+got.b, +c.want.b, tolerance) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, DevicePixels, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<PixelCase>& info) {
                           std::string name;
                           // Test names allow only letters, digits and underscores, so "clear of a
                           // rectangle: inside" becomes "clear_of_a_rectangle__inside".
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST(DeviceBatching, DrawsUnderOneStateMergeAndAChangeSplitsThem) {
  Device d;
  // The draw count is a running total, so only the difference from before is checked.
  const int before = HalD3dGlDrawCount();
  d.Quad(0, 0, 8, 8, OPAQUE_WHITE);
  d.Quad(8, 0, 16, 8, OPAQUE_WHITE);
  HalD3dSetRenderState(d.dev, HAL_RS_ZENABLE, 1);  // the same value: no split
  d.Quad(16, 0, 24, 8, OPAQUE_WHITE);
  // Three quads under unchanged state must reach GL as a single draw.
  EXPECT_EQ(HalD3dGlDrawCount() - before, 1);
  d.Quad(0, 8, 8, 16, OPAQUE_WHITE);
  HalD3dSetRenderState(d.dev, HAL_RS_SRCBLEND, HAL_BLEND_SRCALPHA);
  d.Quad(8, 8, 16, 16, OPAQUE_WHITE);
  EXPECT_EQ(HalD3dGlDrawCount() - before, 3);
}

// Row 32 of a frame: a texture of four texels across, each 16 pixels wide on
// the 64-pixel quad, drawn decal over blue with the alpha test off, blended
// by its alpha where `blend`; then shown and read back.
struct KeyRow {
  HalPixelFormat format;
  std::vector<uint16_t> texels;
  uint32_t key;  // 24-bit; the second texel matches it
  bool blend;
};

// Each call builds its own Device, so the keyed and plain runs share no key or state.
std::vector<uint16_t> DrawKeyRow(const KeyRow& row, uint32_t filter, bool keyed) {
  Device d;
  d.Clear(0x0000FF);
  d.Rs(HAL_RS_ALPHATESTENABLE, 0);
  d.Rs(HAL_RS_COLORKEYENABLE, keyed ? 1 : 0);
  if (row.blend) {
    d.Rs(HAL_RS_SRCBLEND, HAL_BLEND_SRCALPHA);
    d.Rs(HAL_RS_DESTBLEND, HAL_BLEND_INVSRCALPHA);
  }
  d.Texture(row.format, 4, 1, row.texels);
  if (keyed) HalSurfaceSetColourKey(d.textureSurface, row.key, row.key);
  d.Filter(filter);
  d.Quad(0, 0, 64, 64, OPAQUE_WHITE);
  HalSurfaceFlip(d.primary);
  std::vector<uint16_t> front;
  HalD3dReadFrontBuffer(&front, nullptr, nullptr);
  // Returns only row 32, which is W raw 5-6-5 pixels across the middle of the quad.
  return std::vector<uint16_t>(front.begin() + 32 * W, front.begin() + 33 * W);
}

// The 0x0000FF clear as stored in 5-6-5, with all five blue bits set.
constexpr uint16_t BLUE_565 = 0x001F;

// The colour key cuts exactly the pixels whose nearest texel is keyed, with
// filtering as without, and leaves every other pixel as the same texture
// without a key draws it: its colour and, blended, its own alpha. A texel
// clear by its own alpha is not cut.
TEST(DeviceColourKey, CutsThePixelsOfKeyedTexelsAloneAndLeavesTheRestAsUnkeyed) {
  // In each row the second texel is the key; the 4444 and 1555 rows add partial and zero alphas,
  // so keying can be told apart from alpha.
  const KeyRow rows[] = {
      // red, green (the key), white, grey
      {HAL_PIXEL_RGB565, {0xF800, 0x07E0, 0xFFFF, 0xC647}, 0x00FF00, false},
      // blended: opaque red, opaque green (the key), white at alpha 8/15, grey at alpha 4/15
      {HAL_PIXEL_ARGB4444, {0xFF00, 0xF0F0, 0x8FFF, 0x4888}, 0x00FF00, true},
      // opaque red, opaque green (the key), opaque white, clear grey
      {HAL_PIXEL_ARGB1555, {0xFC00, 0x83E0, 0xFFFF, 0x60E3}, 0x00FF00, false},
  };
  for (const KeyRow& row : rows)
    for (uint32_t filter : {HAL_TFG_POINT, HAL_TFG_LINEAR}) {
      SCOPED_TRACE("format " + std::to_string(row.format) + (filter == HAL_TFG_LINEAR ? " filtered" : " point"));
      const std::vector<uint16_t> keyed = DrawKeyRow(row, filter, true), plain = DrawKeyRow(row, filter, false);
      for (int x = 0; x < W; ++x) {
        // Four texels across 64 pixels give 16 each, so x / 16 == 1 picks pixels 16 to 31, the
        // keyed texel.
        if (x / 16 == 1) {
          EXPECT_EQ(keyed[x], BLUE_565) << "x " << x;
          // The unkeyed run must differ from blue here, or the keyed check could pass without any
          // cut.
          EXPECT_NE(plain[x], BLUE_565) << "x " << x;
          continue;
        }
        // Every other pixel, including filtered neighbours of the keyed texel, must match the
        // unkeyed run exactly.
        EXPECT_EQ(keyed[x], plain[x]) << "x " << x;
      }
    }
}

// The key may be set or changed after the texture was drawn, and its texels
// may change under it: each frame cuts by the key and texels of its draw.
TEST(DeviceColourKey, FollowsAKeyAndTexelsChangedAfterTheTextureWasDrawn) {
  Device d;
  d.Rs(HAL_RS_ALPHATESTENABLE, 0);
  d.Rs(HAL_RS_COLORKEYENABLE, 1);
  d.Texture(HAL_PIXEL_RGB565, 4, 1, {0xF800, 0x07E0, 0xFFFF, 0x001F});
  d.Filter(HAL_TFG_POINT);
  // Which of the four texel columns show the clear colour (black).
  auto cut = [&d]() {
    d.Clear(0);
    d.Quad(0, 0, 64, 64, OPAQUE_WHITE);
    HalSurfaceFlip(d.primary);
    std::vector<uint16_t> front;
    HalD3dReadFrontBuffer(&front, nullptr, nullptr);
    std::string columns;
    // x = 8, 24, 40 and 56 are the middles of the four 16-pixel columns; 'x' marks a column
    // showing the black clear.
    for (int x = 8; x < W; x += 16) columns += front[32 * W + x] == 0 ? 'x' : '.';
    return columns;
  };
  // No key has been set yet, so nothing is cut even though keying is enabled.
  EXPECT_EQ(cut(), "....");
  HalSurfaceSetColourKey(d.textureSurface, 0xFF0000, 0xFF0000);
  EXPECT_EQ(cut(), "x...");
  HalSurfaceSetColourKey(d.textureSurface, 0x0000FF, 0x0000FF);
  EXPECT_EQ(cut(), "...x");
  int32_t pitch = 0;
  auto* texels = static_cast<uint16_t*>(HalSurfaceLock(d.textureSurface, &pitch));
  ASSERT_NE(texels, nullptr);
  // There is only one row, so pitch is not needed; the third texel becomes the same blue as the
  // fourth and is cut with it.
  texels[2] = 0x001F;
  HalSurfaceUnlock(d.textureSurface);
  EXPECT_EQ(cut(), "..xx");
  d.Rs(HAL_RS_COLORKEYENABLE, 0);
  EXPECT_EQ(cut(), "....");
}

TEST(DeviceRecording, CallsAreLoggedWithTheirArgumentsBeforeBatching) {
  Device d;
  std::vector<std::string> log;
  // Recording starts after set-up, so the constructor's calls do not appear in the log; nullptr
  // stops recording.
  HalD3dRecordCalls(&log);
  HalD3dBeginScene(d.dev);
  HalD3dSetRenderState(d.dev, HAL_RS_ZFUNC, HAL_CMP_LESSEQUAL);
  HalTLVertex v[1] = {{1, 2, 0.5f, 1, 0xFF00FF00, 0, 0.25f, 0.5f}};
  HalD3dDrawPrimitive(d.dev, HAL_PRIM_POINTLIST, v, 1, HAL_DP_DONOTCLIP);
  HalD3dEndScene(d.dev);
  HalSurfaceFlip(d.primary);
  HalD3dRecordCalls(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"BeginScene", "SetRenderState ZFUNC 4",
                                           "DrawPrimitive 1 1 4 (1 2 0.5 1 ff00ff00 00000000 0.25 0.5)", "EndScene",
                                           "Flip"}));
}

TEST(DeviceSurfaces, CopiesAreClampedToBothSurfacesAndHonourThePitch) {
  Device d;
  HalSurfaceDesc s{};
  s.caps = HAL_CAPS_OFFSCREENPLAIN | HAL_CAPS_SYSTEMMEMORY;
  s.width = 3;
  s.height = 2;
  s.format = HAL_PIXEL_RGB565;
  HalObject a = HalDDrawCreateSurface(d.dd, s), b = HalDDrawCreateSurface(d.dd, s);
  HalSurfaceDesc desc{};
  ASSERT_TRUE(HalSurfaceGetDesc(a, &desc));
  // Three 16-bit pixels need at least 6 bytes, and a wider pitch is allowed, so the reads below
  // step by pitch.
  EXPECT_GE(+desc.pitch, 6);
  HalSurfaceBltFill(a, nullptr, 0x1234);
  const HalRect whole{-5, -5, 50, 50};
  // The source rectangle is clamped to a's 3 x 2, and placed at (2, 1) in b only one pixel fits,
  // so only b's (2, 1) gets 0x1234.
  EXPECT_TRUE(HalSurfaceBltFast(b, 2, 1, a, &whole, false));
  int32_t pitch = 0;
  auto* p = static_cast<uint8_t*>(HalSurfaceLock(b, &pitch));
  ASSERT_NE(p, nullptr);
  auto at = [&](int x, int y) {
    uint16_t v;
    std::memcpy(&v, p + y * pitch + x * 2, 2);
    return v;
  };
  EXPECT_EQ(at(0, 0), 0);
  EXPECT_EQ(at(2, 0), 0);
  EXPECT_EQ(at(2, 1), 0x1234);
  EXPECT_EQ(at(1, 1), 0);
  HalSurfaceUnlock(b);
  // A stretching copy onto the back buffer lands where it is shown.
  HalSurfaceBltFill(a, nullptr, 0xF800);
  const HalRect target{0, 0, 32, 32};
  // a's 3 x 2 pixels are stretched over 32 x 32, so (31, 31) is red and (33, 33) keeps the black
  // clear.
  EXPECT_TRUE(HalSurfaceBlt(d.back, &target, a, nullptr));
  EXPECT_EQ(d.At(31, 31).r, 255);
  EXPECT_EQ(d.At(33, 33).r, 0);
}

}  // namespace
