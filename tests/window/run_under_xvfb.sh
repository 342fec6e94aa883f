#!/usr/bin/env bash
# Plays a drive script in a real window on a virtual X server. Usage: run_under_xvfb.sh KESTREL ARGS...
# (KESTREL may be an emulator followed by the program: everything after the script's name is run.)
# Without Xvfb on the machine the test is skipped (exit 77) with a message saying so.
set -uo pipefail
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "skipped: no virtual X server here (install the Debian package xvfb, scripts/setup lists it)"
  exit 77
fi
work=$(mktemp -d)
# Xvfb picks a free display and writes its number to the descriptor it is given.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:"
  cat "$work/xvfb.log"
  kill "$xvfb" 2>/dev/null
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
# A virtual server has no sound card: OpenAL reports that and the game goes on silent.
"$@" 2>&1 | tee "$work/run.log"
rc=${PIPESTATUS[0]}
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
# It must have run in the window, not fallen back to a headless run.
if [ "$rc" -eq 0 ] && ! grep -E "Window: [0-9]+x[0-9]+" "$work/run.log" | grep -vq offscreen; then
  echo "the run did not open a window"
  rc=1
fi
rm -rf "$work"
exit "$rc"
