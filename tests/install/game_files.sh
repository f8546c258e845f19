#!/bin/bash
# The game's install into a temporary DESTDIR, file by file, and its desktop files as the
# desktop's own validators and the manual reader see them.
# Usage: game_files.sh BUILD_FOLDER SOURCE_FOLDER COMMAND_DIR APPSTREAM_ID
source "$(dirname "$0")/common.sh"
build=$1 source=$2 commandDir=$3 appId=$4

root=$workDir/root
installComponent "$build" game "$root" /usr
usr=$root/usr

expected=$workDir/expected
{
    cat <<LIST
$commandDir/taupier
libexec/taupier/taupier
share/applications/taupier.desktop
share/metainfo/$appId.metainfo.xml
share/icons/hicolor/48x48/apps/taupier.png
share/icons/hicolor/64x64/apps/taupier.png
share/icons/hicolor/128x128/apps/taupier.png
share/icons/hicolor/256x256/apps/taupier.png
share/man/man6/taupier.6.gz
share/doc/taupier/copyright
share/doc/taupier/changelog.gz
LIST
    (cd "$source/Images" && find . -type f | sed 's|^\./|share/taupier/Images/|')
} | sort >"$expected"
(cd "$usr" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$workDir/installed"
diff -u "$expected" "$workDir/installed" || fail "the installed files differ from the list"

[ -x "$usr/$commandDir/taupier" ] || fail "the launcher is not executable"
[ -x "$usr/libexec/taupier/taupier" ] || fail "the game binary is not executable"
for file in $(cd "$source/Images" && find . -type f); do
    cmp -s "$source/Images/$file" "$usr/share/taupier/Images/$file" || fail "Images/$file differs"
done

# Each icon is as large as the folder it is in says (PNG width and height at bytes 16 to 23).
for size in 48 64 128 256; do
    read -r -a header < <(od -An -tu1 -j16 -N8 "$usr/share/icons/hicolor/${size}x$size/apps/taupier.png")
    width=$(((header[2] << 8) | header[3])) height=$(((header[6] << 8) | header[7]))
    [ "$width $height" = "$size $size" ] || fail "the ${size}x$size icon is $width x $height"
done

desktop-file-validate "$usr/share/applications/taupier.desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Game;LogicGame;' "$usr/share/applications/taupier.desktop" ||
    fail "the menu entry is not in Game;LogicGame;"
grep -q '^Name\[fr\]=' "$usr/share/applications/taupier.desktop" || fail "no French name"
grep -q '^Comment\[fr\]=' "$usr/share/applications/taupier.desktop" || fail "no French comment"
# Docks tie the game's window (WM_CLASS "taupier", "Taupier") to the menu entry by its class.
grep -qx 'StartupWMClass=Taupier' "$usr/share/applications/taupier.desktop" ||
    fail "the menu entry names no window class"

appstreamcli validate --no-net "$usr/share/metainfo/$appId.metainfo.xml" ||
    fail "appstreamcli validate"
grep -q 'screenshot-setup.png' "$usr/share/metainfo/$appId.metainfo.xml" ||
    fail "the AppStream data shows no screenshot"

# groff's warnings go to standard error; the page must render without any.
warnings=$(man --warnings -E UTF-8 -l "$usr/share/man/man6/taupier.6.gz" 2>&1 >"$workDir/page")
[ -z "$warnings" ] || fail "man reports: $warnings"
[ -s "$workDir/page" ] || fail "man renders nothing"
for topic in "HOW TO PLAY" "Images" "ERROR.txt" "Liberation Sans" "Dancing Script" "KEYS" \
    "OPTIONS" "fresh\\-boards" "settings.ini"; do
    zcat "$usr/share/man/man6/taupier.6.gz" | grep -qF "$topic" ||
        fail "the manual page does not mention $topic"
done
echo "passed"
