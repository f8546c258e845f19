#!/bin/bash
# Measures the game on this machine: exec to first frame, peak resident memory of a running
# game, and the CPU time of one frame of a 15 x 13 game. Run after ./test.sh (it builds them).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}

if [ -z "${DISPLAY:-}" ]; then
    Xvfb :97 -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    trap 'kill $!' EXIT
    export DISPLAY=:97
    sleep 1
fi

echo "== Start-up (each start on a fresh X server of its own)"
"$build/tools/startup_benchmark"

echo "== Peak resident memory: the game started, a game played for 5 seconds, Escape"
( /usr/bin/time -v "$build/taupier" 2>&1 >/dev/null | grep -E "Maximum resident|Elapsed" ) &
timer=$!
sleep 2
window=$(xdotool search --name '^02-Taupier$' | head -1)
xdotool windowmove --sync "$window" 0 0
xdotool mousemove --window "$window" 650 568 mousedown 1 sleep 0.02 mouseup 1
xdotool mousemove --window "$window" 200 400 mousedown 1 sleep 0.3 mouseup 1
sleep 5
xdotool windowfocus --sync "$window" key Escape
wait $timer

echo "== One frame of a running 15 x 13 game (process CPU time includes Mesa's threads)"
"$build/tools/frame_benchmark" --benchmark_counters_tabular=true
