// The device's OpenGL side: the device's states turned into a program
// (d3d_program.cpp) and OpenGL state only when the next draw needs another;
// textures with their colour key folded into their alpha; draws under one
// state batched into one OpenGL draw; and the device's interface.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hal/d3d/d3d.h"
#include "hal/d3d/d3d_internal.h"
#include "hal/d3d/devices.h"
#include "hal/d3d/gl_context.h"

namespace hal_d3d {

Device gDevice;
bool gAppliedValid = false;
bool gDeviceChanged = true;

namespace {

const char* const RENDER_STATE_NAMES[HAL_RS_COUNT] = {
    "ANTIALIAS",       "TEXTUREHANDLE", "TEXTUREPERSPECTIVE", "WRAPU",          "WRAPV",        "ZENABLE",
    "ZWRITEENABLE",    "ZFUNC",         "SHADEMODE",          "ALPHABLENDENABLE", "SRCBLEND",   "DESTBLEND",
    "ALPHATESTENABLE", "ALPHAREF",      "ALPHAFUNC",          "DITHERENABLE",   "CULLMODE",     "SPECULARENABLE",
    "COLORKEYENABLE",  "FOGENABLE",     "FOGCOLOR",           "FOGTABLEMODE",   "FOGTABLESTART", "FOGTABLEEND",
    "FOGTABLEDENSITY", "RANGEFOGENABLE"};
const char* const STAGE_STATE_NAMES[HAL_TSS_COUNT] = {"COLOROP",   "COLORARG1", "COLORARG2", "ALPHAOP",
                                                      "ALPHAARG1", "ALPHAARG2", "MAGFILTER", "MINFILTER"};

// Everything one OpenGL draw depends on. Compared whole: a draw whose state
// equals the batch's joins it.
struct DrawState {
  ProgramKey program;
  GLuint texture;
  int32_t linear;
  uint32_t fogColour;
  float fogStart, fogEnd;
  int32_t blend;
  uint32_t srcBlend, destBlend;
  int32_t depthTest, depthWrite;
  uint32_t depthFunc;
  int32_t dither;
  int32_t cull;
  HalRect scissor;
  int32_t primitive;  // GL_POINTS, GL_LINES or GL_TRIANGLES
};

DrawState gApplied;
constexpr size_t VERTEX_BYTES = 32;
std::vector<uint8_t> gBatch;
int32_t gBatchVertices = 0;

void ResetDeviceStates() {
  gDevice.rs[HAL_RS_ZENABLE] = 1;
  gDevice.rs[HAL_RS_ZWRITEENABLE] = 1;
  gDevice.rs[HAL_RS_ZFUNC] = HAL_CMP_LESSEQUAL;
  gDevice.rs[HAL_RS_SHADEMODE] = HAL_SHADE_GOURAUD;
  gDevice.rs[HAL_RS_SRCBLEND] = HAL_BLEND_ONE;
  gDevice.rs[HAL_RS_DESTBLEND] = HAL_BLEND_ZERO;
  gDevice.rs[HAL_RS_ALPHAFUNC] = HAL_CMP_ALWAYS;
  gDevice.rs[HAL_RS_CULLMODE] = HAL_CULL_CCW;
  gDevice.rs[HAL_RS_DITHERENABLE] = 0;
  gDevice.rs[HAL_RS_TEXTUREPERSPECTIVE] = 1;
  gDevice.tss[HAL_TSS_COLOROP] = HAL_TOP_MODULATE;
  gDevice.tss[HAL_TSS_COLORARG1] = HAL_TA_TEXTURE;
  gDevice.tss[HAL_TSS_COLORARG2] = HAL_TA_CURRENT;
  gDevice.tss[HAL_TSS_ALPHAOP] = HAL_TOP_SELECTARG1;
  gDevice.tss[HAL_TSS_ALPHAARG1] = HAL_TA_TEXTURE;
  gDevice.tss[HAL_TSS_ALPHAARG2] = HAL_TA_CURRENT;
  gDevice.tss[HAL_TSS_MAGFILTER] = HAL_TFG_POINT;
  gDevice.tss[HAL_TSS_MINFILTER] = HAL_TFG_POINT;
  gDevice.texture = 0;
}

GLenum GlBlend(uint32_t b) {
  switch (b) {
    case HAL_BLEND_ZERO: return GL_ZERO;
    case HAL_BLEND_ONE: return GL_ONE;
    case HAL_BLEND_SRCCOLOR: return GL_SRC_COLOR;
    case HAL_BLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case HAL_BLEND_SRCALPHA: return GL_SRC_ALPHA;
    case HAL_BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case HAL_BLEND_DESTALPHA: return GL_DST_ALPHA;
    case HAL_BLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case HAL_BLEND_DESTCOLOR: return GL_DST_COLOR;
    case HAL_BLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
  }
}

GLenum GlCompare(uint32_t c) {
  switch (c) {
    case HAL_CMP_NEVER: return GL_NEVER;
    case HAL_CMP_LESS: return GL_LESS;
    case HAL_CMP_EQUAL: return GL_EQUAL;
    case HAL_CMP_LESSEQUAL: return GL_LEQUAL;
    case HAL_CMP_GREATER: return GL_GREATER;
    case HAL_CMP_NOTEQUAL: return GL_NOTEQUAL;
    case HAL_CMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

Object* TextureSurfaceOf(HalObject texture) {
  Object* t = Find(texture, Kind::TEXTURE);
  return t ? Find(t->target, Kind::SURFACE) : nullptr;
}

// A keyed texture goes to OpenGL as 16-bit RGBA with its key folded into its
// alpha, so that a program learns of the key from the texel it fetches
// anyway. Its colour channels are widened to 8 bits by repeating their high
// bits, as the driver widens the texture's own format, so it samples and
// filters as before. Every alpha a texel can have of its own (none, 1 or 4
// bits) is a whole fifteenth, k * 4369 in 16 bits, and a keyed texel's is
// moved one step of 65535 off it: the shader tells the two apart by how far
// the alpha is from a whole fifteenth, and a texel's own alpha changes by
// too little to pass an alpha test or show in a blend where filtering mixes
// a keyed texel into its neighbours.
void FoldColourKey(const Surface& s, std::vector<uint16_t>* rgba) {
  const Channels c = ChannelsOf(s.format);
  auto colour = [](uint16_t texel, int bits, int shift) -> uint16_t {
    const uint32_t v = texel >> shift & ((1u << bits) - 1);
    return static_cast<uint16_t>((v << (8 - bits) | v >> (2 * bits - 8)) * 257);
  };
  auto alpha = [](uint16_t texel, int bits, int shift) -> uint16_t {
    const uint32_t max = (1u << bits) - 1;
    return static_cast<uint16_t>((texel >> shift & max) * 65535 / max);
  };
  rgba->resize(static_cast<size_t>(s.width) * s.height * 4);
  uint16_t* out = rgba->data();
  for (int32_t y = 0; y < s.height; ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(s.pixels.data() + static_cast<size_t>(y) * s.pitch);
    for (int32_t x = 0; x < s.width; ++x, out += 4) {
      const uint16_t p = row[x];
      out[0] = colour(p, c.r, c.rs);
      out[1] = colour(p, c.g, c.gs);
      out[2] = colour(p, c.b, c.bs);
      out[3] = c.a ? alpha(p, c.a, c.as) : 65535;
      if (KeyMatches(s, p)) out[3] ^= 1;
    }
  }
}

GLuint UploadTexture(Surface& s) {
  if (!s.dirty && s.glTexture) return s.glTexture;
  // The batch was made with the binding this changes.
  Flush();
  if (!s.glTexture) glGenTextures(1, &s.glTexture);
  if (!s.dirty) return s.glTexture;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.glTexture);
  if (s.sourceKey) {
    std::vector<uint16_t> rgba;
    FoldColourKey(s, &rgba);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16, s.width, s.height, 0, GL_RGBA, GL_UNSIGNED_SHORT, rgba.data());
  } else {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, s.pitch / 2);
    GLint internal = GL_RGB5_A1;
    GLenum format = GL_BGRA, type = GL_UNSIGNED_SHORT_1_5_5_5_REV;
    if (s.format == HAL_PIXEL_RGB565) internal = GL_RGB565, format = GL_RGB, type = GL_UNSIGNED_SHORT_5_6_5;
    if (s.format == HAL_PIXEL_ARGB4444) internal = GL_RGBA4, type = GL_UNSIGNED_SHORT_4_4_4_4_REV;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, s.width, s.height, 0, format, type, s.pixels.data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  s.dirty = false;
  gAppliedValid = false;  // the texture unit's binding moved
  return s.glTexture;
}

HalRect ViewportRect() {
  HalRect r{0, 0, gDisplay.width, gDisplay.height};
  if (Object* vp = Find(gDevice.viewport, Kind::VIEWPORT)) {
    r = {vp->viewport.x, vp->viewport.y, vp->viewport.x + vp->viewport.width, vp->viewport.y + vp->viewport.height};
    r.left = std::clamp(r.left, 0, gDisplay.width);
    r.right = std::clamp(r.right, r.left, gDisplay.width);
    r.top = std::clamp(r.top, 0, gDisplay.height);
    r.bottom = std::clamp(r.bottom, r.top, gDisplay.height);
  }
  return r;
}

// An operation of stage 0 and its arguments as a program is written from
// them: anything unknown reads the diffuse colour, and an argument the
// operation does not read is dropped.
struct StageOp {
  uint8_t op, arg1, arg2;
};

StageOp Stage(uint32_t op, uint32_t arg1, uint32_t arg2) {
  auto arg = [](uint32_t a) -> uint8_t {
    return static_cast<uint8_t>(a == HAL_TA_TEXTURE || a == HAL_TA_SPECULAR ? a : HAL_TA_DIFFUSE);
  };
  StageOp s{};
  s.op = static_cast<uint8_t>(op >= HAL_TOP_SELECTARG1 && op <= HAL_TOP_MODULATEALPHA_ADDCOLOR ? op : HAL_TOP_DISABLE);
  if (s.op != HAL_TOP_DISABLE && s.op != HAL_TOP_SELECTARG2) s.arg1 = arg(arg1);
  if (s.op != HAL_TOP_DISABLE && s.op != HAL_TOP_SELECTARG1) s.arg2 = arg(arg2);
  return s;
}

// Whether the stage's alpha is 1 at every pixel, whatever the vertices and
// texels: then an alpha test that 255 passes can cut nothing.
bool AlphaIsOne(const ProgramKey& k) {
  if (!k.textured) return false;
  auto one = [&k](uint8_t arg) { return arg == HAL_TA_SPECULAR || (arg == HAL_TA_TEXTURE && !k.ownAlpha); };
  switch (k.alphaOp) {
    case HAL_TOP_SELECTARG1:
    case HAL_TOP_MODULATEALPHA_ADDCOLOR: return one(k.alphaArg1);
    case HAL_TOP_SELECTARG2: return one(k.alphaArg2);
    case HAL_TOP_ADD: return one(k.alphaArg1) || one(k.alphaArg2);
    case HAL_TOP_MODULATE:
    case HAL_TOP_BLENDDIFFUSEALPHA:
    case HAL_TOP_BLENDTEXTUREALPHA: return one(k.alphaArg1) && one(k.alphaArg2);
    default: return false;
  }
}

bool Passes(uint32_t func, uint32_t alpha, uint32_t ref) {
  switch (func) {
    case HAL_CMP_NEVER: return false;
    case HAL_CMP_LESS: return alpha < ref;
    case HAL_CMP_EQUAL: return alpha == ref;
    case HAL_CMP_LESSEQUAL: return alpha <= ref;
    case HAL_CMP_GREATER: return alpha > ref;
    case HAL_CMP_NOTEQUAL: return alpha != ref;
    case HAL_CMP_GREATEREQUAL: return alpha >= ref;
    default: return true;
  }
}

DrawState WantedState(GLenum primitive) {
  DrawState s{};
  ProgramKey& k = s.program;
  const uint32_t* rs = gDevice.rs;
  Object* surface = TextureSurfaceOf(gDevice.texture);
  if (surface) {
    Surface& t = surface->surface;
    s.texture = UploadTexture(t);
    s.linear = gDevice.tss[HAL_TSS_MAGFILTER] == HAL_TFG_LINEAR ? 1 : 0;
    k.textured = 1;
    const uint32_t* tss = gDevice.tss;
    const StageOp colour = Stage(tss[HAL_TSS_COLOROP], tss[HAL_TSS_COLORARG1], tss[HAL_TSS_COLORARG2]);
    const StageOp alpha = Stage(tss[HAL_TSS_ALPHAOP], tss[HAL_TSS_ALPHAARG1], tss[HAL_TSS_ALPHAARG2]);
    k.colorOp = colour.op, k.colorArg1 = colour.arg1, k.colorArg2 = colour.arg2;
    k.alphaOp = alpha.op, k.alphaArg1 = alpha.arg1, k.alphaArg2 = alpha.arg2;
    k.ownAlpha = ChannelsOf(t.format).a > 0;
    if (rs[HAL_RS_COLORKEYENABLE] && t.sourceKey) k.key = s.linear ? KEY_NEAREST : KEY_POINT;
  }
  k.flat = rs[HAL_RS_SHADEMODE] == HAL_SHADE_FLAT;
  k.specular = rs[HAL_RS_SPECULARENABLE] != 0;
  if (rs[HAL_RS_ALPHATESTENABLE]) {
    const uint32_t func = rs[HAL_RS_ALPHAFUNC], ref = rs[HAL_RS_ALPHAREF] & 0xFF;
    if (func >= HAL_CMP_NEVER && func < HAL_CMP_ALWAYS && !(AlphaIsOne(k) && Passes(func, 255, ref))) {
      k.alphaFunc = static_cast<uint8_t>(func);
      k.alphaRef = static_cast<uint8_t>(ref);
    }
  }
  if (rs[HAL_RS_FOGENABLE] && rs[HAL_RS_FOGTABLEMODE] == HAL_FOG_LINEAR) {
    std::memcpy(&s.fogStart, &rs[HAL_RS_FOGTABLESTART], 4);
    std::memcpy(&s.fogEnd, &rs[HAL_RS_FOGTABLEEND], 4);
    // Fog over an empty range leaves every colour as it is.
    if (s.fogEnd > s.fogStart) {
      k.fog = 1;
      s.fogColour = rs[HAL_RS_FOGCOLOR] & 0xFFFFFF;
    } else {
      s.fogStart = s.fogEnd = 0.0f;
    }
  }
  // Blending one to zero writes the source as it is: no blending at all.
  s.srcBlend = rs[HAL_RS_SRCBLEND];
  s.destBlend = rs[HAL_RS_DESTBLEND];
  s.blend = rs[HAL_RS_ALPHABLENDENABLE] && !(s.srcBlend == HAL_BLEND_ONE && s.destBlend == HAL_BLEND_ZERO);
  if (!s.blend) s.srcBlend = s.destBlend = 0;
  s.depthTest = rs[HAL_RS_ZENABLE] != 0;
  s.depthWrite = rs[HAL_RS_ZWRITEENABLE] != 0;
  s.depthFunc = rs[HAL_RS_ZFUNC];
  s.dither = rs[HAL_RS_DITHERENABLE] != 0;
  s.cull = static_cast<int32_t>(rs[HAL_RS_CULLMODE]);
  s.scissor = ViewportRect();
  s.primitive = static_cast<int32_t>(primitive);
  return s;
}

// The display's back buffer as the draw target, seen through the viewport
// around it, and the layer's vertex arrays in use (something else may have
// moved them).
void BindTarget() {
  glBindFramebuffer(GL_FRAMEBUFFER, gDisplay.fbo[gDisplay.back]);
  const int32_t half = gDisplay.viewportSize / 2;
  glViewport(-half, -half, gDisplay.viewportSize, gDisplay.viewportSize);
  glBindVertexArray(gDisplay.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gDisplay.vbo);
}

void Apply(const DrawState& s) {
  const bool all = !gAppliedValid;
  const DrawState& a = gApplied;
  if (all) BindTarget();
  if (all || s.texture != a.texture || s.linear != a.linear) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, s.texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, s.texture);
    glBindSampler(0, gDisplay.samplers[s.linear]);
  }
  if (all || std::memcmp(&s.program, &a.program, sizeof s.program) != 0 || s.fogColour != a.fogColour ||
      s.fogStart != a.fogStart || s.fogEnd != a.fogEnd)
    gDisplay.programReady = UseProgram(s.program, s.fogColour, s.fogStart, s.fogEnd) != 0;
  if (all || s.blend != a.blend) s.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
  if (all || s.srcBlend != a.srcBlend || s.destBlend != a.destBlend)
    glBlendFunc(GlBlend(s.srcBlend), GlBlend(s.destBlend));
  if (all || s.depthTest != a.depthTest) s.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
  if (all || s.depthWrite != a.depthWrite) glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
  if (all || s.depthFunc != a.depthFunc) glDepthFunc(GlCompare(s.depthFunc));
  if (all || s.dither != a.dither) s.dither ? glEnable(GL_DITHER) : glDisable(GL_DITHER);
  // Screen vertices arrive in any winding; the game culls on its own.
  if (all) glDisable(GL_CULL_FACE);
  if (all || std::memcmp(&s.scissor, &a.scissor, sizeof s.scissor) != 0) {
    glEnable(GL_SCISSOR_TEST);
    // Rows are kept top first in OpenGL's order, so no flip here.
    glScissor(s.scissor.left, s.scissor.top, s.scissor.right - s.scissor.left, s.scissor.bottom - s.scissor.top);
  }
  gApplied = s;
  gAppliedValid = true;
  ++gDisplay.stateCount;
}

