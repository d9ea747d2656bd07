#!/usr/bin/env bash
# Builds the release tree's engine and tools (no tests, no benchmarks: the
# sample runs neither) and runs the content pipeline on the sample projects
# in examples/. Usage: scripts/run-sample.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# ccache: paths below the checkout are hashed relative to it and the build
# folder is left out of the hash, so that another checkout of the same commit
# (a fresh clone elsewhere) reuses the objects this one compiled.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
build=${1:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTA_BUILD_TESTS=OFF -DTA_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
bin=$build/bin
work=$build/sample
rm -rf "$work"
mkdir -p "$work"
cp -r "$root/examples/." "$work/"
echo "Sample project copied to $work"
# Each stage of the pipeline that exists runs here on the copy.
for stage in "$root"/scripts/sample.d/*.sh; do
  [ -e "$stage" ] || continue
  echo "== $(basename "$stage")"
  bash "$stage" "$bin" "$work"
done
echo "Sample project done."
