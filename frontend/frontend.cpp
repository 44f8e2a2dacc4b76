// The front end's state that the shell and the race read, and the operations
// they call of it that the podium, car-preview and scene issues
// have not built yet.
#include "frontend/frontend.h"

Options gOptions;
uint8_t gMenuNetworkLeft;
int32_t gMenuNetSetup;
int32_t gMenuOpeningDone;

KitConfig gKitConfig[2];
bool PreviewApplyKitCar(const KitConfig& config, int32_t) {
  return config.body < KIT_PARTS && config.engine < KIT_PARTS && config.wheels < KIT_PARTS;
}
void PodiumRun() {}
void PodiumShowChampionshipEnd() {}
void SceneRunGameOver() {}
void SceneRunAfterRace() {}
void SceneDrawQuadOverlay() {}
