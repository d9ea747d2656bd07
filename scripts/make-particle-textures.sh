#!/usr/bin/env bash
# Writes the sample project's particle texture into its texture folder as a
# 32 × 32 uncompressed 32-bit TGA (ImageMagick's convert):
#   particle_disc  white, alpha a soft disc: 255 at the centre falling to 0
#                  at the edge (a radial gradient), used by the torch
# Run it again after changing it:
#   bash scripts/make-particle-textures.sh [texture folder]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/examples/SampleGame/Generic/Resources/Textures}
mkdir -p "$out"

convert -size 32x32 xc:white \( -size 32x32 radial-gradient:white-black \) -alpha off -compose CopyOpacity \
  -composite -type TrueColorAlpha -depth 8 -compress none "TGA:$out/particle_disc.tga.tmp"
mv "$out/particle_disc.tga.tmp" "$out/particle_disc.tga"
