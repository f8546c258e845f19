#!/bin/bash
# The framework as another program uses it: installed with its development component into a
# temporary prefix, then
#   cmake      the consumer example configured with find_package, built, and run under Xvfb;
#   pkgconfig  the same program built with pkg-config's flags alone, and run;
#   headers    every installed header compiled on its own, after a program's own
#              definitions of names that the desktop, FreeType and SDL also use, and after
#              those libraries' headers; a program with its own Font, Texture, mouse and
#              copyFile beside the framework's;
#   links      a program on every module links through pkg-config and CMake; programs without
#              sound link neither SDL nor libsndfile, and run; the libraries export the
#              framework's names alone, and are installed without debug sections;
#   reference  the API reference installed beside the headers: made without a warning from
#              Doxygen (nothing installed undocumented), the guide as its main page with its
#              picture, a page per header with the headers' own comments and their details,
#              and nothing marked internal on show.
# Usage: development.sh MODE BUILD_FOLDER SOURCE_FOLDER [COMPILER FLAGS...]
source "$(dirname "$0")/common.sh"
mode=$1 build=$2 source=$(cd "$3" && pwd)
shift 3
flags=("$@") # the sanitizers of a sanitized build, which its archives need at link time

prefix=$workDir/prefix
installComponent "$build" runtime "" "$prefix"
installComponent "$build" development "" "$prefix"
libdir=$(dirname "$(find "$prefix" -name libtaupier.so.1)")
# Programs built on pkg-config's flags find the libraries of a private prefix so.
rpath=("-Wl,-rpath,$libdir")
[ -z "$(find "$prefix" -name testhooks.h)" ] || fail "a test-only header is installed"
if grep -rqE 'holdTickCounter|soundDeviceCounts' "$prefix/include"; then
    fail "an installed header declares a test hook"
fi

# The shared libraries a program loads (ldd: with those its libraries load), or those it links
# itself (its NEEDED entries), one name a line.
librariesOf() { # loaded|linked, program
    case $1 in
    loaded) ldd "$2" | awk '/=>/ {print $1}' ;;
    linked) readelf -d "$2" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' ;;
    esac
}
# Fails when the program loads, or links, a library whose name starts so.
refuseLibrary() { # loaded|linked, program, library name
    if librariesOf "$1" "$2" | grep -q "^$3"; then
        fail "$(basename "$2") $1 $(librariesOf "$1" "$2" | grep "^$3" | xargs)"
    fi
}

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
    refuseLibrary linked "$workDir/consumer/hello" libsndfile
    # Every target gives the one include folder of the prefix, where the headers are <taupier/...>.
    # shellcheck disable=SC2016 # the imported targets' own variable, as written in the file
    [ "$(sed -n 's/.*INTERFACE_INCLUDE_DIRECTORIES "\(.*\)"/\1/p' \
        "$(find "$prefix" -name TaupierTargets.cmake)" | sort -u)" = '${_IMPORT_PREFIX}/include' ] ||
        fail "a target gives another include folder than the prefix's include"
    runConsumer "$workDir/consumer/hello"

    # The guide's program on the targets its page names, in the page's own words.
    mkdir -p "$workDir/guide"
    cp "$source/examples/guide.cpp" "$workDir/guide/"
    {
        printf 'cmake_minimum_required(VERSION 3.25)\nproject(guide CXX)\n'
        sed -n '/^```cmake$/,/^```$/{/^```/d;p;}' "$source/docs/framework.md"
    } >"$workDir/guide/CMakeLists.txt"
    grep -q add_executable "$workDir/guide/CMakeLists.txt" || fail "docs/framework.md shows no project"
    cmake -S "$workDir/guide" -B "$workDir/guide/build" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_CXX_FLAGS="${flags[*]}" -DCMAKE_EXE_LINKER_FLAGS="${flags[*]}" >/dev/null ||
        fail "the guide's project does not configure"
    cmake --build "$workDir/guide/build" >/dev/null ||
        fail "the guide does not build on the targets its page names"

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
        $(pkg-config --cflags --libs taupier) "${rpath[@]}" || fail "hello.cpp does not build with pkg-config"
    # The guide's program, as docs/framework.md tells a programmer to build it.
    # shellcheck disable=SC2046
    c++ -std=c++17 "${flags[@]}" "$source/examples/guide.cpp" -o "$workDir/guide" \
        $(pkg-config --cflags --libs taupier) "${rpath[@]}" || fail "guide.cpp does not build with pkg-config"
    runConsumer "$workDir/hello"
    ;;
