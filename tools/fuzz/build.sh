# Sourced by replay.sh and longrun.sh: builds the fuzz targets into build-fuzz with clang.
# Sets fuzzTargets (the target names) and fuzzBuild (the build folder, FUZZ_BUILD_DIR or build-fuzz).
fuzzRoot="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
fuzzBuild="${FUZZ_BUILD_DIR:-$fuzzRoot/build-fuzz}"
fuzzCorpus="$fuzzRoot/tools/fuzz/corpus"
fuzzTargets=(bmp picture font glyphatlas keyvalue textbuffer strings camera folders consoletext batchline
             regularfile sound settings gallerysettings)

# Whether clang is there to build the targets at all.
haveClang() {
    command -v clang++ >/dev/null && command -v clang >/dev/null
}

# Builds the targets; fails when clang is missing or the build does.
buildFuzzTargets() {
    if ! haveClang; then
        echo "clang not found: the fuzz targets are not built" >&2
        return 1
    fi
    cmake -S "$fuzzRoot/tools/fuzz" -B "$fuzzBuild" -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    cmake --build "$fuzzBuild" -j"${FUZZ_BUILD_JOBS:-8}" >/dev/null
}
