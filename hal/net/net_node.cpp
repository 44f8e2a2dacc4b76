/*
 * Runs one node of a peer-to-peer game session on top of a Transport: finding hosts, hosting or
 * joining, keeping each member's roster of members and players, and carrying game messages between
 * local player queues and remote members. Enumeration sends raw queries and records the answers in
 * found_. A host is listed only after a check link has sent it a join and been welcomed or
 * refused. Joining opens joinLink_ to a listed host, which first broadcasts WIRE_ADMITTED to older
 * members and then welcomes the joiner with the roster; the joiner links to each older member and
 * introduces itself with WIRE_HELLO. Transport callbacks and public calls take mu_, and helpers
 * without a lock of their own expect it held; link and member 0 mean none.
 */
#include "hal/net/net_node.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "hal/clock.h"

namespace halnet {
namespace {

// Least time between two query rounds: EnumSessions sends a new round only when it is called and
// this much has passed since the last one.
constexpr uint32_t ENUM_REPEAT_MS = 300;
// A session that has stopped answering (full, closed, gone) leaves the list.
// The query goes out only when the list is asked for, which a page does every
// 2 s: an answer must outlive two of those asks, or no list would ever hold it.
constexpr uint32_t ENUM_FORGET_MS = 5000;
// Most messages kept for a member whose link is not up yet; SendMemberBytes drops any beyond this.
constexpr size_t WAITING_LIMIT = HAL_NET_QUEUE_LIMIT;
// Answers that are not listed (their check runs, or failed) are kept to this
// many; the oldest that failed makes room for a new one, so that answers
// nobody stands behind never crowd out a host that takes joins.
constexpr size_t UNLISTED_LIMIT = HAL_NET_MAX_SESSIONS;
// A session that failed its check, or refused it, is checked again only after
// this long, and only while it still answers.
constexpr uint32_t CHECK_AGAIN_MS = ENUM_FORGET_MS;
// A query of a few bytes draws an answer of a few hundred: each asker gets so
// many a second (an honest one asks every ENUM_REPEAT_MS, on two ways at most),
// and so many askers are answered in one second.
constexpr uint32_t ANSWERS_PER_SECOND = HAL_NET_ANSWER_LIMIT;
// Most addresses MayAnswer keeps a window for. When full, windows a second old are swept out
// first, and a new asker is turned away if none are.
constexpr size_t ASKERS_LIMIT = 64;
// A link that has not said who it is by then is closed; an honest peer says
// it the moment the link is up. Until then one address holds so many of them.
constexpr uint32_t HELLO_WAIT_MS = 1500;
constexpr size_t UNNAMED_PER_ADDRESS = 4;

// Passed to EndCheck as an int: a welcome lists the host, a refusal lists it marked refused, and
// anything else unlists it.
enum CheckOutcome { CHECK_FAILED, CHECK_WELCOMED, CHECK_REFUSED };

// Every age in this file is now minus then in unsigned 32-bit arithmetic, which stays right across
// the wrap as long as the span is shorter than the wrap itself.
uint32_t NowMs() { return HalTimePeek(); }

// 0 is no member; one past the largest would wrap the next id to 0.
bool MemberIdUsable(uint32_t id) { return id != 0 && id != UINT32_MAX; }

std::string AddrText(const NetAddr& a) {
  return std::to_string(a.ip >> 24) + "." + std::to_string((a.ip >> 16) & 255) + "." +
         std::to_string((a.ip >> 8) & 255) + "." + std::to_string(a.ip & 255) + ":" + std::to_string(a.port);
}

bool SameAddr(const NetAddr& a, const NetAddr& b) { return a.ip == b.ip && a.port == b.port; }

// The listing's address is where the answer came from, not anything the host said about itself.
HalNetSessionInfo InfoOf(const WireDesc& d, const NetAddr& from) {
  HalNetSessionInfo info;
  std::memcpy(info.instance, d.instance, 16);
  info.name = d.name;
  info.currentPlayers = d.currentPlayers;
  info.maxPlayers = d.maxPlayers;
  info.flags = d.flags;
  info.address = AddrText(from);
  return info;
}

}  // namespace

// listenPort_ is the port this node tells others to reach it at, sent in every JOIN and HELLO.
Node::Node(const HalNetConfig& config, Transport* transport, uint16_t listenPort)
    : config_(config), transport_(transport), listenPort_(listenPort) {}

// sinceMs starts the clock Tick uses to close a link that never names a member; OnLinkUp restarts
// it.
uint32_t Node::NewLink() {
  std::lock_guard<std::mutex> lock(mu_);
  uint32_t link = nextLink_++;
  links_[link] = Link{};
  links_[link].sinceMs = NowMs();
  return link;
}

// A check link sends its join at once and takes no other part. Other links record the remote and
// are capped per address while they carry no member. The join link then sends the pending join,
// and a link this node opened to a known member sends its hello and queued messages. An incoming
// link stays silent until the far side speaks.
void Node::OnLinkUp(uint32_t link, const NetAddr& remote) {
  std::lock_guard<std::mutex> lock(mu_);
  if (Found* f = CheckOf(link)) {
    WireMsg join;
    join.kind = WIRE_JOIN;
    std::memcpy(join.application, config_.application, 16);
    std::memcpy(join.instance, f->info.instance, 16);
    join.port = listenPort_;
    transport_->Send(link, true, WireEncode(join));
    return;
  }
  auto it = links_.find(link);
  // A link not in links_ has been forgotten, so it is closed rather than adopted.
  if (it == links_.end()) {
    transport_->Close(link, false);
    return;
  }
  Link& l = it->second;
  l.remote = remote;
  l.up = true;
  l.sinceMs = NowMs();
  // The count includes this link, since its remote and up were set above: with a limit of 4, the
  // fifth unnamed link from one address is closed.
  if (l.member == 0 && link != joinLink_) {
    size_t unnamed = 0;
    for (const auto& [id, other] : links_)
      unnamed += id != joinLink_ && other.member == 0 && other.up && SameAddr(other.remote, remote);
    if (unnamed > UNNAMED_PER_ADDRESS) {
      links_.erase(it);
      transport_->Close(link, false);
      return;
    }
  }
  // After a welcome, ResetSession has cleared joinLink_, so this branch only runs for a join still
  // pending.
  if (link == joinLink_ && joinState_ == 0) {
    WireMsg join;
    join.kind = WIRE_JOIN;
    std::memcpy(join.application, config_.application, 16);
    std::memcpy(join.instance, joinInstance_, 16);
    join.port = listenPort_;
    transport_->Send(link, true, WireEncode(join));
    return;
  }
  auto m = members_.find(l.member);
  if (l.member != 0 && m != members_.end() && m->second.link == link) {
    // A link this member opened to an older member: say who we are, then
    // what was waiting for it.
    WireMsg hello;
    hello.kind = WIRE_HELLO;
    std::memcpy(hello.instance, desc_.instance, 16);
    hello.member = myMember_;
    hello.port = listenPort_;
    transport_->Send(link, true, WireEncode(hello));
    m->second.up = true;
    for (auto& [reliable, bytes] : m->second.waiting) transport_->Send(link, reliable, std::move(bytes));
    m->second.waiting.clear();
  }
}

// A dropped check counts as failed, and a dropped join link ends a pending join with joinState_
// -1. A dropped member link drops the member together with all its players.
void Node::OnLinkDown(uint32_t link) {
  std::lock_guard<std::mutex> lock(mu_);
  if (CheckOf(link) != nullptr) {
    EndCheck(link, CHECK_FAILED, nullptr);
    return;
  }
  auto it = links_.find(link);
  if (it == links_.end()) return;
  uint32_t member = it->second.member;
  links_.erase(it);
  if (link == joinLink_ && joinState_ == 0) {
    joinState_ = -1;
    changed_.notify_all();
  }
  auto m = members_.find(member);
  if (member != 0 && m != members_.end() && m->second.link == link) DropMember(member);
}

// Runs under the caller's lock. A link bound to a member goes through DropMember, which erases and
// closes it too; any other link is erased and closed here.
void Node::DropLink(uint32_t link) {
  auto it = links_.find(link);
  if (it == links_.end()) return;
  uint32_t member = it->second.member;
  auto m = members_.find(member);
  if (member != 0 && m != members_.end() && m->second.link == link) {
    DropMember(member);
    return;
  }
  links_.erase(it);
  transport_->Close(link, false);
}

// Each message is parsed and then accepted only if this link may send it. An ok of false at the
// end drops the link, and for a member link the member with it. Check links are handled apart and
// end on their first message.
void Node::OnLinkData(uint32_t link, const uint8_t* data, size_t size) {
  std::lock_guard<std::mutex> lock(mu_);
  if (Found* f = CheckOf(link)) {
    // The host's first word on a check is all it is asked for.
    WireMsg m;
    bool parsed = WireParse(data, size, &m);
    // A welcome counts only for the instance the answer named. Any other reply, or bytes that do
    // not parse, fail the check unless they are a refusal.
    if (parsed && m.kind == WIRE_WELCOME && std::memcmp(m.desc.instance, f->info.instance, 16) == 0)
      EndCheck(link, CHECK_WELCOMED, &m.desc);
    else
      EndCheck(link, parsed && m.kind == WIRE_REFUSE ? CHECK_REFUSED : CHECK_FAILED, nullptr);
    return;
  }
  auto it = links_.find(link);
  if (it == links_.end()) return;
  WireMsg m;
  if (!WireParse(data, size, &m)) {
    DropLink(link);
    return;
  }
  Link& l = it->second;
  bool ok = true;
  switch (m.kind) {
    case WIRE_JOIN:
      // Only a host takes joins, and only on a link not yet bound to a member, so one link cannot
      // join twice.
      ok = isHost_ && l.member == 0;
      if (ok) HandleJoin(link, m);
      break;
    case WIRE_WELCOME:
      ok = link == joinLink_ && joinState_ == 0;
      if (ok) HandleWelcome(link, m);
      break;
    case WIRE_REFUSE:
      ok = link == joinLink_ && joinState_ == 0;
      if (ok) {
        joinState_ = -1;
        changed_.notify_all();
      }
      break;
    case WIRE_HELLO:
      // A member is whom the host took in, speaking from where the host saw
      // it. The host's word of a newcomer may still be on its way: the hello
      // then waits on its link for it, as long as a link may stay silent.
      ok = inSession_ && l.member == 0 && l.claim == 0 && std::memcmp(m.instance, desc_.instance, 16) == 0 &&
           MemberIdUsable(m.member) && m.member != myMember_;
      // An unknown id is held as a claim on the link until WIRE_ADMITTED names it; claim must be
      // 0, so each link holds at most one claim. A known id is bound at once, and a failed bind
      // drops the link.
      if (ok && members_.count(m.member) == 0) {
        l.claim = m.member;
        l.claimPort = m.port;
      } else if (ok) {
        ok = BindHello(link, m.member, m.port);
      }
      break;
    case WIRE_CREATE:
      ok = isHost_ && l.member != 0;
      if (ok) {
        // The host checks capacity and the no-new-players flag itself; a refusal goes back only to
        // the asker, with its request number.
        if (players_.size() < desc_.maxPlayers && (desc_.flags & HAL_NET_SESSION_NEWPLAYERSDISABLED) == 0) {
          uint32_t id = nextPlayer_++;
          AddPlayer(id, l.member, m.name, 0);
          WireMsg added;
          added.kind = WIRE_ADDED;
          added.player = id;
          added.owner = l.member;
          added.name = m.name;
          for (auto& [member, x] : members_) {
            // Only the creator gets its request number back; other members see 0, and AddPlayer
            // reads it only for players this node owns.
            added.request = member == l.member ? m.request : 0;
            SendMember(member, added);
          }
        } else {
          WireMsg no;
          no.kind = WIRE_PLAYER_REFUSED;
          no.request = m.request;
          SendMember(l.member, no);
        }
      }
      break;
    case WIRE_ADDED:
      ok = FromHost(l) && MemberIdUsable(m.owner) && players_.count(m.player) == 0 &&
           players_.size() < HAL_NET_MAX_PLAYERS &&
           (m.owner == myMember_ || members_.count(m.owner) != 0 || members_.size() + 1 < HAL_NET_MAX_PLAYERS);
      if (ok) {
        // An owner the host names but this node does not yet know gets a placeholder member with
        // no link, so traffic for it waits until its hello binds. The roster cap above applies to
        // such new owners too.
        if (m.owner != myMember_ && members_.count(m.owner) == 0) members_[m.owner] = Member{};
        // Keeps nextMember_ past every id seen, so this node hands out no id already in use if it
        // is later elected host.
        nextMember_ = std::max(nextMember_, m.owner + 1);
        AddPlayer(m.player, m.owner, m.name, m.request);
      }
      break;
    case WIRE_PLAYER_REFUSED:
      ok = FromHost(l);
      // A refusal for a request nobody waits on any more is ignored; otherwise waiters on changed_
      // find state -1.
      if (ok && creates_.count(m.request) != 0) {
        creates_[m.request].state = -1;
        changed_.notify_all();
      }
      break;
    case WIRE_DESTROY: {
      auto p = players_.find(m.player);
      // A member may destroy only players it owns; the host removes the player and tells every
      // member, the asker included.
      ok = isHost_ && l.member != 0 && p != players_.end() && p->second.owner == l.member;
      if (ok) {
        RemovePlayer(m.player);
        WireMsg removed;
        removed.kind = WIRE_REMOVED;
        removed.player = m.player;
        Broadcast(removed);
      }
      break;
    }
    case WIRE_REMOVED:
      ok = FromHost(l);
      if (ok) RemovePlayer(m.player);
      break;
    case WIRE_MEMBER_GONE:
      // A member never accepts news of its own leaving.
      ok = FromHost(l) && m.member != myMember_;
      if (ok && members_.count(m.member) != 0) DropMember(m.member);
      break;
    case WIRE_ADMITTED:
      // The same roster cap as for joins: unless the member is already known, members_ plus this
      // node must stay under HAL_NET_MAX_PLAYERS.
      ok = FromHost(l) && MemberIdUsable(m.member) && m.member != myMember_ &&
           (members_.count(m.member) != 0 || members_.size() + 1 < HAL_NET_MAX_PLAYERS);
      if (ok) HandleAdmitted(l, m);
      break;
    case WIRE_DESC:
      // A description for another instance is rejected, which also drops the host's link.
      ok = FromHost(l) && std::memcmp(m.desc.instance, desc_.instance, 16) == 0;
      if (ok) desc_ = m.desc;
      break;
    case WIRE_GAME:
      // Game data is taken only from a link bound to a member still on the roster; HandleGame then
      // checks that the sender owns the player.
      ok = l.member != 0 && members_.count(l.member) != 0;
      if (ok) HandleGame(l.member, m);
      break;
    default:
      ok = false;
      break;
  }
  if (!ok) DropLink(link);
}

// Host side of a join. A refusal sends WIRE_REFUSE and closes the link. On acceptance the new id
// is broadcast before it enters members_, so the newcomer is not sent its own WIRE_ADMITTED. The
// welcome then carries the host, each older member with the address it was admitted at, and every
// player.
void Node::HandleJoin(uint32_t link, const WireMsg& m) {
  WireMsg answer;
  bool accept = std::memcmp(m.application, config_.application, 16) == 0 &&
                std::memcmp(m.instance, desc_.instance, 16) == 0 &&
                (desc_.flags & HAL_NET_SESSION_NEWPLAYERSDISABLED) == 0 && players_.size() < desc_.maxPlayers &&
                members_.size() + 1 < HAL_NET_MAX_PLAYERS;
  if (!accept) {
    answer.kind = WIRE_REFUSE;
    transport_->Send(link, true, WireEncode(answer));
    links_.erase(link);
    transport_->Close(link, true);
    return;
  }
  uint32_t id = nextMember_++;
  Link& l = links_[link];
  // The others take its hello only on the host's word, sent before anything
  // else of it.
  WireMsg admitted;
  admitted.kind = WIRE_ADMITTED;
  admitted.member = id;
  admitted.ip = l.remote.ip;
  // The port the joiner says it listens on, paired with the ip the host saw; BindHello later
  // demands that the hello come from exactly this pair.
  admitted.port = m.port;
  Broadcast(admitted);
  l.member = id;
  answer.kind = WIRE_WELCOME;
  answer.member = id;
  answer.hostMember = myMember_;
  answer.nextPlayer = nextPlayer_;
  answer.desc = CurrentDesc();
  answer.members.push_back(WireMember{myMember_, 0, listenPort_});  // 0: the address the joiner reached
  for (const auto& [mid, x] : members_) answer.members.push_back(WireMember{mid, x.addr.ip, x.addr.port});
  for (const auto& [pid, p] : players_) answer.players.push_back(WirePlayer{pid, p.owner, p.name});
  Member& x = members_[id];
  x.link = link;
  x.addr = NetAddr{l.remote.ip, m.port};
  x.up = true;
  transport_->Send(link, true, WireEncode(answer));
}

// Joiner side; every member id in the welcome must be usable, or the join fails. ResetSession
// clears joinLink_, so this link becomes just the host's member link, and a later WELCOME or
// REFUSE on it is rejected. Each older member other than the host gets a new outgoing link already
// naming it, so OnLinkUp sends that member the hello.
void Node::HandleWelcome(uint32_t link, const WireMsg& m) {
  NetAddr hostAddr = links_[link].remote;
  bool usable = MemberIdUsable(m.member) && MemberIdUsable(m.hostMember);
  for (const WireMember& x : m.members) usable = usable && MemberIdUsable(x.id);
  if (!usable) {
    joinState_ = -1;
    changed_.notify_all();
    return;
  }
  ResetSession();
  inSession_ = true;
  desc_ = m.desc;
  myMember_ = m.member;
  hostMember_ = m.hostMember;
  nextPlayer_ = m.nextPlayer;
  nextMember_ = m.member + 1;
  links_[link].member = m.hostMember;
  for (const WireMember& x : m.members) {
    if (x.id == myMember_ || members_.count(x.id) != 0) continue;
    nextMember_ = std::max(nextMember_, x.id + 1);
    Member& mem = members_[x.id];
    // An ip of 0 is replaced by the address this node reached the host at.
    mem.addr = NetAddr{x.ip != 0 ? x.ip : hostAddr.ip, x.port};
    if (x.id == hostMember_) {
      mem.link = link;
      mem.up = true;
      continue;
    }
    uint32_t l = nextLink_++;
    links_[l] = Link{mem.addr, x.id, false, NowMs()};
    mem.link = l;
    transport_->Connect(l, mem.addr);
  }
  if (members_.count(hostMember_) == 0) {
    // A welcome that does not list its own sender: no session to be in.
    ResetSession();
    joinState_ = -1;
    changed_.notify_all();
    return;
  }
  // Players claiming this node or an owner not on the roster are skipped; this node has none of
  // its own yet, since ResetSession cleared them.
  for (const WirePlayer& p : m.players)
    if (p.owner != myMember_ && members_.count(p.owner) != 0) players_[p.id] = Player{p.owner, p.name};
  joinState_ = 1;
  changed_.notify_all();
}

// The host's word that a newcomer exists. A member already linked is left as it is. Otherwise its
// address is recorded, and any links that already claimed it by hello are bound now or dropped.
void Node::HandleAdmitted(const Link& host, const WireMsg& m) {
  Member& x = members_[m.member];
  nextMember_ = std::max(nextMember_, m.member + 1);
  if (x.link != 0) return;
  // A newcomer on the host's own machine is seen there at its loopback
  // address; from here it is wherever the host is.
  x.addr = NetAddr{(m.ip >> 24) == 127 ? host.remote.ip : m.ip, m.port};
  // Gathered first, because DropLink erases from links_ and the loop would otherwise walk a
  // changing map.
  std::vector<uint32_t> waiting;
  for (const auto& [id, l] : links_)
    if (l.member == 0 && l.claim == m.member) waiting.push_back(id);
  for (uint32_t id : waiting)
    if (!BindHello(id, m.member, links_[id].claimPort)) DropLink(id);
}

bool Node::BindHello(uint32_t link, uint32_t member, uint16_t port) {
  Link& l = links_[link];
  Member& x = members_[member];
  // Once, and from the address and port the host took it in at: an ENet
  // host sends from the port it listens on.
  if (x.link != 0 || l.remote.ip != x.addr.ip || l.remote.port != x.addr.port || port != x.addr.port) return false;
  l.member = member;
  l.claim = 0;
  x.link = link;
  x.up = true;
  for (auto& [reliable, bytes] : x.waiting) transport_->Send(link, reliable, std::move(bytes));
  x.waiting.clear();
  return true;
}

// Each member gets HAL_NET_RATE_LIMIT game messages per one-second window, only for its own
// players. A breach, or a local queue already full, drops the whole member. Example: with a window
// opened at 1000 ms, a message at 1999 still counts toward it, and one at 2000 restarts the count.
void Node::HandleGame(uint32_t member, const WireMsg& m) {
  Member& x = members_[member];
  uint32_t now = NowMs();
  if (now - x.windowMs >= 1000) {
    x.windowMs = now;
    x.windowCount = 0;
  }
  auto sender = players_.find(m.player);
  if (++x.windowCount > HAL_NET_RATE_LIMIT || sender == players_.end() || sender->second.owner != member) {
    DropMember(member);
    return;
  }
  // A message for a player that is not local here is ignored.
  if (m.to != 0) {
    if (locals_.count(m.to) != 0 && !Push(m.to, m.player, m.payload.data(), m.payload.size(), true))
      DropMember(member);
    return;
  }
  std::vector<uint32_t> ids;
  for (const auto& [id, local] : locals_) ids.push_back(id);
  for (uint32_t id : ids) {
    if (!Push(id, m.player, m.payload.data(), m.payload.size(), true)) {
      DropMember(member);
      return;
    }
  }
}

// Raw datagrams outside any link serve enumeration only, and any for another application are
// ignored. A host answers only while it takes joins and has room, within each asker's budget.
// Answers are kept only while enumerating and only from an address a query went to.
void Node::OnRaw(const NetAddr& from, const uint8_t* data, size_t size) {
  std::lock_guard<std::mutex> lock(mu_);
  WireMsg m;
  if (!WireParse(data, size, &m) || std::memcmp(m.application, config_.application, 16) != 0) return;
  if (m.kind == WIRE_QUERY) {
    WireDesc d = CurrentDesc();
    if (!isHost_ || (d.flags & HAL_NET_SESSION_NEWPLAYERSDISABLED) != 0 || d.currentPlayers >= d.maxPlayers) return;
    if (!MayAnswer(from, NowMs())) return;
    WireMsg answer;
    answer.kind = WIRE_ANSWER;
    std::memcpy(answer.application, config_.application, 16);
    answer.desc = d;
    transport_->Raw(from, WireEncode(answer));
  } else if (m.kind == WIRE_ANSWER && enumerating_ && Queried(from)) {
    TakeAnswer(from, m);
  }
}

// A one-second window per address: the first answer at 1000 ms opens it, and later answers count
// up to ANSWERS_PER_SECOND. The first ask at 2000 ms or later starts afresh.
bool Node::MayAnswer(const NetAddr& to, uint32_t now) {
  auto key = std::make_pair(to.ip, to.port);
  auto it = askers_.find(key);
  if (it == askers_.end()) {
    if (askers_.size() >= ASKERS_LIMIT)
      std::erase_if(askers_, [now](const auto& a) { return now - a.second.windowMs >= 1000; });
    if (askers_.size() >= ASKERS_LIMIT) return false;
    it = askers_.emplace(key, Asker{now, 0}).first;
  }
  Asker& a = it->second;
  if (now - a.windowMs >= 1000) a = Asker{now, 0};
  if (a.answers >= ANSWERS_PER_SECOND) return false;
  ++a.answers;
  return true;
}

// Answers come from where the queries went; any other is unasked for.
bool Node::Queried(const NetAddr& from) const {
  // 0xFFFFFFFF is the IPv4 broadcast address: a query sent there accepts an answer from any ip on
  // the same port.
  for (const NetAddr& t : queryTargets_)
    if (t.port == from.port && (t.ip == from.ip || t.ip == 0xFFFFFFFFu)) return true;
  return false;
}

// Refreshes an answer already known and rechecks it when due, or records a new one and checks it
// at once.
void Node::TakeAnswer(const NetAddr& from, const WireMsg& m) {
  uint32_t now = NowMs();
  // A session is known by where it answered from as well: the same instance
  // named from elsewhere is another claim, checked on its own.
  auto same = [&](const Found& f) {
    return SameAddr(f.addr, from) && std::memcmp(f.info.instance, m.desc.instance, 16) == 0;
  };
  auto it = std::find_if(found_.begin(), found_.end(), same);
  if (it != found_.end()) {
    bool refused = it->info.refused;
    it->info = InfoOf(m.desc, from);
    it->info.refused = refused;
    it->seenMs = now;
    // A listed entry that was not refused is only refreshed. Others are checked again at most once
    // per CHECK_AGAIN_MS, and never while a check runs.
    if (it->check == 0 && (!it->listed || refused) && now - it->checkedMs >= CHECK_AGAIN_MS) BeginCheck(*it, now);
    return;
  }
  // An address hosts one session: one check at a time for each.
  for (const Found& f : found_)
    if (f.check != 0 && SameAddr(f.addr, from)) return;
  size_t unlisted = static_cast<size_t>(std::count_if(found_.begin(), found_.end(), [](const Found& f) { return !f.listed; }));
  // At the cap, the unlisted entry not being checked whose last check is oldest is evicted; if
  // every unlisted entry is mid-check, the new answer is dropped. Example: of entries last checked
  // 1000 and 4000 ms ago, the second goes.
  if (unlisted >= UNLISTED_LIMIT) {
    auto failed = found_.end();
    for (auto f = found_.begin(); f != found_.end(); ++f)
      if (!f->listed && f->check == 0 && (failed == found_.end() || now - f->checkedMs > now - failed->checkedMs))
        failed = f;
    if (failed == found_.end()) return;
    found_.erase(failed);
  }
  found_.push_back(Found{InfoOf(m.desc, from), from, now});
  BeginCheck(found_.back(), now);
}

// The check link takes its number from the same counter as other links, so CheckOf can tell checks
// apart by number alone; OnLinkUp sends the join on it.
void Node::BeginCheck(Found& f, uint32_t now) {
  f.check = nextLink_++;
  f.checkedMs = now;
  transport_->Connect(f.check, f.addr);
}

// Link 0 is never a check: an entry whose check has ended holds 0.
Node::Found* Node::CheckOf(uint32_t link) {
  if (link == 0) return nullptr;
  for (Found& f : found_)
    if (f.check == link) return &f;
  return nullptr;
}

// Closes the check link and stamps checkedMs, which TakeAnswer uses to space rechecks. A welcome
// refreshes the info from the host's own description and clears refused. A welcome or refusal
// lists an unlisted or refused entry while fewer than HAL_NET_MAX_SESSIONS are listed.
void Node::EndCheck(uint32_t link, int outcome, const WireDesc* desc) {
  Found* f = CheckOf(link);
  if (f == nullptr) return;
  transport_->Close(link, false);
  f->check = 0;
  f->checkedMs = NowMs();
  if (outcome == CHECK_WELCOMED) {
    bool refused = f->info.refused;
    f->info = InfoOf(*desc, f->addr);
    f->info.refused = false;
    if (!f->listed || refused) {
      size_t listed = static_cast<size_t>(std::count_if(found_.begin(), found_.end(), [](const Found& x) { return x.listed; }));
      f->listed = f->listed || listed < HAL_NET_MAX_SESSIONS;
    }
  } else if (outcome == CHECK_REFUSED) {
    size_t listed = static_cast<size_t>(std::count_if(found_.begin(), found_.end(), [](const Found& x) { return x.listed; }));
    f->listed = f->listed || listed < HAL_NET_MAX_SESSIONS;
    f->info.refused = true;
  } else {
    f->listed = false;
  }
}

// A check with no reply within joinWaitMs fails; the late links are gathered first and ended after
// the walk.
void Node::ExpireChecks(uint32_t now) {
  std::vector<uint32_t> late;
  for (const Found& f : found_)
    if (f.check != 0 && now - f.checkedMs > config_.joinWaitMs) late.push_back(f.check);
  for (uint32_t link : late) EndCheck(link, CHECK_FAILED, nullptr);
}

// Overdue checks fail here as well. Links that bind no member within min(joinWaitMs,
// HELLO_WAIT_MS) are dropped, the join link excepted; a joinWaitMs of 5000 gives a wait of 1500
// ms.
void Node::Tick() {
  std::lock_guard<std::mutex> lock(mu_);
  uint32_t now = NowMs();
  ExpireChecks(now);
  // A link that never says who it is holds a slot for nothing.
  uint32_t wait = std::min(config_.joinWaitMs, HELLO_WAIT_MS);
  // Gathered first, because DropLink erases from links_.
  std::vector<uint32_t> stale;
  for (const auto& [id, l] : links_)
    if (l.member == 0 && id != joinLink_ && now - l.sinceMs > wait) stale.push_back(id);
  for (uint32_t id : stale) DropLink(id);
}

// New targets make the old answers meaningless: the checks are closed, found_ is emptied, and the
// next EnumSessions queries at once.
void Node::SetQueryTargets(std::vector<NetAddr> targets) {
  std::lock_guard<std::mutex> lock(mu_);
  queryTargets_ = std::move(targets);
  for (const Found& f : found_)
    if (f.check != 0) transport_->Close(f.check, false);
  found_.clear();
  enumerating_ = false;
}

// Each call both drives enumeration and reads it: the query round, check expiry and forgetting of
// silent hosts all happen here, so queries go out only while callers keep asking.
void Node::EnumSessions(std::vector<HalNetSessionInfo>* out) {
  std::lock_guard<std::mutex> lock(mu_);
  uint32_t now = NowMs();
  if (!enumerating_ || now - lastQueryMs_ >= ENUM_REPEAT_MS) {
    enumerating_ = true;
    lastQueryMs_ = now;
    WireMsg query;
    query.kind = WIRE_QUERY;
    std::memcpy(query.application, config_.application, 16);
    std::vector<uint8_t> bytes = WireEncode(query);
    for (const NetAddr& to : queryTargets_) transport_->Raw(to, bytes);
  }
  ExpireChecks(now);
  // A check whose host went silent is closed before its entry is erased, so no check link outlives
  // its entry.
  for (const Found& f : found_)
    if (f.check != 0 && now - f.seenMs > ENUM_FORGET_MS) transport_->Close(f.check, false);
  std::erase_if(found_, [now](const Found& f) { return now - f.seenMs > ENUM_FORGET_MS; });
  out->clear();
  // A host reached at two addresses (the local network and this machine's
  // own) is one session, listed once.
  for (const Found& f : found_) {
    // Among duplicates of one instance, the first in found_ order is shown.
    bool shown = std::any_of(out->begin(), out->end(), [&f](const HalNetSessionInfo& s) {
      return std::memcmp(s.instance, f.info.instance, 16) == 0;
    });
    if (f.listed && !shown) out->push_back(f.info);
  }
}

// Only stops answers being taken; found_ is kept, and the next EnumSessions queries at once.
void Node::StopEnum() {
  std::lock_guard<std::mutex> lock(mu_);
  enumerating_ = false;
}

// Refused while in a session or with maxPlayers outside 1 to HAL_NET_MAX_PLAYERS. The host is
// member 1 and hands out member ids from 2 and player ids from 1.
bool Node::Host(const std::string& name, uint32_t maxPlayers, const uint8_t instance[16]) {
  std::lock_guard<std::mutex> lock(mu_);
  if (inSession_ || maxPlayers < 1 || maxPlayers > HAL_NET_MAX_PLAYERS) return false;
  ResetSession();
  inSession_ = true;
  isHost_ = true;
  myMember_ = hostMember_ = 1;
  nextMember_ = 2;
  nextPlayer_ = 1;
  std::memcpy(desc_.instance, instance, 16);
  desc_.maxPlayers = maxPlayers;
  desc_.flags = 0;
  desc_.name = WireCutName(name, HAL_NET_MAX_SESSION_NAME);
  return true;
}

// Only a host the list shows can be joined. The outcome arrives later in joinState_: 1 for
// welcomed, -1 for refused or failed, with changed_ notified.
bool Node::BeginJoin(const uint8_t instance[16]) {
  std::lock_guard<std::mutex> lock(mu_);
  if (inSession_) return false;
  for (const Found& f : found_) {
    if (!f.listed || std::memcmp(f.info.instance, instance, 16) != 0) continue;
    std::memcpy(joinInstance_, instance, 16);
    joinLink_ = nextLink_++;
    links_[joinLink_] = Link{f.addr, 0, false, NowMs()};
    joinState_ = 0;
    transport_->Connect(joinLink_, f.addr);
    return true;
  }
  return false;
}

// Caller holds mu_. Once in a session, the join link has become the host's member link and is left
// open.
void Node::AbandonJoinLocked() {
  if (joinLink_ != 0 && links_.count(joinLink_) != 0 && !inSession_) {
    links_.erase(joinLink_);
    transport_->Close(joinLink_, false);
  }
  joinLink_ = 0;
  joinState_ = 0;
}

// Each local player is announced gone first, so the others hear of it. Then member links and links
// with no member are closed, and all session state is reset.
void Node::CloseSession() {
  std::lock_guard<std::mutex> lock(mu_);
  if (!inSession_) return;
  for (const auto& [id, local] : locals_) AnnounceGone(id);
  for (const auto& [id, x] : members_)
    if (x.link != 0) transport_->Close(x.link, true);
  for (const auto& [id, l] : links_)
    if (l.member == 0) transport_->Close(id, false);
  links_.clear();
  ResetSession();
}

// Signals are gathered before locals_ is cleared and raised after, so a woken receiver already
// finds its player gone. The found list and query targets are kept.
void Node::ResetSession() {
  std::vector<HalNetSignal> gone;
  for (const auto& [id, local] : locals_) gone.push_back(local.signal);
  locals_.clear();
  for (const HalNetSignal& signal : gone)
    if (signal.raise != nullptr) signal.raise(signal.context);
  inSession_ = false;
  isHost_ = false;
  desc_ = WireDesc{};
  myMember_ = hostMember_ = 0;
  members_.clear();
  players_.clear();
  creates_.clear();
  joinLink_ = 0;
}

bool Node::InSession() {
  std::lock_guard<std::mutex> lock(mu_);
  return inSession_;
}

bool Node::IsHost() {
  std::lock_guard<std::mutex> lock(mu_);
  return inSession_ && isHost_;
}

// currentPlayers is counted, not stored, and capped at maxPlayers: 5 players with maxPlayers 4
// report 4.
WireDesc Node::CurrentDesc() const {
  WireDesc d = desc_;
  d.currentPlayers = static_cast<uint32_t>(players_.size());
  if (d.currentPlayers > d.maxPlayers) d.currentPlayers = d.maxPlayers;
  return d;
}

bool Node::GetDesc(HalNetSessionDesc* desc) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!inSession_ || desc == nullptr) return false;
  WireDesc d = CurrentDesc();
  std::memcpy(desc->instance, d.instance, 16);
  desc->flags = d.flags;
  desc->maxPlayers = d.maxPlayers;
  // This count, unlike the one from CurrentDesc, is not capped.
  desc->currentPlayers = static_cast<uint32_t>(players_.size());
  desc->name = d.name;
  return true;
}

