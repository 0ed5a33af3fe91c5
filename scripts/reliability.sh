#!/usr/bin/env bash
# The short reliability run of the CI: every fuzz target for a short time on
# its corpus, then a short monkey soak (a game-minute over each scene), all
# under AddressSanitizer and UndefinedBehaviorSanitizer, in the sanitizer
# build folder of scripts/fuzz.sh and scripts/soak.sh. Only the game, the
# soak tool and the fuzz targets are built there. The long runs before a
# release use the same scripts: scripts/fuzz.sh all 1800, scripts/soak.sh 20.
#   scripts/reliability.sh [FUZZ_SECONDS] [SOAK_GAME_MINUTES]
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds="${1:-20}"
soak_minutes="${2:-1}"
BUILD_DIR="${GRELL_FUZZ_BUILD_DIR:-build/fuzz}"
export GRELL_FUZZ_BUILD_DIR="$BUILD_DIR"

if ! command -v clang++ >/dev/null; then
  echo "reliability: clang++ is missing (scripts/setup.sh installs it); nothing run" >&2
  exit 1
fi
if [[ ! -f "$BUILD_DIR/CMakeCache.txt" ]]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRELL_SANITIZE=ON \
    -DGRELL_FUZZ=ON -DGRELL_BUILD_TESTS=ON -DGRELL_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
fi
targets=(grell grell_soak)
for t in scenefile prefab localisation script commandline keyvaluestore; do targets+=("fuzz_$t"); done
cmake --build "$BUILD_DIR" --target "${targets[@]}" -j "${GRELL_JOBS:-$(nproc)}"

for t in scenefile prefab localisation script commandline keyvaluestore; do
  scripts/fuzz.sh "$t" "$fuzz_seconds" -jobs=1 2>&1 | grep -E "^fuzz:|DONE|ERROR|SUMMARY|stat::" || true
  if ls "$BUILD_DIR/findings/$t"/crash-* "$BUILD_DIR/findings/$t"/leak-* "$BUILD_DIR/findings/$t"/timeout-* \
       "$BUILD_DIR/findings/$t"/oom-* >/dev/null 2>&1; then
    echo "reliability: fuzz target $t has findings in $BUILD_DIR/findings/$t" >&2
    exit 1
  fi
done
scripts/soak.sh "$(awk "BEGIN {print $soak_minutes * 6 / 60}")" --game-minutes "$soak_minutes"
