#!/usr/bin/env bash
# What putting the program on the session bus as an MPRIS player adds to its start-up
# (the connection to the bus, the object, the request for the bus name), and how soon
# after that the bus name is the program's, as the program logs them.
# Runs the program N times on its own Xvfb and a private session bus, with and
# without a bus to reach, and prints the median and the range in milliseconds.
# Usage: bench/mpris_registration.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
runs=${2:-9}
[ -x "$build/kvelora" ] || { echo "build $build first (scripts/run.sh builds build-release)"; exit 1; }

work=$(mktemp -d)
display=:$((400 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
trap 'kill $(jobs -p) 2>/dev/null || true; [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
export DISPLAY=$display QTWEBENGINE_DISABLE_SANDBOX=1 KVELORA_SITE=http://127.0.0.1:9
DISPLAY=$display openbox >/dev/null 2>&1 &
bus_address=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$work/bus.pid")
bus_pid=$(cat "$work/bus.pid")
cp "$build/kvelora" "$work/kvelora"

stats() { sort -n | awk '{a[NR]=$1} END {printf "%8.3f  %.3f..%.3f\n", a[int((NR+1)/2)], a[1], a[NR]}'; }

once() {  # $1: the bus address the program is given
  rm -f "$work/settings.ini"
  DBUS_SESSION_BUS_ADDRESS=$1 QT_LOGGING_RULES=kvelora.lifecycle.info=true "$work/kvelora" 2>"$work/log" &
  local pid=$!
  for _ in $(seq 500); do grep -qE "$2" "$work/log" && break; sleep 0.02; done
  sed -nE "s/.*$2.*/\\1/p" "$work/log" | head -n1
  kill "$pid"; wait "$pid" 2>/dev/null || true
}

printf "%-40s %8s  %s\n" "MPRIS registration ($runs runs)" "median" "range (ms)"
printf "%-40s " "on a session bus"
for _ in $(seq "$runs"); do once "$bus_address" 'MPRIS started in ([0-9.]+) ms'; done | stats
printf "%-40s " "  the bus name owned, after the start"
for _ in $(seq "$runs"); do once "$bus_address" 'MPRIS registered, ([0-9.]+) ms after'; done | stats
printf "%-40s " "no session bus (address leads nowhere)"
for _ in $(seq "$runs"); do once "unix:path=$work/no-bus" 'no session bus \(([0-9.]+) ms\)'; done | stats
