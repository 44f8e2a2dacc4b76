// Bytes from a sender through the protocol's check and its handlers, with a
// table of three players and no session under it: whatever arrives, nothing
// is read past the message, no table is indexed outside itself, and the
// tables keep their limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/protocol.h"
#include "net/session.h"
#include "race/race.h"
#include "race/tracks.h"

// The kit car a message asks for is only noted: building one needs the car models.
extern "C" bool __wrap__Z18PreviewApplyKitCarRK9KitConfigi(const KitConfig& kit, int32_t row) {
  if (kit.body >= KIT_PARTS || kit.engine >= KIT_PARTS || kit.wheels >= KIT_PARTS) std::abort();
  if (row < NET_KIT_ROW_BASE || row >= CAR_MODEL_ROWS) std::abort();
  return true;
}

namespace {

constexpr uint32_t IDS[] = {3, 5, 9};
// The senders the first byte chooses from: the host, this machine, a client, strangers.
constexpr uint32_t SENDERS[] = {3, 5, 9, 77, 0xFFFFFFFF};

void Table() {
  gNet = NetState{};
  gNetParticipants = NetParticipants{};
  for (int32_t i = 0; i < 3; ++i) {
    gNet.table[i].id = IDS[i];
    gNetParticipants.names[i] = gNet.table[i].name;
  }
  for (int32_t i = 0; i < NET_MAX_PARTICIPANTS; ++i) gNetParticipants.records[i] = &gNet.records[i];
  gNetParticipants.count = 3;
  gNetParticipants.ownIndex = 1;
  gNetParticipants.ready = 1;
  gNet.ownId = 5;
  gNet.hostId = 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Table();
  const uint32_t from = SENDERS[data[0] % std::size(SENDERS)];
  // The message alone in a block of its size, so that a read past it is seen.
  std::vector<uint8_t> message(data + 1, data + size);
  NetOnPlayerMessage(gNet.ownId, message.data(), static_cast<uint32_t>(message.size()), from, 1000, nullptr);
  if (NetParticipantCount() > NET_MAX_PARTICIPANTS || gRace.trackIndex < 0 || gRace.trackIndex >= TRACK_COUNT ||
      gRace.gameMode < 0 || gRace.gameMode > 4)
    std::abort();
  for (const Vehicle& v : gNet.records)
    if (v.type < 0 || v.type >= CAR_MODEL_ROWS) std::abort();
  return 0;
}
