#!/usr/bin/env bash
# The screenshot tour: builds the game with its tests (build/ci, as scripts/run-tests.sh
# configures it) and runs `screenshot_tour` under Xvfb with the default renderer. The
# scripted player goes from a first start through the menus, the map, a cut-scene, the
# first stage of Level_00 to its summary, the boarding house with its shop open, the
# in-game menu and the exit dialog, and writes a PNG of the game area at each of them.
#
#   scripts/screenshot-tour.sh [folder] [renderer switch ...]
#
# The pictures go to the folder (build/tour by default), numbered in the order taken;
# the run's log.txt beside them. JOBS limits the build's parallel jobs (default: every
# core). A switch such as -gl or -dx8 tours another renderer.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT=${1:-build/tour}
shift || true
BUILD_DIR=${BUILD_DIR:-build/ci}
JOBS=${JOBS:-$(nproc)}
scripts/install-deps.sh
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMV_SANITIZE=ON
fi
cmake --build "$BUILD_DIR" -j "$JOBS" --target screenshot_tour
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
cd "$BUILD_DIR/tests/tour-run"
# A window of the X server's own size: full screen shows the game letterboxed, as on a
# 5:4 monitor.
exec xvfb-run -a -s "-screen 0 1280x1024x24" env MIREVEIL_NO_DIALOGS=1 \
  LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0" \
  ./screenshot_tour "$OUT" "$@"
