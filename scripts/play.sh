#!/usr/bin/env bash
# Installs what is missing, builds the game, writes the data kit's data set
# into build/data when it is missing or older than the data kit program,
# and starts the game there.
# TORVANE_HEADLESS=1 runs it without a window (see the README).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
# Only the programs a player runs and the data kit, not the tests and benchmarks.
cmake --build build --target torvane torvaned3d launcher datakit
# The whole set takes seconds to write: a start with an up-to-date set
# keeps it, with the best times and saves the game wrote into it.
if [ ! -f build/data/.written ] || [ build/datakit -nt build/data/.written ]; then
  build/datakit build/data
  touch build/data/.written
fi
cd build/data
exec ../torvane
