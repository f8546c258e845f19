#!/bin/bash
# Makes the game's reference pictures (tests/game/reference/*.png) from the real binary of a
# commit: builds that commit's game in a temporary folder, plays it on a private X server with
# this tree's reference_frames player and writes the set-up screen, a board in play and the
# validated board. Usage: tools/make-reference-frames.sh COMMIT [BUILD_FOLDER]
# (BUILD_FOLDER, "build" by default, is this tree's build with the tests; it is brought up to date.)
set -euo pipefail
cd "$(dirname "$0")/.."
commit=${1:?usage: tools/make-reference-frames.sh COMMIT [BUILD_FOLDER]}
build=${2:-build}
scratch=$(mktemp -d /tmp/taupier-reference-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

cmake -S . -B "$build" -DTAUPIER_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j8 --target reference_frames >/dev/null

mkdir "$scratch/source"
git archive "$commit" | tar -x -C "$scratch/source"
cmake -S "$scratch/source" -B "$scratch/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAUPIER_BUILD_TESTS=OFF >/dev/null
cmake --build "$scratch/build" -j8 --target taupier >/dev/null

mkdir -p tests/game/reference
"$build/tools/reference_frames" "$scratch/build/taupier" "$scratch/source/Images" \
    tests/game/reference
echo "Made from $(git rev-parse --short "$commit")"
