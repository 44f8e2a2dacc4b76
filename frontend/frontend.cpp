// The front end's state that the shell and the race read.
#include "frontend/frontend.h"

Options gOptions;
uint8_t gMenuNetworkLeft;
int32_t gMenuNetSetup;
int32_t gMenuOpeningDone;
