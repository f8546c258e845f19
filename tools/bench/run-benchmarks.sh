#!/bin/bash
# Measures the game on this machine: exec to first frame, peak resident memory of a running
# game, and the CPU time of one frame of a 15 x 13 game. Run after ./test.sh (it builds them).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
source tools/xserver.sh
[ -n "${DISPLAY:-}" ] || startPrivateXServer
# The game starts from its first set-up, whatever this machine's player kept, and keeps nothing.
settings=$(mktemp -d /tmp/taupier-settings-XXXXXX)
export XDG_CONFIG_HOME=$settings

echo "== Start-up (on an X server of its own)"
"$build/tools/startup_benchmark"

echo "== Peak resident memory: the game started, a game played for 5 seconds, Escape"
report=$(mktemp /tmp/taupier-bench-XXXXXX)
/usr/bin/time -v -o "$report" "$build/taupier" >/dev/null 2>&1 &
timer=$!
# The game is the timer's child: it goes first, then the report and the X server.
trap 'pkill -P $timer 2>/dev/null || true; rm -f "$report"; rm -rf "$settings"; stopPrivateXServer' EXIT
window=$(waitForGameWindow)
sleep 1 # its first frames
xdotool windowmove --sync "$window" 0 0
xdotool mousemove --window "$window" 650 568 mousedown 1 sleep 0.02 mouseup 1
xdotool mousemove --window "$window" 200 400 mousedown 1 sleep 0.3 mouseup 1
sleep 5
xdotool windowfocus --sync "$window" key Escape
wait $timer
grep -E "Maximum resident|Elapsed" "$report"

echo "== One frame of a running 15 x 13 game (process CPU time includes Mesa's threads)"
"$build/tools/frame_benchmark" --benchmark_counters_tabular=true

echo "== Reloading one 256 x 256 texture record, against a bare read, upload and delete"
"$build/tools/texture_benchmark" --benchmark_counters_tabular=true