// maxPlayers may not drop below the players already in; members take the new description only for
// the same instance.
bool Node::SetDesc(const HalNetSessionDesc& desc) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!inSession_ || !isHost_ || desc.maxPlayers < 1 || desc.maxPlayers > HAL_NET_MAX_PLAYERS ||
      desc.maxPlayers < players_.size())
    return false;
  desc_.flags = desc.flags;
  desc_.maxPlayers = desc.maxPlayers;
  desc_.name = WireCutName(desc.name, HAL_NET_MAX_SESSION_NAME);
  WireMsg m;
  m.kind = WIRE_DESC;
  m.desc = CurrentDesc();
  Broadcast(m);
  return true;
}

// Returns a request number, or 0 when not in a session or the host has no room. On the host the
// player exists before the return, with *id set. A member sends WIRE_CREATE and learns the outcome
// from WIRE_ADDED or WIRE_PLAYER_REFUSED.
uint32_t Node::BeginCreatePlayer(const std::string& name, HalNetSignal signal, uint32_t* id) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!inSession_) return 0;
  uint32_t request = nextRequest_++;
  creates_[request] = Create{signal, 0, 0};
  if (isHost_) {
    if (players_.size() >= desc_.maxPlayers || (desc_.flags & HAL_NET_SESSION_NEWPLAYERSDISABLED) != 0) {
      creates_.erase(request);
      return 0;
    }
    uint32_t newId = nextPlayer_++;
    AddPlayer(newId, myMember_, name, request);
    WireMsg added;
    added.kind = WIRE_ADDED;
    added.player = newId;
    added.owner = myMember_;
    added.name = WireCutName(name, HAL_NET_MAX_PLAYER_NAME);
    Broadcast(added);
    *id = newId;
    return request;
  }
  WireMsg create;
  create.kind = WIRE_CREATE;
  create.request = request;
  create.name = name;
  SendMember(hostMember_, create);
  return request;
}

