#!/usr/bin/env bash
# Installs the Debian packages needed to build, run, test and take screenshots.
# Only packages that are missing are installed; nothing is fetched from elsewhere.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libepoxy-dev libopenal-dev
  libbullet-dev librecast-dev
  libglm-dev nlohmann-json3-dev libstb-dev
  libsqlite3-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri xvfb xauth
  fonts-dejavu-core fonts-wqy-microhei
  desktop-file-utils appstream
  # Development: the fuzz targets (libFuzzer) and the sanitizer build of the soak.
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
