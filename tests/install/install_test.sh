#!/usr/bin/env bash
# Installs the build into a fresh prefix, runs the installed game from another
# working folder, and checks that it read the installed content and that the
# desktop entry and the metadata validate.
set -euo pipefail
build_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

app_id_desktop=("$prefix"/share/applications/*.desktop)
app_id_meta=("$prefix"/share/metainfo/*.metainfo.xml)
test -x "$prefix/bin/grell"
test -f "$prefix/share/grell/scenes/index.json"
ls "$prefix"/share/grell/sounds/*.wav >/dev/null
for size in 16x16 32x32 48x48 64x64 128x128 256x256; do
  ls "$prefix/share/icons/hicolor/$size/apps/"*.png >/dev/null
done
desktop-file-validate "${app_id_desktop[0]}"
appstreamcli validate --no-net "${app_id_meta[0]}" >/dev/null

mkdir "$work/elsewhere"
cd "$work/elsewhere"
log="$work/run.log"
env -u GRELL_CONTENT_DIR "$prefix/bin/grell" --headless --scene "KRV_School Scene" --quit-after 5 \
  --data-dir "$work/data" --events "$work/events.jsonl" 2>"$log"
grep -q "\"name\": \"KRV_School Scene\"" "$work/events.jsonl"
# The installed copy, not the build tree's, served the run.
grep -q "content from $prefix/share/grell" "$work/events.jsonl" || { echo "the installed game did not use its own content:"; grep '"log"' "$work/events.jsonl"; exit 1; }
# Nothing of the build tree was needed: no missing sounds, clips or fonts.
if grep -q "no sounds found\|cannot read" "$log" "$work/events.jsonl"; then cat "$log"; exit 1; fi

# With no content anywhere, the player is told where the game looked.
mkdir -p "$work/bare/bin"
cp "$prefix/bin/grell" "$work/bare/bin/"
set +e
GRELL_CONTENT_DIR="$work/nothing-here" "$work/bare/bin/grell" --headless --quit-after 1 --data-dir "$work/data2" 2>"$work/bare.log"
code=$?
set -e
test "$code" -ne 0
grep -q "$work/nothing-here (GRELL_CONTENT_DIR)" "$work/bare.log" || { cat "$work/bare.log"; exit 1; }
echo "installed game ran from $prefix"
