// ENet carries the links (channel 0 reliable and ordered, channel 1
// unreliable and sequenced) and, through its intercept hook on the same
// socket, our plain datagrams: enumeration queries and answers. ENet is not
// thread-safe, so one service thread owns the host; the node's sends reach it
// through a queue.
#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "hal/clock.h"
#include "hal/net/net_internal.h"

namespace halnet {
namespace {

// Peer slots of the ENet host, shared by inbound and outbound links.
constexpr size_t PEER_LIMIT = 64;
// Channel 0 carries reliable sends and channel 1 unreliable ones, as chosen in DoActions.
constexpr size_t CHANNELS = 2;
// Each service call blocks at most this long, which bounds how long a queued action waits and how
// often Tick runs.
constexpr uint32_t SERVICE_MS = 5;
// A CONNECT takes a peer slot at once, and ENet keeps a peer that never
// finishes the handshake for its full time-out (seconds): a burst of them
// would hold every slot. So one IP holds at most PEERS_PER_IP slots, one
// address at most HALF_OPEN_PER_ADDRESS half-open ones, and none stays
// half-open longer than HALF_OPEN_MS (an honest peer acknowledges within a
// round trip, or a retry). The node closes a link that then says nothing.
constexpr size_t PEERS_PER_IP = 24;
constexpr size_t HALF_OPEN_PER_ADDRESS = 2;
constexpr uint32_t HALF_OPEN_MS = 1000;

// ENet is initialised once per process. gEnetReady keeps the outcome, so after a failed init every
// later MakeEnetBackend returns null.
std::once_flag gEnetInit;
bool gEnetReady = false;

// The IP is converted from host to network order; ENet keeps the port in host order, so it is
// copied as is.
ENetAddress ToEnet(const NetAddr& a) {
  ENetAddress e;
  e.host = ENET_HOST_TO_NET_32(a.ip);
  e.port = a.port;
  return e;
}

NetAddr FromEnet(const ENetAddress& e) { return NetAddr{ENET_NET_TO_HOST_32(e.host), e.port}; }

class EnetBackend;
// Set only on a service thread while Run runs. Intercept is a static callback without a user
// pointer, so this is how it finds its backend; on any other thread it stays null and the datagram
// is left to ENet.
thread_local EnetBackend* tServicing = nullptr;

class EnetBackend : public Backend {
 public:
  explicit EnetBackend(const HalNetConfig& config) : config_(config), base_(PortBase(config)) {}
  // Destruction closes without a goodbye; Shutdown may already have run, since it does nothing a
  // second time.
  ~EnetBackend() override { Shutdown(false, 0); }

  // Tries ports base to base+7, stopping at 65535: base 65530 tries only 65530 to 65535. If all
  // are taken, port 0 gives an ephemeral port.
  bool Bind() {
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    for (uint16_t i = 0; i < HAL_NET_PORT_COUNT && host_ == nullptr; ++i) {
      if (static_cast<uint32_t>(base_) + i > 65535) break;
      address.port = static_cast<uint16_t>(base_ + i);
      host_ = enet_host_create(&address, PEER_LIMIT, CHANNELS, 0, 0);
    }
    if (host_ == nullptr) {
      // Every port of the range is taken: this machine can still join.
      address.port = 0;
      host_ = enet_host_create(&address, PEER_LIMIT, CHANNELS, 0, 0);
    }
    if (host_ == nullptr) return false;
    ENetAddress bound;
    // port_ stays 0 if the socket cannot report its address.
    if (enet_socket_get_address(host_->socket, &bound) == 0) port_ = bound.port;
    // Broadcast is enabled so enumeration can reach 255.255.255.255.
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_BROADCAST, 1);
    // Nothing a peer sends makes ENet hold more than our largest datagram.
    host_->maximumPacketSize = WIRE_MAX_DATAGRAM;
    host_->maximumWaitingData = 64 * 1024;
    // Caps the peers one IP may hold, PEERS_PER_IP.
    host_->duplicatePeers = PEERS_PER_IP;
    host_->intercept = &EnetBackend::Intercept;
    return true;
  }

  uint16_t Port() const override { return port_; }

  // Must follow a successful Bind. node_ is set before the thread starts, so Run never sees it
  // null.
  void Attach(Node* node) override {
    node_ = node;
    thread_ = std::thread([this] { Run(); });
  }

