// STAND-INS, each until the issue that brings the real one lands (delete it
// then): the network pages return at once; the car preview draws nothing.
#include "frontend/frontend.h"
#include "frontend/menu_pages.h"

void MenuRunNetConnectionPage() {}
void MenuRunNetGamePage() {}
void MenuRunNetWaitingPage(int32_t) {}


void PreviewDrawVehicle(Vehicle*, int32_t, int32_t, int32_t) {}
void PreviewDrawPart(int32_t, int32_t, float, MeshHeader*) {}
