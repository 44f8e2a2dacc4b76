// STAND-INS, each until the issue that brings the real one lands (delete it
// then): the network pages return at once.
#include "frontend/frontend.h"
#include "frontend/menu_pages.h"

void MenuRunNetConnectionPage() {}
void MenuRunNetGamePage() {}
void MenuRunNetWaitingPage(int32_t) {}
