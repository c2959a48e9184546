#!/usr/bin/env bash
# The notepad window on a generated Pascal-like source file of NOTEPAD_MB
# megabytes (default 50): the whole process up to the first painted screen,
# against the same for an empty file (the start-up of Qt and the window) and
# against `less FILE | head -n 40`; then, in one process, when the whole text
# is in, the longest time the event loop was kept from running meanwhile, and
# 300 page-downs with their slowest step. The first screen is the best of
# NOTEPAD_ROUNDS (default 3) rounds of three runs (peak memory from
# /usr/bin/time).
#
# Environment: BUILD_DIR (default <repo>/build), NOTEPAD_MB, NOTEPAD_FILE
# (default a temporary file, removed afterwards), NOTEPAD_ROUNDS.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$repo/build}
bench=$build/bench/bench_notepad
[[ -x $bench ]] || { echo "missing $bench: build the bench_notepad target" >&2; exit 2; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export VESPER_HOME=$tmp/home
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
: > "$tmp/empty.pas"
cat "$file" > /dev/null  # the page cache warm for every contender alike

source "$repo/bench/measure.sh"

# Rounds of three runs each, the three commands taking turns, so that a busy
# machine slows them alike; the best of all runs counts.
rounds=${NOTEPAD_ROUNDS:-3}
declare -A best
for ((r = 0; r < rounds; ++r)); do
  for what in big empty peer; do
    case $what in
      big) line="'$bench' open '$file'" ;;
      empty) line="'$bench' open '$tmp/empty.pas'" ;;
      peer) line="less '$file' | head -n 40" ;;
    esac
    result=$(measure "$line")
    if [[ -z ${best[$what]:-} ]] || (( ${result% *} < ${best[$what]% *} )); then best[$what]=$result; fi
  done
done

echo "file: $(stat -c %s "$file") bytes, $(wc -l < "$file") lines"
row "first screen" "${best[big]}" "${best[peer]}"
row "empty file" "${best[empty]}" "${best[peer]}"
printf "opening the file itself: %d ms (first screen less empty file), ratio to the empty file %.2f\n" \
  $(( ${best[big]% *} - ${best[empty]% *} )) "$(echo "scale=4; ${best[big]% *}/${best[empty]% *}" | bc)"
"$bench" scroll "$file" 2> /dev/null
