/*
 * Implements the public network functions on top of a backend and a halnet::Node. The backend is
 * either ENet over UDP or the simulated network, chosen by config.sim; the node keeps the session
 * state. Most calls first pump the backend so due traffic arrives, then hand off to the node. Join
 * and create-player start a request on the node and wait for the host's answer with WaitFor. Every
 * instance HalNetCreate returns is recorded in a process-wide registry until destroyed, so one
 * left open is closed with a goodbye during static teardown.
 */
#include "hal/net/net.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <set>

#include "hal/clock.h"
#include "hal/net/net_internal.h"

// The node is given a raw pointer to the backend. Because it is declared after the backend, it is
// destroyed first, while that backend still exists.
struct HalNet {
  HalNetConfig config;
  std::unique_ptr<halnet::Backend> backend;
  std::unique_ptr<halnet::Node> node;
};

namespace {

// Instances still open when the process ends say goodbye then.
struct Registry {
  // Guards `live`, which any thread may change through HalNetCreate, HalNetDestroy or
  // HalNetAbandonForTest.
  std::mutex mu;
  std::set<HalNet*> live;
  // Runs at static destruction. The set is swapped out under the lock and the instances are closed
  // outside it, so the lock is not held through each backend's goodbye wait.
  ~Registry() {
    std::set<HalNet*> left;
    {
      std::lock_guard<std::mutex> lock(mu);
      left.swap(live);
    }
    // Each leftover instance gets the same close as HalNetDestroy, except for the first pump.
    for (HalNet* net : left) {
      net->node->CloseSession();
      net->backend->Shutdown(true, net->config.closeWaitMs);
      delete net;
    }
  }
};
Registry gRegistry;

// Waits for `done` (checked under the node's lock) at most `ms`. On the
// simulated network the waiting moves the virtual clock and the network on.
template <typename Done>
bool WaitFor(HalNet* net, uint32_t ms, Done done) {
  // `done` is always evaluated with the node's mutex held. On the ENet backend this is a plain
  // timed condition wait whose result is the predicate's final value.
  std::unique_lock<std::mutex> lock(net->node->Mutex());
  if (!net->backend->Simulated())
    return net->node->Changed().wait_for(lock, std::chrono::milliseconds(ms), done);
  // Each step lets one virtual millisecond pass, so `ms` 3000 gives up after 3000 virtual ms, and
  // `ms` 0 checks once and returns. Pumping before and after the clock advance delivers what was
  // already due and then what just became due. The lock is released so pumping never runs under
  // it.
  for (uint32_t waited = 0;; ++waited) {
    if (done()) return true;
    if (waited >= ms) return false;
    lock.unlock();
    net->backend->Pump();
    HalClockAdvance(1);
    net->backend->Pump();
    lock.lock();
  }
}

// Null-tolerant, which lets the query functions below pump before their own null check.
void Pump(HalNet* net) {
  if (net != nullptr) net->backend->Pump();
}

}  // namespace

std::vector<std::string> HalNetConnections() { return {"TCP/IP"}; }
std::vector<std::string> HalNetModems() { return {}; }

// Returns null if the backend cannot be made; `net` is then freed by its unique_ptr. The node
// takes the backend's bound port, and Attach (for ENet, starting the service thread) comes only
// after the node exists. The instance is registered only when fully built, then released to the
// caller.
HalNet* HalNetCreate(const HalNetConfig& config) {
  auto net = std::make_unique<HalNet>();
  net->config = config;
  net->backend = config.sim != nullptr ? halnet::MakeSimBackend(config) : halnet::MakeEnetBackend(config);
  if (net->backend == nullptr) return nullptr;
  net->node = std::make_unique<halnet::Node>(config, net->backend.get(), net->backend->Port());
  net->backend->Attach(net->node.get());
  std::vector<halnet::NetAddr> targets;
  // The empty address means the local network, so a new instance queries there until
  // HalNetSetAddress says otherwise.
  if (net->backend->Targets("", &targets)) net->node->SetQueryTargets(targets);
  std::lock_guard<std::mutex> lock(gRegistry.mu);
  gRegistry.live.insert(net.get());
  return net.release();
}

// Removing the instance from the registry first keeps static teardown from closing it a second
// time. The session is closed before the backend shuts down, so the node's leave messages are
// still queued for the goodbye flush.
void HalNetDestroy(HalNet* net) {
  if (net == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(gRegistry.mu);
    gRegistry.live.erase(net);
  }
  Pump(net);
  net->node->CloseSession();
  net->backend->Shutdown(true, net->config.closeWaitMs);
  delete net;
}

void HalNetAbandonForTest(HalNet* net) {
  if (net == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(gRegistry.mu);
    gRegistry.live.erase(net);
  }
  // No CloseSession and no goodbye: peers learn of the loss only by ENet's time-out.
  net->backend->Shutdown(false, 0);
  delete net;
}

void HalNetHaltForTest(HalNet* net, bool halted) { net->backend->Halt(halted); }

bool HalNetSendRawForTest(HalNet* net, const std::string& address, const std::vector<uint8_t>& bytes) {
  std::vector<halnet::NetAddr> targets;
  if (net == nullptr || !net->backend->Targets(address, &targets)) return false;
  for (const halnet::NetAddr& to : targets) net->backend->Raw(to, bytes);
  Pump(net);
  return true;
}
uint16_t HalNetPortForTest(HalNet* net) { return net->backend->Port(); }

