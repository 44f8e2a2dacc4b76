#include "hal/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<bool> gVirtual{false};
std::atomic<uint32_t> gVirtualNow{0};
std::atomic<uint32_t> gAutoStep{0};
std::atomic<int32_t> gHolds{0};
std::atomic<std::time_t> gCalendar{0};
std::atomic<uint32_t> gFactor{1};
std::atomic<uint64_t> gFactorBase{0};  // microseconds of the steady clock when the real clock was chosen

uint64_t SteadyMicroseconds() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

// Milliseconds since the clock was chosen, so that a script's moments count
// from the start on the real clock as on the virtual one.
uint32_t RealMilliseconds() {
  const uint64_t now = SteadyMicroseconds();
  const uint64_t factor = gFactor.load(std::memory_order_relaxed);
  const uint64_t base = gFactorBase.load(std::memory_order_relaxed);
  return static_cast<uint32_t>((now - base) * factor / 1000);
}

}  // namespace

uint32_t HalTimeGetTime() {
  if (gVirtual.load(std::memory_order_relaxed))
    return gVirtualNow.fetch_add(gHolds.load(std::memory_order_relaxed) > 0 ? 0 : gAutoStep.load(std::memory_order_relaxed),
                                 std::memory_order_relaxed);
  return RealMilliseconds();
}

uint32_t HalTimePeek() {
  if (gVirtual.load(std::memory_order_relaxed)) return gVirtualNow.load(std::memory_order_relaxed);
  return RealMilliseconds();
}

void HalClockUseReal(uint32_t factor) {
  gFactorBase = SteadyMicroseconds();
  gFactor = factor == 0 ? 1 : factor;
  gVirtual = false;
}

uint32_t HalClockRealFactor() { return gFactor; }

void HalClockUseVirtual(uint32_t start, uint32_t autoStep) {
  gVirtualNow = start;
  gAutoStep = autoStep;
  gVirtual = true;
}

bool HalClockIsVirtual() { return gVirtual; }
void HalClockAdvance(uint32_t ms) { gVirtualNow.fetch_add(ms); }
void HalClockSet(uint32_t ms) { gVirtualNow = ms; }
void HalClockHold() { ++gHolds; }
void HalClockRelease() {
  if (gHolds > 0) --gHolds;
}

void HalSleepBriefly() {
  // A faster clock sleeps less, so that a millisecond of it is not overslept.
  if (!gVirtual) std::this_thread::sleep_for(std::chrono::microseconds(1000 / gFactor.load(std::memory_order_relaxed)));
}

std::time_t HalCalendarNow() {
  std::time_t t = gCalendar;
  return t != 0 ? t : std::time(nullptr);
}

void HalCalendarOverride(std::time_t t) { gCalendar = t; }
