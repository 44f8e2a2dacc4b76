// The flags of the character scenes: one is shown, its photo was taken.
#include "frontend/frontend.h"

uint8_t gSceneShown;
uint8_t gSceneSnapshotTaken;
