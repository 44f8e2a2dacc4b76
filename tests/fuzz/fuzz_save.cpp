// The championship save file on arbitrary contents: every record kept must
// hold values the race's tables can be indexed with.
#include <cstdint>

#include "race_fuzz_setup.h"

#include "engine3d/lebytes.h"
#include "race/track_files.h"

namespace {
// What the menus index with a kept record: its options' rows and the kit parts.
bool MenusCanApply(const SaveSlot& s) {
  const auto i32 = [&](uint32_t at) { return static_cast<int32_t>(GetU32(s.options + at)); };
  if (i32(SAVE_OPTION_DISPLAY) < 0 || i32(SAVE_OPTION_DISPLAY) > 9 || i32(SAVE_OPTION_DETAIL) < 0 ||
      i32(SAVE_OPTION_DETAIL) > 3 || i32(SAVE_OPTION_SENSITIVITY) < 0 || i32(SAVE_OPTION_SENSITIVITY) > 2)
    return false;
  for (const auto& kit : s.kit)
    for (uint32_t part = 0; part < 3; ++part)
      if (GetU32(kit + 4 * part) > 3) return false;
  return s.label[sizeof s.label - 1] == '\0' && s.date[sizeof s.date - 1] == '\0';
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SaveSlot slots[SAVE_SLOTS];
  SaveDecode(data, static_cast<uint32_t>(size), slots);
  for (const SaveSlot& s : slots)
    if (s.used && (s.trackIndex < 0 || s.trackIndex > 9 || s.vehicleType[0] < 0 || s.vehicleType[0] > 7 ||
                   !MenusCanApply(s)))
      __builtin_trap();
  return 0;
}