// The vertex as OpenGL takes it: clip coordinates with w = 1/rhw under an
// orthographic view of the viewport around the screen, so interpolation is
// perspective-correct.
// A triangle's corners are pixel edges (pixel i spans i..i + 1 and is shaded
// at its centre, i + 0.5); a point or a line is moved half a pixel on, so
// that one at a whole number lands on that pixel's centre. Written at `out`,
// VERTEX_BYTES long: position, diffuse, specular, texture coordinates.
void ConvertVertex(const HalTLVertex& v, float toCentre, uint8_t* out) {
  const float w = v.rhw > 0.0f ? 1.0f / v.rhw : 1.0f;
  const float scale = 2.0f / static_cast<float>(gDisplay.viewportSize);
  const float x = (v.sx + toCentre) * scale, y = (v.sy + toCentre) * scale;
  const float z = v.sz * 2.0f - 1.0f;
  const float position[4] = {x * w, y * w, z * w, w};
  std::memcpy(out, position, 16);
  std::memcpy(out + 16, &v.diffuse, 4);
  std::memcpy(out + 20, &v.specular, 4);
  std::memcpy(out + 24, &v.tu, 4);
  std::memcpy(out + 28, &v.tv, 4);
}

// Room in the batch for `count` more vertices.
uint8_t* AppendVertices(int32_t count) {
  const size_t at = gBatch.size();
  gBatch.resize(at + static_cast<size_t>(count) * VERTEX_BYTES);
  gBatchVertices += count;
  return gBatch.data() + at;
}

}  // namespace

