#!/bin/bash
# Copies the tree (the files git knows, as a fresh clone holds them, with the changes not yet
# committed) under a folder whose path holds a space and a non-ASCII letter, builds part of it
# with the sanitizers there and runs the tests that hand such paths to every tool: the leak
# suppressions in the sanitizers' options, the X servers and the game started on them with its
# Images, the temporary folders, the preloaded swap counter, the command runner, and the fuzz
# replay. The copy is removed at exit, whatever happens.
set -euo pipefail
origin="$(cd "$(dirname "$0")/.." && pwd)"
scratch=$(mktemp -d)
source "$origin/tools/xserver.sh"
cleanUp() {
    stopPrivateXServer
    rm -rf "$scratch"
}
trap cleanUp EXIT
tree="$scratch/essai été/taupier"
mkdir -p "$tree"
(cd "$origin" && git ls-files -z --cached --others --exclude-standard |
    tar --null --ignore-failed-read -T - -cf -) | tar -xf - -C "$tree"
cd "$tree"
echo "Testing from $tree"

programs=(files_test harness_test font_test window_e2e_test pacing_e2e_test framework_files_tests)
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAUPIER_BUILD_TESTS=ON \
    -DTAUPIER_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$(nproc)" --target "${programs[@]}" >/dev/null

[ -n "${DISPLAY:-}" ] || startPrivateXServer
trap cleanUp EXIT # the server's start set a trap of its own
jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))
status=0
# The other programs are not built here: CTest lists each of them as one test that fails.
UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-sanitize -j"$jobs" --output-on-failure \
    --timeout 600 -E '_NOT_BUILT$|^install_' || status=1
FUZZ_REPLAY_RUNS=100 tools/fuzz/replay.sh || status=1
exit $status
