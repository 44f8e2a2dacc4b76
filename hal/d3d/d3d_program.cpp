// The device's shaders: one small program per state the device is drawn
// with, written out from its key with only what that state needs, compiled
// the first time the state is drawn and kept. A rasteriser that runs the
// shader on the CPU pays for every instruction of it on every pixel, and for
// a discard anywhere in it with the depth test put off until after the
// shader, so nothing is chosen at run time inside the shader and only the
// programs that can cut a pixel contain a discard.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hal/d3d/d3d.h"
#include "hal/d3d/d3d_internal.h"

namespace hal_d3d {

namespace {

struct Program {
  ProgramKey key;
  GLuint name;
  GLint fogColour, fogStart, fogEnd;
  // What the program's fog uniforms hold, so they are sent only on a change.
  uint32_t fogColourValue;
  float fogStartValue, fogEndValue;
  bool fogSent;
};

std::vector<Program> gPrograms;

bool Uses(const ProgramKey& k, uint8_t arg) {
  if (!k.textured) return false;
  const uint8_t args[4] = {k.colorArg1, k.colorArg2, k.alphaArg1, k.alphaArg2};
  return std::memchr(args, arg, sizeof args) != nullptr;
}

std::string Arg(uint8_t arg) {
  if (arg == HAL_TA_TEXTURE) return "tex";
  if (arg == HAL_TA_SPECULAR) return "vec4(vSpecular.rgb, 1.0)";
  return "dif";
}

// One operation of stage 0 on its two arguments, as an expression.
std::string Op(uint8_t op, uint8_t arg1, uint8_t arg2) {
  const std::string a1 = Arg(arg1), a2 = Arg(arg2);
  switch (op) {
    case HAL_TOP_SELECTARG1: return a1;
    case HAL_TOP_SELECTARG2: return a2;
    case HAL_TOP_MODULATE: return "(" + a1 + " * " + a2 + ")";
    case HAL_TOP_ADD: return "min(" + a1 + " + " + a2 + ", vec4(1.0))";
    case HAL_TOP_BLENDDIFFUSEALPHA: return "mix(" + a2 + ", " + a1 + ", dif.a)";
    case HAL_TOP_BLENDTEXTUREALPHA: return "mix(" + a2 + ", " + a1 + ", tex.a)";
    case HAL_TOP_MODULATEALPHA_ADDCOLOR:
      return "vec4(min(" + a1 + ".rgb + " + a1 + ".a * " + a2 + ".rgb, vec3(1.0)), " + a1 + ".a)";
    default: return "dif";
  }
}

const char* Comparison(uint8_t func) {
  switch (func) {
    case HAL_CMP_LESS: return "<";
    case HAL_CMP_EQUAL: return "==";
    case HAL_CMP_LESSEQUAL: return "<=";
    case HAL_CMP_GREATER: return ">";
    case HAL_CMP_NOTEQUAL: return "!=";
    case HAL_CMP_GREATEREQUAL: return ">=";
    default: return nullptr;
  }
}

std::string VertexSource(const ProgramKey& k) {
  const bool specular = k.specular || Uses(k, HAL_TA_SPECULAR);
  std::string s = "#version 130\nin vec4 aPos;\nin vec4 aDiffuse;\n";
  if (specular) s += "in vec4 aSpecular;\n";
  if (k.textured) s += "in vec2 aUv;\n";
  s += k.flat ? "flat out vec4 vDiffuse;\n" : "out vec4 vDiffuse;\n";
  if (specular) s += "out vec4 vSpecular;\n";
  if (k.textured) s += "out vec2 vUv;\n";
  if (k.fog) s += "out float vDepth;\n";
  s += "void main() {\n  gl_Position = aPos;\n  vDiffuse = aDiffuse;\n";
  if (specular) s += "  vSpecular = aSpecular;\n";
  if (k.textured) s += "  vUv = aUv;\n";
  if (k.fog) s += "  vDepth = aPos.w;\n";
  return s + "}\n";
}

std::string FragmentSource(const ProgramKey& k) {
  const bool specular = k.specular || Uses(k, HAL_TA_SPECULAR);
  std::string s = "#version 130\n";
  if (k.textured) s += "uniform sampler2D uTex;\n";
  if (k.key == KEY_NEAREST) s += "uniform sampler2D uTexNearest;\n";
  if (k.fog) s += "uniform vec3 uFogColour;\nuniform float uFogStart, uFogEnd;\n";
  s += k.flat ? "flat in vec4 vDiffuse;\n" : "in vec4 vDiffuse;\n";
  if (specular) s += "in vec4 vSpecular;\n";
  if (k.textured) s += "in vec2 vUv;\n";
  if (k.fog) s += "in float vDepth;\n";
  s += "out vec4 outColour;\nvoid main() {\n  vec4 dif = vDiffuse;\n  vec4 c = dif;\n";
  if (k.textured) {
    s += "  vec4 tex = texture(uTex, vUv);\n";
    if (k.key != KEY_NONE) {
      // A keyed texel's alpha is one step of 65535 off a whole fifteenth
      // (see FoldColourKey); the nearest texel decides, as filtering must
      // not move which texels are cut.
      s += k.key == KEY_NEAREST ? "  float keyed = texture(uTexNearest, vUv).a * 15.0;\n"
                                : "  float keyed = tex.a * 15.0;\n";
      s += "  if (abs(keyed - floor(keyed + 0.5)) > 0.5 / 4369.0) discard;\n";
    }
    if (!k.ownAlpha) s += "  tex.a = 1.0;\n";
    s += "  c.rgb = " + Op(k.colorOp, k.colorArg1, k.colorArg2) + ".rgb;\n";
    s += "  c.a = " + Op(k.alphaOp, k.alphaArg1, k.alphaArg2) + ".a;\n";
  }
  if (k.specular) s += "  c.rgb = min(c.rgb + vSpecular.rgb, vec3(1.0));\n";
  if (k.fog) {
    s += "  float f = clamp((uFogEnd - vDepth) / (uFogEnd - uFogStart), 0.0, 1.0);\n";
    s += "  c.rgb = mix(uFogColour, c.rgb, f);\n";
  }
  if (k.alphaFunc == HAL_CMP_NEVER) {
    s += "  discard;\n";
  } else if (const char* cmp = Comparison(k.alphaFunc)) {
    char test[96];
    std::snprintf(test, sizeof test, "  if (!(floor(c.a * 255.0 + 0.5) %s %d.0)) discard;\n", cmp, k.alphaRef);
    s += test;
  }
  return s + "  outColour = c;\n}\n";
}

GLuint Compile(GLenum type, const std::string& source) {
  GLuint s = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[1024];
    glGetShaderInfoLog(s, sizeof info, nullptr, info);
    std::fprintf(stderr, "shader: %s\n%s", info, text);
  }
  return s;
}

GLuint Link(const ProgramKey& k) {
  GLuint vs = Compile(GL_VERTEX_SHADER, VertexSource(k)), fs = Compile(GL_FRAGMENT_SHADER, FragmentSource(k));
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glBindAttribLocation(p, 0, "aPos");
  glBindAttribLocation(p, 1, "aDiffuse");
  glBindAttribLocation(p, 2, "aSpecular");
  glBindAttribLocation(p, 3, "aUv");
  glBindFragDataLocation(p, 0, "outColour");
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace

GLuint UseProgram(const ProgramKey& key, uint32_t fogColour, float fogStart, float fogEnd) {
  Program* found = nullptr;
  for (Program& p : gPrograms)
    if (std::memcmp(&p.key, &key, sizeof key) == 0) found = &p;
  if (!found) {
    Program p{};
    p.key = key;
    p.name = Link(key);
    if (p.name) {
      glUseProgram(p.name);
      glUniform1i(glGetUniformLocation(p.name, "uTex"), 0);
      glUniform1i(glGetUniformLocation(p.name, "uTexNearest"), 1);
      p.fogColour = glGetUniformLocation(p.name, "uFogColour");
      p.fogStart = glGetUniformLocation(p.name, "uFogStart");
      p.fogEnd = glGetUniformLocation(p.name, "uFogEnd");
    }
    gPrograms.push_back(p);
    found = &gPrograms.back();
  }
  if (!found->name) return 0;
  glUseProgram(found->name);
  if (key.fog && (!found->fogSent || found->fogColourValue != fogColour || found->fogStartValue != fogStart ||
                  found->fogEndValue != fogEnd)) {
    glUniform3f(found->fogColour, static_cast<float>(fogColour >> 16 & 0xFF) / 255.0f,
                static_cast<float>(fogColour >> 8 & 0xFF) / 255.0f, static_cast<float>(fogColour & 0xFF) / 255.0f);
    glUniform1f(found->fogStart, fogStart);
    glUniform1f(found->fogEnd, fogEnd);
    found->fogColourValue = fogColour;
    found->fogStartValue = fogStart;
    found->fogEndValue = fogEnd;
    found->fogSent = true;
  }
  return found->name;
}

void ReleasePrograms() {
  for (const Program& p : gPrograms)
    if (p.name) glDeleteProgram(p.name);
  gPrograms.clear();
}

}  // namespace hal_d3d
