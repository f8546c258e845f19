#!/bin/bash
# Installs what the build and the tests need, builds twice (plain, and with AddressSanitizer and
# UBSan) and runs every test through CTest. Starts its own X server when there is no display.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
source tools/xserver.sh
installMissing "${buildPackages[@]}" libgtest-dev libbenchmark-dev libpng-dev xvfb xauth \
    xdotool x11-utils doxygen x11-xkb-utils x11-xserver-utils openbox libxtst-dev lintian \
    desktop-file-utils appstream man-db clang libclang-rt-14-dev

buildInto build -DTAUPIER_BUILD_TESTS=ON
buildInto build-sanitize -DTAUPIER_BUILD_TESTS=ON -DTAUPIER_SANITIZE=ON

[ -n "${DISPLAY:-}" ] || startPrivateXServer

jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))
status=0
ctest --test-dir build -j"$jobs" --output-on-failure --timeout 300 || status=1
# Leaks fail too: the tests carry the suppressions for Mesa's and the X libraries' own.
UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize -j"$jobs" --output-on-failure --timeout 600 || status=1
tools/fuzz/replay.sh || status=1
exit $status
