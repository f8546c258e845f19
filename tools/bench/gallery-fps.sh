#!/bin/bash
# Frames per second of each scene of the framework gallery under Mesa's software renderer
# (llvmpipe, or softpipe with GALLIUM_DRIVER=softpipe) on a private X server. Each scene runs for
# a few seconds after its tunnel; the gallery's P key prints the clock's rate of the last second.
# Run after a build: tools/bench/gallery-fps.sh [BUILD] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
seconds=${2:-5}
for display in $(seq 160 199); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] || break
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
server=$!
export DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
folder=$(mktemp -d /tmp/taupier-gallery-bench-XXXXXX)
ln -s "$PWD/$build/examples/gallery" "$folder/gallery"
ln -s "$PWD/$build/examples/gallery-assets" "$folder/gallery-assets"
"$folder/gallery" >"$folder/output.txt" 2>/dev/null &
gallery=$!
trap 'kill $gallery $server 2>/dev/null || true; rm -rf "$folder"' EXIT
for _ in $(seq 100); do
    window=$(xdotool search --name '^Taupier framework gallery$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
xdotool windowmove --sync "$window" 0 0
# The pointer over the middle, so the picking scene picks every frame.
xdotool mousemove --window "$window" 512 384
key() { xdotool windowfocus --sync "$window" keydown "$1" sleep 0.15 keyup "$1"; }
for scene in 1 2 3 4; do
    key "$scene"
    sleep "$seconds"
    key p
done
sleep 0.3
echo "== Gallery, 1024 x 768, $(grep -o 'renderer .*' "$folder/output.txt")"
grep ' fps$' "$folder/output.txt" | sed 's/^gallery: //'
