/*
 * Times the game's start and race load by the wall clock and prints them on standard error only
 * when benchmarking is on. The start is measured from a mark taken before main to the first main
 * page, once. A race load runs from its start mark to the first race frame, less the presentation
 * spans summed between their start and end marks.
 */
#include "platform/bench_marks.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

// Taken as the program's libraries are set up, before main.
const Clock::time_point PROGRAM_START = Clock::now();

bool On() {
  // Read once, on the first call; unset, empty or starting with '0' means off.
  static const bool on = [] {
    const char* v = std::getenv("TORVANE_BENCH");
    return v && *v && *v != '0';
  }();
  return on;
}

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

bool gMainPageSeen = false;
bool gLoading = false;
Clock::time_point gLoadStart, gPresentationStart;
double gPresentationMs = 0.0;

}  // namespace

void BenchMarkMainPageShown() {
  if (!On() || gMainPageSeen) return;
  gMainPageSeen = true;
  std::fprintf(stderr, "bench: game start to the first main page: %.1f ms (goal 300)\n", MsSince(PROGRAM_START));
}

void BenchMarkRaceLoadStart() {
  if (!On()) return;
  gLoading = true;
  gLoadStart = Clock::now();
  gPresentationMs = 0.0;
}

void BenchMarkPresentationStart() {
  if (On()) gPresentationStart = Clock::now();
}

void BenchMarkPresentationEnd() {
  if (On() && gLoading) gPresentationMs += MsSince(gPresentationStart);
}

void BenchMarkRaceFrameShown() {
  // Clearing gLoading means a load prints only once, at its first frame.
  if (!On() || !gLoading) return;
  gLoading = false;
  std::fprintf(stderr, "bench: race load: %.1f ms (goal 100; to the race's first frame, the track "
               "presentation's %.1f ms left out)\n",
               MsSince(gLoadStart) - gPresentationMs, gPresentationMs);
}
