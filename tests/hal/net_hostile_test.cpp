// What a hostile peer sends: damaged datagrams from a plain UDP socket,
// made-up answers to enumeration, damaged and oversized messages from a
// member, floods of queries, connections and messages, a peer that stops.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "hal/net/net_node.h"
#include "hal/net/net_wire.h"
#include "net_fixture.h"

namespace {

using halnet::WireEncode;
using halnet::WireMsg;
using halnet::WireParse;

// A plain UDP socket on 127.0.0.1, on that port (0: any).
class PlainSocket {
 public:
  explicit PlainSocket(uint16_t port = 0) {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in me{};
    me.sin_family = AF_INET;
    me.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    me.sin_port = htons(port);
    bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&me), sizeof me) == 0;
  }
  bool Bound() const { return bound_; }
  ~PlainSocket() { close(fd_); }
  uint16_t Port() const {
    sockaddr_in me{};
    socklen_t len = sizeof me;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&me), &len);
    return ntohs(me.sin_port);
  }
  void SendTo(uint16_t port, const std::vector<uint8_t>& bytes) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  // The next datagram, or nothing within `ms`; with `from`, its sender's port.
  std::vector<uint8_t> Receive(int ms, uint16_t* from = nullptr) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return {};
    std::vector<uint8_t> bytes(65536);
    sockaddr_in sender{};
    socklen_t len = sizeof sender;
    ssize_t n = recvfrom(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&sender), &len);
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    if (from != nullptr) *from = ntohs(sender.sin_port);
    return bytes;
  }

 private:
  int fd_ = -1;
  bool bound_ = false;
};

uint16_t PortBase() {
  const char* env = std::getenv("TORVANE_NET_PORT");
  return env != nullptr ? static_cast<uint16_t>(std::atoi(env)) : HAL_NET_PORT_BASE;
}

WireMsg Query(const HalNetConfig& config) {
  WireMsg m;
  m.kind = halnet::WIRE_QUERY;
  std::memcpy(m.application, config.application, 16);
  return m;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

std::vector<uint8_t> Poke(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

class HalNetHostileTest : public HalNetTest {};

TEST_F(HalNetHostileTest, DamagedDatagramsFromAPlainSocketAreDroppedAndTheHostAnswersOn) {
  HalNet* host = Machine();
  ASSERT_TRUE(HalNetHostSession(host, "race", 6));
  Player(host, "anna");
  HalNetConfig config = TestConfig();
  std::vector<uint8_t> query = WireEncode(Query(config));
  WireMsg otherApp = Query(config);
  otherApp.application[0] ^= 1;
  WireMsg answer;
  answer.kind = halnet::WIRE_ANSWER;
  answer.desc.maxPlayers = 6;
  answer.desc.name = "liar";
  std::vector<uint8_t> answerBytes = WireEncode(answer);
  WireMsg join;
  join.kind = halnet::WIRE_JOIN;
  join.port = 1;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"truncated", Cut(query, query.size() - 1)},
      {"header only", Cut(query, halnet::WIRE_HEADER)},
      {"trailing bytes", [&] { auto b = query; b.push_back(0); return b; }()},
      {"oversized", [&] { auto b = query; b.resize(20000, 0xAB); return b; }()},
      {"wrong magic", Poke(query, 0, 'X')},
      {"wrong version", Poke(query, 4, 9)},
      {"unknown kind", Poke(query, 5, 200)},
      {"other application", WireEncode(otherApp)},
      {"name longer than the datagram", Poke(answerBytes, answerBytes.size() - 5, 250)},
      {"players above the maximum", Poke(answerBytes, halnet::WIRE_HEADER + 16 + 16 + 8, 7)},
      {"a member's message outside a link", WireEncode(join)},
      {"not ours at all", std::vector<uint8_t>(40, 0xFF)},
  };
  uint16_t port = HalNetPortForTest(host);
  for (const Case& c : cases) {
    PlainSocket peer;  // each case its own asker: an asker gets only so many answers a second
    peer.SendTo(port, c.bytes);
    peer.SendTo(port, query);
    std::vector<uint8_t> got = peer.Receive(3000);
    WireMsg parsed;
    ASSERT_TRUE(WireParse(got.data(), got.size(), &parsed)) << c.what;
    EXPECT_EQ(parsed.kind, halnet::WIRE_ANSWER) << c.what;
    EXPECT_EQ(parsed.desc.name, "race") << c.what;
    // Any answer to a damaged datagram would have arrived before the good one's.
    EXPECT_TRUE(peer.Receive(100).empty()) << c.what;
  }
}

