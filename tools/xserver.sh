# Shared by the scripts that need an X server of their own: starts one on the first free display
# number of TAUPIER_TEST_DISPLAYS ("first-last", 100-399 when unset), points DISPLAY at it and
# ends it when the script exits. Sourced, not run.

# Starts the server; fails, saying why, when no number is free or the server does not come up.
startPrivateXServer() {
    local range=${TAUPIER_TEST_DISPLAYS:-100-399}
    local first=${range%-*} last=${range#*-} display=""
    for n in $(seq "$first" "$last"); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
    done
    if [ -z "$display" ]; then
        echo "No free X display number in $first-$last (set TAUPIER_TEST_DISPLAYS)" >&2
        return 1
    fi
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    privateXServer=$!
    trap stopPrivateXServer EXIT
    export DISPLAY=":$display"
    for _ in $(seq 300); do
        [ -e "/tmp/.X11-unix/X$display" ] && return 0
        kill -0 "$privateXServer" 2>/dev/null || break
        sleep 0.1
    done
    echo "Xvfb did not start on :$display" >&2
    return 1
}

stopPrivateXServer() {
    [ -n "${privateXServer:-}" ] || return 0
    kill "$privateXServer" 2>/dev/null || true
    wait "$privateXServer" 2>/dev/null || true
    privateXServer=""
}

# Prints the id of the game's window once it shows, waiting up to ten seconds; fails without one.
waitForGameWindow() {
    local window=""
    for _ in $(seq 100); do
        window=$(xdotool search --name '^02-Taupier$' 2>/dev/null | head -1) || true
        [ -n "$window" ] && { echo "$window"; return 0; }
        sleep 0.1
    done
    echo "The game opened no window" >&2
    return 1
}
