#!/usr/bin/env bash
# Start-up time to the first paint of the main window, side by side with ffplay
# opening a window for a local file. Runs each program N times on its own Xvfb and
# prints the median and the range in milliseconds.
# Usage: bench/startup.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
runs=${2:-7}
[ -x "$build/kvelora" ] || { echo "build $build first (scripts/run.sh builds build-release)"; exit 1; }

display=:$((300 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
work=$(mktemp -d)
sleep 1
export DISPLAY=$display QTWEBENGINE_DISABLE_SANDBOX=1
DISPLAY=$display openbox >/dev/null 2>&1 &
sleep 0.5
cp "$build/kvelora" "$work/kvelora"
ffmpeg -loglevel error -f lavfi -i testsrc=size=320x240:rate=25 -t 2 "$work/clip.mp4"

now_ms() { date +%s%3N; }
stats() { sort -n | awk '{a[NR]=$1} END {printf "%6d  %6d..%d\n", a[int((NR+1)/2)], a[1], a[NR]}'; }

kvelora_once() {
  rm -f "$work/settings.ini"
  local start; start=$(now_ms)
  QT_LOGGING_RULES=kvelora.lifecycle.info=true "$work/kvelora" 2>"$work/log" &
  local pid=$!
  for _ in $(seq 300); do grep -q 'first paint at' "$work/log" && break; sleep 0.02; done
  local painted; painted=$(sed -n 's/.*first paint at \([0-9]*\) ms.*/\1/p' "$work/log")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo $((painted - start))
}

ffplay_once() {
  local start; start=$(now_ms)
  ffplay -loglevel quiet -loop 0 "$work/clip.mp4" &
  local pid=$!
  for _ in $(seq 500); do xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && break; sleep 0.01; done
  local mapped; mapped=$(now_ms)
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo $((mapped - start))
}

kvelora_once >/dev/null  # warm the file cache
printf '%-44s %6s  %s\n' "program (N=$runs)" "median" "range, ms"
printf '%-44s ' "kvelora: start to first paint of main window"
for _ in $(seq "$runs"); do kvelora_once; done | stats
printf '%-44s ' "ffplay: start to window mapped (local file)"
for _ in $(seq "$runs"); do ffplay_once; done | stats
