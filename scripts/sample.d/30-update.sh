#!/usr/bin/env bash
# Sample pipeline stage: brings the sample project up to the current formats
# with TaProjectUpdater, which upgrades the project file and runs
# TaLevelUpdater on every level and prefab. Afterwards every level and prefab
# of the copy must carry the current save version, and a second level updater
# run must find nothing to do. Usage: 30-update.sh <bin dir> <copy of the
# sample project>
set -euo pipefail
bin=$1
copy=$2
current=1.3.2

found=0
while IFS= read -r -d '' project; do
  found=1
  "$bin/TaProjectUpdater" "$project"
done < <(find "$copy" -name '*.project' -type f -print0 | sort -z)
if [ "$found" = 0 ]; then
  echo "No project file in $copy: update skipped."
  exit 0
fi

# The save version sits on the root element, on the file's first line as the
# XML writer lays it out.
count=0
while IFS= read -r -d '' file; do
  if ! head -n 1 "$file" | grep -q "engine_save_ver=\"$current\""; then
    echo "Not at version $current after the update: ${file#"$copy"/}" >&2
    head -n 1 "$file" >&2
    exit 1
  fi
  again=$("$bin/TaLevelUpdater" "$file")
  if [ -n "$again" ]; then
    echo "A second update still changed ${file#"$copy"/}:" >&2
    echo "$again" >&2
    exit 1
  fi
  echo "${file#"$copy"/} is at version $current"
  count=$((count + 1))
done < <(find "$copy" \( -path '*/Levels/*.level' -o -path '*/Resources/Prefab/*.prefab' \) -type f -print0 | sort -z)

if [ "$count" = 0 ]; then
  echo "No level or prefab in $copy" >&2
  exit 1
fi
echo "Updated: $count levels and prefabs at version $current."
