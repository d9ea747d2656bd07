#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test. The benchmarks are compiled too, so that they keep
# building, but not run. Usage: scripts/test.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# ccache: paths below the checkout are hashed relative to it and the build
# folder is left out of the hash, so that another checkout of the same commit
# (a fresh clone elsewhere) reuses the objects this one compiled.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
build=${1:-$root/build-asan}
jobs=$(nproc)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
      -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DTA_SANITIZE=ON -DTA_BUILD_BENCH=ON
cmake --build "$build" -j "$jobs"
# The runtime's tracking of dynamically loaded modules' thread-local blocks
# guesses a block's bounds from the 16 bytes before it whenever its address
# lies 16 bytes into a page; for a heap block those bytes are an allocator
# header, and the leak check then scans a wild range and crashes. Those
# blocks are heap blocks reachable from the thread's own control block, so
# the leak check sees them without the tracking.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy
# llvmpipe draws on the calling thread: no rasteriser threads are alive when
# LeakSanitizer stops the process at exit, so its check cannot trip over them.
export LP_NUM_THREADS=0
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 || status=$?
if [ "$status" -ne 0 ]; then
    # A parallel run prints a failure's output amid hundreds of other lines:
    # repeat the tail of each failed test's output last, where it is seen.
    log="$build/Testing/Temporary/LastTest.log"
    failed="$build/Testing/Temporary/LastTestsFailed.log"
    if [ -f "$log" ] && [ -f "$failed" ]; then
        echo "=== output of the failed tests ==="
        cut -d: -f2- "$failed" | while IFS= read -r name; do
            echo "--- $name"
            awk -v name="$name" '
                $0 ~ "^[0-9]+/[0-9]+ Testing: " { inside = (substr($0, index($0, ": ") + 2) == name) }
                inside { print }
                inside && index($0, "\"" name "\" end time:") == 1 { inside = 0 }
            ' "$log" | tail -n 40
        done
    fi
    exit "$status"
fi
