// The menu pages' pictures ("menu1.qvr" .. "menu14.qvr", 640 x 480
// RGB555): a calm sky or room per page, a dark panel under each drum, list
// and preview window so that their letters and cars read over it, a well
// for each text field (seen before anything is typed), the resting
// spinners, and beside every push button the sign of what it does (every
// push button is the same model, so the page's picture says which is
// which). Every place follows the page's own layout.
#pragma once
#include <cstdint>
#include <vector>

namespace datakit {

constexpr int MENU_PICTURE_W = 640, MENU_PICTURE_H = 480;

// Page 1..14 as "menu<page>.qvr" holds it.
std::vector<uint16_t> MenuPicturePixels(int page);

}  // namespace datakit