headers)
    # One include folder, the prefix's, and none of the bare header names on the include path.
    read -ra cflags <<<"$(pkg-config --cflags taupier)"
    if [ "${#cflags[@]}" -ne 1 ] ||
        [ "$(realpath "${cflags[0]#-I}")" != "$(realpath "$prefix/include")" ]; then
        fail "pkg-config --cflags taupier gives ${cflags[*]}, not the one folder $prefix/include"
    fi
    if echo '#include <shell.h>' | c++ -std=c++17 -fsyntax-only -x c++ - "${cflags[@]}" 2>/dev/null; then
        fail "a header is reachable by its bare name"
    fi
    headers=$(cd "$prefix/include" && find taupier -name '*.h' | sort)
    [ -n "$headers" ] || fail "no header installed"
    # Names a program may well define for itself: the desktop's window and message types,
    # FreeType's face handle, SDL's surface. Declared as plain ints, they clash with any
    # declaration of the same name in a header.
    ownNames='typedef int HWND; typedef int FT_Face; typedef int LONG; typedef int WPARAM;
typedef int SDL_Surface;'
    # The libraries a program draws and reads with beside the framework, included first: X11's
    # Font and Status, FreeType's and SDL's types and macros.
    read -ra systemFlags <<<"$(pkg-config --cflags freetype2 sdl)"
    systemHeaders='#include <X11/Xlib.h>
#include <GL/glx.h>
#include <SDL/SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H'
    compiles() { # prelude, header
        printf '%s\n#include <%s>\n' "$1" "$2" |
            c++ -std=c++17 -Wall -Wextra -Werror -c -o /dev/null -x c++ - "${cflags[@]}" \
                "${systemFlags[@]}" 2>>"$workDir/headers.log"
    }
    failures=()
    printf '%-28s %-8s %-28s %s\n' header alone "beside a program's own names" \
        "after X11, GLX, SDL, FreeType"
    for header in $headers; do
        alone=passes
        compiles "" "$header" || { alone=FAILS; failures+=("$header alone"); }
        beside=passes
        if ! compiles "$ownNames" "$header"; then
            beside=FAILS
            failures+=("$header beside a program's own names")
        fi
        after=passes
        if ! compiles "$systemHeaders" "$header"; then
            after=FAILS
            failures+=("$header after the system headers")
        fi
        printf '%-28s %-8s %-28s %s\n' "$header" "$alone" "$beside" "$after"
    done
    [ "${#failures[@]}" -eq 0 ] || {
        cat "$workDir/headers.log" >&2
        fail "$(printf '%s; ' "${failures[@]}")"
    }

    # A program with a Font, a Texture, a mouse and a copyFile of its own uses the framework's
    # under their qualified names, and links.
    {
        for header in $headers; do echo "#include <$header>"; done
        cat <<'PROGRAM'
#include <cstdio>

struct Font {
    int size = 12;
};
struct Texture {
    unsigned name = 0;
};
int mouse = 0;
bool copyFile(const char*, const char*) { return false; }

int main(int argc, char**) {
    Font font;
    Texture texture;
    taupier::Font framework;
    taupier::Texture picture{};
    using taupier::keyFrames;
    // Never true: the program is linked, not run.
    if (argc > 5) {
        taupier::copyFile("a", "b");
        std::printf("%d %d %d %d\n", taupier::mouse.x, keyFrames[0], framework.size, picture.width);
    }
    return font.size + static_cast<int>(texture.name) + mouse + copyFile("a", "b");
}
PROGRAM
    } >"$workDir/ownnames.cpp"
    # shellcheck disable=SC2046 # pkg-config's output is a list of flags
    c++ -std=c++17 -Wall -Wextra -Werror "${flags[@]}" "$workDir/ownnames.cpp" -o "$workDir/ownnames" \
        $(pkg-config --cflags --libs taupier-sound) "${rpath[@]}" ||
        fail "a program with its own Font, Texture, mouse and copyFile does not build"
    ;;
links)
    # Every program links only the libraries it names: none comes in through another.
    noAsNeeded=-Wl,--no-as-needed
    # A call into every module, the glyph atlas's reader among them (whose archive once came
    # before the text reader's on pkg-config's line). Linked, not run.
    cat >"$workDir/everymodule.cpp" <<'PROGRAM'
#include <taupier/files.h>
#include <taupier/graphics.h>
#include <taupier/nativewin.h>
#include <taupier/platform.h>
#include <taupier/scene.h>
#include <taupier/shell.h>
#include <taupier/sound.h>
#include <taupier/startup.h>
#include <taupier/text.h>
#include <taupier/util.h>
#include <taupier/vecmath.h>
#include <taupier/view3d.h>

using namespace taupier;

int main(int argc, char** argv) {
    if (argc < 99) return 0;
    initFramework(initSound);
    createWindow(app, 1024, 768, "every module");
    GlyphAtlas atlas;
    loadGlyphAtlas(atlas, argv[1]);
    Vec3 v;
    setVec3(v, 1, 2, 3);
    AnimatedFloat a;
    setAnimated(a, 1);
    GlState state;
    saveGlState(state);
    resetNativeWindow();
    return fileExists(fileNamePart(argv[0])) + static_cast<int>(platform::tickCounter()) +
           static_cast<int>(intToText(1).size());
}
PROGRAM
    # shellcheck disable=SC2046 # pkg-config's output is a list of flags
    c++ -std=c++17 "${flags[@]}" "$workDir/everymodule.cpp" -o "$workDir/everymodule-pc" \
        "$noAsNeeded" $(pkg-config --cflags --libs taupier-sound) "${rpath[@]}" ||
        fail "a program on every module does not link with pkg-config"
    echo "pkg-config --libs taupier-sound: $(pkg-config --libs taupier-sound)"

    # A program that draws text and nothing else, with and without the sound system.
    cat >"$workDir/words.cpp" <<'PROGRAM'
#include <taupier/shell.h>
#include <taupier/startup.h>
#include <taupier/text.h>
#ifdef WITH_SOUND
#include <taupier/sound.h>
#endif

#include <cstdlib>

using namespace taupier;

namespace {
Font font;
void drawWords() {
    if (keyFrames[keyEscape] == 1) std::exit(0);
    printText(font, 100, 384, "Taupier", 1);
}
} // namespace

int main() {
#ifdef WITH_SOUND
    initFramework(initSound);
#else
    initFramework();
#endif
    createWindow(app, 1024, 768, "Taupier framework");
    buildFont(font, "Images/arial.ttf", 21);
    setScene(drawWords);
    runMainLoop(app);
}
PROGRAM
    # On the CMake targets: the modules' names and the libraries' own.
    mkdir "$workDir/cmake"
    cp "$workDir/everymodule.cpp" "$workDir/words.cpp" "$workDir/cmake/"
    cat >"$workDir/cmake/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.25)
project(words CXX)
find_package(Taupier REQUIRED)
add_executable(everymodule everymodule.cpp)
target_link_libraries(everymodule PRIVATE Taupier::framework Taupier::sound)
add_executable(words words.cpp)
target_link_libraries(words PRIVATE Taupier::startup Taupier::shell Taupier::text)
add_executable(words-sound words.cpp)
target_compile_definitions(words-sound PRIVATE WITH_SOUND)
target_link_libraries(words-sound PRIVATE Taupier::startup Taupier::shell Taupier::text Taupier::sound)
PROJECT
    cmake -S "$workDir/cmake" -B "$workDir/words-build" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_CXX_FLAGS="${flags[*]}" -DCMAKE_EXE_LINKER_FLAGS="${flags[*]} $noAsNeeded" \
        >/dev/null || fail "the CMake project on the framework does not configure"
    cmake --build "$workDir/words-build" >/dev/null || fail "the CMake project on the framework does not build"
    cp "$workDir/words-build/everymodule" "$workDir/words-build/words" \
        "$workDir/words-build/words-sound" "$workDir/"
    # On pkg-config: taupier without the sound libraries, taupier-sound with them.
    for refused in -ltaupier-sound -lsndfile -lSDL; do
        [[ " $(pkg-config --libs taupier) " != *" $refused "* ]] ||
            fail "pkg-config --libs taupier gives $refused"
    done
    # shellcheck disable=SC2046 # pkg-config's output is a list of flags
    c++ -std=c++17 "${flags[@]}" "$workDir/words.cpp" -o "$workDir/words-pc" "$noAsNeeded" \
        $(pkg-config --cflags --libs taupier) "${rpath[@]}" || fail "a program on taupier does not build"
    # shellcheck disable=SC2046
    c++ -std=c++17 "${flags[@]}" -DWITH_SOUND "$workDir/words.cpp" -o "$workDir/words-sound-pc" \
        "$noAsNeeded" $(pkg-config --cflags --libs taupier-sound) "${rpath[@]}" ||
        fail "a program on taupier-sound does not build"
    # shellcheck disable=SC2046
    c++ -std=c++17 "${flags[@]}" "$source/examples/consumer/hello.cpp" -o "$workDir/hello" \
        "$noAsNeeded" $(pkg-config --cflags --libs taupier) "${rpath[@]}" ||
        fail "hello.cpp does not build with pkg-config"
    ln -s "$libdir/libtaupier.so.1" "$libdir/libtaupier-sound.so.1" "$workDir/"
    # File | the libraries it must not link | the libraries it must link (its own NEEDED entries).
    # SDL and libsndfile are the libraries', never a program's; the sound library's alone.
    while read -r program refused wanted; do
        [ "$refused" = - ] && refused=
        for library in ${refused//,/ }; do refuseLibrary linked "$workDir/$program" "$library"; done
        for library in ${wanted//,/ }; do
            librariesOf linked "$workDir/$program" | grep -qx "$library" ||
                fail "$program does not link $library: $(librariesOf linked "$workDir/$program" | xargs)"
        done
    done <<'TABLE'
everymodule-pc        libSDL,libsndfile                  libtaupier-sound.so.1,libtaupier.so.1
everymodule           libSDL,libsndfile                  libtaupier-sound.so.1,libtaupier.so.1
words                 libSDL,libsndfile,libtaupier-sound libtaupier.so.1
words-pc              libSDL,libsndfile,libtaupier-sound libtaupier.so.1
words-sound           libSDL,libsndfile                  libtaupier-sound.so.1,libtaupier.so.1
words-sound-pc        libSDL,libsndfile                  libtaupier-sound.so.1,libtaupier.so.1
hello                 libSDL,libsndfile,libtaupier-sound libtaupier.so.1
libtaupier.so.1       libsndfile,libtaupier-sound        libSDL_image-1.2.so.0
libtaupier-sound.so.1 -                                  libtaupier.so.1,libsndfile.so.1
TABLE
    for program in words words-pc words-sound words-sound-pc; do
        echo "$program: $(librariesOf linked "$workDir/$program" | xargs)"
    done

    # Library | its name | what it exports beside namespace taupier: nothing; no debug sections.
    for library in libtaupier.so.1 libtaupier-sound.so.1; do
        file=$libdir/$library
        soname=$(readelf -d "$file" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
        [ "$soname" = "$library" ] || fail "$library has the name $soname"
        [[ $(readlink -f "$file") == *"$library.0.0" ]] || fail "$library is not version 1.0.0"
        others=$(nm -DC --defined-only "$file" | cut -d' ' -f3- |
            grep -v -e '^taupier::' -e '^typeinfo for taupier::' -e '^typeinfo name for taupier::' -e '^TAUPIER_1$' || true)
        [ -z "$others" ] || fail "$library exports $others"
        ! readelf -SW "$file" | grep -q '\.debug_' || fail "$library is installed with debug sections"
        echo "$library: $(nm -D --defined-only "$file" | wc -l) names, $(stat -c %s "$(readlink -f "$file")") bytes"
    done
    runConsumer "$workDir/words"
    runConsumer "$workDir/words-sound-pc"
    ;;
reference)
    index=$(find "$prefix" -path '*/api/index.html')
    [ -n "$index" ] || fail "no API reference installed"
    warnings=$build/docs/api/warnings.txt
    [ -f "$warnings" ] || fail "Doxygen left no warning log"
    if [ -s "$warnings" ]; then
        cat "$warnings" >&2
        fail "Doxygen warned $(wc -l <"$warnings") times making the API reference"
    fi
    # Every installed header has its page, which opens with the header's own first line; then
    # the comments of named declarations, above them and after them on their line.
    python3 - "$(dirname "$index")" "$prefix/include" <<'CHECK' || fail "the API reference misses comments"
import html, pathlib, re, sys
api, include = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])

def page_text(name):
    path = api / name
    if not path.exists():
        return None
    text = html.unescape(re.sub(r"<[^>]+>", "", path.read_text(encoding="utf-8")))
    return " ".join(text.split())

missing = []
for header in sorted((include / "taupier").glob("*.h")):
    first = header.read_text(encoding="latin-1").splitlines()[0].lstrip("/ ").strip()
    text = page_text(header.stem.replace("_", "__") + "_8h.html")
    state = "no page" if text is None else ("passes" if first in text else "no description")
    print(f"{header.name:18} {state}")
    if state != "passes":
        missing.append(header.name)
probes = {
    "an operation's comment": ("text_8h.html",
        "Draws the text with its first pen position at (x, y) on the baseline, glyphs scaled."),
    "a member's comment after it": ("structtaupier_1_1Font.html", "points at 96 dots per inch"),
    "a record's comment": ("structtaupier_1_1Texture.html", "One loaded image: GL texture name (-1 = none)"),
    "the guide as main page": ("index.html", "The order of calls"),
    "an operation's details": ("text_8h.html", "GL state left"),
}
for what, (name, words) in probes.items():
    found = words in (page_text(name) or "")
    print(f"{what:28} {'passes' if found else 'missing from ' + name}")
    if not found:
        missing.append(what)
# Internal declarations stay out of the pages of their headers.
hidden = {
    "a GLUT callback": ("shell_8h.html", "onMouseMotion"),
    "a font's internal step": ("text_8h.html", "rasteriseGlyph"),
}
for what, (name, word) in hidden.items():
    shown = word in (page_text(name) or word)
    print(f"{what:28} {'shown in ' + name if shown else 'passes'}")
    if shown:
        missing.append(what)
# The guide's picture is there under the name the main page shows it by.
pictures = re.findall(r'<img src="([^"]+)"', (api / "index.html").read_text(encoding="utf-8"))
if not pictures or not all((api / picture).is_file() for picture in pictures):
    print(f"the guide's pictures         missing: {pictures}")
    missing.append("the guide's pictures")
sys.exit(1 if missing else 0)
CHECK
    ;;
*) fail "unknown mode $mode" ;;
esac
echo "passed"
