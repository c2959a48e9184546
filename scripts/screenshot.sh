#!/usr/bin/env bash
# Runs a program in a virtual display and saves a screenshot, for looking at
# windows as a user would.
#   scripts/screenshot.sh OUT.png SECONDS [--keys "KEY..."] [--window TITLE] -- PROGRAM [ARGS...]
# --keys sends xdotool key names (e.g. "alt+v Right Return") to the program's
# window once it is up; --window saves only the last window whose title
# matches TITLE (a bare virtual display shows some secondary windows black in
# a capture of the whole screen).
set -euo pipefail
out=$1 wait=$2
shift 2
keys="" window=""
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  case $1 in
    --keys) keys=$2; shift 2 ;;
    --window) window=$2; shift 2 ;;
    *) echo "screenshot: unknown option $1" >&2; exit 2 ;;
  esac
done
[ "${1:-}" = -- ] && shift
export SHOT_OUT=$out SHOT_WAIT=$wait SHOT_KEYS=$keys SHOT_WINDOW=$window
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$@" &
  pid=$!
  sleep "$SHOT_WAIT"
  if [ -n "$SHOT_KEYS" ]; then
    # Keys only reach a window that has the focus; bare Xvfb gives none.
    w=$(xdotool search --pid $pid --onlyvisible 2>/dev/null | head -1 || true)
    [ -n "$w" ] && xdotool windowfocus --sync "$w" 2>/dev/null || true
    for k in $SHOT_KEYS; do xdotool key "$k"; sleep 0.7; done
    sleep 1
  fi
  target=-root
  if [ -n "$SHOT_WINDOW" ]; then
    id=$(xdotool search --name "$SHOT_WINDOW" | tail -1 || true)
    [ -n "$id" ] && target="-id $id" || echo "screenshot: no window titled $SHOT_WINDOW" >&2
  fi
  xwd $target -silent | /usr/bin/convert xwd:- png:"$SHOT_OUT"
  kill $pid 2>/dev/null || true
' bash "$@"
echo "screenshot: $out"
