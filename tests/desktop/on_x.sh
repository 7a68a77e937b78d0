#!/usr/bin/env bash
# Runs a test program on its own virtual X server (1280x800) with a small window manager, so that
# activation, modality, focus after boxes and window placement behave as on a desktop:
#   tests/desktop/on_x.sh PROGRAM [ARGS...]
# Listing the tests needs no display.
set -euo pipefail
for a in "$@"; do
  case $a in --gtest_list_tests*) exec "$@" ;; esac
done
export QT_QPA_PLATFORM=xcb
# Start the search for a free display at a random number: other test programs may be starting theirs.
exec xvfb-run -n $((200 + RANDOM % 600)) -a -s "-screen 0 1280x800x24 -nolisten tcp" \
  bash -c '
    ready=$(mktemp -u)
    openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 & wm=$!
    for _ in $(seq 100); do [ -e "$ready" ] && break; sleep 0.05; done
    rm -f "$ready"
    set +e
    "$@"; rc=$?
    kill $wm 2>/dev/null
    exit $rc' on_x "$@"
