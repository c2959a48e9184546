#!/usr/bin/env bash
# The file viewer window on a generated text file of VIEWER_MB megabytes
# (default 2048, made by bench_uicontrols): first screen against
# `less FILE | head`, going to the last line against `tail -1`, a search
# for the unique last line against `grep -c`. Each figure is the best of
# three runs; peak memory from /usr/bin/time. The registry is a temporary one.
#
# Environment: BUILD_DIR (default <repo>/build), VIEWER_MB, VIEWER_FILE
# (default a temporary file, removed afterwards).
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$repo/build}
bench=$build/bench/bench_fileview
generate=$build/bench/bench_uicontrols
for b in "$bench" "$generate"; do
  [[ -x $b ]] || { echo "missing $b: build the bench_fileview and bench_uicontrols targets" >&2; exit 2; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export VESPER_HOME=$tmp/home
file=${VIEWER_FILE:-$tmp/big.txt}
[[ -f $file ]] || "$generate" generate "$file" "${VIEWER_MB:-2048}"
cat "$file" > /dev/null  # warm the page cache for every contender alike

source "$repo/bench/measure.sh"

echo "file: $(stat -c %s "$file") bytes"
"$bench" last "$file"  # what going to the last line reaches
"$bench" search "$file" NEEDLE-AT-THE-END
row "first screen" "$(measure "'$bench' paint '$file'")" "$(measure "less '$file' | head -n 40")"
row "go to the last line" "$(measure "'$bench' last '$file'")" "$(measure "tail -1 '$file'")"
row "search" "$(measure "'$bench' search '$file' NEEDLE-AT-THE-END")" \
  "$(measure "grep -c NEEDLE-AT-THE-END '$file'")"