// A liar listens on a port where enumeration asks and answers every query
// with thirty sessions nobody hosts, some under the real session's name, one
// under the real session's own instance; so does a socket nobody asked.
TEST_F(HalNetHostileTest, MadeUpAnswersAreNeverListedAndTheRealSessionIsJoined) {
  HalNet* host = Machine();
  ASSERT_TRUE(HalNetHostSession(host, "race", 6));
  const uint32_t anna = Player(host, "anna");
  HalNetSessionDesc real;
  ASSERT_TRUE(HalNetGetSessionDesc(host, &real));
  HalNet* seeker = Machine();
  PlainSocket liar(static_cast<uint16_t>(PortBase() + HAL_NET_PORT_COUNT - 1));
  ASSERT_TRUE(liar.Bound());
  PlainSocket unasked;
  const HalNetConfig config = TestConfig();
  std::vector<std::vector<uint8_t>> lies;
  for (uint8_t i = 0; i < 30; ++i) lies.push_back(MadeUpAnswer(config, i % 3 == 0 ? "race" : "fake", i));
  WireMsg stolen;
  WireParse(lies[0].data(), lies[0].size(), &stolen);
  std::memcpy(stolen.desc.instance, real.instance, 16);
  stolen.desc.currentPlayers = 5;
  lies.push_back(WireEncode(stolen));

  // Every listing while the liar answers: the real session, or nothing yet.
  uint32_t asked = 0;
  bool onlyReal = true, seen = false;
  const uint16_t seekerPort = HalNetPortForTest(seeker);
  auto listing = [&] {
    uint16_t from = 0;
    for (std::vector<uint8_t> q = liar.Receive(0, &from); !q.empty(); q = liar.Receive(0, &from)) {
      if (from != seekerPort) continue;
      ++asked;
      for (const std::vector<uint8_t>& lie : lies) {
        liar.SendTo(seekerPort, lie);
        unasked.SendTo(seekerPort, lie);
      }
    }
    std::vector<HalNetSessionInfo> sessions;
    EXPECT_TRUE(HalNetEnumSessions(seeker, &sessions));
    for (const HalNetSessionInfo& s : sessions) {
      onlyReal = onlyReal && std::memcmp(s.instance, real.instance, 16) == 0 && s.currentPlayers == 1 && !s.refused;
      seen = true;
    }
    return sessions;
  };
  // Long enough for the checks of the liar's sessions to run out and the
  // liar to be asked and to answer again.
  ASSERT_TRUE(WaitUntil([&] { return listing().size() == 1 && asked >= 15; }, 3 * TEST_WAIT_MS));
  EXPECT_TRUE(seen);
  EXPECT_TRUE(onlyReal);

  ASSERT_TRUE(HalNetJoinSession(seeker, real.instance));
  Inbox inbox(host);
  const uint32_t bert = Player(seeker, "bert");
  EXPECT_TRUE(WaitUntil([&] { return inbox.HasSystem(HAL_NET_SYS_CREATEPLAYER, bert); }));
  ASSERT_TRUE(SendType(seeker, bert, anna, 73));
  EXPECT_TRUE(WaitUntil([&] { return inbox.HasGame(bert, 73); }));
}

// A burst of queries from one address draws a few answers, not one each;
// another asker is answered all the same.
TEST_F(HalNetHostileTest, AQueryFloodDrawsOnlyAFewAnswersASecond) {
  HalNet* host = Machine();
  ASSERT_TRUE(HalNetHostSession(host, "race", 6));
  Player(host, "anna");
  WireMsg q = Query(TestConfig());
  const std::vector<uint8_t> query = WireEncode(q);
  PlainSocket flood, other;
  for (int i = 0; i < 200; ++i) flood.SendTo(HalNetPortForTest(host), query);
  other.SendTo(HalNetPortForTest(host), query);
  EXPECT_FALSE(other.Receive(3000).empty());
  uint32_t answers = 0;
  while (!flood.Receive(500).empty()) ++answers;
  EXPECT_GE(answers, 1u);
  // The burst may straddle two of the host's seconds.
  EXPECT_LE(answers, 2 * HAL_NET_ANSWER_LIMIT);
}

