#!/usr/bin/env bash
# Runs a test on an X display of its own (Xvfb, 1280 × 800) with Qt's xcb platform, for what the
# offscreen platform cannot do: grab the screen's pixels, run the program as a user would.
# Exits 77 (skipped) when Xvfb is not installed.
set -uo pipefail
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 77; }
work=$(mktemp -d)
# Xvfb picks a free display itself and writes its number to fd 3, so parallel tests never race.
# -noreset: the server stays up as its last client goes (a suite whose windows come and go between
# its tests), instead of starting anew, when a connection made meanwhile fails.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb
"$@"
