// The characters of the scenes that close a one-player game: a small
// articulated figure (legs, body, arms, head, each a box turning about its
// joint), "perso\pp01.3ds" .. "perso\pp12.3ds" the game-over frames (it
// stands, draws back its right leg, kicks, then stamps its feet) and
// "perso\pw01.3ds" .. "perso\pw09.3ds" the after-race frames (it jumps with
// its arms up, then throws them wide); each list one mesh in its poses,
// bearing "perso\perso.3df" (the figure's clothes: blue trousers, a red
// shirt, a pale head).
#pragma once
#include <vector>

#include "tools/datakit/lib/boot_set.h"
#include "tools/datakit/lib/race_textures.h"

namespace datakit {

constexpr int SCENE_KIT_GAME_OVER_FRAMES = 12;
constexpr int SCENE_KIT_AFTER_RACE_FRAMES = 9;

// The models, for the archive of models (rur1.pak).
std::vector<DataFile> SceneCharacterFiles();
// perso\perso: 32 x 32 ARGB1555, a band of each part's colour.
KitTexture SceneCharacterTexture();

}  // namespace datakit
