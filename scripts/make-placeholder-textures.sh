#!/usr/bin/env bash
# Writes the textures that stand where a material has no map of its own into
# the sample project's texture folder, as 8 × 8 uncompressed 24-bit TGA
# (ImageMagick's convert):
#   _nomap_nrm    (128, 128, 255)  a flat normal: +z in tangent space
#   _nomap_black  (0, 0, 0)        no specular, environment or self-illumination
#   _nomap_white  (255, 255, 255)  fully opaque
#   _nomap_grey   (128, 128, 128)  the diffuse map of frozen objects
#   _default      magenta and black 4 × 4 checks: a texture that is missing
# Run it again after changing it:
#   bash scripts/make-placeholder-textures.sh [texture folder]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/examples/SampleGame/Generic/Resources/Textures}
mkdir -p "$out"

write() {
  local name=$1
  shift
  convert "$@" -alpha off -type TrueColor -depth 8 -compress none "TGA:$out/$name.tga.tmp"
  mv "$out/$name.tga.tmp" "$out/$name.tga"
}

write _nomap_nrm -size 8x8 'xc:rgb(128,128,255)'
write _nomap_black -size 8x8 'xc:rgb(0,0,0)'
write _nomap_white -size 8x8 'xc:rgb(255,255,255)'
write _nomap_grey -size 8x8 'xc:rgb(128,128,128)'
write _default -size 2x2 'xc:rgb(255,0,255)' -fill 'rgb(0,0,0)' -draw 'point 1,0 point 0,1' -scale 8x8
