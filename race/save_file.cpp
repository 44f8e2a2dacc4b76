// The championship saves "save.rur": fourteen 161-byte records, read field
// by field and checked, written whole through the one atomic writer.
#include <cstring>

#include "engine3d/lebytes.h"
#include "hal/fs.h"
#include "platform/app.h"
#include "platform/file.h"
#include "race/track_files.h"

SaveSlot gSaveSlots[SAVE_SLOTS];

namespace {

// The records the last read refused, as they stood in the file: written back
// unchanged until a save takes their slot, so that nothing a player had is
// lost to a record this game cannot read.
uint8_t gKeptBytes[SAVE_SLOTS][SAVE_SLOT_BYTES];
bool gKept[SAVE_SLOTS];

int32_t I32(const uint8_t* b) { return static_cast<int32_t>(GetU32(b)); }

void DecodeSlot(const uint8_t* b, SaveSlot* s) {
  s->used = I32(b);
  std::memcpy(s->label, b + 4, sizeof s->label);
  std::memcpy(s->date, b + 24, sizeof s->date);
  std::memcpy(s->options, b + 36, sizeof s->options);
  s->trackIndex = I32(b + 53);
  s->playersMode = I32(b + 57);
  s->gameMode = I32(b + 61);
  for (int i = 0; i < 2; ++i) {
    s->controllerType[i] = I32(b + 65 + 4 * i);
    s->vehicleType[i] = I32(b + 73 + 4 * i);
    std::memcpy(s->kit[i], b + 81 + 12 * i, sizeof s->kit[i]);
    s->playerRank[i] = I32(b + 125 + 4 * i);
    s->playerPoints[i] = I32(b + 153 + 4 * i);
  }
  for (int i = 0; i < 5; ++i) {
    s->computerRank[i] = I32(b + 105 + 4 * i);
    s->computerPoints[i] = I32(b + 133 + 4 * i);
  }
  // A championship saved before its first race went out with standings of 0:
  // they mean none, and the save stays loadable.
  for (int i = 0; i < 2; ++i)
    if (s->playerRank[i] == 0) s->playerRank[i] = -1;
  for (int i = 0; i < 5; ++i)
    if (s->computerRank[i] == 0) s->computerRank[i] = -1;
}

void EncodeSlot(const SaveSlot& s, uint8_t* b) {
  auto put = [&](uint32_t at, int32_t v) { PutU32(b + at, static_cast<uint32_t>(v)); };
  put(0, s.used);
  std::memcpy(b + 4, s.label, sizeof s.label);
  std::memcpy(b + 24, s.date, sizeof s.date);
  std::memcpy(b + 36, s.options, sizeof s.options);
  put(53, s.trackIndex);
  put(57, s.playersMode);
  put(61, s.gameMode);
  for (uint32_t i = 0; i < 2; ++i) {
    put(65 + 4 * i, s.controllerType[i]);
    put(73 + 4 * i, s.vehicleType[i]);
    std::memcpy(b + 81 + 12 * i, s.kit[i], sizeof s.kit[i]);
    put(125 + 4 * i, s.playerRank[i]);
    put(153 + 4 * i, s.playerPoints[i]);
  }
  for (uint32_t i = 0; i < 5; ++i) {
    put(105 + 4 * i, s.computerRank[i]);
    put(133 + 4 * i, s.computerPoints[i]);
  }
}

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }
bool RankValid(int32_t rank) { return rank == -1 || InRange(rank, 1, 6); }

// The values that later index the race's tables. Vehicle types stop at 7:
// the kit-car rows above belong to network players.
bool SlotValid(const SaveSlot& s) {
  if (!InRange(s.used, 0, 1)) return false;
  if (s.used == 0) return true;
  if (!InRange(s.trackIndex, 0, 9) || !InRange(s.playersMode, 0, 2) || !InRange(s.gameMode, 0, 4)) return false;
  for (int i = 0; i < 2; ++i)
    if (!InRange(s.controllerType[i], 0, 3) || !InRange(s.vehicleType[i], 0, 7) || !RankValid(s.playerRank[i]))
      return false;
  // By index: the record is packed, and a reference into it may be misaligned.
  for (size_t i = 0; i < sizeof s.computerRank / sizeof s.computerRank[0]; ++i)
    if (!RankValid(s.computerRank[i])) return false;
  // The options the menus apply index their rows and the display modes; the
  // kit parts index the part tables.
  if (!InRange(I32(s.options + SAVE_OPTION_DISPLAY), 0, 9) || !InRange(I32(s.options + SAVE_OPTION_DETAIL), 0, 3) ||
      !InRange(I32(s.options + SAVE_OPTION_SENSITIVITY), 0, 2))
    return false;
  for (const auto& kit : s.kit)
    for (uint32_t part = 0; part < 3; ++part)
      if (GetU32(kit + 4 * part) > 3) return false;
  return true;
}