// Caller holds mu_. State 0 is pending and 1 created with *id set; -1 is refused, and an unknown
// request gives -1 without touching *id.
int Node::CreateStateLocked(uint32_t request, uint32_t* id) {
  auto it = creates_.find(request);
  if (it == creates_.end()) return -1;
  *id = it->second.id;
  return it->second.state;
}

void Node::ForgetCreateLocked(uint32_t request) { creates_.erase(request); }

// Runs on every node for every new player. A player owned here is kept only while its request
// still waits in state 0; otherwise it is erased and destroyed at the host. Local players other
// than the new one get a system create message.
void Node::AddPlayer(uint32_t id, uint32_t owner, const std::string& name, uint32_t request) {
  players_[id] = Player{owner, WireCutName(name, HAL_NET_MAX_PLAYER_NAME)};
  nextPlayer_ = std::max(nextPlayer_, id + 1);
  if (owner == myMember_) {
    auto c = creates_.find(request);
    if (request == 0 || c == creates_.end() || c->second.state != 0) {
      // Ours, but nobody waits for it any more: give it back.
      players_.erase(id);
      WireMsg bye;
      bye.kind = WIRE_DESTROY;
      bye.player = id;
      SendMember(hostMember_, bye);
      return;
    }
    locals_[id].signal = c->second.signal;
    c->second.state = 1;
    c->second.id = id;
    changed_.notify_all();
  }
  SystemPlayer(HAL_NET_SYS_CREATEPLAYER, id, players_[id].name, id);
}