bool PrepareGl() {
  if (gDisplay.glReady) return true;
  if (!HalGlContextOpen()) return false;
  // The program of untextured draws, the first most scenes need, proves
  // that the driver takes the layer's shaders.
  if (!UseProgram(ProgramKey{}, 0, 0.0f, 0.0f)) {
    ReleasePrograms();
    return false;
  }
  glGenVertexArrays(1, &gDisplay.vao);
  glBindVertexArray(gDisplay.vao);
  glGenBuffers(1, &gDisplay.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, gDisplay.vbo);
  const GLsizei stride = VERTEX_BYTES;
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(16));
  glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(20));
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
  for (GLuint i = 0; i < 4; ++i) glEnableVertexAttribArray(i);
  glGenSamplers(2, gDisplay.samplers);
  for (int i = 0; i < 2; ++i) {
    GLint filter = i == 0 ? GL_NEAREST : GL_LINEAR;
    glSamplerParameteri(gDisplay.samplers[i], GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(gDisplay.samplers[i], GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(gDisplay.samplers[i], GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(gDisplay.samplers[i], GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  glBindSampler(1, gDisplay.samplers[0]);
  gDisplay.glReady = true;
  return true;
}

void Flush() {
  if (gBatchVertices == 0) return;
  if (gDisplay.programReady) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gBatch.size()), gBatch.data(), GL_STREAM_DRAW);
    glDrawArrays(static_cast<GLenum>(gApplied.primitive), 0, gBatchVertices);
    ++gDisplay.drawCount;
  }
  gBatch.clear();
  gBatchVertices = 0;
}

void ReleaseGl() {
  if (gDisplay.glReady) {
    ReleaseDisplayBuffers();
    ReleasePrograms();
    glDeleteBuffers(1, &gDisplay.vbo);
    glDeleteVertexArrays(1, &gDisplay.vao);
    glDeleteSamplers(2, gDisplay.samplers);
  }
  HalGlContextClose();
  const bool want555 = gDisplay.want555;
  gDisplay = Display{};
  gDisplay.want555 = want555;
  gDevice = Device{};
  gAppliedValid = false;
  gBatch.clear();
  gBatchVertices = 0;
}

}  // namespace hal_d3d

