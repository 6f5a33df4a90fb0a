#!/usr/bin/env bash
# Checks that the given C++ files already have the house format (.clang-format at the
# top of the tree); prints clang-format's complaints and fails when there are any.
# Usage: scripts/check-format.sh FILE...   (with no files: the files changed since HEAD)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -eq 0 ]; then
  mapfile -t files < <(git diff --name-only --diff-filter=ACMR HEAD -- '*.cpp' '*.h')
  [ ${#files[@]} -eq 0 ] && exit 0
  set -- "${files[@]}"
fi
clang-format --dry-run --Werror --style=file "$@"
