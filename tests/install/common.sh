# Shared by the install tests; sourced. Every test works in a temporary folder of its own that
# goes, with the X server it may start, when the test ends.
set -eu

workDir=$(mktemp -d /tmp/taupier-install-XXXXXX)
xvfbPid=
cleanUp() {
    [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null && wait "$xvfbPid" 2>/dev/null
    rm -rf "$workDir"
}
trap cleanUp EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Installs a component of the build folder under a prefix inside DESTDIR.
installComponent() { # build folder, component, destdir, prefix
    DESTDIR=$3 cmake --install "$1" --component "$2" --prefix "$4" >/dev/null
}

# Starts an X server of the test's own on a free display and exports DISPLAY. Servers started
# side by side would race for a number, so one test at a time picks one. A test that asks twice
# keeps the server it has.
startXServer() {
    [ -n "$xvfbPid" ] && return 0
    exec 9>/tmp/.taupier-xvfb-start.lock
    flock 9
    display=140
    while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do
        display=$((display + 1))
    done
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfbPid=$!
    for _ in $(seq 200); do
        [ -e /tmp/.X11-unix/X$display ] && break
        sleep 0.05
    done
    flock -u 9
    exec 9>&-
    [ -e /tmp/.X11-unix/X$display ] || fail "Xvfb did not start on :$display"
    export DISPLAY=":$display"
}

# Runs a program that opens a window with the title, presses Escape in it and expects status 0.
escapeEndsProgram() { # title, program and arguments
    title=$1
    shift
    "$@" &
    pid=$!
    window=$(timeout 30 xdotool search --sync --name "^$title\$" | head -n 1)
    [ -n "$window" ] || { kill $pid 2>/dev/null; fail "no window titled $title"; }
    # The window may not take the focus before it is mapped, and a busy machine may not get
    # the program to its frame loop at once: Escape again until it ends, a second apart.
    for _ in $(seq 20); do
        xdotool windowfocus --sync "$window" key Escape >/dev/null 2>&1 || true
        for _ in $(seq 20); do
            kill -0 $pid 2>/dev/null || break 2
            sleep 0.05
        done
    done
    if kill -0 $pid 2>/dev/null; then
        kill $pid
        wait $pid 2>/dev/null || true
        fail "Escape did not end $title"
    fi
    status=0
    wait $pid || status=$?
    [ "$status" -eq 0 ] || fail "$title ended with status $status after Escape"
}
