#!/usr/bin/env bash
# The leak check can see our leaks: runs the program that leaks one of our objects from inside the
# event loop and passes only when the sanitizer reports that leak. A suppression that matches a
# frame every allocation shares (a whole Qt library, the event loop) would hide it, and this fails.
set -uo pipefail
program=$1
output=$("$program" 2>&1)
status=$?
if [ "$status" -eq 0 ]; then
  echo "the planted leak went unreported (exit status 0):" >&2
  echo "$output" >&2
  exit 1
fi
if ! grep -q 'ERROR: LeakSanitizer: detected memory leaks' <<<"$output" ||
   ! grep -q 'loseAPageStack' <<<"$output"; then
  echo "the program failed (exit status $status), but not with a report of the planted leak:" >&2
  echo "$output" >&2
  exit 1
fi
echo "the planted leak was reported (exit status $status)"
