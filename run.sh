#!/bin/bash
# Installs what the game needs, builds it and starts it from the folder that holds Images.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
installMissing "${buildPackages[@]}"
buildInto build -DTAUPIER_BUILD_TESTS=OFF
# Boards of their own in every run, as the installed taupier command deals them.
exec ./build/taupier --fresh-boards "$@"
