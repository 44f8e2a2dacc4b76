// What a machine of a network race wrote in its trace (TORVANE_TRACE): the
// participant lines after each readable line, the frame that ended the race,
// and each vehicle's progress.
#pragma once
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct Participant {
  int index = -1;
  unsigned id = 0;
  int position = 0, laps = 0, finished = 0;
};

// What one machine's trace says.
struct Trace {
  std::vector<std::vector<Participant>> blocks;  // the participant lines after each readable line
  int endBlock = -1;                             // the block of the frame that ended the race
  std::map<int, std::vector<int>> progress;      // per table slot, its progress over the race
};

inline Trace ReadTrace(const std::string& text) {
  Trace t;
  std::istringstream lines(text);
  std::string line;
  bool inBlock = false, ended = false;
  while (std::getline(lines, line)) {
    Participant p;
    int slot = 0, value = 0;
    unsigned started = 0, finished = 0;
    if (!ended && std::sscanf(line.c_str(), "# raceStarted %u raceFinished %u", &started, &finished) == 2 && finished) {
      ended = true;
      t.endBlock = static_cast<int>(t.blocks.size());
    }
    if (std::sscanf(line.c_str(), "#   participant %d id %u position %d laps %d finished %d", &p.index, &p.id,
                    &p.position, &p.laps, &p.finished) == 5) {
      if (!inBlock) t.blocks.emplace_back();
      inBlock = true;
      t.blocks.back().push_back(p);
      continue;
    }
    inBlock = false;
    const size_t at = line.find(" progress ");
    if (std::sscanf(line.c_str(), "#   vehicle %d", &slot) == 1 && at != std::string::npos &&
        std::sscanf(line.c_str() + at, " progress %d", &value) == 1)
      t.progress[slot].push_back(value);
  }
  return t;
}


// The podium of a network race as one machine's trace tells it: the results
// it held once they were exchanged, and whether it left the podium.
struct PodiumResult {
  int index = -1;
  unsigned id = 0;
  int raceMs = 0, total = 0;
};
struct Podium {
  bool started = false, left = false;
  std::vector<PodiumResult> results;
};

inline Podium ReadPodium(const std::string& text) {
  Podium podium;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    PodiumResult r;
    if (line == "# podium results") {
      podium.started = true;
      podium.results.clear();
    } else if (line == "# podium end") {
      podium.left = true;
    } else if (std::sscanf(line.c_str(), "#   result %d id %u race %d total %d", &r.index, &r.id, &r.raceMs,
                           &r.total) == 4) {
      podium.results.push_back(r);
    }
  }
  return podium;
}
