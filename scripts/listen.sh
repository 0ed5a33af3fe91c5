#!/bin/sh
# Records what a player hears during a scripted run of the school: the game
# runs headless but plays through OpenAL Soft, whose wave writer writes the
# mix (stereo, 44.1 kHz, 16 bit) to a file in real time.
#   scripts/listen.sh SCRIPT.jsonl OUT.wav [more game options]
# The event log is written beside the recording (OUT.events.jsonl).
# MUSIC=off mutes the background music and TENSION=off the chase music (the
# heartbeat and the pursuit), to hear the school and the Grell alone;
# SCENE=KRV_Intro records the intro instead of the school.
set -eu
[ $# -ge 2 ] || { echo "usage: $0 SCRIPT.jsonl OUT.wav [game options]" >&2; exit 2; }
script=$1
out=$2
shift 2
game=${GRELL:-build/test/app/grell}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/alsoft.conf" <<CONF
[general]
drivers = wave
channels = stereo
sample-type = int16
frequency = 44100
[wave]
file = $out
CONF
: > "$work/script.jsonl"
if [ "${MUSIC:-on}" = off ]; then
  echo '{"set": {"object": "MusicManager", "component": "AudioSource", "field": "mute", "value": true}}' >> "$work/script.jsonl"
fi
if [ "${TENSION:-on}" = off ]; then
  echo '{"set": {"object": "Player/Body/TensionMusic", "component": "AudioSource", "field": "mute", "value": true}}' >> "$work/script.jsonl"
fi
cat "$script" >> "$work/script.jsonl"
script="$work/script.jsonl"
ALSOFT_CONF="$work/alsoft.conf" ALSOFT_DRIVERS= "$game" --headless --sound-device --seed 3 \
  --scene "${SCENE:-KRV_School Scene}" --data-dir "$work/data" --script "$script" --events "${out%.wav}.events.jsonl" "$@"
