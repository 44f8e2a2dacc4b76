// Wall-clock marks of the game's own start and race load, for the benchmarks:
// with TORVANE_BENCH set, each is printed on standard error as it is reached.
// Without it they cost a flag's test.
#pragma once

// The first main-page frame shown: the time since the program started, once.
void BenchMarkMainPageShown();
// A race load from the main page's leaving to the race's first frame shown
// (the start fly-in's first, where the race has one), less the track
// presentation in between.
void BenchMarkRaceLoadStart();
void BenchMarkPresentationStart();
void BenchMarkPresentationEnd();
void BenchMarkRaceFrameShown();
