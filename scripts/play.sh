#!/usr/bin/env bash
# Installs what is missing, makes a release build and runs the game.
# Every argument is passed on to the game (see `grell --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR="${GRELL_BUILD_DIR:-build/release}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRELL_BUILD_TESTS=OFF -DGRELL_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target grell
exec "$BUILD_DIR/app/grell" "$@"
