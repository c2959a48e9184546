#!/usr/bin/env bash
# Runs every fuzz target of the fuzz build for N seconds (default 60) on a
# copy of its seed corpus. A crash, leak or timeout input is kept in
# build-fuzz/crashes/<target>/ (VESPER_FUZZ_CRASHES names another folder),
# with the command that reproduces it; the script goes on with the other
# targets and exits non-zero when any failed.
# VESPER_FUZZ_SEED fixes the fuzzer's random seed, so a run can be repeated.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
seed=()
[ -n "${VESPER_FUZZ_SEED:-}" ] && seed=(-seed="$VESPER_FUZZ_SEED")
build=build-fuzz
crashes=${VESPER_FUZZ_CRASHES:-$build/crashes}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
targets=$(cat "$build/fuzz/targets.txt")
failed=()
for t in $targets; do
  mkdir -p "$work/$t" "$crashes/$t"
  [ -d "fuzz/corpus/$t" ] && cp -r "fuzz/corpus/$t/." "$work/$t/"
  echo "fuzz: $t (${seconds}s)"
  touch "$work/$t.start"
  if ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=0 "${seed[@]}" -artifact_prefix="$crashes/$t/" "$work/$t" \
      > "$work/$t.log" 2>&1; then
    grep -E '^#[0-9]+.*DONE' "$work/$t.log" | tail -1 || true
  else
    tail -50 "$work/$t.log"
    cp "$work/$t.log" "$crashes/$t/last-run.log"
    echo "fuzz: $t FAILED; inputs kept in $crashes/$t/, reproduce with:"
    find "$crashes/$t" -type f -newer "$work/$t.start" ! -name '*.log' | sort |
      while read -r f; do echo "  $build/fuzz/fuzz_$t $f"; done
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: FAILED: ${failed[*]}"
  exit 1
fi
echo "fuzz: all targets clean"
