#!/usr/bin/env bash
# The program after an insertion, on a virtual 1024x768 display: the frame as the program draws it
# (OUT-window.png) and the whole screen (OUT); with --other the insertion goes through the Other
# Types dialog, whose picture is OUT-window-dialog.png.
#   tests/insertshot/insertshot.sh BUILD_DIR OUT.png [--other]
set -euo pipefail
build=$1 out=$2
shift 2
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$0"/tests/insertshot/palimar_insertshot "${@:2}" "${1%.png}-window.png" & pid=$!
  sleep 3
  import -window root "$1"
  kill $pid' "$build" "$out" "$@"