void Node::RemovePlayer(uint32_t id) {
  auto p = players_.find(id);
  if (p == players_.end()) return;
  std::string name = p->second.name;
  players_.erase(p);
  auto local = locals_.find(id);
  HalNetSignal gone = local != locals_.end() ? local->second.signal : HalNetSignal{};
  if (local != locals_.end()) locals_.erase(local);
  SystemPlayer(HAL_NET_SYS_DESTROYPLAYER, id, name, id);
  // Whoever waits on the player's queue learns (its receive fails) that it is gone.
  if (gone.raise != nullptr) gone.raise(gone.context);
}

// Only a player local to this node; it is removed here first, then announced.
bool Node::DestroyPlayer(uint32_t id) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!inSession_ || locals_.count(id) == 0) return false;
  RemovePlayer(id);
  AnnounceGone(id);
  return true;
}

void Node::AnnounceGone(uint32_t local) {
  // The host tells everyone; a member asks the host to.
  WireMsg m;
  m.kind = isHost_ ? WIRE_REMOVED : WIRE_DESTROY;
  m.player = local;
  if (isHost_)
    Broadcast(m);
  else
    SendMember(hostMember_, m);
}

bool Node::EnumPlayers(std::vector<HalNetPlayerInfo>* out) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!inSession_ || out == nullptr) return false;
  out->clear();
  for (const auto& [id, p] : players_) out->push_back(HalNetPlayerInfo{id, p.name, p.owner == myMember_});
  return true;
}