  bool Targets(const std::string& address, std::vector<NetAddr>* targets) override {
    targets->clear();
    auto range = [&](uint32_t ip) {
      for (uint16_t i = 0; i < HAL_NET_PORT_COUNT && static_cast<uint32_t>(base_) + i <= 65535; ++i)
        targets->push_back(NetAddr{ip, static_cast<uint16_t>(base_ + i)});
    };
    if (address.empty()) {
      range(0xFFFFFFFFu);
      range(0x7F000001u);
      return true;
    }
    std::string host = address;
    uint32_t port = 0;
    // The last colon splits host from port. The port must be 1 to 5 digits with a value from 1 to
    // 65535.
    size_t colon = address.rfind(':');
    if (colon != std::string::npos) {
      host = address.substr(0, colon);
      std::string digits = address.substr(colon + 1);
      if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
      port = static_cast<uint32_t>(std::atoi(digits.c_str()));
      if (port == 0 || port > 65535) return false;
    }
    if (host.empty() || host.size() > 255) return false;
    ENetAddress resolved;
    if (enet_address_set_host(&resolved, host.c_str()) != 0) return false;
    uint32_t ip = ENET_NET_TO_HOST_32(resolved.host);
    if (port != 0)
      targets->push_back(NetAddr{ip, static_cast<uint16_t>(port)});
    else
      range(ip);
    return true;
  }

  // All four operations only queue an action; ENet is touched solely by the service thread in
  // DoActions.
  void Raw(const NetAddr& to, std::vector<uint8_t> bytes) override { Queue(Action{Action::RAW, 0, to, true, std::move(bytes)}); }
  void Connect(uint32_t link, const NetAddr& to) override { Queue(Action{Action::CONNECT, link, to, true, {}}); }
  void Send(uint32_t link, bool reliable, std::vector<uint8_t> bytes) override {
    Queue(Action{Action::SEND, link, {}, reliable, std::move(bytes)});
  }
  void Close(uint32_t link, bool flush) override { Queue(Action{Action::CLOSE, link, {}, flush, {}}); }

  // goodbye_ and goodbyeWaitMs_ are written before the atomic stop_, so the service thread reads
  // them after it sees stop_ and leaves its loop.
  void Shutdown(bool goodbye, uint32_t waitMs) override {
    if (thread_.joinable()) {
      goodbye_ = goodbye;
      goodbyeWaitMs_ = waitMs;
      stop_ = true;
      thread_.join();
    }
    if (host_ != nullptr) {
      // Resets every peer without a word: those not told goodbye time out.
      enet_host_destroy(host_);
      host_ = nullptr;
    }
  }

  // While halted, the thread only sleeps: actions pile up in the queue, and nothing is received or
  // timed out.
  void Halt(bool halted) override { halted_ = halted; }

  void Traffic(uint64_t* sent, uint64_t* received) const override {
    *sent = sent_;
    *received = received_;
  }

 private:
  struct Action {
    enum Kind { RAW, CONNECT, SEND, CLOSE } kind;
    uint32_t link;
    NetAddr addr;
    bool flag;  // reliable, or flush
    std::vector<uint8_t> bytes;
  };

  void Queue(Action action) {
    std::lock_guard<std::mutex> lock(queueMu_);
    actions_.push_back(std::move(action));
  }

  // Returning 1 tells ENet the datagram was consumed. Returning 0 lets ENet handle it as its own
  // protocol.
  static int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent* event) {
    (void)event;
    EnetBackend* self = tServicing;
    if (self == nullptr || !WireLooksOurs(host->receivedData, host->receivedDataLength)) return 0;
    self->node_->OnRaw(FromEnet(host->receivedAddress), host->receivedData, host->receivedDataLength);
    return 1;
  }

  ENetPeer* PeerOf(uint32_t link) {
    auto it = peers_.find(link);
    return it == peers_.end() ? nullptr : it->second;
  }

