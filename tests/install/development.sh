#!/bin/bash
# The framework as another program uses it: installed with its development component into a
# temporary prefix, then
#   cmake      the consumer example configured with find_package, built, and run under Xvfb;
#   pkgconfig  the same program built with pkg-config's flags alone, and run;
#   headers    every installed header compiled on its own.
# Usage: development.sh MODE BUILD_FOLDER SOURCE_FOLDER [COMPILER FLAGS...]
source "$(dirname "$0")/common.sh"
mode=$1 build=$2 source=$(cd "$3" && pwd)
shift 3
flags=("$@") # the sanitizers of a sanitized build, which its archives need at link time

prefix=$workDir/prefix
installComponent "$build" development "" "$prefix"
[ -z "$(find "$prefix" -name testhooks.h)" ] || fail "a test-only header is installed"
if grep -rqE 'holdTickCounter|soundDeviceCounts' "$prefix/include"; then
    fail "an installed header declares a test hook"
fi

# The examples' defaults name Images/..., so the programs run from the source folder.
runConsumer() { # program
    startXServer
    (cd "$source" && escapeEndsProgram "Taupier framework" "$1")
}

PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name taupier.pc)")
export PKG_CONFIG_PATH
case $mode in
cmake)
    cmake -S "$source/examples/consumer" -B "$workDir/consumer" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_CXX_FLAGS="${flags[*]}" -DCMAKE_EXE_LINKER_FLAGS="${flags[*]}" >/dev/null ||
        fail "the consumer project does not configure"
    cmake --build "$workDir/consumer" >/dev/null || fail "the consumer project does not build"
    runConsumer "$workDir/consumer/hello"

    # Taupier::framework alone brings every library; the version file accepts the installed
    # version and refuses a later major one.
    wholeProject() { # folder, version asked for
        mkdir -p "$1"
        cat >"$1/CMakeLists.txt" <<PROJECT
cmake_minimum_required(VERSION 3.25)
project(whole CXX)
find_package(Taupier $2 REQUIRED)
add_executable(hello "$source/examples/consumer/hello.cpp")
target_link_libraries(hello PRIVATE Taupier::framework)
PROJECT
    }
    version=$(pkg-config --modversion taupier)
    wholeProject "$workDir/whole" "$version"
    cmake -S "$workDir/whole" -B "$workDir/whole/build" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_CXX_FLAGS="${flags[*]}" -DCMAKE_EXE_LINKER_FLAGS="${flags[*]}" >/dev/null ||
        fail "a project on Taupier::framework does not configure"
    cmake --build "$workDir/whole/build" >/dev/null || fail "hello does not build on Taupier::framework"
    wholeProject "$workDir/later" "$((${version%%.*} + 1)).0"
    if cmake -S "$workDir/later" -B "$workDir/later/build" -DCMAKE_PREFIX_PATH="$prefix" \
        >"$workDir/later.log" 2>&1; then
        fail "a later major version was accepted"
    fi
    grep -q "compatible with requested version" "$workDir/later.log" ||
        fail "the later version was refused for another reason: $(cat "$workDir/later.log")"
    ;;
pkgconfig)
    [ "$(pkg-config --modversion taupier)" = "$(sed -n 's/^Version: //p' "$PKG_CONFIG_PATH/taupier.pc")" ]
    # shellcheck disable=SC2046 # pkg-config's output is a list of flags
    c++ -std=c++17 "${flags[@]}" "$source/examples/consumer/hello.cpp" -o "$workDir/hello" \
        $(pkg-config --cflags --libs taupier) || fail "hello.cpp does not build with pkg-config"
    runConsumer "$workDir/hello"
    ;;
headers)
    headers=$(find "$prefix/include/taupier" -name '*.h' | sort)
    [ -n "$headers" ] || fail "no header installed"
    for header in $headers; do
        # shellcheck disable=SC2046
        echo "#include \"$(basename "$header")\"" |
            c++ -std=c++17 -Wall -Wextra -Werror -fsyntax-only -x c++ - \
                $(pkg-config --cflags taupier) ||
            fail "${header#"$prefix"/} does not compile on its own"
    done
    ;;
*) fail "unknown mode $mode" ;;
esac
echo "passed"
