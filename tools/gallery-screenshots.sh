#!/bin/bash
# Takes the README's four gallery screenshots (docs/gallery-*.png) from the real program on a
# private X server: one per scene, each after its tunnel has run out. Needs xvfb, xdotool and
# Debian's python3-pil; run after a build with the tests (it uses build/tools/windowshot).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
source tools/xserver.sh
startPrivateXServer
startGallery "$build"
sleep 1

# X counts rows from the top: a point (x, y) of the picture, y upwards, is at row 768 - y.
at() { xdotool mousemove --window "$window" "$1" $((768 - $2)); }
key() { xdotool windowfocus --sync "$window" keydown "$1" sleep "${2:-0.15}" keyup "$1"; }
shot() {
    "$build/tools/windowshot" "$window" "$galleryFolder/shot.ppm"
    /usr/bin/python3 -c "import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2], optimize=True)" \
        "$galleryFolder/shot.ppm" "docs/gallery-$1.png"
}

# World: a sphere clicked, so the bars are sinking; the flower's head half open.
at 540 460
sleep 0.3
xdotool mousedown 1 sleep 0.02 mouseup 1
shot world

# Picking: the segment under the pointer kept with the right button, seen from a little aside,
# the point dragged aside, then the pointer over another triangle. Buttons are held a little:
# the shell sees a button only while it is down at the top of a frame.
key 2
sleep 1.5
at 600 420
xdotool mousedown 3 sleep 0.1 mouseup 3
key d 0.12
at 250 300
xdotool mousedown 1 sleep 0.1
at 800 260
sleep 0.2
xdotool mouseup 1
at 460 330
sleep 0.5
shot picking

key 3
sleep 1.5
at 1000 300
sleep 0.3
shot text

key 4
sleep 2
shot panels
echo "Wrote docs/gallery-world.png, docs/gallery-picking.png, docs/gallery-text.png, docs/gallery-panels.png"
