// The messages' sizes, the car state's packing, the check of everything that
// arrives, and the senders the handlers and the race share.
#include "net/messages.h"

#include <cmath>
#include <cstring>

#include "engine3d/mathutil.h"
#include "hal/clock.h"
#include "net/protocol.h"
#include "net/session.h"
#include "race/tracks.h"

namespace {

// The low 16 bits of the value truncated toward zero: a NaN or a value out of
// range gives a defined word.
int16_t Word(float v) { return static_cast<int16_t>(AsI16(TruncI32(v))); }

// Written so that a NaN fails every comparison.
bool InWorld(float x, float y, float z) {
  return x >= -NET_WORLD_MARGIN && x <= NET_WORLD_WIDTH + NET_WORLD_MARGIN && z >= -NET_WORLD_MARGIN &&
         z <= NET_WORLD_DEPTH + NET_WORLD_MARGIN && y >= -NET_WORLD_HEIGHT && y <= NET_WORLD_HEIGHT;
}

// A vehicle type the car models hold; the kit car's parts each one of four.
bool ChoiceUsable(const NetMsgCarChoice& m) {
  if (m.choice >= static_cast<uint32_t>(CAR_MODEL_ROWS)) return false;
  return m.choice != NET_KIT_CHOICE || (m.kit.body < KIT_PARTS && m.kit.engine < KIT_PARTS && m.kit.wheels < KIT_PARTS);
}

bool ResultUsable(uint32_t ms) { return ms <= NET_RESULT_MAX_MS; }

bool InTable(uint32_t from) { return NetTableIndex(from) >= 0; }

// The host this machine learnt, or the machine hal/net takes as host: before
// a client learns the id, and after a host that took over is elected here
// but not yet heard.
bool FromHost(uint32_t from) { return from != 0 && (from == gNet.hostId || DpIsHostPlayer(from)); }

// What only a host sends. A player whose claim to host waits is not refused
// for it, only not heard until hal/net agrees that it hosts.
NetVerdict HostOnly(uint32_t from, bool usable) {
  if (FromHost(from)) return usable ? NET_ACCEPTED : NET_REFUSED;
  return NetHostClaimHeld(from) ? NET_IGNORED : NET_REFUSED;
}

}  // namespace

uint32_t NetMessageSize(uint32_t type) {
  switch (type) {
    case NET_MSG_TRACK:
    case NET_MSG_SIGNAL:
    case NET_MSG_HOST_ID:
      return sizeof(NetMsgValue);
    case NET_MSG_CAR_STATE:
      return sizeof(NetMsgCarState);
    case NET_MSG_CAR_CHOICE:
    case NET_MSG_CAR_CHOICE_ALL:
      return sizeof(NetMsgCarChoice);
    case NET_MSG_TRACK_AND_MODE:
      return sizeof(NetMsgTrackAndMode);
    case NET_MSG_RESULTS:
      return sizeof(NetMsgResults);
    case NET_MSG_HOST:
    case NET_MSG_RACE_OVER:
    case NET_MSG_ASK_HOST_ID:
    case NET_MSG_START:
    case NET_MSG_QUIT:
    case NET_MSG_ASK_START:
    case NET_MSG_QUERY:
    case NET_MSG_REPLY:
      return sizeof(NetMsgHeader);
    default:
      return 0;
  }
}

NetMsgCarState NetEncodeCarState(const NetCarBlock& block) {
  const NetReceivedState& v = block.values;
  NetMsgCarState m{};
  m.type = NET_MSG_CAR_STATE;
  m.state = static_cast<uint8_t>(block.state & 0xFF);
  m.x = v.pose[0];
  m.y = v.pose[1];
  m.z = v.pose[2];
  for (int k = 0; k < 3; ++k) m.angles[k] = Word(v.pose[3 + k]);
  m.velocity = Word(v.velocity);
  m.steering = Word(v.steerInput);
  const float dynamics[5] = {v.heading, v.bodyRoll, v.bodyPitch, v.slideAngle, v.slideUndersteer};
  for (int k = 0; k < 5; ++k) m.dynamics[k] = Word(dynamics[k]);
  m.flags = block.flags;
  return m;
}

