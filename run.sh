#!/bin/bash
# Installs what the game needs, builds it and starts it from the folder that holds Images.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
installMissing "${buildPackages[@]}"
buildInto build -DTAUPIER_BUILD_TESTS=OFF
exec ./build/taupier
