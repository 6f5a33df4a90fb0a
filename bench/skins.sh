#!/usr/bin/env bash
# What the skins cost, per skin and without the skin engine (KVELORA_NO_SKINS=1):
#  - start to the main window's first paint (median of N runs, ms);
#  - the time to put a skin in force in all five windows, without the fade's picture
#    of the old look (median of 8 changes through the main menu, ms): the engine's
#    own work, and until the shown main window has repainted (the fade's first frame);
#  - CPU while idle with the ticker running (% of one core over 10 s).
# Usage: bench/skins.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
runs=${2:-5}
[ -x "$build/kvelora" ] || { echo "build $build first (scripts/run.sh builds build-release)"; exit 1; }

display=:$((300 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
export DISPLAY=$display QTWEBENGINE_DISABLE_SANDBOX=1 KVELORA_SITE=http://127.0.0.1:9
openbox >/dev/null 2>&1 &
sleep 0.5
cp "$build/kvelora" "$work/kvelora"

now_ms() { date +%s%3N; }
median() { sort -n | awk '{a[NR]=$1} END {if (NR) printf "%d", a[int((NR+1)/2)]; else printf "-"}'; }
median_f() { sort -g | awk '{a[NR]=$1} END {if (NR) printf "%.2f", a[int((NR+1)/2)]; else printf "-"}'; }

# $1: skin name or "none"
setup() {
  rm -rf "$work/settings.ini"
  if [ "$1" = none ]; then
    export KVELORA_NO_SKINS=1
  else
    unset KVELORA_NO_SKINS
    printf '[\xcd\xe0\xeb\xe0\xf8\xf2\xf3\xe2\xe0\xed\xed\xff \xf1\xea\xb3\xed\xf3]\r\n\xd1\xea\xb3\xed:=%s\r\n' \
      "$(printf '%s' "$1" | iconv -f UTF-8 -t CP1251)" >"$work/settings.ini"
  fi
}

start_program() {
  QT_LOGGING_RULES="kvelora.lifecycle.info=true;kvelora.skins.info=true" "$work/kvelora" 2>"$work/log" &
  pid=$!
  for _ in $(seq 300); do grep -q 'first paint at' "$work/log" && break; sleep 0.02; done
}
stop_program() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; }

first_paint() {
  local start; start=$(now_ms)
  start_program
  local painted; painted=$(sed -n 's/.*first paint at \([0-9]*\) ms.*/\1/p' "$work/log")
  stop_program
  echo $((painted - start))
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
idle_cpu() {
  start_program
  sleep 3
  local before; before=$(cpu_ticks "$pid")
  sleep 10
  local after; after=$(cpu_ticks "$pid")
  stop_program
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.1f", 100 * t / hz / 10}'
}

# Chooses skins from the main menu and reads the engine's own timing from the log.
apply_times() {
  start_program
  sleep 2
  local window; window=$(xdotool search --onlyvisible --pid "$pid" --name 'Kvelora 1.3' | head -1)
  xdotool windowactivate --sync "$window"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  for item in 3 0 1 2 3 0 1 2; do
    xdotool mousemove $((X + 20)) $((Y + 34)) click 1
    sleep 0.3
    xdotool key Down Down Down Right
    for _ in $(seq "$item"); do xdotool key Down; done
    xdotool key Return
    sleep 0.5
  done
  stop_program
  local engine repainted
  engine=$(sed -n 's/.*applied to 5 windows in \([0-9.]*\) ms (\([0-9.]*\) ms of it.*/\1 \2/p' "$work/log" |
    awk '{printf "%.2f\n", $1 - $2}' | median_f)
  repainted=$(sed -n 's/.*repainted after \([0-9.]*\) ms (\([0-9.]*\) ms of it.*/\1 \2/p' "$work/log" |
    awk '{printf "%.2f\n", $1 - $2}' | median_f)
  echo "$engine / $repainted"
}

printf '%-26s %12s %22s %12s\n' "skin (N=$runs)" "first paint" "apply / repainted" "idle CPU"
printf '%-26s %12s %22s %12s\n' "" "ms" "ms, no old-look grab" "% of a core"
# The stored skin names, in the menu's order, read from the program's one table of skins.
mapfile -t skins < <(sed -n 's/.*QStringLiteral("\([^"]* (internal)\)").*/\1/p' skins/SkinTable.cpp)
[ "${#skins[@]}" = 4 ] || { echo "expected four skins in skins/SkinTable.cpp, found ${#skins[@]}"; exit 1; }
for skin in none "${skins[@]}"; do
  setup "$skin"
  first_paint >/dev/null  # warm the file cache
  paint=$(for _ in $(seq "$runs"); do first_paint; done | median)
  if [ "$skin" = none ]; then apply="n/a"; else apply=$(apply_times); fi
  cpu=$(idle_cpu)
  label=$skin; [ "$skin" = none ] && label="no skin engine"
  printf '%-26s %12s %22s %12s\n' "$label" "$paint" "$apply" "$cpu"
done
