#!/usr/bin/env bash
# Builds the game and runs it: in a window when there is a display, otherwise the
# headless demo race.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target busrace
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/app/busrace "$@"
else
  exec build/app/busrace --headless --script tests/scripts/demo.play "$@"
fi