// Dropping a remote player drops its owning member and so all that member's players, which are
// listed before DropMember removes them.
bool Node::DropPlayer(uint32_t id, std::vector<uint32_t>* dropped) {
  std::lock_guard<std::mutex> lock(mu_);
  auto p = players_.find(id);
  if (!inSession_ || p == players_.end() || p->second.owner == myMember_) return false;
  uint32_t owner = p->second.owner;
  if (dropped != nullptr) {
    dropped->clear();
    for (const auto& [pid, player] : players_)
      if (player.owner == owner) dropped->push_back(pid);
  }
  DropMember(owner);
  return true;
}

bool Node::IsHostPlayer(uint32_t id) {
  std::lock_guard<std::mutex> lock(mu_);
  auto p = players_.find(id);
  return inSession_ && p != players_.end() && p->second.owner == hostMember_;
}

// Caller holds mu_. A host tells the rest with WIRE_MEMBER_GONE; a member losing its host elects a
// new one.
void Node::DropMember(uint32_t member) {
  auto it = members_.find(member);
  if (it == members_.end()) return;
  uint32_t link = it->second.link;
  members_.erase(it);
  if (link != 0) {
    links_.erase(link);
    transport_->Close(link, false);
  }
  std::vector<uint32_t> gone;
  for (const auto& [id, p] : players_)
    if (p.owner == member) gone.push_back(id);
  for (uint32_t id : gone) RemovePlayer(id);
  if (isHost_) {
    WireMsg m;
    m.kind = WIRE_MEMBER_GONE;
    m.member = member;
    Broadcast(m);
  } else if (member == hostMember_) {
    ElectHost();
  }
}

