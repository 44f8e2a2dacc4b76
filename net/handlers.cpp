// The two handlers the session layer runs, on the main thread, for every
// message of the local player: the game's messages, each first checked
// (net/messages.h), and the session's own about players and the host.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "frontend/preview.h"
#include "net/protocol.h"
#include "net/session.h"
#include "race/race.h"
#include "race/vehicle.h"

namespace {

NetRefusals* RefusalsOf(uint32_t id) {
  NetRefusals* emptiest = &gNet.refusals[0];
  for (NetRefusals& r : gNet.refusals) {
    if (r.id == id) return &r;
    if (r.count < emptiest->count) emptiest = &r;
  }
  *emptiest = NetRefusals{id, 0};
  return emptiest;
}

void ForgetRefusals(uint32_t id) {
  for (NetRefusals& r : gNet.refusals)
    if (r.id == id) r = NetRefusals{};
}

// A player that keeps sending what must not be taken is cut off, as one
// that falls silent is: its departure then comes as a system message.
void NoteRefusal(uint32_t from) {
  ++gNet.refusedMessages;
  NetRefusals* r = RefusalsOf(from);
  if (++r->count <= NET_REFUSAL_LIMIT) return;
  ForgetRefusals(from);
  DpDropMachine(from);
}

void ReceiveCarState(int32_t i, const NetMsgCarState& m, uint32_t arrivalMs) {
  NetParticipants& p = gNetParticipants;
  p.stateReceived[i] = 1;
  p.previous[i] = NetVehicleState(*p.records[i]);

  NetReceivedState& newest = p.newest[i];
  newest.pose[0] = m.x;
  newest.pose[1] = m.y;
  newest.pose[2] = m.z;
  for (int k = 0; k < 3; ++k) newest.pose[3 + k] = m.angles[k];
  newest.velocity = m.velocity;
  newest.steerInput = m.steering;
  newest.heading = m.dynamics[0];
  newest.bodyRoll = m.dynamics[1];
  newest.bodyPitch = m.dynamics[2];
  newest.slideAngle = m.dynamics[3];
  newest.slideUndersteer = m.dynamics[4];

  // Between arrivals, not handlings: a burst handled at once keeps its spacing.
  // The first state of a player has no interval; the race takes its own then.
  p.intervalMs[i] = gNet.stateSeen[i] ? static_cast<int32_t>(arrivalMs - gNet.stateArrivalMs[i]) : 0;
  gNet.stateArrivalMs[i] = arrivalMs;
  gNet.stateSeen[i] = 1;
}

// The kit car of a choice of 6 is built in that car-model row; false (and no
// type changes) when it cannot be.
bool ApplyChoice(const NetMsgCarChoice& m, int32_t kitRow, int32_t* type) {
  if (m.choice != NET_KIT_CHOICE) {
    *type = static_cast<int32_t>(m.choice);
    return true;
  }
  if (!PreviewApplyKitCar(m.kit, kitRow)) return false;
  *type = kitRow;
  return true;
}

// Each player raises a counter once until it is cleared (a counter at 0 has
// counted no one): a race-over, a result or a signal sent again by the same
// player is not another player's.
void Signal(uint32_t counter, uint32_t from) {
  int32_t& c = gNetParticipants.signalCounters[counter];
  if (counter == NET_SIGNAL_GO) {
    c = 1;
    return;
  }
  uint32_t* const counted = gNet.counted[counter];
  uint32_t* const end = counted + NET_MAX_PARTICIPANTS;
  if (c <= 0) std::fill(counted, end, 0u);
  if (NetTableIndex(from) < 0 || std::find(counted, end, from) != end) return;
  uint32_t* const free = std::find(counted, end, 0u);
  if (free == end) return;
  *free = from;
  ++c;
}

void TakeHost(uint32_t id) {
  gNet.hostId = id;
  for (uint32_t& claim : gNet.hostClaims) claim = 0;
  NetSendSignal(NET_SIGNAL_GO);
}

void HoldHostClaim(uint32_t id) {
  if (NetHostClaimHeld(id)) return;
  for (uint32_t& claim : gNet.hostClaims) {
    if (claim == 0) {
      claim = id;
      return;
    }
  }
}

// After a departure: the claim hal/net now backs is taken, those of players
// gone are forgotten.
void ReviewHostClaims() {
  for (uint32_t& claim : gNet.hostClaims) {
    if (claim == 0) continue;
    if (NetTableIndex(claim) < 0) {
      claim = 0;
    } else if (DpIsHostPlayer(claim)) {
      TakeHost(claim);
      return;
    }
  }
}

}  // namespace