// The counters are zeroed first, so a null instance reports 0 and 0.
void HalNetTraffic(HalNet* net, uint64_t* sentBytes, uint64_t* receivedBytes) {
  *sentBytes = 0;
  *receivedBytes = 0;
  if (net != nullptr) net->backend->Traffic(sentBytes, receivedBytes);
}

bool HalNetSetAddress(HalNet* net, const std::string& address) {
  std::vector<halnet::NetAddr> targets;
  // On any rejection the previous query targets stay in place.
  if (net == nullptr || address.size() > 255 || !net->backend->Targets(address, &targets)) return false;
  net->node->SetQueryTargets(std::move(targets));
  return true;
}

bool HalNetEnumSessions(HalNet* net, std::vector<HalNetSessionInfo>* sessions) {
  if (net == nullptr || sessions == nullptr) return false;
  Pump(net);
  net->node->EnumSessions(sessions);
  return true;
}

void HalNetStopEnumSessions(HalNet* net) {
  if (net != nullptr) net->node->StopEnum();
}

bool HalNetHostSession(HalNet* net, const std::string& name, uint32_t maxPlayers) {
  if (net == nullptr) return false;
  Pump(net);
  uint8_t instance[16];
  std::random_device random;
  // Four 32-bit draws fill the 16-byte instance id.
  for (size_t i = 0; i < 16; i += 4) {
    uint32_t word = random();
    std::memcpy(instance + i, &word, 4);
  }
  return net->node->Host(name, maxPlayers, instance);
}

bool HalNetJoinSession(HalNet* net, const uint8_t instance[16]) {
  if (net == nullptr || instance == nullptr) return false;
  Pump(net);
  if (!net->node->BeginJoin(instance)) return false;
  halnet::Node* node = net->node.get();
  // `answered` is false when joinWaitMs ran out before any join state was set.
  bool answered = WaitFor(net, net->config.joinWaitMs, [node] { return node->JoinStateLocked() != 0; });
  // The state is read again under the lock that WaitFor has released. An answer landing after the
  // wait ended is therefore not taken, and a join that is not state 1 is abandoned so no request
  // lingers.
  std::lock_guard<std::mutex> lock(node->Mutex());
  bool joined = answered && node->JoinStateLocked() == 1;
  if (!joined) node->AbandonJoinLocked();
  return joined;
}

void HalNetCloseSession(HalNet* net) {
  if (net == nullptr) return;
  Pump(net);
  net->node->CloseSession();
}

bool HalNetInSession(HalNet* net) {
  Pump(net);
  return net != nullptr && net->node->InSession();
}

bool HalNetIsHost(HalNet* net) {
  Pump(net);
  return net != nullptr && net->node->IsHost();
}

bool HalNetGetSessionDesc(HalNet* net, HalNetSessionDesc* desc) {
  Pump(net);
  return net != nullptr && net->node->GetDesc(desc);
}

bool HalNetSetSessionDesc(HalNet* net, const HalNetSessionDesc& desc) {
  Pump(net);
  return net != nullptr && net->node->SetDesc(desc);
}

bool HalNetCreatePlayer(HalNet* net, const std::string& name, HalNetSignal signal, uint32_t* id) {
  if (net == nullptr || id == nullptr) return false;
  Pump(net);
  uint32_t made = 0;
  // A request number of 0 means the request could not be started.
  uint32_t request = net->node->BeginCreatePlayer(name, signal, &made);
  if (request == 0) return false;
  halnet::Node* node = net->node.get();
  // The wait's result is ignored: the state is read again under the lock below, and the request is
  // forgotten whether it succeeded or not.
  WaitFor(net, net->config.joinWaitMs, [&] { return node->CreateStateLocked(request, &made) != 0; });
  std::lock_guard<std::mutex> lock(node->Mutex());
  bool created = node->CreateStateLocked(request, &made) == 1;
  node->ForgetCreateLocked(request);
  // *id is written only on success.
  if (created) *id = made;
  return created;
}

bool HalNetDestroyPlayer(HalNet* net, uint32_t id) {
  Pump(net);
  return net != nullptr && net->node->DestroyPlayer(id);
}

bool HalNetEnumPlayers(HalNet* net, std::vector<HalNetPlayerInfo>* players) {
  Pump(net);
  return net != nullptr && net->node->EnumPlayers(players);
}

bool HalNetDropPlayer(HalNet* net, uint32_t id, std::vector<uint32_t>* dropped) {
  Pump(net);
  return net != nullptr && net->node->DropPlayer(id, dropped);
}

// Unlike its neighbours, this query does not pump first.
bool HalNetIsHostPlayer(HalNet* net, uint32_t id) { return net != nullptr && net->node->IsHostPlayer(id); }

bool HalNetSend(HalNet* net, uint32_t from, uint32_t to, const void* data, uint32_t size, uint32_t flags) {
  if (net == nullptr) return false;
  Pump(net);
  return net->node->Send(from, to, data, size, flags);
}

HalNetReceiveResult HalNetReceive(HalNet* net, uint32_t* from, uint32_t* to, void* buffer, uint32_t* size,
                                  uint32_t* arrivalMs) {
  if (net == nullptr) return HAL_NET_RECEIVE_FAILED;
  Pump(net);
  return net->node->Receive(from, to, buffer, size, arrivalMs);
}
