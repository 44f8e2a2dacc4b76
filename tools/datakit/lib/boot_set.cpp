/*
 * Gathers the sample data set in two forms: DataFile lists tagged with an archive number from 1
 * for the packed archives, and lists tagged 0 for loose files written into a folder.
 * BootArchiveFiles adds its own pictures, boot textures and models, then appends each other kit's
 * archive files, while BootLooseFiles writes the same textures again as .3DF and appends the kits'
 * loose files. AddBootFiles puts the archive list into a PakSet, and WriteLooseFiles writes any
 * list to disk. Both texture forms use the same seeds, so a game that reads either form sees the
 * same texels.
 */
#include "tools/datakit/lib/boot_set.h"

#include <algorithm>
#include <initializer_list>

#include "tools/datakit/lib/credits_kit.h"
#include "tools/datakit/lib/scene_kit.h"
#include "tools/datakit/lib/menu_kit.h"
#include "tools/datakit/lib/model3ds_writer.h"
#include "tools/datakit/lib/picture_writer.h"
#include "tools/datakit/lib/race_kit.h"
#include "tools/datakit/lib/race_textures.h"
#include "tools/datakit/lib/sound_kit.h"
#include "tools/datakit/lib/texture_3df.h"

namespace datakit {

// The boot set's textures, written as .TEX into the archives and as .3DF
// for a game without them, with the same texels.
namespace {

// One boot texture: its name without extension, a TEX_ format code and its size in texels.
struct BootTexture {
  const char* name;
  uint32_t format, width, height;
};
constexpr BootTexture BOOT_TEXTURES[] = {
    {"ground", TEX_RGB565, 128, 128},
};

}  // namespace

std::vector<DataFile> BootArchiveFiles() {
  std::vector<DataFile> files;
  // The boot set's own files go into three archives: pictures into 3, textures into 2 and models
  // into 1, as ModelFiles also does.
  files.push_back({3, "intro.qvr", MakeQvr(640, 480, PatternRgb555(640, 480, 1))});
  files.push_back({3, "ro.qvr", MakeQvr(320, 200, PatternRgb555(320, 200, 9))});
  uint32_t seed = 5;  // the seeds the boot textures have always had
  // Seeds run 5, 6, and so on in table order, the same run BootLooseFiles takes, so each .tex and
  // its .3df carry one pattern; the single ground entry takes 5.
  for (const BootTexture& t : BOOT_TEXTURES)
    files.push_back({2, std::string(t.name) + ".tex",
                     MakeTex(t.format, t.width, t.height, PatternTexels(t.format, t.width, t.height, seed++))});
  for (const DataFile& f : ModelFiles()) files.push_back(f);
  for (const DataFile& f : RaceArchiveFiles()) files.push_back(f);
  // Each kit function builds a temporary list here, and its files are copied in this order after
  // the race files.
  for (const auto& list :
       {TrackArchiveFiles(), RaceKitTextureArchiveFiles(), ObjectModelFiles(), VehicleModelFiles(), SoundArchiveFiles(),
        MenuArchiveFiles(), CreditsArchiveFiles(), SceneCharacterFiles()})
    for (const DataFile& f : list) files.push_back(f);
  return files;
}

std::vector<DataFile> ModelFiles() {
  std::vector<DataFile> files;
  files.push_back({1, "car.3ds", Make3ds(ModelCarBody())});
  files.push_back({1, "wheel.3ds", Make3ds(ModelWheel())});
  files.push_back({1, "tree.3ds", Make3ds(ModelTree())});
  files.push_back({1, "sign.3ds", Make3ds(ModelSign())});
  // Each model texture uses its fixed seed from ModelTextures, which BootLooseFiles also reads, so
  // the .tex and .3df copies match.
  for (const ModelTexture& t : ModelTextures())
    files.push_back({2, t.name + ".tex", MakeTex(t.format, t.width, t.height, PatternTexels(t.format, t.width, t.height, t.seed))});
  return files;
}

std::vector<ModelTexture> ModelTextures() {
  return {{"car", TEX_RGB565, 128, 64, 21}, {"wheel", TEX_ARGB1555, 64, 64, 22},
          {"tree", TEX_ARGB4444, 64, 128, 23}, {"sign", TEX_RGB565, 128, 64, 24}};
}

std::vector<DataFile> BootLooseFiles() {
  std::vector<DataFile> files;
  uint32_t seed = 5;  // the seeds the boot textures have always had
  for (const BootTexture& t : BOOT_TEXTURES)
    files.push_back({0, std::string(t.name) + ".3df", Make3df(static_cast<int32_t>(t.format), t.width, t.height,
                                                            PatternTexels(t.format, t.width, t.height, seed++))});
  // With the archives unmounted the models' textures are read as .3DF.
  for (const ModelTexture& t : ModelTextures())
    files.push_back({0, t.name + ".3df", Make3df(static_cast<int32_t>(t.format), t.width, t.height,
                                                 PatternTexels(t.format, t.width, t.height, t.seed))});
  for (const DataFile& f : RaceLooseFiles()) files.push_back(f);
  for (const DataFile& f : RaceKitTextureLooseFiles()) files.push_back(f);
  for (const DataFile& f : MenuLooseFiles()) files.push_back(f);
  for (const DataFile& f : CreditsLooseFiles()) files.push_back(f);
  return files;
}

void AddBootFiles(PakSet* set, uint8_t method) {
  // Archive numbers start at 1, so archive 1 lands in archives[0]; the boot set's own files use
  // only 1 to 3.
  for (const DataFile& f : BootArchiveFiles()) set->archives[f.archive - 1].AddFile(f.path, f.data, method);
}

bool WriteLooseFiles(const std::vector<DataFile>& files, const std::string& folder, std::string* error) {
  for (const DataFile& f : files) {
    std::string path = f.path;
    // Backslashes become slashes before the path is joined to folder, so "a\b.3df" is written to
    // folder/a/b.3df.
    std::replace(path.begin(), path.end(), '\\', '/');
    // Stops at the first file that cannot be written and leaves the earlier files in place; error
    // is set only when it is non-null, and an empty list returns true.
    if (!WriteFile(folder + "/" + path, f.data)) {
      if (error) *error = "cannot write " + folder + "/" + path;
      return false;
    }
  }
  return true;
}

}  // namespace datakit
