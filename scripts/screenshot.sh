#!/usr/bin/env bash
# Runs a program in a virtual display and saves a screenshot, for looking at
# windows as a user would.
#   scripts/screenshot.sh OUT.png SECONDS [--keys "KEY..."] [--window TITLE] -- PROGRAM [ARGS...]
# The program may take its time to show a window (scripts/run.sh builds
# first): SECONDS count from when its first window is up. A program that ends
# or shows nothing within SHOT_TIMEOUT seconds (default 900) fails the
# screenshot. --keys sends xdotool key names (e.g. "alt+f Left Left Return")
# to the program's window once it is up; --window saves only the last window
# whose title matches TITLE.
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
export SHOT_OUT=$out SHOT_WAIT=$wait SHOT_KEYS=$keys SHOT_WINDOW=$window SHOT_TIMEOUT=${SHOT_TIMEOUT:-900}
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -u
  "$@" &
  pid=$!
  for ((i = 0; i < SHOT_TIMEOUT * 5; i++)); do
    xdotool search --onlyvisible --pid $pid >/dev/null 2>&1 && break
    if ! kill -0 $pid 2>/dev/null; then
      echo "screenshot: $1 ended without showing a window" >&2
      exit 1
    fi
    sleep 0.2
  done
  if ! xdotool search --onlyvisible --pid $pid >/dev/null 2>&1; then
    echo "screenshot: $1 showed no window within $SHOT_TIMEOUT seconds" >&2
    kill $pid 2>/dev/null
    exit 1
  fi
  sleep "$SHOT_WAIT"
  if [ -n "$SHOT_KEYS" ]; then
    # Keys only reach a window that has the focus; bare Xvfb gives none.
    w=$(xdotool search --pid $pid --onlyvisible 2>/dev/null | head -1 || true)
    [ -n "$w" ] && xdotool windowfocus --sync "$w" 2>/dev/null || true
    for k in $SHOT_KEYS; do xdotool key "$k"; sleep 0.7; done
    sleep 1
  fi
  tmp=$(mktemp -d)
  if [ -n "$SHOT_WINDOW" ]; then
    id=$(xdotool search --name "$SHOT_WINDOW" | tail -1 || true)
    if [ -n "$id" ]; then
      xwd -id $id -silent | convert xwd:- png:"$SHOT_OUT"
    else
      echo "screenshot: no window titled $SHOT_WINDOW" >&2
      SHOT_WINDOW=""
    fi
  fi
  if [ -z "$SHOT_WINDOW" ]; then
    # A capture of the root alone shows menus and other secondary windows
    # black on a bare virtual display: lay each shown top-level window over
    # it from its own capture, lowest first.
    xwd -root -silent | convert xwd:- "$tmp/screen.png"
    layers=()
    n=0
    for id in $(xwininfo -root -children | sed -n "s/^ *\(0x[0-9a-f]*\) .*/\1/p" | tac); do
      info=$(xwininfo -id "$id" 2>/dev/null) || continue
      grep -q "Map State: IsViewable" <<<"$info" || continue
      x=$(sed -n "s/.*Absolute upper-left X: *//p" <<<"$info")
      y=$(sed -n "s/.*Absolute upper-left Y: *//p" <<<"$info")
      n=$((n + 1))
      xwd -id "$id" -silent 2>/dev/null | convert xwd:- "$tmp/$n.png" 2>/dev/null || continue
      layers+=("$tmp/$n.png" -geometry "+$x+$y" -composite)
    done
    convert "$tmp/screen.png" "${layers[@]}" png:"$SHOT_OUT"
  fi
  rm -rf "$tmp"
  kill $pid 2>/dev/null || true
' bash "$@"
echo "screenshot: $out"