// A member made by hand with ENet: joins properly, then misbehaves.
class RawMember {
 public:
  explicit RawMember(uint16_t port) {
    ENetAddress any{ENET_HOST_ANY, 0};
    host_ = enet_host_create(&any, 2, 2, 0, 0);
    peer_ = Connect(port);
  }
  ~RawMember() { enet_host_destroy(host_); }

  // A further link, from the same socket.
  ENetPeer* Connect(uint16_t port) {
    ENetAddress to;
    enet_address_set_host(&to, "127.0.0.1");
    to.port = port;
    return enet_host_connect(host_, &to, 2, 0);
  }
  uint16_t Port() const {
    ENetAddress me{};
    enet_socket_get_address(host_->socket, &me);
    return me.port;
  }

  // Services the link until `done` or the bound; false when the link ended.
  bool Service(const std::function<bool(const WireMsg&)>& done, uint32_t boundMs = TEST_WAIT_MS) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (std::chrono::steady_clock::now() < end) {
      ENetEvent event;
      if (enet_host_service(host_, &event, 5) <= 0) continue;
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
        gone_ = true;
        return false;
      }
      if (event.type == ENET_EVENT_TYPE_CONNECT && done(WireMsg{})) return true;
      if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
      WireMsg m;
      bool ok = WireParse(event.packet->data, event.packet->dataLength, &m);
      enet_packet_destroy(event.packet);
      if (ok && done(m)) return true;
    }
    return false;
  }
  void Send(const std::vector<uint8_t>& bytes, ENetPeer* to = nullptr) {
    enet_peer_send(to != nullptr ? to : peer_, 0,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
  }
  // Whether the other end closes the link within the bound.
  bool Gone() {
    if (!gone_) Service([](const WireMsg&) { return false; });
    return gone_;
  }

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool gone_ = false;
};

TEST_F(HalNetHostileTest, AMemberThatSendsDamagedOrOversizedMessagesIsDropped) {
  HalNet* host = Machine();
  ASSERT_TRUE(HalNetHostSession(host, "race", 6));
  uint32_t anna = Player(host, "anna");
  HalNetSessionDesc desc;
  ASSERT_TRUE(HalNetGetSessionDesc(host, &desc));
  HalNetConfig config = TestConfig();

  auto game = [&](uint32_t from, size_t size) {
    WireMsg m;
    m.kind = halnet::WIRE_GAME;
    m.player = from;
    m.to = anna;
    m.payload.assign(size, 1);
    return WireEncode(m);
  };
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>(uint32_t own)> bytes;
  } cases[] = {
      {"garbage", [](uint32_t) { return std::vector<uint8_t>(30, 0x55); }},
      {"cut short", [&](uint32_t own) { return Cut(game(own, 8), 12); }},
      {"too large", [&](uint32_t own) { return game(own, HAL_NET_MAX_MESSAGE + 1); }},
      {"another's name", [&](uint32_t) { return game(anna, 8); }},
      {"a host's notice", [&](uint32_t own) {
         WireMsg m;
         m.kind = halnet::WIRE_REMOVED;
         m.player = own;
         return WireEncode(m);
       }},
  };
  Inbox inbox(host);
  for (const Case& c : cases) {
    RawMember member(HalNetPortForTest(host));
    ASSERT_TRUE(member.Service([](const WireMsg&) { return true; })) << c.what;  // linked
    WireMsg join;
    join.kind = halnet::WIRE_JOIN;
    std::memcpy(join.application, config.application, 16);
    std::memcpy(join.instance, desc.instance, 16);
    join.port = 9;
    member.Send(WireEncode(join));
    ASSERT_TRUE(member.Service([](const WireMsg& m) { return m.kind == halnet::WIRE_WELCOME; })) << c.what;
    WireMsg create;
    create.kind = halnet::WIRE_CREATE;
    create.request = 1;
    create.name = "mallory";
    member.Send(WireEncode(create));
    uint32_t own = 0;
    ASSERT_TRUE(member.Service([&](const WireMsg& m) {
      own = m.player;
      return m.kind == halnet::WIRE_ADDED;
    })) << c.what;
    // A good message first, then the bad one.
    member.Send(game(own, 8));
    member.Send(c.bytes(own));
    EXPECT_TRUE(member.Gone()) << c.what;
    EXPECT_TRUE(WaitUntil([&] { return inbox.HasSystem(HAL_NET_SYS_DESTROYPLAYER, own); })) << c.what;
    EXPECT_TRUE(inbox.HasGame(own, 0x01010101)) << c.what;
    EXPECT_EQ(inbox.CountGame(0x01010101), static_cast<size_t>(&c - cases + 1)) << c.what;
  }
  std::vector<HalNetPlayerInfo> players;
  ASSERT_TRUE(HalNetEnumPlayers(host, &players));
  EXPECT_EQ(players.size(), 1u);
}