void Node::ElectHost() {
  // Everyone left holds the same roster, so everyone picks the same member:
  // the owner of the lowest player id, else the lowest member id.
  uint32_t chosen = 0;
  for (const auto& [id, p] : players_) {
    if (p.owner == myMember_ || members_.count(p.owner) != 0) {
      chosen = p.owner;
      break;
    }
  }
  // With no players left, the lower of this node's id and the first member id; with no members
  // left, this node hosts alone.
  if (chosen == 0) chosen = members_.empty() ? myMember_ : std::min(myMember_, members_.begin()->first);
  hostMember_ = chosen;
  if (chosen != myMember_) return;
  // This node takes over and tells each of its local players with a HAL_NET_SYS_HOST message.
  isHost_ = true;
  SystemHost();
}

// Every local player except the one named by except gets the message, unlimited, so a full queue
// still takes it. The name is cut to HAL_NET_MAX_PLAYER_NAME bytes.
void Node::SystemPlayer(uint32_t type, uint32_t id, const std::string& name, uint32_t except) {
  HalNetSysPlayer sys{};
  sys.type = type;
  sys.playerType = HAL_NET_PLAYERTYPE_PLAYER;
  sys.id = id;
  std::memcpy(sys.name, name.data(), std::min<size_t>(name.size(), HAL_NET_MAX_PLAYER_NAME));
  std::vector<uint32_t> ids;
  for (const auto& [lid, local] : locals_)
    if (lid != except) ids.push_back(lid);
  for (uint32_t lid : ids) Push(lid, 0, reinterpret_cast<const uint8_t*>(&sys), sizeof sys, false);
}