using namespace hal_d3d;

// ---- Device ------------------------------------------------------------------

HalObject HalD3dCreateDevice(HalObject d3d, HalObject backBuffer) {
  if (!Call("CreateDevice")) return 0;
  Surface* b = SurfaceOf(backBuffer);
  if (!Find(d3d, Kind::D3D) || !b || b->role != Role::BACK || gDevice.handle) return 0;
  const int32_t index = Find(d3d, Kind::D3D)->deviceIndex;
  HalObject h = Add(Kind::DEVICE);
  gObjects[h]->target = backBuffer;
  gObjects[h]->deviceIndex = index;
  gDevice = Device{};
  gDevice.handle = h;
  ResetDeviceStates();
  gAppliedValid = false;
  gDeviceChanged = true;
  return h;
}

bool HalD3dGetCaps(HalObject device, HalDeviceCaps* hardware, HalDeviceCaps* emulation) {
  if (!Call("GetCaps")) return false;
  if (!Find(device, Kind::DEVICE)) return false;
  const HalDevice* d = HalDeviceAt(Find(device, Kind::DEVICE)->deviceIndex);
  if (!d) return false;
  if (hardware) *hardware = {d->tableFog, d->alphaCompareNotEqual};
  if (emulation) *emulation = {false, false};
  return true;
}

