#!/usr/bin/env bash
# Builds the Debian package: a Release build for installation under /usr, whose
# settings files live in the per-user config folder, packed by CPack into
# build-package/kvelora_<version>_<arch>.deb. Install it with
#   sudo apt-get install ./build-package/kvelora_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
build=build-package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DKVELORA_SYSTEM_INSTALL=ON -DKVELORA_TESTS=OFF
cmake --build "$build"
(cd "$build" && cpack -G DEB)
ls -l "$build"/kvelora_*.deb
