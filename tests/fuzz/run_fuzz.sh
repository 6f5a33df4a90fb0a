#!/usr/bin/env bash
# Builds the INI reader's fuzz target with clang's libFuzzer (and ASan/UBSan) and
# runs it for a bounded time on a copy of the committed corpus.
# Usage: run_fuzz.sh SOURCE_DIR WORK_DIR SECONDS
set -euo pipefail
source_dir=$1
work=$2
seconds=$3
mkdir -p "$work"
clang++ -std=c++20 -g -O1 -fPIC -Wall -Wextra -Wpedantic -Wshadow \
  -DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII -DQT_NO_CAST_FROM_BYTEARRAY -DQT_NO_KEYWORDS \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$source_dir" $(pkg-config --cflags Qt6Core) \
  "$source_dir/tests/fuzz/fuzz_ini_reader.cpp" "$source_dir/settings/IniText.cpp" \
  "$source_dir/settings/IniValues.cpp" "$source_dir/platform/Cp1251.cpp" \
  $(pkg-config --libs Qt6Core) -o "$work/fuzz_ini_reader"
rm -rf "$work/corpus"
cp -r "$source_dir/tests/fuzz/corpus" "$work/corpus"
ASAN_OPTIONS=detect_leaks=0 "$work/fuzz_ini_reader" -max_total_time="$seconds" -max_len=4096 \
  -artifact_prefix="$work/" "$work/corpus"
