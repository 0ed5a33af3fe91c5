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
scripts/sanitized-build.sh grell grell_soak

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export SDL_AUDIODRIVER=dummy
"$BUILD_DIR/tools/soak/grell_soak" --game "$BUILD_DIR/app/grell" --out "$BUILD_DIR/soak" --game-hours "$hours" "$@"
