#!/usr/bin/env bash
# Installs what is missing, builds the game with its sample data and starts it.
# Extra arguments go to the game (for instance -null_renderer). JOBS limits the
# build's parallel jobs (every core by default).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build/game}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMV_BUILD_TESTS=OFF -DMV_BUILD_BENCH=OFF
cmake --build "$BUILD_DIR" -j "$JOBS"
if [ ! -x "$BUILD_DIR/game/Mireveil" ]; then
  echo "The game cannot start yet: this build has the engine's libraries but no executable." >&2
  exit 1
fi
exec "$BUILD_DIR/game/Mireveil" "$@"
