// The game's messages between the machines of a network race: a u32 type and
// a fixed payload per type, little-endian and packed, as every machine of the
// game sends and expects them; the car-state block a vehicle is sent as; and
// the one check every received message passes before a handler sees it.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "frontend/preview.h"
#include "net/net.h"

static_assert(std::endian::native == std::endian::little, "the messages go as their little-endian bytes in memory");

enum NetMessageType : uint32_t {
  NET_MSG_TRACK = 1,
  NET_MSG_SIGNAL = 2,
  NET_MSG_HOST = 3,
  NET_MSG_CAR_STATE = 4,
  NET_MSG_CAR_CHOICE = 5,
  NET_MSG_CAR_CHOICE_ALL = 8,
  NET_MSG_RACE_OVER = 9,
  NET_MSG_ASK_HOST_ID = 14,
  NET_MSG_HOST_ID = 15,
  NET_MSG_START = 16,
  NET_MSG_QUIT = 17,
  NET_MSG_TRACK_AND_MODE = 21,
  NET_MSG_ASK_START = 22,
  NET_MSG_RESULTS = 23,
  NET_MSG_QUERY = 24,
  NET_MSG_REPLY = 25,
};

// Counters beside those of net/net.h.
constexpr int NET_SIGNAL_JOINED = 0;  // on the host: clients that learnt its id
constexpr int NET_SIGNAL_GO = 1;      // set, never counted

// A vehicle choice of 6 is the kit car, which a receiver builds in car-model
// row NET_KIT_ROW_BASE + the sender's index; an imposed kit car goes to that
// row itself (7).
constexpr uint32_t NET_KIT_CHOICE = 6;
constexpr int32_t NET_KIT_ROW_BASE = 7;

#pragma pack(push, 1)
struct NetMsgHeader {
  uint32_t type;
};
// NET_MSG_TRACK (track), NET_MSG_SIGNAL (counter), NET_MSG_HOST_ID (the host's id).
struct NetMsgValue {
  uint32_t type;
  uint32_t value;
};
struct NetMsgCarState {
  uint32_t type;
  uint8_t state;  // the low byte of the vehicle's state
  float x, y, z;
  // Each word: the value truncated toward zero, its low 16 bits.
  int16_t angles[3];  // pitch, heading, roll
  int16_t velocity;
  int16_t steering;
  int16_t dynamics[5];  // heading, bodyRoll, bodyPitch, slideAngle, slideUndersteer
  uint8_t flags;
};
// NET_MSG_CAR_CHOICE and NET_MSG_CAR_CHOICE_ALL; the kit means something only with choice 6.
struct NetMsgCarChoice {
  uint32_t type;
  uint32_t choice;
  KitConfig kit;
};
struct NetMsgTrackAndMode {
  uint32_t type;
  uint32_t mode;
  uint32_t track;
};
struct NetMsgResults {
  uint32_t type;
  uint32_t raceMs;
  uint32_t championTotal;
};
#pragma pack(pop)
static_assert(sizeof(NetMsgHeader) == 4);
static_assert(sizeof(NetMsgValue) == 8);
static_assert(sizeof(NetMsgCarState) == 38);
static_assert(sizeof(NetMsgCarChoice) == 20);
static_assert(sizeof(NetMsgTrackAndMode) == 12);
static_assert(sizeof(NetMsgResults) == 12);

// The size of a message of that type; 0 for the types the game does not use,
// which a receiver ignores.
uint32_t NetMessageSize(uint32_t type);

// A message as its record, from bytes that hold at least its size (the
// record is packed: it is copied, never pointed at).
template <typename Message>
Message NetRead(const void* bytes) {
  Message m;
  std::memcpy(&m, bytes, sizeof m);
  return m;
}

// A vehicle's state as it is sent: taken from the own record during the
// drive step, packed into a NetMsgCarState by NetSendCarState.
struct NetCarBlock {
  uint32_t state;
  NetReceivedState values;
  uint8_t flags;
};
NetMsgCarState NetEncodeCarState(const NetCarBlock& block);

// What may arrive. A car's position reaches the terrain and grid look-ups:
// it lies in the world (16000 x 8000, heights far below that) or a little
// beyond. A result is summed into championship totals and standings, which
// add at most some 30,000,000 ms more: none can overflow below this.
constexpr float NET_WORLD_MARGIN = 4000.0f;
constexpr float NET_WORLD_WIDTH = 16000.0f;
constexpr float NET_WORLD_DEPTH = 8000.0f;
constexpr float NET_WORLD_HEIGHT = 16000.0f;
constexpr uint32_t NET_RESULT_MAX_MS = 100000000;
constexpr int32_t NET_GAME_MODES = 5;  // 0..4
// Refused messages a player may send before its machine is dropped.
constexpr uint32_t NET_REFUSAL_LIMIT = 8;

enum NetVerdict : int32_t {
  NET_ACCEPTED,
  NET_IGNORED,  // a type the game does not use
  NET_REFUSED,  // a size, an index, a value or a sender that must not be taken
};
// Every field of a game message from `from` that sizes, indexes or names
// something, against the player table and the host id as they stand.
NetVerdict NetCheckPlayerMessage(uint32_t from, const void* message, uint32_t size);
