#!/bin/bash
# Frames per second of each scene of the framework gallery under Mesa's software renderer
# (llvmpipe, or softpipe with GALLIUM_DRIVER=softpipe) on a private X server. Each scene runs for
# a few seconds after its tunnel; the gallery's P key prints the clock's rate of the last second.
# Run after a build: tools/bench/gallery-fps.sh [BUILD] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
seconds=${2:-5}
source tools/xserver.sh
startPrivateXServer
export LIBGL_ALWAYS_SOFTWARE=1
startGallery "$build"
# The pointer over the middle, so the picking scene picks every frame.
xdotool mousemove --window "$window" 512 384
key() { xdotool windowfocus --sync "$window" keydown "$1" sleep 0.15 keyup "$1"; }
# CPU seconds of the gallery's process (all its threads, Mesa's among them) so far.
cpuSeconds() { awk -v tick="$(getconf CLK_TCK)" '{print ($14 + $15) / tick}' "/proc/$gallery/stat"; }
cpu=()
for scene in 1 2 3 4; do
    key "$scene"
    sleep 1.2 # the tunnel
    before=$(cpuSeconds)
    sleep "$seconds"
    cpu+=("$(awk -v a="$(cpuSeconds)" -v b="$before" 'BEGIN { print a - b }')")
    key p
done
sleep 0.3
echo "== Gallery, 1024 x 768, $(grep -o 'renderer .*' "$galleryFolder/output.txt")"
# The frame loop is held to the display's refresh; the CPU time of a frame is what it costs.
k=0
grep ' fps$' "$galleryFolder/output.txt" | sed 's/^gallery: //' | while read -r name fps unit; do
    printf '%-8s %7.2f %s   %6.2f ms of CPU a frame\n' "$name" "$fps" "$unit" \
        "$(awk -v c="${cpu[$k]}" -v f="$fps" -v s="$seconds" 'BEGIN { print 1000 * c / (f * s) }')"
    k=$((k + 1))
done