void Node::SystemHost() {
  uint32_t type = HAL_NET_SYS_HOST;
  std::vector<uint32_t> ids;
  for (const auto& [lid, local] : locals_) ids.push_back(lid);
  for (uint32_t lid : ids) Push(lid, 0, reinterpret_cast<const uint8_t*>(&type), sizeof type, false);
}

// A player no longer local gives true, so callers see no fault. False comes only when a limited
// push meets a full queue. seq_ orders messages across all local queues for Receive.
bool Node::Push(uint32_t local, uint32_t from, const uint8_t* data, size_t size, bool limited) {
  auto it = locals_.find(local);
  if (it == locals_.end()) return true;
  if (limited && it->second.queue.size() >= HAL_NET_QUEUE_LIMIT) return false;
  it->second.queue.push_back(Queued{seq_++, from, std::vector<uint8_t>(data, data + size), NowMs()});
  if (it->second.signal.raise != nullptr) it->second.signal.raise(it->second.signal.context);
  changed_.notify_all();
  return true;
}

// A member whose link is not up gets its bytes queued, up to WAITING_LIMIT; any beyond that are
// dropped.
void Node::SendMemberBytes(uint32_t member, std::vector<uint8_t> bytes, bool reliable) {
  auto it = members_.find(member);
  if (it == members_.end()) return;
  Member& x = it->second;
  if (x.up) {
    transport_->Send(x.link, reliable, std::move(bytes));
  } else if (x.waiting.size() < WAITING_LIMIT) {
    x.waiting.emplace_back(reliable, std::move(bytes));
  }
}

