// Board, screen, render state, texture memory and frame-buffer regions of
// the software accelerator; present.cpp shows its frames.
#include "hal/gfx/gfx.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hal/gfx/gfx_internal.h"
#include "hal/window.h"

namespace gfx {
namespace {

// Settings the game selects between draws. Setters copy values in here, and BuildPipe turns them
// into the pipe the shading loops read. texSource starts at 0xFFFFFFFF, which is never a valid
// texture index, so textured combines draw nothing until a texture is chosen. The colours are
// packed with red in the low byte.
struct RenderState {
  int32_t clipMinX = 0, clipMinY = 0, clipMaxX = 0, clipMaxY = 0;
  int32_t depthMode = GFX_DEPTHBUFFER_DISABLE;
  int32_t depthFunc = GFX_CMP_LESS;
  bool depthMask = true;
  BlendFactor src = BlendFactor::ONE, dst = BlendFactor::ZERO;
  int32_t alphaFunc = GFX_CMP_ALWAYS;
  int32_t alphaRef = 0;
  int32_t combine = GFX_COMBINE_CCRGB;
  int32_t alphaSource = GFX_ALPHASOURCE_CC_ALPHA;
  uint32_t constantColor = 0;
  int32_t fogMode = GFX_FOG_DISABLE;
  uint32_t fogColor = 0;
  uint8_t fogTable[64] = {};
  uint32_t texSource = 0xFFFFFFFFu;
};

// All of the accelerator's state lives in one global. colour holds two screen buffers: `front` is
// the one shown, and drawing goes to the other. A texture's id is its index in `textures`, and ids
// stay valid until GfxTexMemReset clears them all. The forced loop choice is not reset by
// GfxShutdown.
struct Board {
  GfxBoardConfig config;
  bool initialised = false;
  bool open = false;
  int32_t width = 0, height = 0;
  std::vector<uint16_t> colour[2];
  int front = 0;
  std::vector<uint16_t> depth;
  std::vector<Texture> textures;
  uint32_t textureBytesUsed = 0;
  RenderState state;
  Pipe pipe;
  // Set by every setter that changes what BuildPipe reads. The pipe is rebuilt lazily, on the next
  // CurrentPipe call.
  bool pipeDirty = true;
  bool fogDirty = true;
  bool pipeDrawable = false;
  int32_t forceLoops = GFX_LOOPS_BEST;
  bool forceGeneral = false;
};

Board gBoard;

void Dirty() { gBoard.pipeDirty = true; }

bool HasAvx2() {
#if defined(GFX_HAVE_AVX2_LOOPS) && (defined(__x86_64__) || defined(__i386__))
  // The processor is queried once and the answer is cached, so later calls cost a load.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

// What shade_avx512.cpp is built with.
bool HasAvx512() {
#if defined(GFX_HAVE_AVX512_LOOPS) && (defined(__x86_64__) || defined(__i386__))
  // All five feature flags must be present. A processor with only avx512f counts as lacking these
  // loops.
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
                          __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

// BEST and BASELINE are always available. A processor-specific build is available only when it was
// compiled in and the processor supports it. Unknown codes are rejected.
bool HasLoops(int32_t loops) {
  switch (loops) {
    case GFX_LOOPS_BEST: case GFX_LOOPS_BASELINE: return true;
    case GFX_LOOPS_AVX2: return HasAvx2();
    case GFX_LOOPS_AVX512: return HasAvx512();
    default: return false;
  }
}

// A forced choice wins. Otherwise the widest available build is used, in the order avx512, then
// avx2, then baseline.
int32_t LoopsInUse() {
  if (gBoard.forceLoops != GFX_LOOPS_BEST) return gBoard.forceLoops;
  if (HasAvx512()) return GFX_LOOPS_AVX512;
  return HasAvx2() ? GFX_LOOPS_AVX2 : GFX_LOOPS_BASELINE;
}

bool CombineUsesTexture(int32_t c) { return c == 4 || c == 5 || c == 6 || c == 8 || c == 9 || c == 10; }
bool CombineUsesIterated(int32_t c) { return c == 2 || c == 5 || c == 6 || c == 8 || c == 10; }
bool CombineUsesLocalAlpha(int32_t c) { return c == 8 || c == 9 || c == 10; }

// Copies the render state into the pipe. The pipe is marked not drawable, so CurrentPipe returns
// null, when no window is open, or when the combine needs a texture and texSource names none or
// one not yet downloaded. p.texture points into the textures vector, so anything that can move
// that vector must mark the pipe dirty.
void BuildPipe() {
  const RenderState& s = gBoard.state;
  Pipe& p = gBoard.pipe;
  p.combine = s.combine;
  p.alphaSource = s.alphaSource;
  p.useTexture = CombineUsesTexture(s.combine);
  p.texture = nullptr;
  gBoard.pipeDrawable = gBoard.open;
  if (p.useTexture) {
    if (s.texSource < gBoard.textures.size() && gBoard.textures[s.texSource].downloaded) {
      p.texture = &gBoard.textures[s.texSource];
    } else {
      gBoard.pipeDrawable = false;
    }
  }
  p.useIterColour = CombineUsesIterated(s.combine);
  bool alphaReadsIterated = s.alphaSource == GFX_ALPHASOURCE_ITERATED_ALPHA ||
                            s.alphaSource == GFX_ALPHASOURCE_TEXTURE_ALPHA_TIMES_ITERATED_ALPHA;
  // Iterated alpha is needed either when the alpha source reads it, or when the combine uses the
  // local alpha and the alpha source is nonzero.
  p.useIterAlpha = alphaReadsIterated || (CombineUsesLocalAlpha(s.combine) && s.alphaSource != 0);
  p.fog = s.fogMode == GFX_FOG_WITH_TABLE;
  // oow is interpolated whenever a texture is sampled or fog is looked up.
  p.useOow = p.useTexture || p.fog;
  bool z = s.depthMode == GFX_DEPTHBUFFER_ZBUFFER;
  // Without a z buffer, depthFunc is -1 and nothing is written to depth, whatever depthMask holds.
  p.depthFunc = z ? s.depthFunc : -1;
  p.depthWrite = z && s.depthMask;
  p.alphaFunc = s.alphaFunc;
  p.general = gBoard.forceGeneral;
  p.alphaRef = s.alphaRef;
  // The wide fog table is rebuilt only after GfxFogTable or a render state reset. Other state
  // changes reuse it.
  if (gBoard.fogDirty) {
    // Table entry i covers w from 2^(i / 4) on: index 4 x 127 + i of the
    // wide table.
    for (int k = 0; k < Pipe::FOG_WIDE; ++k) {
      // Entries below the start of the table clamp to entry 0. Entry 63 has no next entry, so it
      // and everything after it hold entry 63 alone.
      const int i = k - 4 * 127;
      if (i < 0) {
        p.fogWide[k] = s.fogTable[0];
      } else if (i >= 63) {
        p.fogWide[k] = s.fogTable[63];
      } else {
        // Packs the entry with the step to the next entry, scaled by 65536. For example,
        // fogTable[3]=10 and fogTable[4]=30 give 10 + 20*65536 = 1310730.
        p.fogWide[k] = s.fogTable[i] + (s.fogTable[i + 1] - s.fogTable[i]) * 65536;
      }
    }
    gBoard.fogDirty = false;
  }
  p.fogR = static_cast<int32_t>(s.fogColor & 255);
  p.fogG = static_cast<int32_t>((s.fogColor >> 8) & 255);
  p.fogB = static_cast<int32_t>((s.fogColor >> 16) & 255);
  p.src = s.src;
  p.dst = s.dst;
  p.cr = static_cast<int32_t>(s.constantColor & 255);
  p.cg = static_cast<int32_t>((s.constantColor >> 8) & 255);
  p.cb = static_cast<int32_t>((s.constantColor >> 16) & 255);
  p.ca = static_cast<int32_t>(s.constantColor >> 24);
  gBoard.pipeDirty = false;
}

// Clears every setting to its default and opens the clip window to the whole screen. The fog table
// is marked for rebuilding because it was zeroed.
void ResetRenderState() {
  gBoard.state = RenderState{};
  gBoard.state.clipMaxX = gBoard.width;
  gBoard.state.clipMaxY = gBoard.height;
  gBoard.fogDirty = true;
  Dirty();
}

// Keeps the top 5, 6 and 5 bits of red, green and blue, and drops alpha. For example, 0x00FF8040
// (r=0x40, g=0x80, b=0xFF) gives 0x4000 | 0x400 | 0x1F = 0x441F.
uint16_t Pack565(uint32_t abgr) {
  uint32_t r = abgr & 255, g = (abgr >> 8) & 255, b = (abgr >> 16) & 255;
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// Only these four factors are accepted. On false, *out is left untouched.
bool ToBlendFactor(int32_t value, BlendFactor* out) {
  switch (value) {
    case GFX_BLEND_ZERO: *out = BlendFactor::ZERO; return true;
    case GFX_BLEND_ONE: *out = BlendFactor::ONE; return true;
    case GFX_BLEND_SRC_ALPHA: *out = BlendFactor::SRC_ALPHA; return true;
    case GFX_BLEND_ONE_MINUS_SRC_ALPHA: *out = BlendFactor::ONE_MINUS_SRC_ALPHA; return true;
    default: return false;
  }
}

bool IsCmp(int32_t cmp) { return cmp >= GFX_CMP_NEVER && cmp <= GFX_CMP_ALWAYS; }

// Returns the exponent when v is a power of two, and -1 otherwise. For example, 64 gives 6, while
// 48 stops at n=6 because 64 is not 48, and gives -1.
int32_t Log2(int32_t v) {
  int32_t n = 0;
  while ((1 << n) < v) ++n;
  return (1 << n) == v ? n : -1;
}

// Width : height of each aspect code, as log2(width) - log2(height).
constexpr int32_t ASPECT_LOG_RATIO[7] = {3, 2, 1, 0, -1, -2, -3};

// Decodes 16-bit texels to 8-bit channels, widening by repeating top bits.
uint32_t DecodeTexel(int32_t format, uint16_t t) {
  uint32_t a, r, g, b;
  switch (format) {
    case GFX_TEXFMT_RGB_565:
      a = 255;
      // Copying the top bits into the bottom makes full scale map to 255. For example, 31 gives
      // 248|7 = 255, and 0 stays 0.
      r = (t >> 11) & 31; r = r << 3 | r >> 2;
      g = (t >> 5) & 63;  g = g << 2 | g >> 4;
      b = t & 31;         b = b << 3 | b >> 2;
      break;
    case GFX_TEXFMT_ARGB_1555:
      a = (t & 0x8000) ? 255 : 0;
      r = (t >> 10) & 31; r = r << 3 | r >> 2;
      g = (t >> 5) & 31;  g = g << 3 | g >> 2;
      b = t & 31;         b = b << 3 | b >> 2;
      break;
    default:  // ARGB4444
      // Multiplying by 17 maps 4 bits onto 0..255 exactly: 15*17 = 255.
      a = ((t >> 12) & 15) * 17;
      r = ((t >> 8) & 15) * 17;
      g = ((t >> 4) & 15) * 17;
      b = (t & 15) * 17;
      break;
  }
  // The result has alpha in the top byte and blue in the low byte.
  return a << 24 | r << 16 | g << 8 | b;
}

// Returns null when no window is open or the buffer code is neither front nor back.
std::vector<uint16_t>* BufferFor(int32_t buffer) {
  if (!gBoard.open) return nullptr;
  if (buffer == GFX_BUFFER_FRONTBUFFER) return &gBoard.colour[gBoard.front];
  if (buffer == GFX_BUFFER_BACKBUFFER) return &gBoard.colour[1 - gBoard.front];
  return nullptr;
}

// Cuts a region to the screen; false when nothing is left. Offsets of the
// first kept pixel inside the region come back in skipX, skipY.
bool CutRegion(int32_t* x, int32_t* y, int32_t* w, int32_t* h, int32_t* skipX, int32_t* skipY) {
  // The sums are done in 64 bits, so x + w cannot overflow. For example, x=-10 and w=50 on a
  // 640-wide screen give x=0, w=40 and skipX=10.
  int64_t x0 = *x, y0 = *y, x1 = x0 + *w, y1 = y0 + *h;
  int64_t cx0 = x0 < 0 ? 0 : x0, cy0 = y0 < 0 ? 0 : y0;
  int64_t cx1 = x1 > gBoard.width ? gBoard.width : x1, cy1 = y1 > gBoard.height ? gBoard.height : y1;
  if (*w <= 0 || *h <= 0 || cx0 >= cx1 || cy0 >= cy1) return false;
  *skipX = static_cast<int32_t>(cx0 - x0);
  *skipY = static_cast<int32_t>(cy0 - y0);
  *x = static_cast<int32_t>(cx0);
  *y = static_cast<int32_t>(cy0);
  *w = static_cast<int32_t>(cx1 - cx0);
  *h = static_cast<int32_t>(cy1 - cy0);
  return true;
}

}  // namespace

// Rebuilds the pipe only when a setter has marked it dirty. A null result means nothing can be
// drawn with the current state.
const Pipe* CurrentPipe() {
  if (gBoard.pipeDirty) BuildPipe();
  return gBoard.pipeDrawable ? &gBoard.pipe : nullptr;
}

// Drawing always targets the back buffer. The clip window is cut to the screen, and false means
// nothing inside it can be drawn.
bool CurrentTarget(Target* t) {
  if (!gBoard.open) return false;
  t->width = gBoard.width;
  t->height = gBoard.height;
  t->colour = gBoard.colour[1 - gBoard.front].data();
  t->depth = gBoard.depth.data();
  const RenderState& s = gBoard.state;
  t->minX = s.clipMinX < 0 ? 0 : s.clipMinX;
  t->minY = s.clipMinY < 0 ? 0 : s.clipMinY;
  t->maxX = s.clipMaxX > gBoard.width ? gBoard.width : s.clipMaxX;
  t->maxY = s.clipMaxY > gBoard.height ? gBoard.height : s.clipMaxY;
  return t->minX < t->maxX && t->minY < t->maxY;
}

// The choice is made again on each call, so forcing loops takes effect from the next call without
// rebuilding the pipe.
ShadeRunFn CurrentShade() {
  switch (LoopsInUse()) {
    case GFX_LOOPS_AVX512: return ShadeRunAvx512;
    case GFX_LOOPS_AVX2: return ShadeRunAvx2;
    default: return ShadeRunBaseline;
  }
}

ShadeTriangleFn CurrentShadeTriangle() {
  switch (LoopsInUse()) {
    case GFX_LOOPS_AVX512: return ShadeTriangleAvx512;
    case GFX_LOOPS_AVX2: return ShadeTriangleAvx2;
    default: return ShadeTriangleBaseline;
  }
}

}  // namespace gfx

using namespace gfx;

void GfxSetBoardConfig(const GfxBoardConfig& config) { gBoard.config = config; }
GfxBoardConfig GfxGetBoardConfig() { return gBoard.config; }

// Shuts down first, so a second init starts from a closed window and no textures. The environment
// variable is applied through GfxForceLoops, which leaves the choice as it was for a build the
// processor lacks.
void GfxInit() {
  GfxShutdown();
  gBoard.initialised = true;
  // Benchmarks compare the builds of the pixel loops in the whole game with
  // TORVANE_GFX_LOOPS=baseline, avx2 or avx512 (ignored where the processor
  // lacks them).
  if (const char* loops = std::getenv("TORVANE_GFX_LOOPS")) {
    if (std::strcmp(loops, "baseline") == 0) GfxForceLoops(GFX_LOOPS_BASELINE);
    if (std::strcmp(loops, "avx2") == 0) GfxForceLoops(GFX_LOOPS_AVX2);
    if (std::strcmp(loops, "avx512") == 0) GfxForceLoops(GFX_LOOPS_AVX512);
  }
}

void GfxShutdown() {
  GfxWinClose();
  PresentShutdown();
  GfxTexMemReset();
  gBoard.initialised = false;
}

// Fills info even when there are no boards. Texture memory is reported in whole MiB, for example
// 4194304 bytes gives 4. The return value says whether any board exists.
bool GfxQueryHardware(GfxHardwareInfo* info) {
  const GfxBoardConfig& c = gBoard.config;
  if (info) {
    info->boardCount = c.boardCount;
    info->boardType = c.boardType;
    info->frameBufferMiB = c.frameBufferMiB;
    info->textureUnits = c.boardCount > 0 ? 1 : 0;
    info->textureMemoryMiB = static_cast<int32_t>(c.textureMemoryBytes >> 20);
  }
  return c.boardCount > 0;
}

void GfxSelect(int32_t) {}

bool GfxResolutionSize(int32_t resolution, int32_t* width, int32_t* height) {
  // Indexed by code.
  static constexpr int32_t SIZES[GFX_RES_COUNT][2] = {
      {320, 200}, {320, 240}, {400, 256},  {512, 384},   {640, 200},   {640, 350},   {640, 400}, {640, 480},
      {800, 600}, {960, 720}, {856, 480},  {512, 256},   {1024, 768},  {1280, 1024}, {1600, 1200}, {400, 300},
  };
  // Codes outside the table are rejected before it is indexed. Either output pointer may be null.
  if (resolution < 0 || resolution >= GFX_RES_COUNT) return false;
  if (width) *width = SIZES[resolution][0];
  if (height) *height = SIZES[resolution][1];
  return true;
}

// Accepts only the one layout the buffers are built for: ABGR colour, upper-left origin, two
// colour buffers and one aux buffer. The depth buffer is the aux buffer. A window that is already
// open is closed before the new buffers are sized.
bool GfxWinOpen(uint32_t, int32_t resolution, int32_t, int32_t colorFormat, int32_t origin,
                int32_t colorBuffers, int32_t auxBuffers) {
  int32_t w, h;
  if (!gBoard.initialised || gBoard.config.boardCount <= 0) return false;
  if (!GfxResolutionSize(resolution, &w, &h)) return false;
  if (colorFormat != GFX_COLORFORMAT_ABGR || origin != GFX_ORIGIN_UPPER_LEFT) return false;
  if (colorBuffers != 2 || auxBuffers != 1) return false;
  GfxWinClose();
  gBoard.width = w;
  gBoard.height = h;
  // Each buffer gets BUFFER_PAD elements beyond the last pixel.
  size_t pixels = static_cast<size_t>(w) * h + BUFFER_PAD;
  gBoard.colour[0].assign(pixels, 0);
  gBoard.colour[1].assign(pixels, 0);
  gBoard.depth.assign(pixels, 0);
  gBoard.front = 0;
  gBoard.open = true;
  // Resets the render state after width and height are set, so the clip window covers the new
  // screen.
  ResetRenderState();
  return true;
}

void GfxWinClose() {
  gBoard.open = false;
  gBoard.width = gBoard.height = 0;
  // Swapping with an empty vector frees the memory, whereas clear() would keep the capacity.
  for (auto& c : gBoard.colour) std::vector<uint16_t>().swap(c);
  std::vector<uint16_t>().swap(gBoard.depth);
  Dirty();
}

bool GfxIsOpen() { return gBoard.open; }

void GfxScreenSize(int32_t* width, int32_t* height) {
  if (width) *width = gBoard.width;
  if (height) *height = gBoard.height;
}

void GfxIdle() {}

namespace {

// Fills n 16-bit pixels with v, four at a time (the loop of std::fill is
// left one pixel at a time at the default optimisation level).
void FillPixels(uint16_t* p, size_t n, uint16_t v) {
  // Repeats the 16-bit value in all four lanes of a 64-bit word. For example, 0x441F becomes
  // 0x441F441F441F441F. memcpy stores it without needing 64-bit alignment.
  const uint64_t four = v * 0x0001000100010001ull;
  size_t i = 0;
  for (; i + 4 <= n; i += 4) std::memcpy(p + i, &four, sizeof(four));
  for (; i < n; ++i) p[i] = v;
}

}  // namespace

// Clears colour and depth together, inside the clip window only. The colour's alpha is dropped by
// Pack565, and the alpha argument is ignored.
void GfxBufferClear(uint32_t color, uint8_t, uint16_t depth) {
  Target t;
  if (!CurrentTarget(&t)) return;
  uint16_t c = Pack565(color);
  if (t.minX >= t.maxX || t.minY >= t.maxY) return;
  // Whole rows are one run of pixels.
  const bool wholeRows = t.minX == 0 && t.maxX == t.width;
  // When the clip spans full rows, its rows follow each other in memory, so one fill covers them
  // all. For example, a full 640x480 clip is one run of 307200 pixels instead of 480 runs.
  const int32_t rows = wholeRows ? 1 : t.maxY - t.minY;
  const size_t count = wholeRows ? static_cast<size_t>(t.maxY - t.minY) * t.width : t.maxX - t.minX;
  for (int32_t i = 0; i < rows; ++i) {
    const size_t at = static_cast<size_t>(t.minY + i) * t.width + t.minX;
    FillPixels(t.colour + at, count, c);
    FillPixels(t.depth + at, count, depth);
  }
}

// After the flip, the buffer just drawn is the front one, and that is the buffer presented.
// Drawing continues into the other buffer.
void GfxBufferSwap(int32_t) {
  if (!gBoard.open) return;
  gBoard.front = 1 - gBoard.front;
  PresentFrame(gBoard.colour[gBoard.front].data(), gBoard.width, gBoard.height);
  HalNoteFrame();
  GfxDumpShownFrame();
}

// Does not dirty the pipe, because CurrentTarget reads the clip window on every call.
void GfxClipWindow(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) {
  RenderState& s = gBoard.state;
  s.clipMinX = minX;
  s.clipMinY = minY;
  s.clipMaxX = maxX;
  s.clipMaxY = maxY;
}

void GfxDepthBufferMode(int32_t mode) {
  // An unknown mode is ignored, but the pipe is still marked dirty. The other setters below behave
  // the same way.
  if (mode == GFX_DEPTHBUFFER_DISABLE || mode == GFX_DEPTHBUFFER_ZBUFFER) gBoard.state.depthMode = mode;
  Dirty();
}

void GfxDepthBufferFunction(int32_t cmp) {
  if (IsCmp(cmp)) gBoard.state.depthFunc = cmp;
  Dirty();
}

void GfxDepthMask(bool enable) {
  gBoard.state.depthMask = enable;
  Dirty();
}

void GfxAlphaBlendFunction(int32_t rgbSrc, int32_t rgbDst, int32_t, int32_t) {
  BlendFactor s, d;
  // Both factors must be valid for either to change. The alpha factors are ignored.
  if (ToBlendFactor(rgbSrc, &s) && ToBlendFactor(rgbDst, &d)) {
    gBoard.state.src = s;
    gBoard.state.dst = d;
  }
  Dirty();
}

void GfxAlphaTestFunction(int32_t cmp) {
  if (IsCmp(cmp)) gBoard.state.alphaFunc = cmp;
  Dirty();
}

void GfxAlphaTestReferenceValue(uint8_t ref) {
  gBoard.state.alphaRef = ref;
  Dirty();
}

void GfxTexCombineFunction(int32_t, int32_t) {}

void GfxColorCombineFunction(int32_t function) {
  switch (function) {
    case GFX_COMBINE_ZERO: case GFX_COMBINE_CCRGB: case GFX_COMBINE_ITRGB:
    case GFX_COMBINE_DECAL_TEXTURE: case GFX_COMBINE_TEXTURE_ADD_ITRGB:
    case GFX_COMBINE_TEXTURE_TIMES_ITRGB: case GFX_COMBINE_TEXTURE_TIMES_ITRGB_ADD_ALPHA:
    case GFX_COMBINE_TEXTURE_TIMES_ALPHA: case GFX_COMBINE_TEXTURE_TIMES_ALPHA_ADD_ITRGB:
      gBoard.state.combine = function;
      break;
    default:
      break;
  }
  Dirty();
}

void GfxAlphaSource(int32_t source) {
  // Accepts only source codes 0 through 3.
  if (source >= 0 && source <= 3) gBoard.state.alphaSource = source;
  Dirty();
}

void GfxConstantColorValue(uint32_t color) {
  gBoard.state.constantColor = color;
  Dirty();
}

void GfxFogMode(int32_t mode) {
  if (mode == GFX_FOG_DISABLE || mode == GFX_FOG_WITH_TABLE) gBoard.state.fogMode = mode;
  Dirty();
}

void GfxFogColorValue(uint32_t color) {
  gBoard.state.fogColor = color;
  Dirty();
}

// Copies exactly 64 bytes and marks the wide table for rebuilding.
void GfxFogTable(const uint8_t table[64]) {
  std::memcpy(gBoard.state.fogTable, table, 64);
  gBoard.fogDirty = true;
  Dirty();
}

float GfxFogTableIndexToW(int32_t index) {
  if (index < 0) index = 0;
  if (index > 63) index = 63;
  // Each group of four entries covers one power of two, in quarter steps: w = (1 + (index & 3)/4)
  // * 2^(index >> 2). For example, 5 gives 1.25*2 = 2.5, and 63 gives 1.75*32768 = 57344. Indices
  // outside the table are clamped.
  return std::ldexp(1.0f + static_cast<float>(index & 3) / 4.0f, index >> 2);
}

void GfxFogGenerateLinear(uint8_t table[64], float start, float end) {
  for (int32_t i = 0; i < 64; ++i) {
    float w = GfxFogTableIndexToW(i);
    float f;
    if (w <= start) {
      f = 0.0f;
    } else if (w >= end) {
      f = 1.0f;
    } else {
      f = (w - start) / (end - start);
    }
    // Rounds to the nearest value. For example, with start 2 and end 10, entry 5 (w=2.5) gives
    // f=0.0625, and 0.0625*255+0.5 truncates to 16.
    table[i] = static_cast<uint8_t>(f * 255.0f + 0.5f);
  }
}

uint32_t GfxTexMinAddress(int32_t) { return 0; }
uint32_t GfxTexMaxAddress(int32_t) { return gBoard.config.textureMemoryBytes; }

// Takes from a single pool with no freeing. Textures must be power-of-two sizes from 1 to 256
// whose log ratio matches the aspect code. For example, 256x64 gives 8-6 = 2, which is code 1.
// Returns the new id, or -1 on failure.
int32_t GfxTexAllocateMemory(int32_t, int32_t, int32_t width, int32_t height, int32_t format, int32_t,
                             int32_t, int32_t, int32_t aspect, int32_t, int32_t, int32_t,
                             int32_t magFilter, float, bool) {
  if (format != GFX_TEXFMT_RGB_565 && format != GFX_TEXFMT_ARGB_1555 && format != GFX_TEXFMT_ARGB_4444)
    return -1;
  if (aspect < 0 || aspect > 6 || width < 1 || width > 256 || height < 1 || height > 256) return -1;
  int32_t lw = Log2(width), lh = Log2(height);
  if (lw < 0 || lh < 0 || lw - lh != ASPECT_LOG_RATIO[aspect]) return -1;
  uint32_t bytes = static_cast<uint32_t>(width * height * 2);
  // The second test keeps the unsigned subtraction in the first test from wrapping when more
  // memory is in use than the config now allows.
  if (bytes > gBoard.config.textureMemoryBytes - gBoard.textureBytesUsed ||
      gBoard.textureBytesUsed > gBoard.config.textureMemoryBytes)
    return -1;
  Texture t;
  t.width = width;
  t.height = height;
  t.format = format;
  t.bilinear = magFilter == GFX_TEXTUREFILTER_BILINEAR;
  t.bytes = bytes;
  t.texelsPerUnit = static_cast<float>(width > height ? width : height) / 256.0f;
  gBoard.textures.push_back(std::move(t));
  gBoard.textureBytesUsed += bytes;
  // push_back may move the vector, which would leave the pipe's texture pointer stale, so the pipe
  // is rebuilt.
  Dirty();
  return static_cast<int32_t>(gBoard.textures.size() - 1);
}

uint32_t GfxTexTexelCount(int32_t id) {
  if (id < 0 || static_cast<size_t>(id) >= gBoard.textures.size()) return 0;
  return static_cast<uint32_t>(gBoard.textures[static_cast<size_t>(id)].width) *
         static_cast<uint32_t>(gBoard.textures[static_cast<size_t>(id)].height);
}

// Reads width*height texels from the caller. For bilinear textures it also stores, for each texel,
// the texel itself, its right neighbour, the one below and the one diagonally below-right. The
// modulo wraps the last column and row back to the first.
bool GfxTexDownloadMipMap(int32_t id, const uint16_t* texels, const void*) {
  if (id < 0 || static_cast<size_t>(id) >= gBoard.textures.size() || !texels) return false;
  Texture& t = gBoard.textures[id];
  size_t count = static_cast<size_t>(t.width) * t.height;
  t.argb.resize(count);
  for (size_t i = 0; i < count; ++i) t.argb[i] = DecodeTexel(t.format, texels[i]);
  t.quads.clear();
  if (t.bilinear) {
    t.quads.resize(count * 4);
    for (int32_t y = 0; y < t.height; ++y) {
      const size_t row = static_cast<size_t>(y) * t.width;
      const size_t below = static_cast<size_t>((y + 1) % t.height) * t.width;
      for (int32_t x = 0; x < t.width; ++x) {
        const int32_t right = (x + 1) % t.width;
        uint32_t* q = &t.quads[(row + x) * 4];
        q[0] = t.argb[row + x];
        q[1] = t.argb[row + right];
        q[2] = t.argb[below + x];
        q[3] = t.argb[below + right];
      }
    }
  }
  t.downloaded = true;
  Dirty();
  return true;
}

void GfxTexSource(uint32_t id) {
  gBoard.state.texSource = id;
  Dirty();
}

void GfxTexMemReset() {
  gBoard.textures.clear();
  gBoard.textureBytesUsed = 0;
  Dirty();
}

// Only the part on screen is written. The skipped columns and rows also offset into the source, so
// the kept pixels line up. 555 pixels are converted to 565, and 565 pixels are copied as they are.
bool GfxLfbWriteRegion(int32_t buffer, int32_t x, int32_t y, int32_t sourceFormat, int32_t width,
                       int32_t height, int32_t strideBytes, const void* data) {
  std::vector<uint16_t>* dst = BufferFor(buffer);
  if (!dst || !data) return false;
  if (sourceFormat != GFX_LFB_SRC_FMT_555 && sourceFormat != GFX_LFB_SRC_FMT_565) return false;
  int32_t sx, sy;
  if (!CutRegion(&x, &y, &width, &height, &sx, &sy)) return false;
  const uint8_t* src = static_cast<const uint8_t*>(data);
  for (int32_t j = 0; j < height; ++j) {
    const uint8_t* row = src + static_cast<int64_t>(j + sy) * strideBytes + static_cast<int64_t>(sx) * 2;
    uint16_t* out = dst->data() + static_cast<size_t>(y + j) * gBoard.width + x;
    for (int32_t i = 0; i < width; ++i) {
      uint16_t p;
      std::memcpy(&p, row + i * 2, 2);
      out[i] = sourceFormat == GFX_LFB_SRC_FMT_555 ? GfxRgb555To565(p) : p;
    }
  }
  return true;
}

// Writes into `out` at the same offsets that a write of this region would read from, leaving the
// bytes for cut-off pixels untouched.
bool GfxLfbReadRegion(int32_t buffer, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t strideBytes, void* out) {
  std::vector<uint16_t>* src = BufferFor(buffer);
  if (!src || !out) return false;
  int32_t sx, sy;
  if (!CutRegion(&x, &y, &width, &height, &sx, &sy)) return false;
  uint8_t* dst = static_cast<uint8_t*>(out);
  for (int32_t j = 0; j < height; ++j) {
    uint8_t* row = dst + static_cast<int64_t>(j + sy) * strideBytes + static_cast<int64_t>(sx) * 2;
    std::memcpy(row, src->data() + static_cast<size_t>(y + j) * gBoard.width + x,
                static_cast<size_t>(width) * 2);
  }
  return true;
}

// Returns 0 outside the screen or when no window is open.
uint16_t GfxReadDepth(int32_t x, int32_t y) {
  if (!gBoard.open || x < 0 || y < 0 || x >= gBoard.width || y >= gBoard.height) return 0;
  return gBoard.depth[static_cast<size_t>(y) * gBoard.width + x];
}

// Passing false returns the choice to BEST, the best available build, rather than to any loops
// forced earlier.
void GfxForceBaselineLoops(bool force) { gBoard.forceLoops = force ? GFX_LOOPS_BASELINE : GFX_LOOPS_BEST; }

bool GfxForceLoops(int32_t loops) {
  // Loops the processor lacks are refused, and the previous choice stays.
  if (!HasLoops(loops)) return false;
  gBoard.forceLoops = loops;
  return true;
}

void GfxForceGeneralLoops(bool force) {
  gBoard.forceGeneral = force;
  // The general flag is copied into the pipe, so the pipe must be rebuilt.
  Dirty();
}

// Names the loops actually in use, which can differ from what was requested.
const char* GfxLoopsName() {
  switch (LoopsInUse()) {
    case GFX_LOOPS_AVX512: return "avx512";
    case GFX_LOOPS_AVX2: return "avx2";
    default: return "baseline";
  }
}
