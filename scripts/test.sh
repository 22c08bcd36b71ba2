#!/usr/bin/env bash
# Sets up the machine, builds the game and runs every test: the release build's suite and
# every benchmark once (scripts/bench.sh --smoke), then the same suite built with the address
# and undefined-behaviour sanitizers, then each fuzz target (clang and libFuzzer) for a bounded
# number of runs over its seed corpus.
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
  if [ "$preset" = release ]; then
    # Every benchmark once, with the fewest iterations: one that no longer runs fails here.
    echo "== benchmarks"
    JOBS="$jobs" bash scripts/bench.sh --smoke
  fi
done

if command -v clang++ >/dev/null; then
  echo "== fuzz"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j"$jobs"
  for target in ads_sequence applovin_message descriptor; do
    # A copy of the seeds: new inputs the run finds stay out of the tree.
    work="$(mktemp -d)"
    cp fuzz/corpus/"$target"/* "$work"/
    ASAN_OPTIONS=detect_leaks=0 build/fuzz/bin/fuzz_"$target" -runs="${FUZZ_RUNS:-200000}" -max_len=512 \
      -timeout=5 "$work"
    rm -rf "$work"
  done
fi