void Node::SendMember(uint32_t member, const WireMsg& msg, bool reliable) {
  SendMemberBytes(member, WireEncode(msg), reliable);
}

void Node::Broadcast(const WireMsg& msg) {
  std::vector<uint8_t> bytes = WireEncode(msg);
  for (const auto& [id, x] : members_) SendMemberBytes(id, bytes, true);
}

// Reliable unless HAL_NET_SEND_UNRELIABLE_SEQUENCED is set. A directed message goes straight to a
// local queue or to the owning member. A message to 0 reaches every other local player and one
// copy per remote owner, however many players that owner has.
bool Node::Send(uint32_t from, uint32_t to, const void* data, uint32_t size, uint32_t flags) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!inSession_ || data == nullptr || size == 0 || size > HAL_NET_MAX_MESSAGE || locals_.count(from) == 0)
    return false;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  bool reliable = (flags & HAL_NET_SEND_UNRELIABLE_SEQUENCED) == 0;
  WireMsg m;
  m.kind = WIRE_GAME;
  m.player = from;
  m.to = to;
  m.payload.assign(bytes, bytes + size);
  if (to != 0) {
    if (locals_.count(to) != 0) return Push(to, from, bytes, size, true);
    auto p = players_.find(to);
    if (p == players_.end()) return false;
    SendMember(p->second.owner, m, reliable);
    return true;
  }
  std::vector<uint32_t> ids;
  for (const auto& [id, local] : locals_)
    if (id != from) ids.push_back(id);
  for (uint32_t id : ids) Push(id, from, bytes, size, true);
  std::vector<uint8_t> wire = WireEncode(m);
  std::set<uint32_t> owners;
  for (const auto& [id, p] : players_)
    if (p.owner != myMember_) owners.insert(p.owner);
  for (uint32_t owner : owners) SendMemberBytes(owner, wire, reliable);
  return true;
}

// With *to 0, takes from whichever local queue holds the oldest message by seq: queue fronts of
// seq 7 and 4 yield the one with 4. A buffer too small leaves the message queued and returns its
// size in *size.
HalNetReceiveResult Node::Receive(uint32_t* from, uint32_t* to, void* buffer, uint32_t* size, uint32_t* arrivalMs) {
  std::lock_guard<std::mutex> lock(mu_);
  if (from == nullptr || to == nullptr || size == nullptr) return HAL_NET_RECEIVE_FAILED;
  Local* chosen = nullptr;
  uint32_t chosenId = 0;
  if (*to != 0) {
    auto it = locals_.find(*to);
    if (it == locals_.end()) return HAL_NET_RECEIVE_FAILED;
    chosen = &it->second;
    chosenId = *to;
  } else {
    for (auto& [id, local] : locals_) {
      if (!local.queue.empty() && (chosen == nullptr || local.queue.front().seq < chosen->queue.front().seq)) {
        chosen = &local;
        chosenId = id;
      }
    }
  }
  if (chosen == nullptr || chosen->queue.empty()) return HAL_NET_NO_MESSAGE;
  Queued& q = chosen->queue.front();
  uint32_t needed = static_cast<uint32_t>(q.bytes.size());
  if (buffer == nullptr || *size < needed) {
    *size = needed;
    return HAL_NET_BUFFER_TOO_SMALL;
  }
  std::memcpy(buffer, q.bytes.data(), needed);
  *size = needed;
  *from = q.from;
  *to = chosenId;
  if (arrivalMs != nullptr) *arrivalMs = q.arrivalMs;
  chosen->queue.pop_front();
  return HAL_NET_RECEIVED;
}

}  // namespace halnet
