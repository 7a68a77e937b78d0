#!/usr/bin/env bash
# One command on a fresh Debian machine: install what is needed, build, run every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
# Offscreen, except the tests labelled desktop: each of those runs on its own virtual X server
# with a window manager (tests/desktop/on_x.sh), and leaves its screenshots in build/screenshots/.
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
