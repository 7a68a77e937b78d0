#!/usr/bin/env bash
# One command on a fresh Debian machine: install what is needed, build, start the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
exec build/src/app/palimar "$@"
