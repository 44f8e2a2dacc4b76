// Bytes from senders through the protocol's check and its handlers, with a
// table of three players and no session under it: whatever arrives, nothing
// is read past a message, no table is indexed outside itself, the tables keep
// their limits, no counter counts a player twice, and no one becomes the host
// but the host this machine learnt, the one hal/net takes as host, or this
// machine on hal/net's word.
//
// The first byte sets the scene: bit 0, this machine hosts; bit 1, a client
// still asking for the host's id; bit 2, hal/net takes player 9 as host (a
// member took over) instead of 3. Then messages follow, each a sender byte,
// a length byte and that many bytes; sender 0 gives a system message.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/protocol.h"
#include "net/session.h"
#include "race/race.h"
#include "race/tracks.h"

namespace {

constexpr uint32_t IDS[] = {3, 5, 9};
constexpr uint32_t OWN = 5;
// The senders a message's first byte chooses from: the system, the host, this
// machine, a client, strangers.
constexpr uint32_t SENDERS[] = {0, 3, 5, 9, 77, 0xFFFFFFFF};

uint32_t gHalHost = 0;

void Table(uint8_t scene) {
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
  gNet.ownId = OWN;
  if (scene & 1) {
    gNetParticipants.host = 1;
    gNet.hostId = gHalHost = OWN;
  } else {
    gNet.askingHost = (scene & 2) ? 1 : 0;
    gNet.hostId = gNet.askingHost ? 0 : 3;
    gHalHost = (scene & 4) ? 9 : 3;
  }
}

void Check(uint32_t learnt) {
  if (NetParticipantCount() > NET_MAX_PARTICIPANTS || gRace.trackIndex < 0 || gRace.trackIndex >= TRACK_COUNT ||
      gRace.gameMode < 0 || gRace.gameMode > 4)
    std::abort();
  for (const Vehicle& v : gNet.records)
    if (v.type < 0 || v.type >= CAR_MODEL_ROWS) std::abort();
  // This machine itself, when hal/net says it took over.
  if (gNet.hostId != 0 && gNet.hostId != learnt && gNet.hostId != gHalHost && gNet.hostId != OWN) std::abort();
  for (int32_t counter : gNetParticipants.signalCounters)
    if (counter < 0 || counter > NET_MAX_PARTICIPANTS) std::abort();
}

}  // namespace

// The kit car a message asks for is only noted: building one needs the car models.
extern "C" bool __wrap__Z18PreviewApplyKitCarRK9KitConfigi(const KitConfig& kit, int32_t row) {
  if (kit.body >= KIT_PARTS || kit.engine >= KIT_PARTS || kit.wheels >= KIT_PARTS) std::abort();
  if (row < NET_KIT_ROW_BASE || row >= CAR_MODEL_ROWS) std::abort();
  return true;
}

// Who hosts, as hal/net would say it, without a session.
extern "C" bool __wrap__Z14DpIsHostPlayerj(uint32_t player) { return player != 0 && player == gHalHost; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Table(data[0]);
  const uint32_t learnt = gNet.hostId;
  for (size_t at = 1; at + 2 <= size;) {
    const uint32_t from = SENDERS[data[at] % std::size(SENDERS)];
    const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
    // The message alone in a block of its size, so that a read past it is seen.
    std::vector<uint8_t> message(data + at + 2, data + at + 2 + length);
    at += 2 + length;
    if (from == 0)
      NetOnSystemMessage(gNet.ownId, message.data(), static_cast<uint32_t>(message.size()), 1000, nullptr);
    else
      NetOnPlayerMessage(gNet.ownId, message.data(), static_cast<uint32_t>(message.size()), from, 1000, nullptr);
    Check(learnt);
  }
  return 0;
}
