#!/usr/bin/env bash
# Builds the given targets in the sanitizer tree shared by scripts/fuzz.sh,
# scripts/soak.sh and scripts/reliability.sh:
#   scripts/sanitized-build.sh TARGET...
# clang with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's
# coverage hooks, in GRELL_FUZZ_BUILD_DIR (default build/fuzz). -O1 is what
# the sanitizers are meant for and builds faster than -O2; line tables keep
# file and line in their reports. ccache is used when it is there and not
# disabled (a clean CI machine has no cache to gain from).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${GRELL_FUZZ_BUILD_DIR:-build/fuzz}"
if [[ ! -f "$BUILD_DIR/CMakeCache.txt" ]]; then
  config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRELL_SANITIZE=ON -DGRELL_FUZZ=ON -DGRELL_BUILD_TESTS=ON
          -DGRELL_BUILD_BENCH=OFF)
  if command -v clang++ >/dev/null; then
    export CC=clang CXX=clang++
    config+=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
             "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG")
  else
    config+=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
  fi
  if command -v ccache >/dev/null && [[ "${CCACHE_DISABLE:-0}" == 0 ]]; then
    config+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$BUILD_DIR" -G Ninja "${config[@]}" >/dev/null
fi
cmake --build "$BUILD_DIR" --target "$@" -j "${GRELL_JOBS:-$(nproc)}"