NetVerdict NetCheckPlayerMessage(uint32_t from, const void* message, uint32_t size) {
  if (message == nullptr || size < sizeof(NetMsgHeader)) return NET_REFUSED;
  const uint32_t type = NetRead<NetMsgHeader>(message).type;
  const uint32_t expected = NetMessageSize(type);
  if (expected == 0) return NET_IGNORED;
  if (size != expected) return NET_REFUSED;
  bool usable = true;
  switch (type) {
    case NET_MSG_SIGNAL:
      usable = NetRead<NetMsgValue>(message).value < static_cast<uint32_t>(NET_SIGNAL_COUNTERS);
      break;
    case NET_MSG_TRACK:
      return HostOnly(from, NetRead<NetMsgValue>(message).value < static_cast<uint32_t>(TRACK_COUNT));
    case NET_MSG_TRACK_AND_MODE: {
      const auto m = NetRead<NetMsgTrackAndMode>(message);
      return HostOnly(from,
                      m.mode < static_cast<uint32_t>(NET_GAME_MODES) && m.track < static_cast<uint32_t>(TRACK_COUNT));
    }
    case NET_MSG_CAR_CHOICE:
      usable = InTable(from) && ChoiceUsable(NetRead<NetMsgCarChoice>(message));
      break;
    case NET_MSG_CAR_CHOICE_ALL:
      return HostOnly(from, ChoiceUsable(NetRead<NetMsgCarChoice>(message)));
    case NET_MSG_CAR_STATE: {
      const auto m = NetRead<NetMsgCarState>(message);
      usable = InTable(from) && InWorld(m.x, m.y, m.z);
      break;
    }
    case NET_MSG_RESULTS: {
      const auto m = NetRead<NetMsgResults>(message);
      usable = InTable(from) && ResultUsable(m.raceMs) && ResultUsable(m.championTotal);
      break;
    }
    case NET_MSG_REPLY:
      usable = InTable(from);
      break;
    case NET_MSG_HOST:
      // Only a member takes over, and never from the machine that hosts: a
      // client claiming it would be taken as host and could send it away.
      // A client takes it once hal/net agrees; the handler holds it till then.
      usable = InTable(from) && !gNetParticipants.host;
      break;
    case NET_MSG_QUIT:
    case NET_MSG_QUERY:
      return HostOnly(from, true);
    case NET_MSG_HOST_ID:
      // From the machine hal/net takes as host, never to one that hosts, and
      // taken only while this client asks: a later answer changes nothing.
      usable = NetRead<NetMsgValue>(message).value == from && !gNetParticipants.host && DpIsHostPlayer(from);
      if (usable && !gNet.askingHost) return NET_IGNORED;
      break;
    default:
      break;
  }
  return usable ? NET_ACCEPTED : NET_REFUSED;
}

int32_t NetTableIndex(uint32_t id) {
  if (id == 0) return -1;
  for (int32_t i = 0; i < NetParticipantCount(); ++i)
    if (gNet.table[i].id == id) return i;
  return -1;
}

bool NetHostClaimHeld(uint32_t id) {
  if (id == 0) return false;
  for (uint32_t claim : gNet.hostClaims)
    if (claim == id) return true;
  return false;
}

uint32_t NetParticipantId(int32_t index) {
  return index >= 0 && index < NetParticipantCount() ? gNet.table[index].id : 0;
}

void NetSendTo(uint32_t to, const void* message, uint32_t size, DpDelivery delivery) {
  if (gNet.ownId != 0) DpSend(gNet.ownId, to, message, size, delivery);
}

void NetSendType(uint32_t to, NetMessageType type) {
  const NetMsgHeader message{type};
  NetSendTo(to, &message, sizeof message, DP_SEND_RELIABLE);
}

void NetSendAskHostId() { NetSendType(0, NET_MSG_ASK_HOST_ID); }

void NetSendHostId(uint32_t to) {
  const NetMsgValue message{NET_MSG_HOST_ID, gNet.ownId};
  NetSendTo(to, &message, sizeof message, DP_SEND_RELIABLE);
}

void NetSendHostAnnounce() { NetSendType(0, NET_MSG_HOST); }
void NetSendStart(uint32_t to) { NetSendType(to, NET_MSG_START); }

void NetSendReply() {
  if (gNet.hostId != 0) NetSendType(gNet.hostId, NET_MSG_REPLY);
}

void NetWaitBriefly() {
  DpDispatchMessages();
  HalSleepBriefly();
}
