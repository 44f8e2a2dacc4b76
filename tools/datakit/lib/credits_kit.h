// The credits' letter texture "credit.3df": 256 x 256 ARGB4444, glyph g in
// the 16 x 16 cell (g mod 16, g div 16) for the character g + 33 (capitals,
// digits and punctuation; the lower-case cells hold capitals), and two
// pictures of 256 x 88 texels in the bands from t 80 and t 168, over the
// cells of the glyphs from 80 on. The texture manager turns brightness into
// alpha, so black is clear.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/datakit/lib/boot_set.h"
#include "tools/datakit/lib/race_textures.h"

namespace datakit {

constexpr int CREDITS_CELL = 16, CREDITS_BAND_TOP = 80, CREDITS_BAND_BOTTOM = 168, CREDITS_BAND_ROWS = 88;

std::vector<uint16_t> CreditsLetterTexels();
// Whether the kit draws a glyph for the character (its cell is not empty).
bool CreditsHasGlyph(uint8_t character);
std::vector<DataFile> CreditsArchiveFiles();  // credit.tex
std::vector<DataFile> CreditsLooseFiles();    // credit.3df

}  // namespace datakit
