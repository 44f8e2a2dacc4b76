// The front end's state that the shell and the race read, and the operations
// they call of it that are not built yet: the podium and the scenes.
#include "frontend/frontend.h"

Options gOptions;
uint8_t gMenuNetworkLeft;
int32_t gMenuNetSetup;
int32_t gMenuOpeningDone;

void SceneRunGameOver() {}
void SceneRunAfterRace() {}
void SceneDrawQuadOverlay() {}
void SceneDrawWinnerOverlay() {}
