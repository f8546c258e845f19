#!/bin/bash
# Installs what the build and the tests need, builds twice (plain, and with AddressSanitizer and
# UBSan) and runs every test through CTest. Starts its own X server when there is no display.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
installMissing "${buildPackages[@]}" libgtest-dev libbenchmark-dev xvfb xauth xdotool

buildInto build -DTAUPIER_BUILD_TESTS=ON
buildInto build-sanitize -DTAUPIER_BUILD_TESTS=ON -DTAUPIER_SANITIZE=ON

if [ -z "${DISPLAY:-}" ]; then
    for display in $(seq 90 130); do
        [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] || break
    done
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfbPid=$!
    trap 'kill $xvfbPid 2>/dev/null || true' EXIT
    export DISPLAY=":$display"
    for _ in $(seq 300); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
    [ -e "/tmp/.X11-unix/X$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
fi

jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))
status=0
ctest --test-dir build -j"$jobs" --output-on-failure --timeout 300 || status=1
# Mesa and the X libraries keep allocations for the life of the process: leaks are not ours.
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize -j"$jobs" --output-on-failure --timeout 600 || status=1
tools/fuzz/replay.sh || status=1
exit $status
