#!/bin/bash
# The Debian package: built by cpack into a temporary folder, unpacked with dpkg-deb into a
# temporary root, compared with the game's install, checked for Debian's hardening, and checked
# by lintian (errors and warnings fail).
# Usage: package.sh BUILD_FOLDER HARDENED (ON when the build has Debian's hardening flags)
source "$(dirname "$0")/common.sh"
build=$1
hardened=${2:-ON}

command -v lintian >/dev/null || fail "lintian is not installed"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$workDir/package" >"$workDir/cpack.log" 2>&1 ||
    { cat "$workDir/cpack.log"; fail "cpack -G DEB"; }
deb=$(find "$workDir/package" -maxdepth 1 -name 'taupier_*.deb')
[ -n "$deb" ] || fail "cpack made no taupier package"

dpkg-deb -x "$deb" "$workDir/unpacked"
installComponent "$build" game "$workDir/installed" /usr
listOf() { (cd "$1" && find . -type f -o -type l | sort); }
diff -u <(listOf "$workDir/installed") <(listOf "$workDir/unpacked") ||
    fail "the package does not hold the files of the install"

# Dependencies come from dpkg-shlibdeps, with the versions of the libraries linked.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libglut libsdl1.2 libsdl-image1.2 libfreetype6 libsndfile1; do
    [[ $depends == *"$library"* ]] || fail "no dependency on $library"
done
copyright=$workDir/unpacked/usr/share/doc/taupier/copyright
for font in "Liberation" "Dancing Script"; do
    grep -q "$font" "$copyright" || fail "the copyright file lacks the copyright of $font"
done

# The hardening Debian's packages get, seen in the packaged program itself.
program=$workDir/unpacked/usr/libexec/taupier/taupier
if [ "$hardened" = ON ]; then
    readelf -lW "$program" | grep -q GNU_RELRO || fail "the program's relocations are not read-only"
    readelf -dW "$program" | grep -Eq 'BIND_NOW|FLAGS.*NOW' || fail "the program is not bound at start-up"
    readelf -sW --dyn-syms "$program" | grep -q '__stack_chk_fail' || fail "no stack protector"
    readelf -sW --dyn-syms "$program" | grep -Eq '__[a-z_]+_chk@' || fail "no fortified C library call"
fi

# Informational tags too, for the hardening ones.
lintian --info --tag-display-limit 0 "$deb" >"$workDir/lintian" 2>&1 || true
cat "$workDir/lintian"
if grep -q '^E: ' "$workDir/lintian"; then fail "lintian reports errors"; fi
if grep -q '^W: ' "$workDir/lintian"; then fail "lintian reports warnings"; fi
if [ "$hardened" = ON ] && grep -q '^I: .*hardening-' "$workDir/lintian"; then
    fail "lintian finds hardening missing"
fi
echo "passed"
