#!/bin/bash
# Runs one test command against an X server of its own: Xvfb on a display number it finds
# free itself, with a cookie of its own, stopped when the command ends. Test binaries that
# move the pointer, grab it or read pixels back must not share a server with each other
# (the pointer and its grabs are the server's, not a window's).
#   tools/testing/own_x_server.sh build/test/bin/gui_tests --gtest_brief=1
# SORVELIN_XVFB_ARGS adds server options (say "-extension GLX" for a server without OpenGL).
# Where the server cannot start, the command runs with the caller's DISPLAY (GUI tests skip
# themselves without one), except under SORVELIN_CI=1, where that is a failure.
set -u
# Software OpenGL draws on the calling thread: its worker threads (one a processor) were
# still running at exit, where the leak checker stops every thread, and it crashed there
# now and then after every test had passed.
export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
dir=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
auth="$dir/Xauthority"
cookie=$(mcookie 2>/dev/null || od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
display=""
mkfifo "$dir/ready"
if command -v Xvfb >/dev/null 2>&1 && xauth -q -f "$auth" add :0 . "$cookie" 2>"$dir/log"; then
  # The server writes its display number to the pipe once it accepts connections.
  # shellcheck disable=SC2086 # the extra options are words
  Xvfb -displayfd 3 -screen 0 2048x1536x24 -nolisten tcp -noreset -auth "$auth" ${SORVELIN_XVFB_ARGS:-} \
    3>"$dir/ready" </dev/null >"$dir/log" 2>&1 &
  pid=$!
  # A server that dies first closes the pipe, which ends the read; a hung one is given a minute.
  read -r -t 60 display <"$dir/ready" || display=""
fi
if [ -n "$display" ]; then
  xauth -q -f "$auth" add ":$display" . "$cookie"
  export DISPLAY=":$display" XAUTHORITY="$auth"
elif [ "${SORVELIN_CI:-0}" = 1 ]; then
  echo "The X server (Xvfb) of $1 could not be started:" >&2
  tail -n 20 "$dir/log" >&2 2>/dev/null
  exit 1
fi
"$@"
status=$?
cleanup
trap - EXIT
exit "$status"
