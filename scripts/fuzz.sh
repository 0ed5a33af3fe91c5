#!/usr/bin/env bash
# Runs one fuzz target for a while on its corpus:
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
# TARGET is one of: scenefile prefab localisation script commandline keyvaluestore
# (or "all" to run each in turn for SECONDS). The build is clang with
# AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer, in its own folder
# (GRELL_FUZZ_BUILD_DIR, default build/fuzz); only the targets asked for are
# built. The corpus grows in build/fuzz/corpus/TARGET, seeded from
# tests/fuzz/corpus/TARGET; a finding is kept in build/fuzz/findings/TARGET
# and the script exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."

TARGETS=(scenefile prefab localisation script commandline keyvaluestore)
if [[ $# -lt 2 ]]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]   (TARGET: ${TARGETS[*]} or all)" >&2
  exit 2
fi
target="$1"
seconds="$2"
shift 2
if [[ "$target" == all ]]; then
  for t in "${TARGETS[@]}"; do "$0" "$t" "$seconds" "$@"; done
  exit 0
fi
if [[ ! " ${TARGETS[*]} " == *" $target "* ]]; then
  echo "fuzz: unknown target '$target' (one of: ${TARGETS[*]})" >&2
  exit 2
fi

BUILD_DIR="${GRELL_FUZZ_BUILD_DIR:-build/fuzz}"
# A caller that runs several targets at once has built them all first: two
# builds in one folder at the same time would race on its state.
if [[ "${GRELL_FUZZ_PREBUILT:-0}" != 1 ]]; then
  scripts/sanitized-build.sh "fuzz_$target"
fi

corpus="$BUILD_DIR/corpus/$target"
findings="$BUILD_DIR/findings/$target"
mkdir -p "$corpus" "$findings"
seeds="tests/fuzz/corpus/$target"
# Leaks are reported at exit; deep recursion must show as a finding, not a hang.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
dict=()
if [[ -f "tests/fuzz/$target.dict" ]]; then dict=(-dict="tests/fuzz/$target.dict"); fi
echo "fuzz: $target for ${seconds}s (corpus $corpus, seeds $seeds)"
"$BUILD_DIR/tests/fuzz/fuzz_$target" "$corpus" "$seeds" "${dict[@]}" -max_total_time="$seconds" \
  -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" "$@"
