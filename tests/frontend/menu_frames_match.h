// The software back end's back buffer compared with a stored picture, for the
// reference-frame suites that link that back end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hal/gfx/gfx.h"
#include "menu_frames.h"
#include "support/png_rgb.h"

// The part of the back buffer in `rect` against the picture `name` beside the
// test's source: "" when they match, else what differs.
inline std::string MenuFrameMatch(const MenuFrameRect& rect, const char* name) {
  std::vector<uint16_t> screen(640 * 480);
  if (!GfxLfbReadRegion(GFX_BUFFER_BACKBUFFER, 0, 0, 640, 480, 640 * 2, screen.data())) return "no back buffer";
  return MatchReferencePicture(MenuFrameCut(Rgb565ToRgb(screen), rect), rect.w, rect.h, MenuFramePath(name),
                               MenuFrameActualPath(name));
}
