#!/bin/bash
# Takes the README's two screenshots from the real game on a private X server, the setup screen
# and a game in progress, then the framework guide's from its program. Needs xvfb, xdotool and imagemagick; run after a build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
source tools/xserver.sh
startPrivateXServer
# The game starts from its first set-up, whatever this machine's player kept, and keeps nothing.
settings=$(mktemp -d /tmp/taupier-settings-XXXXXX)
export XDG_CONFIG_HOME=$settings
"$build/taupier" >/dev/null 2>&1 &
game=$!
trap 'kill $game 2>/dev/null || true; wait $game 2>/dev/null || true; rm -rf "$settings"; stopPrivateXServer' EXIT
window=$(waitForGameWindow)
sleep 1 # its first frames
xdotool windowmove --sync "$window" 0 0

# X counts rows from the top: a point (x, y) of the picture is at row 768 - y.
at() { xdotool mousemove --window "$window" "$1" $((768 - $2)); }
press() { xdotool mousedown "$1" sleep "$2" mouseup "$1"; sleep 0.2; }
shot() { import -window "$window" "$1"; }

at 700 700
sleep 0.5
shot docs/screenshot-setup.png

# Start: a press short enough not to reach the stop button's tenth frame, retried until the
# evening background of a game shows in the top-left corner.
for length in 0.01 0.02 0.005 0.04 0.01 0.02; do
    at 650 200
    press 1 "$length"
    sky=$(import -window "$window" -crop 1x1+20+28 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}')
    [ "${sky:1:2}" \< "80" ] && break
done
# Uncover a few cells (a 10 x 10 board: cell (i, j) is centred on (113 + 36 i, 154 + 36 j)).
for cell in "2 2" "3 2" "4 6" "7 3" "8 8" "1 7"; do
    set -- $cell
    at $((113 + 36 * $1)) $((154 + 36 * $2))
    press 1 0.1
done
for cell in "5 5" "6 1"; do
    set -- $cell
    at $((113 + 36 * $1)) $((154 + 36 * $2))
    press 3 0.1
done
at 113 $((154 + 36 * 9))
sleep 1.5
shot docs/screenshot-game.png
kill $game
wait $game 2>/dev/null || true

# The guide's program with the pointer on its box.
"$build/examples/guide" >/dev/null 2>&1 &
game=$!
window=$(waitForWindow "Taupier guide")
sleep 1
xdotool windowmove --sync "$window" 0 0
at 512 384
sleep 0.5
shot docs/guide.png
echo "Wrote docs/screenshot-setup.png, docs/screenshot-game.png and docs/guide.png"
