#!/usr/bin/env bash
# Sample pipeline stage, the last: the compiled sample runs as a game. The
# yard imported by the FBX stage is compiled in (the asset compiler converts
# only what changed), a game folder is laid out ("Generic" and
# "Linux/OpenGL3" linked to the copy's Generic and Cooking/Linux/OpenGL3
# folders) and the runtime launcher runs the sample game there headless for
# 60 frames, writing the last one as <copy>/game.png, with the user data
# folder (XDG_DATA_HOME) inside the build folder; the fire key (F) is pressed
# after the second frame through the launcher's scripted input. Checks: exit
# 0, a 1280 x 720 PNG, the save "progress.dat" holding the 60 updates
# (3c 00 00 00), the log's start-up and shut-down whole, the click played,
# and no warning or error line in the log. When the build folder also ran the
# render demo test, the picture is compared with the demo's (ImageMagick,
# at most 0.1 % of the pixels beyond 1 %).
# Usage: 50-game.sh <bin dir> <copy of the sample project>
set -euo pipefail
bin=$(cd "$1" && pwd)
copy=$(cd "$2" && pwd)
build=$(dirname "$bin")
project=$copy/SampleGame
compiled=$project/Cooking/Linux/OpenGL3
log=$copy/_game_assets.log

if [ ! -f "$bin/libSampleGame.so" ] || [ ! -x "$bin/TaRuntime" ]; then
  echo "No libSampleGame.so or TaRuntime in $bin" >&2
  exit 1
fi

code=0
(cd "$project" && "$bin/TaAssetCompiler" SampleGame.project Linux OpenGL3) > "$log" 2>&1 || code=$?
if [ "$code" -ne 0 ] || [ ! -s "$compiled/Resources/Meshes/yard.mesh" ]; then
  cat "$log" >&2
  echo "TaAssetCompiler did not compile the yard (exit code $code)" >&2
  exit 1
fi

game=$copy/game
data=$copy/game_data
picture=$copy/game.png
rm -rf "$game" "$data" "$picture"
mkdir -p "$game/Linux" "$data"
ln -s "$project/Generic" "$game/Generic"
ln -s "$compiled" "$game/Linux/OpenGL3"

code=0
XDG_DATA_HOME=$data LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe \
  SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
  "$bin/TaRuntime" "$bin/libSampleGame.so" --folder "$game" --headless --frames 60 --screenshot "$picture" \
  --press 2:f > "$copy/_game.out" 2> "$copy/_game.err" || code=$?
if [ "$code" -ne 0 ]; then
  cat "$copy/_game.err" >&2
  echo "TaRuntime libSampleGame.so ended with exit code $code" >&2
  exit 1
fi

size=$(identify -format '%m %w %h' "$picture")
if [ "$size" != "PNG 1280 720" ]; then
  echo "The game's picture is $size, not a 1280 x 720 PNG" >&2
  exit 1
fi
progress=$(od -An -tx1 "$data/TalvoEngine/progress.dat" | tr -d ' \n')
if [ "$progress" != "3c000000" ]; then
  echo "progress.dat holds '$progress', not 3c000000" >&2
  exit 1
fi

# The section titles of the log: the line after each rule, without the clock
# and the level tag.
rule=$(printf '%080d' 0 | tr 0 -)
sections=$(awk -v rule="$rule" 'substr(previous, 20) == rule { print substr($0, 20) } { previous = $0 }' \
  "$game/_logs/TaGameEditor.log")
first=$(head -n 1 <<<"$sections")
last=$(tail -n 1 <<<"$sections")
if [ "$first" != "Initializing worker thread for 0 threads" ] || [ "$last" != "Releasing debugger" ] ||
   ! grep -qx "Initializing storage manager" <<<"$sections" || ! grep -qx "Releasing plugin manager" <<<"$sections"; then
  echo "The game's log does not hold the whole start-up and shut-down (first '$first', last '$last')" >&2
  exit 1
fi
for step in 'level "Courtyard" loaded' 'playing "click"' 'progress saved'; do
  if ! grep -q "Sample game: $step" "$game/_logs/TaGameEditor.log"; then
    echo "The game's log lacks \"Sample game: $step\"" >&2
    exit 1
  fi
done
# A run of the sample game complains of nothing.
if grep -E '^.{9}\[(WARNING|  ERROR|  FATAL)\] ' "$game/_logs/TaGameEditor.log" >&2; then
  echo "The game's log holds the warning or error lines above" >&2
  exit 1
fi
if grep -q 'AddressSanitizer\|LeakSanitizer\|runtime error:' "$copy/_game.err"; then
  cat "$copy/_game.err" >&2
  exit 1
fi
echo "Ran the sample game: exit 0, $picture (1280 x 720), progress.dat 3c 00 00 00, $(wc -l <<<"$sections") log sections."

demo=$build/render_demo/yard_1280x720/frame.png
if [ -f "$demo" ]; then
  differing=$(compare -metric AE -fuzz 1% "$picture" "$demo" "$copy/game_difference.png" 2>&1 >/dev/null || true)
  if ! [[ "$differing" =~ ^[0-9]+$ ]] || [ "$differing" -gt 921 ]; then
    echo "The game's picture differs from the render demo's in '$differing' pixels (at most 921)" >&2
    exit 1
  fi
  echo "The picture differs from the render demo's in $differing pixels (at most 921)."
else
  echo "No render demo picture in $build (the tests were not run there): the comparison is TaSampleGameTest's."
fi
