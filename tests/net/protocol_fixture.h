// The game's protocol in this process's session layer, against peers: other
// machines of the simulated network that the test drives, each with one
// player whose arrivals are kept and may be answered by a script.
//
// The clock is virtual and moves only in steps of the world: each wait of
// the protocol (HalSleepBriefly) and each AppPumpMessages is one millisecond
// of it, in which the network delivers what is due, every peer takes and
// answers its arrivals, and the layer's receive thread takes its own before
// the main thread goes on (protocol_wraps.cpp).
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/preview.h"
#include "hal/net_fixture.h"
#include "net/dp.h"
#include "net/protocol.h"
#include "net/session.h"

// What the protocol handed the layer to send, which players it destroyed and
// which kit cars it asked for.
struct Sent {
  uint32_t from, to;
  std::vector<uint8_t> bytes;
  DpDelivery delivery;
  uint32_t Type() const {
    uint32_t t = 0;
    std::memcpy(&t, bytes.data(), std::min<size_t>(4, bytes.size()));
    return t;
  }
};
inline std::vector<Sent> gSent;
struct KitBuilt {
  uint32_t body, engine, wheels;
  int32_t row;
  bool operator==(const KitBuilt&) const = default;
};
inline std::vector<KitBuilt> gKitsBuilt;
inline std::vector<uint32_t> gDestroyed;  // DpDestroyPlayer's ids

// Little-endian bytes put together field by field.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
  Bytes& I16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
  Bytes& U32(uint32_t v) { return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16)); }
  Bytes& F32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return U32(u);
  }
};

// A machine of the test with one player.
struct Peer {
  HalNet* net = nullptr;
  uint32_t id = 0;
  std::vector<Received> got;
  // Run for each arrival, as it is taken.
  std::function<void(Peer&, const Received&)> react;

  void Poll() {
    if (net == nullptr) return;
    for (Received& r : Drain(net)) {
      got.push_back(r);
      if (react) react(*this, got.back());
    }
  }
  void Send(const std::vector<uint8_t>& bytes, uint32_t to = 0) const {
    EXPECT_TRUE(HalNetSend(net, id, to, bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  }
  void Send(uint32_t type, uint32_t to = 0) const { Send(Bytes().U32(type).b, to); }
  void SendValue(uint32_t type, uint32_t value, uint32_t to = 0) const { Send(Bytes().U32(type).U32(value).b, to); }
  // Game messages of that type (and, non-zero, to that player).
  size_t Count(uint32_t type, uint32_t to = 0) const {
    size_t n = 0;
    for (const Received& r : got) n += r.from != 0 && r.Type() == type && (to == 0 || r.to == to);
    return n;
  }
  // The last game message of that type, null when none came.
  const Received* Last(uint32_t type) const {
    for (auto r = got.rbegin(); r != got.rend(); ++r)
      if (r->from != 0 && r->Type() == type) return &*r;
    return nullptr;
  }
  bool SawDestroyOf(uint32_t player) const {
    for (const Received& r : got)
      if (r.from == 0 && r.Type() == HAL_NET_SYS_DESTROYPLAYER && r.SysId() == player) return true;
    return false;
  }
};

// Scripts for a peer.
// The host: tells whoever asks its id.
inline void AnswerHostId(Peer& self, const Received& r) {
  if (r.from != 0 && r.Type() == NET_MSG_ASK_HOST_ID) self.SendValue(NET_MSG_HOST_ID, self.id, r.from);
}
// A client at the race start: answers the host's query.
inline void AnswerQuery(Peer& self, const Received& r) {
  if (r.from != 0 && r.Type() == NET_MSG_QUERY) self.Send(NET_MSG_REPLY, r.from);
}

class NetWorld : public ::testing::Test {
 public:
  static inline NetWorld* current = nullptr;

  // One millisecond of the world.
  void Tick();

 protected:
  void SetUp() override;
  void TearDown() override;

  // A peer on the network, before any session.
  Peer& AddPeer();
  // The peer hosts "race" for at most `maxPlayers` with its player.
  Peer& PeerHosts(uint32_t maxPlayers = 6, const std::string& name = "host");
  // The peer joins the session and creates its player.
  Peer& PeerJoins(const std::string& name = "guest");
  // A peer's further player on the same machine.
  uint32_t PeerPlayer(Peer& peer, const std::string& name);
  // The peer's machine closes, with a goodbye.
  void PeerLeaves(Peer& peer);

  // The layer hosts "race" with its player "me".
  void LayerHosts();
  // The layer joins the peers' session.
  void LayerJoinsSession();
  // ... and creates its player "me" -> the result of NetCreateLocalPlayer.
  bool LayerJoins();

  // Ticks until `done` holds, at most `boundMs` of the world -> whether it did.
  bool RunUntil(const std::function<bool()>& done, uint32_t boundMs = 5000);
  // Ticks `ms` of the world.
  void Run(uint32_t ms);
  // Until the layer's table holds `count` players.
  bool UntilPlayers(int32_t count) {
    return RunUntil([count] {
      AppPumpMessages();
      return NetParticipantCount() == count;
    });
  }

  HalNetSim* sim_ = nullptr;
  HalNetConfig config_;
  std::vector<std::unique_ptr<Peer>> peers_;
};
