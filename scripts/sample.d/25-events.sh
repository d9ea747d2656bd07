#!/usr/bin/env bash
# Sample pipeline stage: compiles the event system of the sample project
# (Generic/Settings/EventSystem: stats, events, achievements, leaderboards,
# Steam settings) with TaGameEventCompiler, as the asset compiler does, for
# Linux (SML outputs with the Steam settings) and for XboxOne (the binary
# event manifest events.bin in place of events.sml). The outputs go to
# _settings/<platform>/ in the copy; the stage fails when the tool fails or an
# output is missing. Usage: 25-events.sh <bin dir> <copy of the sample project>
set -euo pipefail
bin=$1
copy=$2

events=$(find "$copy" -path '*/Generic/Settings/EventSystem' -type d | sort | head -n 1)
if [ -z "$events" ]; then
  echo "No Generic/Settings/EventSystem in $copy: event compilation skipped."
  exit 0
fi

compile() {
  local platform=$1
  shift
  local out=$copy/_settings/$platform
  mkdir -p "$out"
  "$bin/TaGameEventCompiler" "$events/" "$out" "$platform"
  for name in "$@"; do
    if [ ! -s "$out/$name" ]; then
      echo "Missing output: $out/$name" >&2
      exit 1
    fi
    echo "Wrote ${out#"$copy"/}/$name ($(stat -c %s "$out/$name") bytes)"
  done
}

compile Linux stats.sml events.sml achievements.sml leaderboards.sml Steam.sml
compile XboxOne stats.sml events.bin achievements.sml leaderboards.sml
