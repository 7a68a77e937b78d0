#!/usr/bin/env bash
# Screenshots of the program on a virtual 1024x768 display:
#   tests/screenshot/shot.sh BUILD_DIR OUT.png [--about | --info] [song.mid]
set -euo pipefail
build=$1 out=$2
shift 2
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$0"/tests/screenshot/palimar_shot "${@:2}" & pid=$!
  sleep 2
  import -window root "$1"
  kill $pid' "$build" "$out" "$@"
