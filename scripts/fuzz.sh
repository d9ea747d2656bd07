#!/usr/bin/env bash
# Builds the libFuzzer targets of the script-tree loaders (SML and XML) with
# clang, AddressSanitizer and UndefinedBehaviorSanitizer, then runs each one for
# a bounded time from a small seed corpus. A crash, a sanitizer report or a
# broken round trip stops the run with a non-zero status and leaves the input
# in the build folder (crash-*, leak-*, timeout-*).
# Usage: scripts/fuzz.sh [seconds-per-target (60)] [build-dir (build-fuzz)]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${2:-$root/build-fuzz}

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build" --target fuzz_sml fuzz_xml fuzz_glfx -j "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

for target in fuzz_sml fuzz_xml fuzz_glfx; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  case $target in
    fuzz_sml) cp "$root"/tests/data/scripttree/*.sml "$corpus/" ;;
    fuzz_xml) cp "$root"/tests/data/scripttree/*.xml "$corpus/" ;;
    fuzz_glfx) cp "$root"/tests/data/gpu/effects/*.glfx "$corpus/" ;;
  esac
  echo "== $target for ${seconds}s"
  (cd "$build" && "./$target" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=4096 -timeout=10 \
      -dict="$root/fuzz/$target.dict" "$corpus")
done
