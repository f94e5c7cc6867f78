#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own and stops Xvfb after it; exits with the command's
# status. Xvfb picks a free display number itself (-displayfd), so runs side by side never race
# for one, as `xvfb-run -a` can.
#   run_with_own_xvfb.sh COMMAND [ARGUMENT...]
set -euo pipefail

if (($# == 0)); then
  echo "usage: $0 COMMAND [ARGUMENT...]" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/lorvan-xvfb.XXXXXX")
xvfb=""
command_pid=""
stop() {
  [ -n "$command_pid" ] && kill "$command_pid" 2>/dev/null || true
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb writes the display number and a line feed to descriptor 3 once it accepts clients.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
# A dead Xvfb closes the pipe (read fails at once); only a hung one waits out the bound.
if ! read -r -t 60 number <"$work/display" || [ -z "$number" ]; then
  echo "Xvfb gave no display number:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

# In the background so that a signal to this script reaches its trap while the command runs.
DISPLAY=":$number" "$@" &
command_pid=$!
status=0
wait "$command_pid" || status=$?
command_pid=""
exit "$status"
