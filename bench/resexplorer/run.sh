#!/usr/bin/env bash
# The resource explorer window on a generated executable with more than
# 100 MB of resources (4000 small ones over 40 types and four 26 MB blobs):
# time to the first tree, inside the window and for the whole process,
# against `wrestool -l` on the same file. Best of RUNS runs (default 5).
#   bench/resexplorer/run.sh [RUNS]   (BUILD_DIR to choose the build)
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$repo/build}
bench=$build/bench/bench_resexpl
runs=${1:-5}
for tool in "$bench" wrestool x86_64-w64-mingw32-gcc x86_64-w64-mingw32-windres; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (build the bench_resexpl target)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VESPER_HOME=$work/home QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

{
  for i in $(seq 1 4000); do echo "$i $((i % 40 + 100)) { \"resource $i\" }"; done
  for b in 1 2 3 4; do echo "BLOB$b RCDATA \"blob$b.bin\""; done
} > "$work/big.rc"
for b in 1 2 3 4; do head -c 27262976 /dev/urandom > "$work/blob$b.bin"; done
echo 'int entry(void) { return 0; }' > "$work/big.c"
x86_64-w64-mingw32-windres -I"$work" "$work/big.rc" -O coff -o "$work/big.o"
x86_64-w64-mingw32-gcc -nostdlib -Wl,-e,entry -o "$work/big.exe" "$work/big.c" "$work/big.o"
rm -f "$work"/blob*.bin "$work/big.o"
file=$work/big.exe
cat "$file" > /dev/null  # the page cache warm for both

best() {  # best wall time in ms of a command over $runs runs
  local best=999999999 start end
  for _ in $(seq 1 "$runs"); do
    start=$(date +%s%N)
    "$@" > /dev/null 2>&1
    end=$(date +%s%N)
    (( (end - start) / 1000000 < best )) && best=$(((end - start) / 1000000))
  done
  echo "$best"
}
inside=999999
for _ in $(seq 1 "$runs"); do
  line=$("$bench" tree "$file" 2>/dev/null)
  ms=${line#tree ms=}; ms=${ms%% *}
  (( ms < inside )) && inside=$ms
done
process=$(best "$bench" tree "$file")
peer=$(best wrestool -l "$file")
echo "file: $(stat -c %s "$file") bytes; $line"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b ? a / b : 0) }'; }
echo "first tree inside the window: $inside ms; whole process: $process ms; wrestool -l: $peer ms"
echo "ratio (window / wrestool): $(ratio "$inside" "$peer"); (process / wrestool): $(ratio "$process" "$peer")"
