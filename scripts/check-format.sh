#!/usr/bin/env bash
# Checks that C++ files already have the house format (.clang-format at the top of
# the tree); prints clang-format's complaints and fails when there are any.
# Usage: scripts/check-format.sh FILE...   the given files
#        scripts/check-format.sh --all     every .cpp/.h of the project (tracked files in a
#                                          git checkout, otherwise found outside build folders)
#        scripts/check-format.sh           the files changed since HEAD
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --all ]; then
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
  else
    mapfile -t files < <(find . \( -name 'build*' -o -name '.git' \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
  fi
  [ ${#files[@]} -eq 0 ] && exit 0
  set -- "${files[@]}"
elif [ $# -eq 0 ]; then
  mapfile -t files < <(git diff --name-only --diff-filter=ACMR HEAD -- '*.cpp' '*.h')
  [ ${#files[@]} -eq 0 ] && exit 0
  set -- "${files[@]}"
fi
if ! clang-format --dry-run --Werror --style=file "$@"; then
  echo "check-format: the files above are not in the house format; run: clang-format -i --style=file FILE..." >&2
  exit 1
fi
