// The launcher's message boxes: on standard error always, and in a box of
// its own when the launcher has a display (HalVideoStart's one answer).
#pragma once

void LauncherMessageBox(const char* caption, const char* text, const char* button);
