#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Tests that need a
# display run under Xvfb; the rest use SDL's dummy drivers and the null renderer.
# Then the threaded tests run again, built with ThreadSanitizer in a folder of their
# own (build/tsan; the sanitizers can't share a build): only their one executable is
# compiled. Then the fuzz targets: a clang build of them alone (build/fuzz), each run
# for FUZZ_SECONDS (15) from its seed corpus in tests/fuzz/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
ROOT=$PWD
BUILD_DIR=${BUILD_DIR:-build/ci}
TSAN_DIR=${TSAN_DIR:-build/tsan}
FUZZ_DIR=${FUZZ_DIR:-build/fuzz}
FUZZ_SECONDS=${FUZZ_SECONDS:-15}
JOBS=${JOBS:-$(nproc)}

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMV_SANITIZE=ON
cmake --build "$BUILD_DIR" -j "$JOBS"
cd "$BUILD_DIR"
ctest --output-on-failure -j "$JOBS" -LE display
if ctest -N -L display | grep -q 'Total Tests: [1-9]'; then
  # -noreset: an X server resets when its last client leaves, and a test that
  # connects during the reset would find no display.
  xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --output-on-failure -L display
fi

cd "$ROOT"
start=$SECONDS
cmake -S . -B "$TSAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMV_TSAN=ON -DMV_BUILD_BENCH=OFF
cmake --build "$TSAN_DIR" -j "$JOBS" --target test_threads
cd "$TSAN_DIR"
ctest --output-on-failure -j "$JOBS" -L threads
echo "ThreadSanitizer build and runs: $((SECONDS - start)) s"

cd "$ROOT"
start=$SECONDS
cmake -S . -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DMV_FUZZ=ON -DMV_FUZZ_SECONDS="$FUZZ_SECONDS" -DMV_BUILD_TESTS=OFF -DMV_BUILD_BENCH=OFF
cmake --build "$FUZZ_DIR" -j "$JOBS" --target fuzz_targets
cd "$FUZZ_DIR"
ctest --output-on-failure -j "$JOBS" -L fuzz
echo "Fuzz build and runs: $((SECONDS - start)) s"
