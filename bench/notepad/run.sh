#!/usr/bin/env bash
# The notepad on a generated Pascal-like source file of NOTEPAD_MB megabytes
# (default 50): time to the first screen against `less FILE | head`, and the
# slowest step of scrolling through it. Best of three runs each.
#
# Environment: BUILD_DIR (default <repo>/build), NOTEPAD_MB, NOTEPAD_FILE
# (default a temporary file, removed afterwards).
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$repo/build}
bench=$build/bench/bench_notepad
[[ -x $bench ]] || { echo "missing $bench: build the bench_notepad target" >&2; exit 2; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export VESPER_HOME=$(mktemp -d)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp" "$VESPER_HOME"' EXIT
file=${NOTEPAD_FILE:-$tmp/big.pas}
if [[ ! -f $file ]]; then
  awk -v bytes=$(( ${NOTEPAD_MB:-50} * 1024 * 1024 )) 'BEGIN {
    for (n = 1; total < bytes; ++n) {
      line = sprintf("%010d procedure TForm1.Button%dClick(Sender: TObject);", n, n % 97)
      print line; total += length(line) + 1
    }
    print "NEEDLE-AT-THE-END"
  }' > "$file"
fi
cat "$file" > /dev/null  # the page cache warm for both

best() {  # best wall time (ms) of three runs of a command line
  local best=999999999
  for _ in 1 2 3; do
    local start end
    start=$(date +%s%N)
    bash -c "$1" > /dev/null 2>&1 || true
    end=$(date +%s%N)
    local ms=$(( (end - start) / 1000000 ))
    (( ms < best )) && best=$ms
  done
  echo "$best"
}

echo "file: $(stat -c %s "$file") bytes, $(wc -l < "$file") lines"
ours=$(best "'$bench' open '$file'")
peer=$(best "less '$file' | head -n 40")
printf "first screen: notepad %d ms, less %d ms, ratio %.1f\n" "$ours" "$peer" "$(echo "scale=4; $ours/($peer+0.5)" | bc)"
"$bench" scroll "$file"