void MarkUnused(SaveSlot* s) {
  std::memset(s, 0, sizeof *s);
}

}  // namespace

void SaveEncode(const SaveSlot* slots, uint8_t* out) {
  for (int32_t i = 0; i < SAVE_SLOTS; ++i) EncodeSlot(slots[i], out + i * SAVE_SLOT_BYTES);
}

int32_t SaveDecode(const uint8_t* file, uint32_t size, SaveSlot* slots, bool* refused) {
  int32_t result = SAVE_READ_OK;
  const uint32_t whole = size / SAVE_SLOT_BYTES;
  for (uint32_t i = 0; i < static_cast<uint32_t>(SAVE_SLOTS); ++i) {
    if (refused) refused[i] = false;
    if (i >= whole || !file) {
      MarkUnused(&slots[i]);
      continue;
    }
    DecodeSlot(file + i * SAVE_SLOT_BYTES, &slots[i]);
    // The listing prints both as texts.
    slots[i].label[sizeof slots[i].label - 1] = '\0';
    slots[i].date[sizeof slots[i].date - 1] = '\0';
    if (!SlotValid(slots[i])) {
      MarkUnused(&slots[i]);
      if (refused) refused[i] = true;
      result |= SAVE_READ_REFUSED;
    }
  }
  if (size < SAVE_FILE_BYTES) result |= SAVE_READ_SHORT;
  return result;
}

int32_t SaveFileRead() {
  FileHandle handle = 0;
  for (int32_t attempt = 0; attempt < SAVE_OPEN_ATTEMPTS && !handle; ++attempt) {
    if (attempt) AppPumpMessages();
    handle = FileOpen(SAVE_FILE_NAME, FILE_MODE_READ);
  }
  if (!handle) {
    for (SaveSlot& s : gSaveSlots) MarkUnused(&s);
    std::memset(gKept, 0, sizeof gKept);
    return SAVE_READ_MISSING;
  }
  uint8_t file[SAVE_FILE_BYTES];
  const uint32_t read = FileRead(handle, file, SAVE_FILE_BYTES);
  FileClose(handle);
  const int32_t result = SaveDecode(file, read > SAVE_FILE_BYTES ? 0 : read, gSaveSlots, gKept);
  for (int32_t i = 0; i < SAVE_SLOTS; ++i)
    if (gKept[i]) std::memcpy(gKeptBytes[i], file + i * SAVE_SLOT_BYTES, SAVE_SLOT_BYTES);
  return result;
}

bool SaveSlotUnreadable(int32_t index) { return index >= 0 && index < SAVE_SLOTS && gKept[index] && !gSaveSlots[index].used; }

int32_t SaveFreeSlot() {
  for (int32_t i = 0; i < SAVE_SLOTS; ++i)
    if (!gSaveSlots[i].used && !SaveSlotUnreadable(i)) return i;
  // Only then over a record that could not be read.
  for (int32_t i = 0; i < SAVE_SLOTS; ++i)
    if (!gSaveSlots[i].used) return i;
  return -1;
}

bool SaveFileWrite() {
  uint8_t file[SAVE_FILE_BYTES];
  SaveEncode(gSaveSlots, file);
  for (int32_t i = 0; i < SAVE_SLOTS; ++i)
    if (SaveSlotUnreadable(i)) std::memcpy(file + i * SAVE_SLOT_BYTES, gKeptBytes[i], SAVE_SLOT_BYTES);
  for (int32_t attempt = 0; attempt < SAVE_OPEN_ATTEMPTS; ++attempt) {
    if (attempt) AppPumpMessages();
    if (HalWriteFileAtomic(SAVE_FILE_NAME, file, SAVE_FILE_BYTES)) return true;
  }
  return false;
}
