#!/usr/bin/env bash
# Runs a command on a private X display of its own (Xvfb), for tests of the real window
# on machines without a display; stops the display afterwards.
set -euo pipefail
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed (scripts/deps installs it)" >&2
  exit 1
fi
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 20 display <"$fifo"
DISPLAY=":$display" "$@"
