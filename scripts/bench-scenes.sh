#!/usr/bin/env bash
# The kit scene's 200-frame flight through both back ends, headless: bench_scene
# (software accelerator) and bench_scene_d3d (OpenGL on Mesa) in turn, three
# times each so that the machine's load falls on both alike, and with a second
# build folder its bench_scene_d3d as well (the OpenGL back end before a
# change). Each run's frame is the median of its repetitions' median frames;
# printed are the min / median / max of the three runs per program, the faces
# per frame, OpenGL draws and state changes per frame, the ratio of the median
# runs and the goals. Once more with LP_NUM_THREADS=1.
# Usage: bash scripts/bench-scenes.sh [build folder] [build folder before]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
soft=$build/bench/scene/bench_scene
gl=$build/bench/scene/bench_scene_d3d
before_dir=${2:-}
before=${before_dir:+$before_dir/bench/scene/bench_scene_d3d}
[[ -x $soft && -x $gl ]] || cmake --build "$build" --target bench_scene bench_scene_d3d
[[ -z $before || -x $before ]] || { echo "no $before" >&2; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TORVANE_HEADLESS=1

# One run's per-repetition median frame times (ms) and its last counters, as
# "median faces draws states" lines.
run() {
  "$1" --benchmark_format=csv 2>/dev/null | awk -F, '
    NR == 1 { for (i = 1; i <= NF; ++i) col[$i] = i; next }
    $1 ~ /_(mean|median|stddev|cv)"?$/ { next }
    { d = col["\"gl_draws\""] ? $col["\"gl_draws\""] : 0
      s = col["\"gl_states\""] ? $col["\"gl_states\""] : 0
      print $col["\"median_ms\""], $col["\"faces\""], d, s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# "min median max" of the numbers on standard input.
spread() { sort -g | awk '{ v[NR] = $1 } END { print v[1], v[int((NR + 1) / 2)], v[NR] }'; }

round() {
  local soft_runs="" gl_runs="" before_runs="" rows soft_faces gl_last
  for _ in 1 2 3; do
    rows=$(run "$soft")
    soft_runs+=$(cut -d' ' -f1 <<<"$rows" | median)$'\n'
    soft_faces=$(tail -1 <<<"$rows" | cut -d' ' -f2)
    rows=$(run "$gl")
    gl_runs+=$(cut -d' ' -f1 <<<"$rows" | median)$'\n'
    gl_last=$(tail -1 <<<"$rows")
    if [[ -n $before ]]; then
      rows=$(run "$before")
      before_runs+=$(cut -d' ' -f1 <<<"$rows" | median)$'\n'
    fi
  done
  local s_min s s_max g_min g g_max b_min b b_max gf gd gs
  read -r s_min s s_max <<<"$(grep . <<<"$soft_runs" | spread)"
  read -r g_min g g_max <<<"$(grep . <<<"$gl_runs" | spread)"
  read -r _ gf gd gs <<<"$gl_last"
  printf '  bench_scene     : %7.3f / %7.3f / %7.3f ms a frame (min / median / max of 3 runs), %7.1f faces a frame\n' \
    "$s_min" "$s" "$s_max" "$soft_faces"
  printf '  bench_scene_d3d : %7.3f / %7.3f / %7.3f ms a frame, %7.1f faces, %5.1f OpenGL draws, %5.1f state changes\n' \
    "$g_min" "$g" "$g_max" "$gf" "$gd" "$gs"
  awk -v a="$g" -v b="$s" -v f="$gf" -v d="$gd" 'BEGIN {
    printf "  ratio d3d / software: %.2f (goal at most 2); faces per OpenGL draw: %.1f (goal at least 10)\n",
      a / b, (d > 0 ? f / d : 0) }'
  if [[ -n $before ]]; then
    read -r b_min b b_max <<<"$(grep . <<<"$before_runs" | spread)"
    printf '  bench_scene_d3d of %s : %7.3f / %7.3f / %7.3f ms a frame\n' "$before_dir" "$b_min" "$b" "$b_max"
    awk -v a="$g" -v b="$b" 'BEGIN { printf "  d3d before / d3d now: %.2f (goal at least 1.6)\n", b / a }'
  fi
  if [ "${LP_NUM_THREADS:-}" = 1 ]; then
    awk -v a="$g" -v b="$s" 'BEGIN { printf "  llvmpipe on one thread / software: %.2f (goal at least 4)\n", a / b }'
  fi
}

echo "Default thread count (${LP_NUM_THREADS:-as llvmpipe chooses}):"
round
echo "LP_NUM_THREADS=1:"
LP_NUM_THREADS=1 round
