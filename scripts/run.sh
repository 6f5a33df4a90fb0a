#!/usr/bin/env bash
# Builds Kvelora in Release and launches it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVELORA_TESTS=OFF
cmake --build build-release
exec build-release/kvelora