HalObject HalD3dCreateViewport(HalObject d3d) {
  if (!Call("CreateViewport")) return 0;
  return Find(d3d, Kind::D3D) ? Add(Kind::VIEWPORT) : 0;
}

bool HalD3dAddViewport(HalObject device, HalObject viewport) {
  if (!Call("AddViewport")) return false;
  Object* vp = Find(viewport, Kind::VIEWPORT);
  if (!Find(device, Kind::DEVICE) || !vp) return false;
  vp->viewportDevice = device;
  return true;
}

bool HalD3dDeleteViewport(HalObject device, HalObject viewport) {
  if (!Call("DeleteViewport")) return false;
  Object* vp = Find(viewport, Kind::VIEWPORT);
  if (!Find(device, Kind::DEVICE) || !vp || vp->viewportDevice != device) return false;
  vp->viewportDevice = 0;
  if (gDevice.viewport == viewport) gDevice.viewport = 0;
  gDeviceChanged = true;
  return true;
}

bool HalD3dSetCurrentViewport(HalObject device, HalObject viewport) {
  if (!Call("SetCurrentViewport")) return false;
  Object* vp = Find(viewport, Kind::VIEWPORT);
  if (device != gDevice.handle || !gDevice.handle || !vp || vp->viewportDevice != device) return false;
  gDevice.viewport = viewport;
  gDeviceChanged = true;
  return true;
}

