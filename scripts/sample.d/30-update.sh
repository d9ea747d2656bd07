#!/usr/bin/env bash
# Sample pipeline stage: the update tools on the old project. OldSampleGame
# holds a project file of the first layout and levels of older save versions;
# TaProjectUpdater upgrades the project file and runs TaLevelUpdater on every
# level and prefab. Afterwards the project file must be at project version
# 1.1, every level and prefab at the current save version, and a second level
# updater run must find nothing to do. SampleGame, the project the pipeline
# compiles, is shipped at the current versions: the same check on it must
# find nothing to upgrade. Usage: 30-update.sh <bin dir> <copy of the sample
# project>
set -euo pipefail
bin=$1
copy=$2
current=1.3.2
project_version=1.1

old=$copy/OldSampleGame/OldSampleGame.project
if [ ! -f "$old" ]; then
  echo "No old project in $copy: update skipped."
  exit 0
fi
"$bin/TaProjectUpdater" "$old"
if ! grep -q "project_version=\"$project_version\"" "$old"; then
  echo "The old project file is not at project version $project_version after the update:" >&2
  head -n 3 "$old" >&2
  exit 1
fi

# The save version sits on the root element, on the file's first line as the
# XML writer lays it out.
check_current() {
  local file=$1
  if ! head -n 1 "$file" | grep -q "engine_save_ver=\"$current\""; then
    echo "Not at version $current: ${file#"$copy"/}" >&2
    head -n 1 "$file" >&2
    exit 1
  fi
  local again
  again=$("$bin/TaLevelUpdater" "$file")
  if [ -n "$again" ]; then
    echo "An update still changed ${file#"$copy"/}:" >&2
    echo "$again" >&2
    exit 1
  fi
  echo "${file#"$copy"/} is at version $current"
  count=$((count + 1))
}

count=0
while IFS= read -r -d '' file; do
  check_current "$file"
done < <(find "$copy/OldSampleGame" \( -path '*/Levels/*.level' -o -path '*/Resources/Prefab/*.prefab' \) -type f -print0 | sort -z)
echo "Updated: $count levels and prefabs of the old project at version $current."

count=0
while IFS= read -r -d '' file; do
  check_current "$file"
done < <(find "$copy/SampleGame" \( -path '*/Levels/*.level' -o -path '*/Resources/Prefab/*.prefab' \) -type f -print0 | sort -z)
echo "SampleGame as shipped: $count levels and prefabs already at version $current."
