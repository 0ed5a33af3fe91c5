#!/usr/bin/env bash
# Plays the escape bot over a range of seeds in one difficulty mode and tabulates the outcomes.
#   scripts/escapebot.sh MODE FIRST_SEED LAST_SEED [JOBS]
# BUILD (default build/test) names the build tree, OUT (default a temporary folder) keeps each
# run's events and log. Runs are headless; at most JOBS (default 4) play at once.
set -euo pipefail
mode=${1:?mode 0, 1 or 2}
first=${2:?first seed}
last=${3:?last seed}
jobs=${4:-4}
here=$(cd "$(dirname "$0")/.." && pwd)
bot=${BUILD:-$here/build/test}/tools/escapebot/grell_escape_bot
out=${OUT:-$(mktemp -d /tmp/grell-botruns-XXXXXX)}
mkdir -p "$out"
[ -x "$bot" ] || { echo "no bot at $bot (build the grell_escape_bot target)" >&2; exit 2; }

play() {
  local seed=$1
  local rc=0
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$bot" --seed "$seed" --difficulty "$mode" --quit-after "${QUIT_AFTER:-4000}" \
    --events "$out/m$mode-s$seed.jsonl" >"$out/m$mode-s$seed.log" 2>&1 || rc=$?
  echo "$rc" >"$out/m$mode-s$seed.rc"
}
export -f play
export bot mode out

seq "$first" "$last" | xargs -P "$jobs" -I{} bash -c 'play {}'

wins=0
total=0
printf '%-6s %-5s %-8s %-5s %s\n' seed won days time "last bot event"
for seed in $(seq "$first" "$last"); do
  ev="$out/m$mode-s$seed.jsonl"
  total=$((total + 1))
  won=no
  if grep -q '"game_completed"' "$ev" 2>/dev/null; then won=yes; wins=$((wins + 1)); fi
  last_bot=$(grep '"bot"' "$ev" 2>/dev/null | tail -1 || true)
  day=$(printf '%s' "$last_bot" | sed -n 's/.*"day": *\([0-9]*\).*/\1/p')
  t=$(printf '%s' "$last_bot" | sed -n 's/.*"t": *\([0-9.]*\).*/\1/p' | cut -d. -f1)
  step=$(printf '%s' "$last_bot" | sed -n 's/.*"step": *"\([^"]*\)".*/\1/p')
  status=$(printf '%s' "$last_bot" | sed -n 's/.*"status": *"\([^"]*\)".*/\1/p')
  printf '%-6s %-5s %-8s %-5s %s %s\n' "$seed" "$won" "${day:-?}" "${t:-?}" "$step" "$status"
done
echo "mode $mode: $wins of $total won (runs in $out)"
