#!/usr/bin/env bash
# Sample pipeline stage: compiles the game data of the sample project the way
# the asset compiler does for the Linux target (little-endian): every XML file
# of a Game folder with TaScriptTreeConverter and the templates file of the
# same name, and every level's game rules with TaGameFileCreator, the level,
# Game\gamerules.templates and the level's own templates. The outputs go to
# _gamefiles/ in the copy; the stage fails when a tool fails or an output is
# missing. Usage: 20-gamefiles.sh <bin dir> <copy of the sample project>
set -euo pipefail
bin=$1
copy=$2
out=$copy/_gamefiles
count=0

check_output() {
  if [ ! -s "$1" ]; then
    echo "Missing output: $1" >&2
    exit 1
  fi
  echo "Wrote ${1#"$copy"/} ($(stat -c %s "$1") bytes)"
  count=$((count + 1))
}

# Game data: Generic/Game/<name>.xml with Generic/Game/<name>.templates (the
# converter ignores a templates file that is not there).
while IFS= read -r -d '' source; do
  folder=$(dirname "$source")
  name=$(basename "$source" .xml)
  relative=${source#"$copy"/}
  target=$out/${relative%.xml}.sml
  mkdir -p "$(dirname "$target")"
  "$bin/TaScriptTreeConverter" "$source" "$target" LE "$folder/$name.templates"
  check_output "$target"
done < <(find "$copy" -path '*/Generic/Game/*.xml' -type f -print0 | sort -z)

# Game rules: Generic/Levels/<level>/<level>.gamerules beside <level>.level
# and <level>.templates.
while IFS= read -r -d '' rules; do
  base=${rules%.gamerules}
  generic=$(dirname "$(dirname "$(dirname "$rules")")")
  relative=${rules#"$copy"/}
  target=$out/${relative%.gamerules}.game
  mkdir -p "$(dirname "$target")"
  "$bin/TaGameFileCreator" "$base.level" "$rules" "$target" "$generic/Game/gamerules.templates" "$base.templates" LE
  check_output "$target"
done < <(find "$copy" -path '*/Generic/Levels/*/*.gamerules' -type f -print0 | sort -z)

echo "Game files: $count outputs."