  // The time-out is at least 50 ms and serves as both minimum and maximum. The ping interval is a
  // fifth of it, clamped to 10 to 500 ms: 5000 gives 500, 200 gives 40, 50 gives 10.
  void SetTimeouts(ENetPeer* peer) {
    uint32_t t = std::max<uint32_t>(config_.timeoutMs, 50);
    enet_peer_timeout(peer, 32, t, t);
    enet_peer_ping_interval(peer, std::min<uint32_t>(500, std::max<uint32_t>(t / 5, 10)));
  }

  void DoActions() {
    std::vector<Action> actions;
    {
      std::lock_guard<std::mutex> lock(queueMu_);
      // Actions are swapped out under the lock, so no ENet call runs while other threads wait to
      // queue.
      actions.swap(actions_);
    }
    for (Action& a : actions) {
      switch (a.kind) {
        case Action::RAW: {
          ENetAddress to = ToEnet(a.addr);
          ENetBuffer buffer;
          buffer.data = a.bytes.data();
          buffer.dataLength = a.bytes.size();
          enet_socket_send(host_->socket, &to, &buffer, 1);
          break;
        }
        case Action::CONNECT: {
          ENetAddress to = ToEnet(a.addr);
          ENetPeer* peer = enet_host_connect(host_, &to, CHANNELS, 0);
          if (peer == nullptr) {
            // A failed connect is reported at once as the link going down.
            node_->OnLinkDown(a.link);
            break;
          }
          // The link number stored in the peer is how Handle maps later events back to the node's
          // link.
          peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(a.link));
          peers_[a.link] = peer;
          SetTimeouts(peer);
          break;
        }
        case Action::SEND: {
          ENetPeer* peer = PeerOf(a.link);
          // A send to a link that is not yet, or no longer, connected is dropped.
          if (peer == nullptr || peer->state != ENET_PEER_STATE_CONNECTED) break;
          ENetPacket* packet =
              enet_packet_create(a.bytes.data(), a.bytes.size(), a.flag ? ENET_PACKET_FLAG_RELIABLE : 0);
          // ENet did not take the packet if the send failed, so it is freed here.
          if (packet != nullptr && enet_peer_send(peer, a.flag ? 0 : 1, packet) != 0) enet_packet_destroy(packet);
          break;
        }
        case Action::CLOSE: {
          ENetPeer* peer = PeerOf(a.link);
          if (peer == nullptr) break;
          peers_.erase(a.link);
          // peers_ and data are cleared first, so the coming DISCONNECT event carries link 0 and
          // is not reported to the node a second time.
          peer->data = nullptr;
          if (a.flag)
            enet_peer_disconnect_later(peer, 0);
          else
            enet_peer_disconnect(peer, 0);
          break;
        }
      }
    }
    // Flushing sends the actions' packets now rather than at the next service call.
    enet_host_flush(host_);
  }

  void Handle(const ENetEvent& event) {
    uint32_t link = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(event.peer->data));
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        // A peer without a link is an inbound connection; the node numbers it here. Outbound peers
        // got their link in DoActions.
        if (link == 0) {
          link = node_->NewLink();
          event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(link));
          peers_[link] = event.peer;
          SetTimeouts(event.peer);
        }
        node_->OnLinkUp(link, FromEnet(event.peer->address));
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (link != 0) node_->OnLinkData(link, event.packet->data, event.packet->dataLength);
        // The packet is freed even when the peer no longer has a link.
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (link != 0) {
          peers_.erase(link);
          event.peer->data = nullptr;
          node_->OnLinkDown(link);
        }
        break;
      default:
        break;
    }
  }

  void Run() {
    tServicing = this;
    while (!stop_) {
      if (halted_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(SERVICE_MS));
        continue;
      }
      DoActions();
      ENetEvent event;
      // After the first event, the rest already received are drained without blocking.
      int got = enet_host_service(host_, &event, SERVICE_MS);
      while (got > 0) {
        Handle(event);
        got = enet_host_check_events(host_, &event);
      }
      CountTraffic();
      LimitHalfOpen();
      node_->Tick();
    }
    // A halted thread leaves without a goodbye, as if the machine had vanished.
    if (goodbye_ && !halted_) SayGoodbye();
    tServicing = nullptr;
  }

  void LimitHalfOpen() {
    uint32_t now = enet_time_get();
    std::map<std::pair<enet_uint32, enet_uint16>, size_t> perAddress;
    for (size_t i = 0; i < host_->peerCount; ++i) {
      ENetPeer* peer = &host_->peers[i];
      // Only inbound handshakes still waiting for the acknowledgement are tracked; any other peer
      // drops out of halfOpen_.
      if (peer->state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || peer->data != nullptr) {
        halfOpen_.erase(peer);
        continue;
      }
      auto [it, fresh] = halfOpen_.try_emplace(peer, HalfOpen{peer->connectID, now});
      // A changed connectID means the slot was reused by a new handshake, so its age starts over.
      if (!fresh && it->second.connectID != peer->connectID) it->second = HalfOpen{peer->connectID, now};
      size_t& n = perAddress[{peer->address.host, peer->address.port}];
      // Counted per address in peer-array order: with three half-open peers from one ip:port, the
      // third is reset. Any peer older than HALF_OPEN_MS is reset too; unsigned subtraction also
      // holds when ENet's millisecond clock wraps.
      if (++n > HALF_OPEN_PER_ADDRESS || now - it->second.sinceMs > HALF_OPEN_MS) {
        enet_peer_reset(peer);
        halfOpen_.erase(it);
      }
    }
  }

  // ENet's counters are 32 bits and the service thread's: their growth is
  // added up here, where any thread may read it.
  void CountTraffic() {
    sent_ += host_->totalSentData;
    received_ += host_->totalReceivedData;
    // Zeroing after each add means the next pass counts only new bytes.
    host_->totalSentData = 0;
    host_->totalReceivedData = 0;
  }

  // What is queued goes out, then every peer is told goodbye; the wait ends
  // when all have answered or the time is up.
  void SayGoodbye() {
    DoActions();
    for (size_t i = 0; i < host_->peerCount; ++i) {
      ENetPeer* peer = &host_->peers[i];
      // Only live or connecting peers are told goodbye.
      if (peer->state == ENET_PEER_STATE_CONNECTED || peer->state == ENET_PEER_STATE_CONNECTING)
        enet_peer_disconnect_later(peer, 0);
    }
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(goodbyeWaitMs_);
    while (std::chrono::steady_clock::now() < end) {
      bool open = false;
      for (size_t i = 0; i < host_->peerCount; ++i)
        if (host_->peers[i].state != ENET_PEER_STATE_DISCONNECTED) open = true;
      if (!open) break;
      ENetEvent event;
      // Data arriving during the goodbye wait is discarded.
      if (enet_host_service(host_, &event, SERVICE_MS) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
        enet_packet_destroy(event.packet);
    }
  }

  HalNetConfig config_;
  uint16_t base_;
  uint16_t port_ = 0;
  ENetHost* host_ = nullptr;
  Node* node_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> halted_{false};
  std::atomic<uint64_t> sent_{0};
  std::atomic<uint64_t> received_{0};
  // Written by Shutdown before stop_ and read by the service thread only after it.
  bool goodbye_ = false;
  uint32_t goodbyeWaitMs_ = 0;
  std::mutex queueMu_;
  std::vector<Action> actions_;
  std::map<uint32_t, ENetPeer*> peers_;  // service thread only
  struct HalfOpen {
    enet_uint32 connectID;
    uint32_t sinceMs;
  };
  std::map<ENetPeer*, HalfOpen> halfOpen_;  // service thread only
};

}  // namespace

// A non-zero config.portBase wins. Otherwise TORVANE_NET_PORT is used if it parses to 1–65535;
// text such as "abc" parses to 0 and falls back to HAL_NET_PORT_BASE.
uint16_t PortBase(const HalNetConfig& config) {
  if (config.portBase != 0) return config.portBase;
  if (const char* text = std::getenv("TORVANE_NET_PORT")) {
    long v = std::strtol(text, nullptr, 10);
    if (v > 0 && v <= 65535) return static_cast<uint16_t>(v);
  }
  return HAL_NET_PORT_BASE;
}

// Returns null if ENet failed to initialise or no port could be bound.
std::unique_ptr<Backend> MakeEnetBackend(const HalNetConfig& config) {
  std::call_once(gEnetInit, [] { gEnetReady = enet_initialize() == 0; });
  if (!gEnetReady) return nullptr;
  auto backend = std::make_unique<EnetBackend>(config);
  if (!backend->Bind()) return nullptr;
  return backend;
}

}  // namespace halnet
