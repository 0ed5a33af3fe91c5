#!/usr/bin/env bash
# Screenshot tour of the school: renders off-screen and writes start_room.png,
# corridor.png, kitchen.png and stairs.png, each from a player's eye height,
# into the folder given (default: build/tour).
#
#   scripts/tour.sh [output folder]
#
# The tour walks the player there (tour_player.jsonl: teleport, look_at). A
# scene without a player refuses those commands, and the tour then uses the
# level's own tour cameras instead (tour_cameras.jsonl).
# GRELL_BIN picks the executable (default: the release build of scripts/play.sh,
# built here when it is missing).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
OUT="${1:-$ROOT/build/tour}"
GRELL="${GRELL_BIN:-$ROOT/build/release/app/grell}"
if [[ ! -x "$GRELL" && -z "${GRELL_BIN:-}" ]]; then
  scripts/setup.sh
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRELL_BUILD_TESTS=OFF -DGRELL_BUILD_BENCH=OFF >/dev/null
  cmake --build build/release -j "$(nproc)" --target grell
fi
if [[ ! -x "$GRELL" ]]; then
  echo "tour: no executable at $GRELL" >&2
  exit 2
fi
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
# The executable reads its content from the source tree; screenshots land in the current folder.
cd "$OUT"
rm -f start_room.png corridor.png kitchen.png stairs.png
run() {
  "$GRELL" --offscreen --seed 1 --data-dir "$OUT/data" --scene "KRV_School Scene" --script "$ROOT/scripts/$1" --events "$OUT/events_${1%.jsonl}.jsonl"
}
set +e
run tour_player.jsonl
code=$?
set -e
if [[ $code -eq 3 ]] && grep -q '"reason": "this scene has no player"' "$OUT/events_tour_player.jsonl"; then
  echo "tour: the scene has no player yet; using the level's tour cameras" >&2
  run tour_cameras.jsonl
elif [[ $code -ne 0 ]]; then
  echo "tour: the game ended with code $code (see $OUT/events_tour_player.jsonl)" >&2
  exit "$code"
fi
ls -1 "$OUT"/*.png
