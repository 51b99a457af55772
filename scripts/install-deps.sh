#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent: apt-get update runs
# once, and only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost-dev libboost-serialization-dev
  libsdl2-dev libphysfs-dev zlib1g-dev libpng-dev libjpeg-dev
  libogg-dev libvorbis-dev libmpg123-dev libutfcpp-dev libpugixml-dev libsfml-dev
  libgl-dev libgl1-mesa-dri libx11-dev
  libopenal-dev sox vorbis-tools lame
  libfreetype-dev fonts-dejavu-core libstb-dev
  xvfb xauth xdotool xclip
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
