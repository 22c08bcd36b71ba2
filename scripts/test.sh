#!/usr/bin/env bash
# Sets up the machine, builds the game and runs every test: the release build's suite, then
# the same suite built with the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="$(nproc)"
# The window tests need a display: without one, the suite runs inside a virtual X server
# (Mesa draws in software).
run_tests() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1280x720x24" "$@"
  fi
}
for preset in release asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  echo "== $preset tests"
  run_tests ctest --preset "$preset" -j"$jobs"
done
