/*
 * Implements the session layer's Dp* calls for tests: most calls append a description of
 * themselves to gFakeDp.calls, and the flags and session list in gFakeDp decide what creation,
 * enumeration, listing, joining and description return. DpJoinSession stores the joined index in
 * gJoined, which DpGetSessionDesc reads and DpCloseSession clears, so a description is only
 * available between an accepted join and a close. The remaining calls answer with fixed values.
 */
#include "fake_dp.h"

#include <cstdio>
#include <cstring>

#include "net/dp.h"

FakeDp gFakeDp;

namespace {

// Rewritten by each DpEnumSessions call, one generated name per scripted session.
DpName gNames[DP_MAX_SESSIONS];
const DpName CONNECTIONS[1] = {{"TCP/IP"}};
const DpName MODEMS[1] = {{""}};
// -1 means no session is joined.
int32_t gJoined = -1;  // the open session

void Note(const std::string& call) { gFakeDp.calls.push_back(call); }

}  // namespace

bool DpCreate(const uint8_t application[16], const DpName** connections, int32_t* count) {
  // Lets a test check whether the caller passed the game's application id.
  Note(std::memcmp(application, DP_APPLICATION_GUID, 16) == 0 ? "DpCreate(game)" : "DpCreate(other)");
  if (gFakeDp.createFails) return false;
  *connections = CONNECTIONS;
  *count = 1;
  return true;
}

bool DpGetModems(const DpName** modems, int32_t* count) {
  Note("DpGetModems");
  *modems = MODEMS;
  *count = 0;
  return true;
}

bool DpEnumSessions(const DpName** names, int32_t* count) {
  Note("DpEnumSessions");
  if (gFakeDp.enumFails) return false;
  // With three scripted sessions, for example, the names become "s0", "s1" and "s2".
  for (size_t i = 0; i < gFakeDp.sessions.size(); ++i) std::snprintf(gNames[i].text, DP_NAME_BYTES, "s%zu", i);
  *names = gNames;
  *count = static_cast<int32_t>(gFakeDp.sessions.size());
  return true;
}

bool DpGetListedSessionDesc(int32_t index, DpSessionDesc* desc) {
  Note("DpGetListedSessionDesc(" + std::to_string(index) + ")");
  // at() throws std::out_of_range for an index beyond the scripted sessions.
  const FakeSession& s = gFakeDp.sessions.at(static_cast<size_t>(index));
  desc->currentPlayers = s.players;
  // The player count is filled even when the session refuses the join.
  return s.joins;
}

bool DpJoinSession(int32_t index) {
  Note("DpJoinSession(" + std::to_string(index) + ")");
  // A refused join leaves gJoined at -1, so a later DpGetSessionDesc fails.
  gJoined = gFakeDp.sessions.at(static_cast<size_t>(index)).joins ? index : -1;
  return gJoined >= 0;
}

bool DpGetSessionDesc(DpSessionDesc* desc) {
  Note("DpGetSessionDesc");
  if (gJoined < 0) return false;
  const FakeSession& s = gFakeDp.sessions.at(static_cast<size_t>(gJoined));
  desc->currentPlayers = s.players;
  // The player count is written even when readable is false.
  return s.readable;
}

void DpCloseSession() {
  Note("DpCloseSession");
  gJoined = -1;
}
bool DpStopEnumSessions() {
  Note("DpStopEnumSessions");
  return true;
}
bool DpHostSession(const char* name, int32_t maxPlayers) {
  Note("DpHostSession(" + std::string(name) + "," + std::to_string(maxPlayers) + ")");
  return true;
}
bool DpInitConnection(int32_t index) {
  Note("DpInitConnection(" + std::to_string(index) + ")");
  return true;
}
bool DpDestroyPlayer(uint32_t id) {
  Note("DpDestroyPlayer(" + std::to_string(id) + ")");
  return true;
}
void DpShutdown() { Note("DpShutdown"); }

// The settings go to the layer unchanged.
bool DpSelectModem(int32_t index, const char*) {
  Note("DpSelectModem(" + std::to_string(index) + ")");
  return false;
}
bool DpSetHostAddress(const char* text) {
  Note("DpSetHostAddress(" + std::string(text) + ")");
  return true;
}
bool DpGetSerialSettings(uint32_t*) { return false; }
bool DpSetSerialSettings(const uint32_t*) { return false; }

// The protocol's senders and its guard against a lying player reach these;
// the set-up's tests never get that far, but an unoptimised build links them.
bool DpSend(uint32_t, uint32_t, const void*, uint32_t, DpDelivery) {
  Note("DpSend");
  return true;
}
bool DpDropMachine(uint32_t) {
  Note("DpDropMachine");
  return true;
}
bool DpIsHostPlayer(uint32_t) {
  Note("DpIsHostPlayer");
  return false;
}
bool DpSetSessionDesc(const DpSessionDesc*) {
  Note("DpSetSessionDesc");
  return true;
}
bool DpCreatePlayer(uint32_t*, const char*, DpSystemCallback, DpPlayerCallback, void*) {
  Note("DpCreatePlayer");
  // Fails without writing a player id.
  return false;
}
bool DpEnumPlayers(DpPlayerEntry** list, uint32_t* count) {
  Note("DpEnumPlayers");
  *list = nullptr;
  *count = 0;
  return true;
}
void DpDispatchMessages() {}
