#!/usr/bin/env bash
# Builds Kvelora and runs the whole test suite headless. Tests that need a real X
# server get their own Xvfb with openbox and a trayer tray host.
# Set KVELORA_SANITIZE=1 to build and run under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
# Every C++ file must already be in the house format.
scripts/check-format.sh --all
# No folder includes upward or round a circle.
scripts/check-layers.py >/dev/null
build=build-test
options=(-DCMAKE_BUILD_TYPE=Debug -DKVELORA_WERROR=ON)
if [ "${KVELORA_SANITIZE:-0}" = 1 ]; then
  build=build-asan
  options+=(-DKVELORA_SANITIZE=ON)
  # Qt WebEngine's own Chromium code trips the sized-delete check in its page teardown,
  # and libVLC's HLS plugin (adaptive) frees with free() what it made with new.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:new_delete_type_mismatch=0:alloc_dealloc_mismatch=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S . -B "$build" -G Ninja "${options[@]}"
cmake --build "$build"

# Xvfb picks a free display number itself and writes it to the given descriptor.
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $(jobs -p) 2>/dev/null || true; rm -f "$displayfile"' EXIT
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
display=:$(head -n1 "$displayfile")
DISPLAY=$display openbox >/dev/null 2>&1 &
DISPLAY=$display trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
export DISPLAY=$display
export QTWEBENGINE_DISABLE_SANDBOX=1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/kvelora-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
ctest --test-dir "$build" --output-on-failure -j2 "$@"
kill "$xvfb" 2>/dev/null || true
