// The pixel loops built with AVX-512 (foundation, byte and word, vector
// length and double-word instructions; still no FMA, so results equal the
// baseline loops), sixteen lanes a group.
#include "hal/gfx/gfx_internal.h"

#define GFX_SHADE_RUN ShadeRunAvx512
#define GFX_SHADE_TRIANGLE ShadeTriangleAvx512
#include "hal/gfx/shade.inc"
