#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR="${GRELL_BUILD_DIR:-build/test}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRELL_BUILD_TESTS=ON -DGRELL_BUILD_BENCH=ON
cmake --build "$BUILD_DIR" -j "$(nproc)"
# No display on CI: rendering tests run off-screen.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
