#!/usr/bin/env bash
# Sample pipeline stage: compresses one file of the sample project with
# TaCompress, decompresses it with TaDecompress and checks that the bytes came
# back unchanged. Usage: 10-compress.sh <bin dir> <copy of the sample project>
set -euo pipefail
bin=$1
project=$2

# The largest file of the project below 8 MiB (the first in name order among
# equals), so the round trip carries real content in a few seconds; none at all
# skips the stage.
source_file=$(find "$project" -type f -size -8192k -printf '%s\t%p\n' 2>/dev/null | sort -t$'\t' -k1,1nr -k2,2 | head -n 1 | cut -f2-)
if [ -z "$source_file" ]; then
  echo "No file in $project: compression round trip skipped."
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/TaCompress" "$source_file" "$work/compressed.tac"
"$bin/TaDecompress" "$work/compressed.tac" "$work/decompressed"
cmp "$source_file" "$work/decompressed"
echo "Compressed and restored ${source_file#"$project"/}: $(stat -c %s "$source_file") -> $(stat -c %s "$work/compressed.tac") bytes."
