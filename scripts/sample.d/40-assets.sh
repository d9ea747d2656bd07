#!/usr/bin/env bash
# Sample pipeline stage: compiles the sample project for Linux/OpenGL3 with
# TaAssetCompiler, from the folder that holds "Generic" (the compiler reads
# the templates of ".\Generic\Game\" there), into Cooking/Linux/OpenGL3: the
# BF-*.bf big files and HashMap.dat, the levels' navigation meshes made by
# TaNavMeshCompile. The project is compiled as shipped (the update stage only
# touches OldSampleGame): any failure fails the stage. Then compiles again and
# checks that the second run converts nothing and writes no big file.
# Usage: 40-assets.sh <bin dir> <copy of the sample project>
set -euo pipefail
bin=$(cd "$1" && pwd)
project=$2/SampleGame
compiled=$project/Cooking/Linux/OpenGL3
log=$2/_assets.log

compile() {
  local code=0
  (cd "$project" && "$bin/TaAssetCompiler" SampleGame.project Linux OpenGL3) > "$log" 2>&1 || code=$?
  if [ "$code" -ne 0 ]; then
    cat "$log" >&2
    echo "TaAssetCompiler failed with exit code $code" >&2
    exit 1
  fi
}

compile
bigfiles=$(find "$compiled" -maxdepth 1 -name 'BF-*.bf' | wc -l)
if [ ! -s "$compiled/HashMap.dat" ] || [ "$bigfiles" -lt 35 ]; then
  cat "$log" >&2
  echo "Missing outputs in $compiled ($bigfiles big files)" >&2
  exit 1
fi
echo "Compiled: $bigfiles big files and HashMap.dat ($(stat -c %s "$compiled/HashMap.dat") bytes) in ${compiled#"$2"/}"
echo "$(grep -c '^Processing Cooking' "$log") conversions, $(grep -c '^Compressing' "$log") textures compressed"

compile
converted=$(grep '^Processing Cooking' "$log" | grep -vc '\.navmesh\.\.\.$' || true)
written=$(grep -c '^WRITING BIGFILE' "$log" || true)
if [ "$converted" -ne 0 ] || [ "$written" -ne 0 ]; then
  cat "$log" >&2
  echo "The second compile converted $converted files and wrote $written big files" >&2
  exit 1
fi
echo "Compiled again: nothing converted, no big file written."
