#!/bin/bash
# The Debian packages: built by cpack into a temporary folder, each unpacked with dpkg-deb into a
# temporary root of its own and compared with its component's install, then all three unpacked
# into one root (no file in two packages), their dependencies checked, their install together
# simulated by apt-get, Debian's hardening checked in the program and the libraries, and each
# package checked by lintian (errors and warnings fail).
# Usage: package.sh BUILD_FOLDER HARDENED (ON when the build has Debian's hardening flags)
source "$(dirname "$0")/common.sh"
build=$1
hardened=${2:-ON}

command -v lintian >/dev/null || fail "lintian is not installed"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$workDir/package" >"$workDir/cpack.log" 2>&1 ||
    { cat "$workDir/cpack.log"; fail "cpack -G DEB"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || fail "no package version in CPackConfig.cmake"

listOf() { (cd "$1" && find . -type f -o -type l | sort); }
debOf() { find "$workDir/package" -maxdepth 1 -name "$1_*.deb"; }
# Package | its component | the dependencies it must have (a package name starting so).
while read -r package component wanted; do
    deb=$(debOf "$package")
    [ -n "$deb" ] || fail "cpack made no $package package"
    dpkg-deb -x "$deb" "$workDir/unpacked-$package"
    installComponent "$build" "$component" "$workDir/installed-$package" /usr
    diff -u <(listOf "$workDir/installed-$package") <(listOf "$workDir/unpacked-$package") ||
        fail "the $package package does not hold the files of the $component install"
    dpkg-deb -x "$deb" "$workDir/together"
    # Dependencies come from dpkg-shlibdeps, with the versions of the libraries linked.
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "$package Depends: $depends"
    for library in ${wanted//,/ }; do
        [[ ", $depends" == *", ${library//_/ }"* ]] || fail "$package does not depend on ${library//_/ }"
    done
done <<TABLE
taupier        game        libtaupier1_(=_$version),libc6,libsdl1.2
libtaupier1    runtime     libc6,libglut,libsdl1.2,libsdl-image1.2,libfreetype6,libsndfile1
libtaupier-dev development libtaupier1_(=_$version)
TABLE
shared=$(for deb in "$workDir"/package/*.deb; do dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}'; done |
    sort | uniq -d)
[ -z "$shared" ] || fail "files in two packages: $shared"
if dpkg-deb -f "$(debOf libtaupier1)" Depends | grep -q libtaupier; then
    fail "libtaupier1 depends on itself"
fi
apt-get install --simulate --no-install-recommends "$workDir"/package/*.deb >"$workDir/apt.log" 2>&1 ||
    { cat "$workDir/apt.log"; fail "the three packages do not install together"; }

copyright=$workDir/unpacked-taupier/usr/share/doc/taupier/copyright
for font in "Liberation" "Dancing Script"; do
    grep -q "$font" "$copyright" || fail "the copyright file lacks the copyright of $font"
done
# The unpacked game runs on the unpacked libraries, found from its own place.
program=$workDir/together/usr/libexec/taupier/taupier
ldd "$program" | grep -q "libtaupier.so.1 => $workDir/together/" ||
    fail "the game does not find the packaged libraries: $(ldd "$program" | grep taupier)"
libraries=("$workDir"/together/usr/lib/*/libtaupier*.so.1)
for library in "${libraries[@]}"; do
    ! readelf -SW "$library" | grep -q '\.debug_' || fail "$(basename "$library") has debug sections"
done

# The hardening Debian's packages get, seen in the packaged program and libraries themselves.
if [ "$hardened" = ON ]; then
    for file in "$program" "${libraries[@]}"; do
        name=$(basename "$file")
        readelf -lW "$file" | grep -q GNU_RELRO || fail "the relocations of $name are not read-only"
        readelf -dW "$file" | grep -Eq 'BIND_NOW|FLAGS.*NOW' || fail "$name is not bound at start-up"
        readelf -sW --dyn-syms "$file" | grep -q '__stack_chk_fail' || fail "$name has no stack protector"
    done
    readelf -sW --dyn-syms "$program" "${libraries[@]}" | grep -Eq '__[a-z_]+_chk@' ||
        fail "no fortified C library call"
fi

# Informational tags too, for the hardening ones.
for deb in "$workDir"/package/*.deb; do
    lintian --info --tag-display-limit 0 "$deb" >"$workDir/lintian" 2>&1 || true
    echo "lintian $(basename "$deb"):"
    cat "$workDir/lintian"
    if grep -q '^E: ' "$workDir/lintian"; then fail "lintian reports errors"; fi
    if grep -q '^W: ' "$workDir/lintian"; then fail "lintian reports warnings"; fi
    if [ "$hardened" = ON ] && grep -q '^I: .*hardening-' "$workDir/lintian"; then
        fail "lintian finds hardening missing"
    fi
done
echo "passed"
