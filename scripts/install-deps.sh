#!/usr/bin/env bash
# Installs the Debian packages the engine, the tools, the editor and the
# tests build on. Safe to run again: it only installs what is missing.
set -euo pipefail
packages=(
  g++ cmake ninja-build ccache pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  qtbase5-dev libtinyxml-dev lzma-dev xz-utils
  libexpat1-dev
  liblzma-dev
  libgit2-dev libssh2-1-dev zlib1g-dev libssl-dev
  libnvtt-dev libsdl2-dev libassimp-dev
  assimp-testmodels
  libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri
  libopengl-dev libx11-dev xvfb xauth x11-utils mesa-utils
  xdotool
  librecast-dev
  locales
  libstb-dev imagemagick
  libpng-dev libjpeg62-turbo-dev libnvtt-bin
  ant
  libglm-dev
  git openssh-server openssh-client
  glslang-tools
  libxml2-utils
  libcgal-dev libgmp-dev libmpfr-dev
  ffmpeg sox
  libbullet-dev
  libbox2d-dev
  python3-numpy
  python3-aiosmtpd
  python3-pil
  libfreetype-dev fonts-dejavu-core
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Tests check that numbers read and write the same under a comma-decimal
# locale, so one must exist.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi
