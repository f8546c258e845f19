#!/bin/bash
# Installs what the build and the tests need, builds twice (plain, and with AddressSanitizer and
# UBSan) and runs every test through CTest, then the tests that hand paths to tools once more
# from a folder whose path has a space and an accented letter. Starts its own X server when there
# is no display. With --busy, every core is kept busy (stress-ng) while the tests run.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
source tools/xserver.sh
installMissing "${buildPackages[@]}" libgtest-dev libbenchmark-dev libpng-dev xvfb xauth \
    xdotool x11-utils doxygen x11-xkb-utils x11-xserver-utils openbox libxtst-dev lintian \
    desktop-file-utils appstream man-db clang libclang-rt-14-dev stress-ng

buildInto build -DTAUPIER_BUILD_TESTS=ON
buildInto build-sanitize -DTAUPIER_BUILD_TESTS=ON -DTAUPIER_SANITIZE=ON

[ -n "${DISPLAY:-}" ] || startPrivateXServer
if [ "${1:-}" = --busy ]; then
    stress-ng --cpu "$(nproc)" --quiet &
    load=$!
    trap 'kill "$load"; wait "$load" || true; stopPrivateXServer' EXIT
fi

jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))
status=0
ctest --test-dir build -j"$jobs" --output-on-failure --timeout 300 || status=1
# Leaks fail too: the tests carry the suppressions for Mesa's and the X libraries' own.
UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize -j"$jobs" --output-on-failure --timeout 600 || status=1
tools/fuzz/replay.sh || status=1
tools/unusual-path.sh || status=1
# Every table of cases names its cases: an index alone tells nothing of what failed.
if ctest --test-dir build -N | grep -E '/[0-9]+$'; then
    echo "Cases above are named by their index: give their table a name generator" >&2
    status=1
fi
exit $status
