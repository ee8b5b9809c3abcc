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
  # The demo plays a new player's first race, so it keeps its progress in a folder of its own.
  demo_data=$(mktemp -d)
  trap 'rm -rf "$demo_data"' EXIT
  build/app/busrace --headless --script tests/scripts/demo.play --data-dir "$demo_data" "$@"
fi
