# Shared set-up of run.sh and test.sh: installs the Debian packages the build needs.
# Sourced, not run.

buildPackages=(build-essential cmake pkg-config freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri
               libx11-dev libxrandr-dev libsdl1.2-dev libsdl-image1.2-dev libfreetype-dev
               libsndfile1-dev)

# Installs whichever of the given packages are missing, through sudo when not root.
installMissing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local asRoot=()
    [ "$(id -u)" -ne 0 ] && asRoot=(sudo)
    echo "Installing: ${missing[*]}"
    "${asRoot[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${asRoot[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

# Configures and builds into the given folder; extra arguments go to CMake.
buildInto() {
    local folder=$1
    shift
    cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$folder" -j"$(nproc)"
}
