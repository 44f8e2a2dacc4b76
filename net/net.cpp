// The race's tables and their accessors, and nothing that sends: a program
// that only reads them links no session layer.
#include "net/net.h"

#include "race/vehicle.h"

std::atomic<uint8_t> gNetQuit{0};
NetParticipants gNetParticipants = [] {
  NetParticipants p{};
  p.ownIndex = -1;
  return p;
}();

// Clamps the stored count into 0 .. NET_MAX_PARTICIPANTS, so a count written by a handler or a
// test never indexes past the six-entry arrays: 9 reads as 6 and -2 as 0.
int32_t NetParticipantCount() {
  const int32_t n = gNetParticipants.count;
  return n < 0 ? 0 : n > NET_MAX_PARTICIPANTS ? NET_MAX_PARTICIPANTS : n;
}

// Bounds-checked against the clamped count, not the raw one.
Vehicle* NetParticipantRecord(int32_t index) {
  if (index < 0 || index >= NetParticipantCount()) return nullptr;
  return gNetParticipants.records[index];
}

const char* NetParticipantName(int32_t index) {
  if (index < 0 || index >= NetParticipantCount()) return nullptr;
  return gNetParticipants.names[index];
}

int32_t NetOwnIndex() { return gNetParticipants.ownIndex; }
// Goes through NetParticipantRecord, so an ownIndex of -1 or one at or beyond the count gives
// null.
Vehicle* NetOwnRecord() { return NetParticipantRecord(gNetParticipants.ownIndex); }
uint8_t NetIsHost() { return gNetParticipants.host; }
uint8_t NetAbortFlag() { return gNetQuit; }

// A counter outside 0 .. NET_SIGNAL_COUNTERS - 1 reads as 0 rather than failing.
int32_t NetSignalCounter(int32_t counter) {
  if (counter < 0 || counter >= NET_SIGNAL_COUNTERS) return 0;
  return gNetParticipants.signalCounters[counter];
}

// Searches only the first count records, so a record kept in a slot past the count is not found.
int32_t NetPlayerIndex(const Vehicle* vehicle) {
  for (int32_t i = 0; i < NetParticipantCount(); ++i)
    if (gNetParticipants.records[i] == vehicle) return i;
  return -1;
}

// The six pose values go in the order x, y, z, pitch, heading, roll, which is the order
// NetReceivedState.pose keeps.
NetReceivedState NetVehicleState(const Vehicle& v) {
  NetReceivedState s{};
  const float pose[6] = {v.pose.x, v.pose.y, v.pose.z, v.pose.pitch, v.pose.heading, v.pose.roll};
  for (int k = 0; k < 6; ++k) s.pose[k] = pose[k];
  s.velocity = v.velocity;
  s.steerInput = v.steerInput;
  s.heading = v.heading;
  s.bodyRoll = v.bodyRoll;
  s.bodyPitch = v.bodyPitch;
  s.slideAngle = v.slideAngle;
  s.slideUndersteer = v.slideUndersteer;
  return s;
}