bool NetOnPlayerMessage(uint32_t, const void* message, uint32_t size, uint32_t from, uint32_t arrivalMs, void*) {
  switch (NetCheckPlayerMessage(from, message, size)) {
    case NET_REFUSED:
      NoteRefusal(from);
      return true;
    case NET_IGNORED:
      return true;
    case NET_ACCEPTED:
      break;
  }
  NetParticipants& p = gNetParticipants;
  const int32_t sender = NetTableIndex(from);
  switch (NetRead<NetMsgHeader>(message).type) {
    case NET_MSG_TRACK:
      gRace.trackIndex = static_cast<int32_t>(NetRead<NetMsgValue>(message).value);
      NetRefreshPlayers();
      gNet.sessionStarted = 1;
      break;
    case NET_MSG_SIGNAL:
      Signal(NetRead<NetMsgValue>(message).value, from);
      break;
    case NET_MSG_HOST:
      if (DpIsHostPlayer(from))
        TakeHost(from);
      else
        HoldHostClaim(from);
      break;
    case NET_MSG_CAR_STATE:
      ReceiveCarState(sender, NetRead<NetMsgCarState>(message), arrivalMs);
      break;
    case NET_MSG_CAR_CHOICE: {
      int32_t type = 0;
      if (ApplyChoice(NetRead<NetMsgCarChoice>(message), NET_KIT_ROW_BASE + sender, &type))
        p.records[sender]->type = type;
      break;
    }
    case NET_MSG_CAR_CHOICE_ALL: {
      int32_t type = 0;
      if (!ApplyChoice(NetRead<NetMsgCarChoice>(message), NET_KIT_ROW_BASE, &type)) break;
      for (Vehicle& v : gNet.records) v.type = type;
      gPlayer1Vehicle->type = type;
      break;
    }
    case NET_MSG_RACE_OVER:
      Signal(NET_SIGNAL_RACE_OVER, from);
      break;
    case NET_MSG_ASK_HOST_ID:
      if (p.host) NetSendHostId(from);
      break;
    case NET_MSG_HOST_ID:
      gNet.hostId = NetRead<NetMsgValue>(message).value;
      break;
    case NET_MSG_START:
      Signal(NET_SIGNAL_GO, from);
      break;
    case NET_MSG_QUIT:
      // The id goes with the player, so that nothing destroys it again.
      NetDestroyLocalPlayer();
      gNetQuit = 1;
      break;
    case NET_MSG_TRACK_AND_MODE: {
      const auto m = NetRead<NetMsgTrackAndMode>(message);
      gRace.gameMode = static_cast<int32_t>(m.mode);
      gRace.trackIndex = static_cast<int32_t>(m.track);
      break;
    }
    case NET_MSG_ASK_START:
      if (p.ready) NetSendStart(from);
      break;
    case NET_MSG_RESULTS: {
      const auto m = NetRead<NetMsgResults>(message);
      p.records[sender]->totalMs = static_cast<int32_t>(m.raceMs);
      p.records[sender]->championTotal = static_cast<int32_t>(m.championTotal);
      Signal(NET_SIGNAL_RESULTS, from);
      break;
    }
    case NET_MSG_QUERY:
      if (p.ready) NetSendReply();
      break;
    case NET_MSG_REPLY:
      p.signalCounters[NET_SIGNAL_REPLY + sender] = 1;
      break;
    default:
      break;
  }
  return true;
}

bool NetOnSystemMessage(uint32_t, const void* message, uint32_t size, uint32_t, void*) {
  if (message == nullptr || size < sizeof(uint32_t)) return true;
  uint32_t type = 0;
  std::memcpy(&type, message, sizeof type);
  switch (type) {
    case HAL_NET_SYS_CREATEPLAYER:
    case HAL_NET_SYS_DESTROYPLAYER: {
      if (size < offsetof(HalNetSysPlayer, name)) return true;
      HalNetSysPlayer m{};
      std::memcpy(&m, message, size < sizeof m ? size : sizeof m);
      if (m.playerType != HAL_NET_PLAYERTYPE_PLAYER) return false;
      if (type == HAL_NET_SYS_CREATEPLAYER) {
        NetRefreshPlayers();
        return true;
      }
      const bool known = NetTableIndex(m.id) >= 0;
      NetRefreshPlayers();
      ForgetRefusals(m.id);
      int32_t& joined = gNetParticipants.signalCounters[NET_SIGNAL_JOINED];
      if (known && joined > 0) --joined;
      ReviewHostClaims();
      return true;
    }
    case HAL_NET_SYS_HOST:
      gNetParticipants.host = 1;
      gNet.hostId = gNet.ownId;
      for (uint32_t& claim : gNet.hostClaims) claim = 0;
      NetSendHostAnnounce();
      return true;
    default:
      return true;
  }
}
