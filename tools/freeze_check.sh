#!/bin/bash
# Runs the game windowed RUNS times in a row (default 200), taking turns between the menu
# (fresh start, the daily calendar over it) and a level with the autopilot, and between the
# quality presets, each run with a fresh data directory, and fails when one run hangs (over
# LIMIT seconds, default 60) or exits with an error. Without a display the runs open through SDL's offscreen driver.
#
#   tools/freeze_check.sh [PROGRAM] [RUNS] [LIMIT]
set -u
program=${1:-"$(dirname "$0")/../build/src/app/marvane"}
runs=${2:-200}
limit=${3:-60}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
levels=(1 7 100 250 350 400)
presets=(auto high medium low)
failed=0
for ((i = 1; i <= runs; ++i)); do
  dir=$(mktemp -d)
  if ((i % 2)); then
    args=(--seconds 4)
    what="menu"
  else
    level=${levels[$(((i / 2) % ${#levels[@]}))]}
    args=(--level "$level" --autopilot --seconds 4)
    what="level $level"
  fi
  quality=${presets[$(((i / 2) % ${#presets[@]}))]}
  what="$what, $quality"
  start=$(date +%s%N)
  # A run stuck inside the driver ignores SIGTERM: KILL follows.
  timeout -k 5 "$limit" "$program" --data-dir "$dir" --window 1280x720 --bench --quality "$quality" "${args[@]}" \
    > "$dir/out.txt" 2>&1
  code=$?
  took=$((($(date +%s%N) - start) / 1000000))
  if ((code == 124 || code == 137)); then
    echo "run $i ($what): hung for more than ${limit} s; its log: $dir/marvane.log"
    failed=$((failed + 1))
  elif ((code != 0)); then
    echo "run $i ($what): exit code $code; $(tail -1 "$dir/out.txt")"
    failed=$((failed + 1))
  else
    rm -rf "$dir"
  fi
  if ((i % 20 == 0)); then echo "$i runs, $failed failed, the last took ${took} ms"; fi
done
echo "$runs runs, $failed failed"
((failed == 0))
