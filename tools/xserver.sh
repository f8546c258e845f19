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

# Prints the id of the top-level window with exactly this title once it shows, waiting up to ten
# seconds; fails without one.
waitForWindow() {
    local window=""
    for _ in $(seq 100); do
        window=$(xdotool search --name "^$1\$" 2>/dev/null | head -1) || true
        [ -n "$window" ] && { echo "$window"; return 0; }
        sleep 0.1
    done
    echo "No window titled $1 opened" >&2
    return 1
}

# The game's window, as waitForWindow finds it.
waitForGameWindow() {
    waitForWindow 02-Taupier
}

# Starts the framework gallery of the build in a fresh folder of its own (it keeps its settings
# beside itself), its output in $galleryFolder/output.txt; sets galleryFolder, gallery (the
# process) and window, moved to the screen's corner. Ends the gallery and removes the folder at
# exit, with the X server.
startGallery() {
    local examples
    examples=$(realpath "$1/examples")
    galleryFolder=$(mktemp -d /tmp/taupier-gallery-XXXXXX)
    ln -s "$examples/gallery" "$galleryFolder/gallery"
    ln -s "$examples/gallery-assets" "$galleryFolder/gallery-assets"
    "$galleryFolder/gallery" >"$galleryFolder/output.txt" 2>/dev/null &
    gallery=$!
    trap 'kill $gallery 2>/dev/null || true; rm -rf "$galleryFolder"; stopPrivateXServer' EXIT
    window=$(waitForWindow "Taupier framework gallery")
    xdotool windowmove --sync "$window" 0 0
}