// ENet hosts made by hand that open connections to a port again and again,
// from `sockets` sockets on `ip`, each `each` connections a burst; they
// finish ENet's handshake (and then say nothing) only when `answer`.
class ConnectFlood {
 public:
  ConnectFlood(const char* ip, int sockets, int each, bool answer, uint16_t port) : each_(each), answer_(answer) {
    enet_address_set_host(&to_, "127.0.0.1");
    to_.port = port;
    ENetAddress from;
    enet_address_set_host(&from, ip);
    from.port = 0;
    for (int i = 0; i < sockets; ++i)
      if (ENetHost* h = enet_host_create(&from, static_cast<size_t>(each), 2, 0, 0)) hosts_.push_back(h);
    thread_ = std::thread([this] { Run(); });
  }
  ~ConnectFlood() {
    stop_ = true;
    thread_.join();
    for (ENetHost* h : hosts_) enet_host_destroy(h);
  }
  bool Made(size_t sockets) const { return hosts_.size() == sockets; }
  int Bursts() const { return bursts_; }

 private:
  void Run() {
    while (!stop_) {
      for (ENetHost* h : hosts_) {
        for (size_t i = 0; i < h->peerCount; ++i) enet_peer_reset(&h->peers[i]);
        for (int i = 0; i < each_; ++i) enet_host_connect(h, &to_, 2, 0);
        enet_host_flush(h);
      }
      ++bursts_;
      // A quarter of a second between bursts, answering the handshakes meanwhile when asked to.
      for (int ms = 0; ms < 250 && !stop_; ms += 5) {
        for (ENetHost* h : hosts_) {
          ENetEvent event;
          while (answer_ && enet_host_service(h, &event, 0) > 0)
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
  }

  int each_;
  bool answer_;
  ENetAddress to_{};
  std::vector<ENetHost*> hosts_;
  std::atomic<bool> stop_{false};
  std::atomic<int> bursts_{0};
  std::thread thread_;
};

// Each flood opens the host's 64 peer slots' worth of connections every
// quarter second; an honest machine joins all the same, and the host keeps
// its player.
TEST_F(HalNetHostileTest, AConnectFloodNeverShutsTheDoorOnAnHonestJoiner) {
  struct Case {
    const char* what;
    const char* ip;
    int sockets, each;
    bool answer;
  } cases[] = {
      {"half-open, from the joiner's own address", "127.0.0.1", 1, 64, false},
      {"half-open, from many ports of another address", "127.0.0.2", 16, 4, false},
      {"finished and then silent, from one port", "127.0.0.1", 1, 64, true},
      {"finished and then silent, from many ports of another address", "127.0.0.2", 16, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HalNet* host = Machine();
    ASSERT_TRUE(HalNetHostSession(host, "race", 6));
    const uint32_t anna = Player(host, "anna");
    ConnectFlood flood(c.ip, c.sockets, c.each, c.answer, HalNetPortForTest(host));
    ASSERT_TRUE(flood.Made(static_cast<size_t>(c.sockets)));
    // The flood is under way before the joiner knocks.
    ASSERT_TRUE(WaitUntil([&] { return flood.Bursts() >= 3; }));
    HalNet* joiner = Machine();
    ASSERT_TRUE(Join(joiner, "race"));
    Inbox inbox(host);
    const uint32_t bert = Player(joiner, "bert");
    EXPECT_TRUE(WaitUntil([&] { return inbox.HasSystem(HAL_NET_SYS_CREATEPLAYER, bert); }));
    ASSERT_TRUE(SendType(joiner, bert, anna, 74));
    EXPECT_TRUE(WaitUntil([&] { return inbox.HasGame(bert, 74); }));
    std::vector<HalNetPlayerInfo> players;
    ASSERT_TRUE(HalNetEnumPlayers(host, &players));
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].id, anna);
    EXPECT_TRUE(players[0].local);
    EXPECT_TRUE(HalNetIsHost(host));
    for (HalNet* net : {joiner, host}) {
      Forget(net);
      HalNetDestroy(net);
    }
  }
}

WireMsg Hello(const uint8_t instance[16], uint32_t member, uint16_t port) {
  WireMsg m;
  m.kind = halnet::WIRE_HELLO;
  std::memcpy(m.instance, instance, 16);
  m.member = member;
  m.port = port;
  return m;
}

// A member is whom the host took in: a stranger's hello, however well it
// names the session, makes no member of it on another member, nor does one
// that claims a newcomer's id before the newcomer's own hello comes.
TEST_F(HalNetHostileTest, AHelloIsTakenOnlyFromAMemberTheHostTookInAndFromItsOwnSocket) {
  a_ = Machine();
  b_ = Machine();
  ASSERT_TRUE(HalNetHostSession(a_, "race", 6));
  Player(a_, "anna");
  ASSERT_TRUE(Join(b_, "race"));
  const uint32_t bert = Player(b_, "bert");
  HalNetSessionDesc desc;
  ASSERT_TRUE(HalNetGetSessionDesc(b_, &desc));
  const uint16_t bPort = HalNetPortForTest(b_);
  // Member ids: the host 1, B 2; B's search checked the session with a
  // join of its own, which took 3: the next one the host gives is 4.
  uint8_t otherSession[16];
  std::memcpy(otherSession, desc.instance, 16);
  otherSession[0] ^= 1;
  struct Case {
    const char* what;
    const uint8_t* instance;
    uint32_t member;
  } refused[] = {
      {"an id past every other", desc.instance, 0xFFFFFFFF},
      {"B's own id", desc.instance, 2},
      {"the host's, already linked", desc.instance, 1},
      {"another session's", otherSession, 3},
  };
  for (const Case& c : refused) {
    RawMember stranger(bPort);
    ASSERT_TRUE(stranger.Service([](const WireMsg&) { return true; })) << c.what;
    stranger.Send(WireEncode(Hello(c.instance, c.member, stranger.Port())));
    EXPECT_TRUE(stranger.Gone()) << c.what;
  }

  // Before anyone holds id 4, a stranger claims it on B; then a member made
  // by hand joins as 4.
  RawMember early(bPort);
  ASSERT_TRUE(early.Service([](const WireMsg&) { return true; }));
  early.Send(WireEncode(Hello(desc.instance, 4, early.Port())));
  RawMember joiner(HalNetPortForTest(a_));
  ASSERT_TRUE(joiner.Service([](const WireMsg&) { return true; }));
  WireMsg join;
  join.kind = halnet::WIRE_JOIN;
  std::memcpy(join.application, TestConfig().application, 16);
  std::memcpy(join.instance, desc.instance, 16);
  join.port = joiner.Port();
  joiner.Send(WireEncode(join));
  uint32_t member = 0, player = 0;
  ASSERT_TRUE(joiner.Service([&](const WireMsg& m) {
    member = m.member;
    return m.kind == halnet::WIRE_WELCOME;
  }));
  ASSERT_EQ(member, 4u);
  WireMsg create;
  create.kind = halnet::WIRE_CREATE;
  create.request = 1;
  create.name = "joe";
  joiner.Send(WireEncode(create));
  ASSERT_TRUE(joiner.Service([&](const WireMsg& m) {
    player = m.player;
    return m.kind == halnet::WIRE_ADDED;
  }));
  EXPECT_TRUE(early.Gone());

  // B knows the newcomer's player now, but not yet its link: another socket
  // that claims it is refused, and speaks as no one.
  Inbox inbox(b_);
  ASSERT_TRUE(WaitUntil([&] { return inbox.HasSystem(HAL_NET_SYS_CREATEPLAYER, player); }));
  WireMsg game;
  game.kind = halnet::WIRE_GAME;
  game.player = player;
  game.to = bert;
  game.payload = {0x51, 0, 0, 0};
  RawMember thief(bPort);
  ASSERT_TRUE(thief.Service([](const WireMsg&) { return true; }));
  thief.Send(WireEncode(Hello(desc.instance, member, joiner.Port())));
  thief.Send(WireEncode(game));
  EXPECT_TRUE(thief.Gone());

  // The newcomer's own hello, from the socket the host took it in at, is taken.
  ENetPeer* toB = joiner.Connect(bPort);
  ASSERT_TRUE(joiner.Service([](const WireMsg&) { return true; }));
  joiner.Send(WireEncode(Hello(desc.instance, member, joiner.Port())), toB);
  game.payload = {0x52, 0, 0, 0};
  joiner.Send(WireEncode(game), toB);
  EXPECT_TRUE(WaitUntil([&] { return inbox.HasGame(player, 0x52); }));
  EXPECT_EQ(inbox.CountGame(0x51), 0u);
  std::vector<HalNetPlayerInfo> players;
  ASSERT_TRUE(HalNetEnumPlayers(b_, &players));
  EXPECT_EQ(players.size(), 3u);
}

// What one machine's node hands its transport.
class RecordingTransport : public halnet::Transport {
 public:
  void Raw(const halnet::NetAddr&, std::vector<uint8_t>) override {}
  void Connect(uint32_t link, const halnet::NetAddr&) override { connected.push_back(link); }
  void Send(uint32_t, bool, std::vector<uint8_t>) override {}
  void Close(uint32_t link, bool) override { closed.push_back(link); }
  bool Closed(uint32_t link) const { return std::find(closed.begin(), closed.end(), link) != closed.end(); }
  std::vector<uint32_t> connected, closed;
};

// On a member, on the virtual clock: a newcomer's hello may overtake the
// host's word of it on another way. It waits for that word and is taken if
// it came from where the host saw the newcomer; a hello the host never backs
// goes with its link.
TEST(HalNetNodeHello, AHelloThatOvertakesTheHostsWordWaitsForIt) {
  HalClockUseVirtual(1000, 0);
  const HalNetConfig config = TestConfig();
  RecordingTransport transport;
  halnet::Node node(config, &transport, 5000);
  const halnet::NetAddr host{0x0A000001, 6000}, joe{0x0A000003, 7000}, elsewhere{0x0A000009, 7000};
  const auto data = [&](uint32_t link, const WireMsg& m) {
    const std::vector<uint8_t> bytes = WireEncode(m);
    node.OnLinkData(link, bytes.data(), bytes.size());
  };

  // Joined as member 2 of the host's session.
  WireMsg answer;
  answer.kind = halnet::WIRE_ANSWER;
  std::memcpy(answer.application, config.application, 16);
  answer.desc.instance[0] = 0x5E;
  answer.desc.maxPlayers = 6;
  WireMsg welcome;
  welcome.kind = halnet::WIRE_WELCOME;
  welcome.member = 2;
  welcome.hostMember = 1;
  welcome.nextPlayer = 2;
  welcome.desc = answer.desc;
  welcome.members = {{1, 0, host.port}};
  welcome.players = {{1, 1, "anna"}};
  // The host answers the query and welcomes the join that checks it, then the join itself.
  node.SetQueryTargets({host});
  std::vector<HalNetSessionInfo> found;
  node.EnumSessions(&found);
  const std::vector<uint8_t> answerBytes = WireEncode(answer);
  node.OnRaw(host, answerBytes.data(), answerBytes.size());
  ASSERT_EQ(transport.connected.size(), 1u);
  const uint32_t check = transport.connected.back();
  node.OnLinkUp(check, host);
  data(check, welcome);
  ASSERT_TRUE(node.BeginJoin(answer.desc.instance));
  ASSERT_EQ(transport.connected.size(), 2u);
  const uint32_t toHost = transport.connected.back();
  node.OnLinkUp(toHost, host);
  data(toHost, welcome);
  transport.closed.clear();  // the check's link, its work done
  ASSERT_TRUE(node.InSession());

  const auto helloOn = [&](const halnet::NetAddr& from, uint32_t member) {
    const uint32_t link = node.NewLink();
    node.OnLinkUp(link, from);
    data(link, Hello(answer.desc.instance, member, from.port));
    return link;
  };
  const auto admitted = [&](uint32_t member, const halnet::NetAddr& at) {
    WireMsg m;
    m.kind = halnet::WIRE_ADMITTED;
    m.member = member;
    m.ip = at.ip;
    m.port = at.port;
    data(toHost, m);
  };
  const uint32_t honest = helloOn(joe, 3);
  const uint32_t impostor = helloOn(elsewhere, 4);
  const uint32_t unbacked = helloOn(joe, 5);
  EXPECT_TRUE(transport.closed.empty());

  admitted(3, joe);
  admitted(4, joe);
  WireMsg added;
  added.kind = halnet::WIRE_ADDED;
  added.player = 2;
  added.owner = 3;
  added.name = "joe";
  data(toHost, added);
  WireMsg game;
  game.kind = halnet::WIRE_GAME;
  game.player = 2;
  game.payload = {1, 0, 0, 0};
  data(honest, game);
  EXPECT_FALSE(transport.Closed(honest));
  EXPECT_TRUE(transport.Closed(impostor));
  EXPECT_FALSE(transport.Closed(unbacked));

  HalClockAdvance(config.joinWaitMs + 1);
  node.Tick();
  EXPECT_TRUE(transport.Closed(unbacked));
  EXPECT_FALSE(transport.Closed(honest));
  std::vector<HalNetPlayerInfo> players;
  ASSERT_TRUE(node.EnumPlayers(&players));
  EXPECT_EQ(players.size(), 2u);
  HalClockUseReal();
}

TEST_F(HalNetHostileTest, ALinkThatNeverSaysWhoItIsIsClosed) {
  HalNet* host = Machine();
  ASSERT_TRUE(HalNetHostSession(host, "race", 6));
  RawMember silent(HalNetPortForTest(host));
  ASSERT_TRUE(silent.Service([](const WireMsg&) { return true; }));  // linked
  EXPECT_TRUE(silent.Gone());
}

TEST_F(HalNetHostileTest, AFloodingMemberIsDroppedWhileTheOthersGoOn) {
  ThreeInOneSession();
  Inbox a(a_), b(b_);
  for (uint32_t i = 0; i < HAL_NET_RATE_LIMIT + 100; ++i) SendType(c_, carl_, 0, 70, i);
  EXPECT_TRUE(WaitUntil([&] { return a.HasSystem(HAL_NET_SYS_DESTROYPLAYER, carl_) && b.HasSystem(HAL_NET_SYS_DESTROYPLAYER, carl_); }));
  EXPECT_LE(a.CountGame(70), HAL_NET_RATE_LIMIT);
  ASSERT_TRUE(SendType(a_, anna_, 0, 71));
  EXPECT_TRUE(WaitUntil([&] { return b.HasGame(anna_, 71); }));
}

TEST_F(HalNetHostileTest, DropIsAnOperationOfTheLayer) {
  ThreeInOneSession();
  Inbox b(b_);
  EXPECT_FALSE(HalNetDropPlayer(a_, anna_));  // not one's own
  std::vector<uint32_t> dropped;
  ASSERT_TRUE(HalNetDropPlayer(a_, carl_, &dropped));
  EXPECT_EQ(dropped, std::vector<uint32_t>{carl_});
  EXPECT_TRUE(WaitUntil([&] { return b.HasSystem(HAL_NET_SYS_DESTROYPLAYER, carl_); }));
  std::vector<HalNetPlayerInfo> players;
  ASSERT_TRUE(HalNetEnumPlayers(a_, &players));
  EXPECT_EQ(players.size(), 2u);
}

TEST_F(HalNetHostileTest, AMemberWhoseServiceThreadHaltsIsDestroyedWithinTheTimeOut) {
  ThreeInOneSession();
  Inbox a(a_), b(b_);
  HalNetHaltForTest(c_, true);
  EXPECT_TRUE(WaitUntil([&] { return a.HasSystem(HAL_NET_SYS_DESTROYPLAYER, carl_) && b.HasSystem(HAL_NET_SYS_DESTROYPLAYER, carl_); }));
  ASSERT_TRUE(SendType(b_, bert_, anna_, 72));
  EXPECT_TRUE(WaitUntil([&] { return a.HasGame(bert_, 72); }));
}

}  // namespace