bool HalViewportSet(HalObject viewport, const HalViewport& v) {
  if (!Call("SetViewport2", Args({v.x, v.y, v.width, v.height}))) return false;
  Object* vp = Find(viewport, Kind::VIEWPORT);
  if (!vp || v.width < 0 || v.height < 0) return false;
  vp->viewport = v;
  gDeviceChanged = true;
  return true;
}

bool HalViewportClear(HalObject viewport, const HalRect* rects, int32_t count, uint32_t flags, uint32_t colour,
                      float z, uint32_t stencil) {
  std::string args;
  for (int32_t i = 0; rects && i < count; ++i) args += Rect(&rects[i]) + " ";
  if (!Call("Clear2", args + Args({flags, colour}) + " " + std::to_string(z) + " " + std::to_string(stencil)))
    return false;
  Object* vp = Find(viewport, Kind::VIEWPORT);
  if (!vp || !vp->viewportDevice || !gDisplay.fbo[0] || !rects || count < 0) return false;
  Flush();
  glBindFramebuffer(GL_FRAMEBUFFER, gDisplay.fbo[gDisplay.back]);
  // The colour as the buffer stores it, channels cut to their bits.
  const uint32_t r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, b = colour & 0xFF;
  const float gBits = gDisplay.rgb555 ? 31.0f : 63.0f;
  glClearColor(static_cast<float>(r >> 3) / 31.0f,
               static_cast<float>(gDisplay.rgb555 ? g >> 3 : g >> 2) / gBits, static_cast<float>(b >> 3) / 31.0f,
               1.0f);
  glClearDepth(z);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glEnable(GL_SCISSOR_TEST);
  GLbitfield mask = 0;
  if (flags & HAL_CLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
  if ((flags & HAL_CLEAR_ZBUFFER) && gDisplay.depth) mask |= GL_DEPTH_BUFFER_BIT;
  for (int32_t i = 0; i < count; ++i) {
    Surface screen;
    screen.width = gDisplay.width;
    screen.height = gDisplay.height;
    HalRect c = Clamp(rects[i], screen);
    if (c.right <= c.left || c.bottom <= c.top) continue;
    glScissor(c.left, c.top, c.right - c.left, c.bottom - c.top);
    if (mask) glClear(mask);
  }
  gAppliedValid = false;
  return true;
}

bool HalD3dBeginScene(HalObject device) {
  if (!Call("BeginScene")) return false;
  if (!gDevice.handle || device != gDevice.handle || gDevice.inScene) return false;
  gDevice.inScene = true;
  return true;
}

bool HalD3dEndScene(HalObject device) {
  if (!Call("EndScene")) return false;
  if (!gDevice.handle || device != gDevice.handle || !gDevice.inScene) return false;
  gDevice.inScene = false;
  return true;
}

bool HalD3dSetRenderState(HalObject device, HalRenderState state, uint32_t value) {
  const char* name = state >= 0 && state < HAL_RS_COUNT ? RENDER_STATE_NAMES[state] : "?";
  if (Watched() && !Call("SetRenderState", std::string(name) + " " + std::to_string(value))) return false;
  if (!gDevice.handle || device != gDevice.handle || state < 0 || state >= HAL_RS_COUNT) return false;
  if (gDevice.rs[state] != value) gDeviceChanged = true;
  gDevice.rs[state] = value;
  return true;
}

bool HalD3dSetTextureStageState(HalObject device, int32_t stage, HalTextureStageState state, uint32_t value) {
  const char* name = state >= 0 && state < HAL_TSS_COUNT ? STAGE_STATE_NAMES[state] : "?";
  if (Watched() &&
      !Call("SetTextureStageState", std::to_string(stage) + " " + name + " " + std::to_string(value)))
    return false;
  if (!gDevice.handle || device != gDevice.handle || stage != 0 || state < 0 || state >= HAL_TSS_COUNT) return false;
  if (gDevice.tss[state] != value) gDeviceChanged = true;
  gDevice.tss[state] = value;
  return true;
}

bool HalD3dSetLightState(HalObject device, HalLightState state, uint32_t value) {
  if (!Call("SetLightState", std::string(state == HAL_LS_FOGMODE ? "FOGMODE" : "?") + " " + std::to_string(value)))
    return false;
  if (!gDevice.handle || device != gDevice.handle) return false;
  gDevice.fogMode = value;
  return true;
}

bool HalD3dSetTexture(HalObject device, int32_t stage, HalObject texture) {
  if (Watched() && !Call("SetTexture", Args({stage, texture}))) return false;
  if (!gDevice.handle || device != gDevice.handle || stage != 0) return false;
  // The bound texture is known to live: releasing it unbinds it.
  if (texture == gDevice.texture) return true;
  if (texture && !Find(texture, Kind::TEXTURE)) return false;
  gDevice.texture = texture;
  gDeviceChanged = true;
  return true;
}

bool HalD3dDrawPrimitive(HalObject device, HalPrimitive primitive, const HalTLVertex* vertices, int32_t count,
                         uint32_t flags) {
  if (gLog) {
    std::string args = std::to_string(primitive) + " " + std::to_string(count) + " " + std::to_string(flags);
    for (int32_t i = 0; vertices && i < count; ++i) {
      char v[160];
      std::snprintf(v, sizeof v, " (%g %g %g %g %08x %08x %g %g)", vertices[i].sx, vertices[i].sy, vertices[i].sz,
                    vertices[i].rhw, vertices[i].diffuse, vertices[i].specular, vertices[i].tu, vertices[i].tv);
      args += v;
    }
    if (!Call("DrawPrimitive", args)) return false;
  } else if (!Call("DrawPrimitive")) {
    return false;
  }
  if (!gDevice.handle || device != gDevice.handle || !vertices || count < 0 || !gDisplay.fbo[0]) return false;
  GLenum mode = GL_TRIANGLES;
  int32_t usable = 0;
  switch (primitive) {
    case HAL_PRIM_POINTLIST: mode = GL_POINTS, usable = count; break;
    case HAL_PRIM_LINELIST: mode = GL_LINES, usable = count - count % 2; break;
    case HAL_PRIM_TRIANGLELIST: usable = count - count % 3; break;
    case HAL_PRIM_TRIANGLEFAN: usable = count >= 3 ? count : 0; break;
    default: return false;
  }
  if (usable == 0) return true;
  // Most draws follow one under the same state: nothing to work out again.
  if (gDeviceChanged || !gAppliedValid || static_cast<GLenum>(gApplied.primitive) != mode) {
    const DrawState wanted = WantedState(mode);
    gDeviceChanged = false;
    if (!gAppliedValid || std::memcmp(&wanted, &gApplied, sizeof wanted) != 0) {
      Flush();
      Apply(wanted);
    }
  }
  const float toCentre = mode == GL_TRIANGLES ? 0.0f : 0.5f;
  if (primitive == HAL_PRIM_TRIANGLEFAN) {
    // Fans become triangle lists so they merge with the draws around them.
    uint8_t first[VERTEX_BYTES], previous[VERTEX_BYTES];
    ConvertVertex(vertices[0], toCentre, first);
    ConvertVertex(vertices[1], toCentre, previous);
    uint8_t* out = AppendVertices(3 * (count - 2));
    for (int32_t i = 2; i < count; ++i, out += 3 * VERTEX_BYTES) {
      std::memcpy(out, first, VERTEX_BYTES);
      std::memcpy(out + VERTEX_BYTES, previous, VERTEX_BYTES);
      ConvertVertex(vertices[i], toCentre, out + 2 * VERTEX_BYTES);
      std::memcpy(previous, out + 2 * VERTEX_BYTES, VERTEX_BYTES);
    }
  } else {
    uint8_t* out = AppendVertices(usable);
    for (int32_t i = 0; i < usable; ++i) ConvertVertex(vertices[i], toCentre, out + i * VERTEX_BYTES);
  }
  return true;
}

int32_t HalD3dGlDrawCount() {
  Flush();
  return gDisplay.drawCount;
}

int32_t HalD3dGlStateCount() { return gDisplay.stateCount; }

void HalD3dFinish() {
  if (!gDisplay.fbo[0]) return;
  Flush();
  glFinish();
}

const char* HalD3dRendererName() {
  if (!PrepareGl()) return "none";
  const GLubyte* r = glGetString(GL_RENDERER);
  return r ? reinterpret_cast<const char*>(r) : "unknown";
}
