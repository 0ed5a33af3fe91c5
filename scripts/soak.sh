#!/usr/bin/env bash
# Monkey soak of the game under AddressSanitizer and UndefinedBehaviorSanitizer:
#   scripts/soak.sh [GAME_HOURS] [grell_soak options...]
# Random but valid automation scripts (seeded, one seed per run) are played
# over every scene; the report gives game-hours run, crashes, sanitizer
# findings, hangs and stuck runs, and each failing run is kept with its script
# and a repro.sh in build/fuzz/soak/failures/. The sanitizer build lives in
# its own folder (GRELL_FUZZ_BUILD_DIR, default build/fuzz, shared with
# scripts/fuzz.sh); only the game and the soak tool are built there.
# Default: 0.2 game-hours. Before a release: scripts/soak.sh 20.
set -euo pipefail
cd "$(dirname "$0")/.."

hours="${1:-0.2}"
shift || true
BUILD_DIR="${GRELL_FUZZ_BUILD_DIR:-build/fuzz}"
if [[ ! -f "$BUILD_DIR/CMakeCache.txt" ]]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
  if command -v clang++ >/dev/null; then export CC=clang CXX=clang++; fi
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRELL_SANITIZE=ON \
    -DGRELL_FUZZ=ON -DGRELL_BUILD_TESTS=ON -DGRELL_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$BUILD_DIR" --target grell grell_soak -j "${GRELL_JOBS:-$(nproc)}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export SDL_AUDIODRIVER=dummy
"$BUILD_DIR/tools/soak/grell_soak" --game "$BUILD_DIR/app/grell" --out "$BUILD_DIR/soak" --game-hours "$hours" "$@"
