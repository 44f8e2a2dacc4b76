/*
 * Implements the NetClient helpers on hal/net alone. NetClientJoin polls for sessions, joins the
 * first one found and stores the new player's id in c->id; Poll and Send do nothing until that id
 * is nonzero. NetClientPoll must then be called repeatedly: it asks for the host's id at a steady
 * pace until the id is known, then drains every waiting message. Each message goes first to
 * onMessage and then to Answer, which updates the flags and sends the client's replies.
 */
#include "support/net_client.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "net/dp.h"
#include "net/messages.h"

namespace {

// The gap between asks for the host's id, and between session enumerations while joining.
constexpr uint32_t ASK_EVERY_MS = 1000;
constexpr uint32_t LOOK_EVERY_MS = 100;

// Truncated to 32 bits; elapsed times are computed by unsigned subtraction, which stays correct
// across the wrap.
uint32_t SteadyMs() {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// Sends a message that is only a header.
void SendType(NetClient* c, uint32_t to, uint32_t type) {
  const NetMsgHeader m{type};
  NetClientSend(c, to, &m, sizeof m);
}

void Answer(NetClient* c, uint32_t from, const uint8_t* bytes, uint32_t size) {
  // Anything shorter than a header is dropped.
  if (size < sizeof(NetMsgHeader)) return;
  const uint32_t type = NetRead<NetMsgHeader>(bytes).type;
  // Only a message of exactly NetMsgValue's size is read as carrying a value.
  const bool value = size == sizeof(NetMsgValue);
  switch (type) {
    case NET_MSG_HOST_ID:
      // Only the first host id is taken; it then sends the joined signal to the host and the car
      // choice to player id 0, in that order.
      if (value && c->hostId == 0) {
        c->hostId = NetRead<NetMsgValue>(bytes).value;
        const NetMsgValue joined{NET_MSG_SIGNAL, NET_SIGNAL_JOINED};
        NetClientSend(c, c->hostId, &joined, sizeof joined);
        const NetMsgCarChoice choice{NET_MSG_CAR_CHOICE, 0, KitConfig{}};
        NetClientSend(c, 0, &choice, sizeof choice);
        c->joined = true;
      }
      break;
    case NET_MSG_HOST:
      // Takes the sender as the host, replacing any id learnt earlier.
      c->hostId = from;
      break;
    case NET_MSG_TRACK:
      c->started = true;
      break;
    case NET_MSG_SIGNAL:
      if (value && NetRead<NetMsgValue>(bytes).value == static_cast<uint32_t>(NET_SIGNAL_START)) c->racing = true;
      break;
    case NET_MSG_QUERY:
      // Queries and start requests get a reply only once the track has arrived.
      if (c->started) SendType(c, from, NET_MSG_REPLY);
      break;
    case NET_MSG_ASK_START:
      if (c->started) SendType(c, from, NET_MSG_START);
      break;
    case NET_MSG_QUIT:
      c->quit = true;
      break;
    default:
      break;
  }
}

}  // namespace

HalNetConfig NetClientConfig() {
  HalNetConfig config;
  std::memcpy(config.application, DP_APPLICATION_GUID, sizeof config.application);
  return config;
}

bool NetClientJoin(NetClient* c, const HalNetConfig& config, const std::string& address, const std::string& name,
                   uint32_t limitMs) {
  c->net = HalNetCreate(config);
  if (c->net == nullptr || !HalNetSetAddress(c->net, address)) return false;
  const uint32_t start = SteadyMs();
  std::vector<HalNetSessionInfo> sessions;
  while (sessions.empty()) {
    // Elapsed time is checked before each sleep, so the join gives up after about limitMs plus one
    // LOOK_EVERY_MS.
    if (SteadyMs() - start > limitMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(LOOK_EVERY_MS));
    if (!HalNetEnumSessions(c->net, &sessions)) return false;
  }
  HalNetStopEnumSessions(c->net);
  // Succeeds only when both the join and the player creation succeed.
  return HalNetJoinSession(c->net, sessions[0].instance) && HalNetCreatePlayer(c->net, name, HalNetSignal{}, &c->id);
}

void NetClientPoll(NetClient* c, uint32_t nowMs) {
  if (c->net == nullptr || c->id == 0) return;
  // lastAskMs starts at 0, so with nowMs at 500 no ask goes out; the first ask goes at 1000 or
  // later.
  if (c->hostId == 0 && nowMs - c->lastAskMs >= ASK_EVERY_MS) {
    c->lastAskMs = nowMs;
    SendType(c, 0, NET_MSG_ASK_HOST_ID);
  }
  uint8_t buffer[HAL_NET_MAX_MESSAGE];
  for (;;) {
    // size is reset on every pass because the receive call overwrites it with the length of the
    // message.
    uint32_t from = 0, to = c->id, size = sizeof buffer, arrivalMs = 0;
    if (HalNetReceive(c->net, &from, &to, buffer, &size, &arrivalMs) != HAL_NET_RECEIVED) return;
    // Messages from sender 0 reach neither onMessage nor Answer.
    if (from == 0) continue;
    if (c->onMessage) c->onMessage(from, buffer, size, arrivalMs);
    Answer(c, from, buffer, size);
  }
}

bool NetClientSend(NetClient* c, uint32_t to, const void* bytes, uint32_t size, bool reliable) {
  // Fails without sending when there is no net object or player yet. Unreliable messages use
  // sequenced delivery.
  return c->net != nullptr && c->id != 0 &&
         HalNetSend(c->net, c->id, to, bytes, size, reliable ? 0 : HAL_NET_SEND_UNRELIABLE_SEQUENCED);
}

bool NetClientHostPresent(NetClient* c) {
  if (c->net == nullptr || !HalNetInSession(c->net)) return false;
  // Before the host's id is known, being in the session counts as the host being present.
  if (c->hostId == 0) return true;
  std::vector<HalNetPlayerInfo> players;
  if (!HalNetEnumPlayers(c->net, &players)) return false;
  for (const HalNetPlayerInfo& p : players)
    if (p.id == c->hostId) return true;
  return false;
}

void NetClientClose(NetClient* c) {
  if (c->net != nullptr) HalNetDestroy(c->net);
  *c = NetClient{};
}
