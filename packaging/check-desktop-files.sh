#!/usr/bin/env bash
# Validates the desktop entry and the AppStream metainfo as the desktop's tools read
# them: both must pass with no warnings (AppStream's notes of type "I" are allowed).
# Usage: check-desktop-files.sh DESKTOP-FILE METAINFO-FILE
set -uo pipefail
desktop=$1
metainfo=$2
status=0
out=$(desktop-file-validate "$desktop" 2>&1) || status=1
if [ -n "$out" ]; then
  echo "$out"
  status=1
fi
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || status=1
echo "$out"
grep -qE '^(W|E):' <<<"$out" && status=1
# The two name one program: the launchable is this desktop entry.
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" || {
  echo "the metainfo's launchable is not $(basename "$desktop")"
  status=1
}
exit $status
