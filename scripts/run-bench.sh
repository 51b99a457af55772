#!/usr/bin/env bash
# Builds the benchmarks without sanitizers and runs them all (or those named). The
# names are those of the files in bench/ (XmlParseBench for bench/XmlParseBench.cpp);
# an unknown name fails and lists the known ones.
set -euo pipefail
cd "$(dirname "$0")/.."

known=()
for src in bench/*.cpp; do
  known+=("$(basename "$src" .cpp)")
done
names=()
for arg in "$@"; do
  if [[ " ${known[*]} " == *" $arg "* ]]; then
    names+=("$arg")
  else
    echo "Unknown benchmark: $arg. Known: ${known[*]}" >&2
    exit 2
  fi
done
if [ ${#names[@]} -eq 0 ]; then names=("${known[@]}"); fi

scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build/bench}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMV_BUILD_TESTS=OFF "${launcher[@]}"
targets=()
for name in "${names[@]}"; do targets+=("bench_$name"); done
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target "${targets[@]}"
for name in "${names[@]}"; do
  echo "== $name"
  # Colours only when the output is a terminal.
  case "$name" in
    # Draws into windows: on a virtual X screen of its own, which doesn't reset when
    # its last client leaves (a connection made during the reset finds no display).
    SpriteBench) xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$BUILD_DIR/bench/bench_$name" --benchmark_color=auto ;;
    *) "$BUILD_DIR/bench/bench_$name" --benchmark_color=auto ;;
  esac
done
