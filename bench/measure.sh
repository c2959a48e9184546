# Timing of whole commands for the bench scripts, sourced by them. Needs
# $tmp, a scratch folder of the caller.

# best-of-three wall time (ms) and peak KB of a shell command line
measure() {
  local best_ms=999999999 best_kb=0
  for _ in 1 2 3; do
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$tmp/mem" bash -c "$1" > /dev/null 2>&1 || true
    end=$(date +%s%N)
    local ms=$(( (end - start) / 1000000 ))
    (( ms < best_ms )) && best_ms=$ms && best_kb=$(tail -1 "$tmp/mem")
  done
  echo "$best_ms $best_kb"
}

row() {  # name, ours, peer
  read -r a_ms a_kb <<< "$2"
  read -r b_ms b_kb <<< "$3"
  printf "%-22s ours %6d ms %8d KB | peer %6d ms %8d KB | time ratio %.2f\n" \
    "$1" "$a_ms" "$a_kb" "$b_ms" "$b_kb" "$(echo "scale=4; ($a_ms+0.5)/($b_ms+0.5)" | bc)"
}
