#!/usr/bin/env bash
# Builds the libFuzzer targets of the script-tree loaders (SML and XML) and of
# the texture compiler's readers (TGA, PNG, JPEG; PSD; IES profiles) and of the GPU
# layer's texture files (DDS, KTX, TGA) with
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
cmake --build "$build" --target fuzz_sml fuzz_xml fuzz_texture_image fuzz_psd fuzz_ies fuzz_glfx fuzz_anm fuzz_gpu_texture_file fuzz_navmesh fuzz_wave fuzz_submesh -j "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

for target in fuzz_sml fuzz_xml fuzz_texture_image fuzz_psd fuzz_ies fuzz_glfx fuzz_anm fuzz_gpu_texture_file fuzz_navmesh fuzz_wave fuzz_submesh; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  case $target in
    fuzz_sml) cp "$root"/tests/data/scripttree/*.sml "$corpus/" ;;
    fuzz_xml) cp "$root"/tests/data/scripttree/*.xml "$corpus/" ;;
    fuzz_texture_image)
      # Small pictures of each kind, saved by ImageMagick, behind the byte that
      # picks their reader (0 TGA, 1 PNG, 2 JPEG).
      seeds=$(mktemp -d)
      convert -size 8x6 gradient:red-blue "$seeds/g.ppm"
      convert "$seeds/g.ppm" -type TrueColorAlpha -compress RLE "$seeds/rle.tga"
      convert "$seeds/g.ppm" -type Grayscale "$seeds/grey.tga"
      convert "$seeds/g.ppm" -interlace PNG "$seeds/adam7.png"
      convert "$seeds/g.ppm" -define png:format=png8 "$seeds/palette.png"
      convert "$seeds/g.ppm" -depth 16 -type GrayscaleAlpha "$seeds/grey16.png"
      convert "$seeds/g.ppm" "$seeds/base.jpg"
      convert "$seeds/g.ppm" -interlace JPEG "$seeds/progressive.jpg"
      for f in "$seeds"/*.tga; do { printf '\000'; cat "$f"; } > "$corpus/$(basename "$f")"; done
      for f in "$seeds"/*.png; do { printf '\001'; cat "$f"; } > "$corpus/$(basename "$f")"; done
      for f in "$seeds"/*.jpg; do { printf '\002'; cat "$f"; } > "$corpus/$(basename "$f")"; done
      rm -rf "$seeds"
      ;;
    fuzz_psd)
      # Layered documents (raw and run-length) and a flat one.
      convert -size 8x6 xc:red \( -size 3x2 xc:'rgba(0,0,255,0.5)' -repage +2+3 \) -depth 8 -compress None \
              "$corpus/layers_raw.psd"
      convert -size 8x6 xc:red \( -size 3x2 xc:'rgba(0,0,255,0.5)' -repage +2+3 \) -depth 8 -compress RLE \
              "$corpus/layers_rle.psd"
      convert -size 8x6 gradient:red-blue -depth 8 "$corpus/flat.psd"
      ;;
    fuzz_anm) cp "$root"/tests/data/animation/*.anm "$corpus/" ;;
    fuzz_ies)
      printf 'IESNA:LM-63-2002\r\n[LUMCAT] L1\r\nTILT=NONE\r\n1 1000 1 3 3 1 2 0 0 0\r\n1 1 100\r\n0 45 90\r\n0 90 180\r\n100 50 0 80 40 0 60 30 0\r\n' \
        > "$corpus/lamp.ies"
      ;;
    fuzz_glfx) cp "$root"/tests/data/gpu/effects/*.glfx "$corpus/" ;;
    # Navigation-mesh files as the engine writes them (plain and word-swapped)
    # for the target's own meshes, written by the target's start-up.
    fuzz_navmesh) (cd "$build" && TA_NAVMESH_SEED_DIR="$corpus" ./fuzz_navmesh) ;;
    fuzz_wave)
      # WAV files as sox and ffmpeg write them: plain PCM with a LIST chunk,
      # extensible 24-bit and 5.1 with a fact chunk, odd 8-bit data and its pad.
      sox -n -r 8000 -b 16 -c 1 "$corpus/mono16.wav" synth 0.01 sine 440
      sox -n -r 8000 -b 24 -c 2 "$corpus/stereo24.wav" synth 0.01 sine 440
      sox -n -r 8000 -b 16 -c 6 "$corpus/surround.wav" synth 0.005 sine 440
      sox -n -r 8000 -b 8 -c 1 "$corpus/odd8.wav" synth 1001s sine 440
      ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=8000:duration=0.01 -ac 1 -c:a pcm_s16le \
        "$corpus/ffmpeg16.wav"
      ;;
    # Sub-mesh files written by CTaLoaderSubMesh, from the target's start-up.
    fuzz_submesh) (cd "$build" && TA_SUBMESH_SEED_DIR="$corpus" ./fuzz_submesh) ;;
    fuzz_gpu_texture_file)
      # DDS files of each block format and uncompressed, a KTX 1.1 of one BC1
      # block, and TGA files (raw, run-length, grey).
      seeds=$(mktemp -d)
      convert -size 8x6 gradient:red-blue -alpha set -channel A -fx 'i/w' +channel "$seeds/g.tga"
      for f in bc1 bc2 bc3 bc4 bc5 rgb; do nvcompress -"$f" "$seeds/g.tga" "$corpus/$f.dds" > /dev/null; done
      cp "$seeds/g.tga" "$corpus/plain.tga"
      convert "$seeds/g.tga" -type TrueColorAlpha -compress RLE "$corpus/rle.tga"
      convert "$seeds/g.tga" -type Grayscale "$corpus/grey.tga"
      printf '\253KTX 11\273\r\n\032\n\001\002\003\004\000\000\000\000\001\000\000\000\000\000\000\000\360\203\000\000\010\031\000\000\004\000\000\000\004\000\000\000\000\000\000\000\000\000\000\000\001\000\000\000\001\000\000\000\000\000\000\000\010\000\000\000\000\370\037\000\344\344\344\344' \
        > "$corpus/bc1.ktx"
      rm -rf "$seeds"
      ;;
  esac
  echo "== $target for ${seconds}s"
  dict=()
  [[ -f "$root/fuzz/$target.dict" ]] && dict=(-dict="$root/fuzz/$target.dict")
  (cd "$build" && "./$target" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=4096 -timeout=10 \
      "${dict[@]}" "$corpus")
done
