#!/usr/bin/env bash
# The short reliability run of the CI: every fuzz target for a short time on
# its corpus, then a short monkey soak (a game-minute over each scene), all
# under AddressSanitizer and UndefinedBehaviorSanitizer, in the sanitizer
# build folder of scripts/fuzz.sh and scripts/soak.sh. Only the game, the
# soak tool and the fuzz targets are built there. The long runs before a
# release use the same scripts: scripts/fuzz.sh TARGET 1800 for each target,
# scripts/soak.sh 20 --game-minutes 15.
#   scripts/reliability.sh [FUZZ_SECONDS] [SOAK_GAME_MINUTES]
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds="${1:-20}"
soak_minutes="${2:-1}"
BUILD_DIR="${GRELL_FUZZ_BUILD_DIR:-build/fuzz}"
export GRELL_FUZZ_BUILD_DIR="$BUILD_DIR"
TARGETS=(scenefile prefab localisation script commandline keyvaluestore)

if ! command -v clang++ >/dev/null; then
  echo "reliability: clang++ is missing (scripts/setup.sh installs it); nothing run" >&2
  exit 1
fi
build_targets=(grell grell_soak)
for t in "${TARGETS[@]}"; do build_targets+=("fuzz_$t"); done
scripts/sanitized-build.sh "${build_targets[@]}"
if ! grep -q "GRELL_HAVE_LIBFUZZER:INTERNAL=1" "$BUILD_DIR/CMakeCache.txt"; then
  echo "reliability: the compiler in $BUILD_DIR cannot build libFuzzer targets; nothing run" >&2
  exit 1
fi

# Each fuzz target is one process on one core: they run side by side, as many
# at once as there are cores, and are reported in their order.
fuzz_one() {
  local t="$1"
  GRELL_FUZZ_PREBUILT=1 scripts/fuzz.sh "$t" "$fuzz_seconds" >"$BUILD_DIR/findings/$t.log" 2>&1
}
mkdir -p "$BUILD_DIR/findings"
declare -A pid_of
slots="${GRELL_JOBS:-$(nproc)}"
running=0
for t in "${TARGETS[@]}"; do
  if [[ $running -ge $slots ]]; then wait -n || true; running=$((running - 1)); fi
  fuzz_one "$t" &
  pid_of[$t]=$!
  running=$((running + 1))
done
failed=0
for t in "${TARGETS[@]}"; do
  log="$BUILD_DIR/findings/$t.log"
  status=0
  wait "${pid_of[$t]}" || status=$?
  # The last progress line and the final figures say what the run reached.
  echo "fuzz: $t"
  grep -E "^#[0-9]+" "$log" | tail -n 1 || true
  grep -E "^stat::(number_of_executed_units|average_exec_per_sec)" "$log" | tr '\n' ' ' || true
  echo
  if [[ $status -ne 0 ]]; then
    grep -E "ERROR|SUMMARY|Test unit written" "$log" >&2 || tail -n 30 "$log" >&2
    echo "reliability: fuzz target $t failed (log $log, findings in $BUILD_DIR/findings/$t)" >&2
    failed=1
  fi
done
if [[ $failed -ne 0 ]]; then exit 1; fi
scripts/soak.sh "$(awk "BEGIN {print $soak_minutes * 6 / 60}")" --game-minutes "$soak_minutes"
