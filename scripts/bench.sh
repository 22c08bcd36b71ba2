#!/usr/bin/env bash
# Runs every benchmark binary (bench_*) of the release build and writes docs/performance.md
# with its growth plots under docs/performance/, from the benchmarks' JSON output (kept in
# build/release/bench/).
#
#   scripts/bench.sh           build if needed, run every benchmark, write the page
#   scripts/bench.sh --smoke   run every benchmark once, with the fewest iterations, and fail
#                              when one does not run or reports an error (no timing, no page;
#                              the output goes to build/release/bench-smoke/)
#
# The window benchmark needs a display: without one it runs inside a virtual X server when
# xvfb-run is installed, and is skipped (with a note in the page) otherwise.
# JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

smoke=0
if [ "${1:-}" = "--smoke" ]; then smoke=1; fi

if [ ! -f build/release/CMakeCache.txt ]; then cmake --preset release >/dev/null; fi
cmake --build --preset release -j"${JOBS:-$(nproc)}"

results=build/release/bench
if [ "$smoke" -eq 1 ]; then
  results=build/release/bench-smoke
  # Benchmarks with a fixed number of slow iterations (the window's frames) run a few.
  export TT_BENCH_ITERATIONS=3
fi
rm -rf "$results"
mkdir -p "$results"
: >"$results/skipped.txt"

binaries=(build/release/bin/bench_*)
if [ ! -e "${binaries[0]}" ]; then
  echo "bench: no benchmark binaries in build/release/bin" >&2
  exit 1
fi

failed=()
for bin in "${binaries[@]}"; do
  name="$(basename "$bin")"
  run=("$bin")
  if [[ "$name" == bench_window_* ]] && [ -z "${DISPLAY:-}" ]; then
    if command -v xvfb-run >/dev/null; then
      run=(xvfb-run -a -s "-screen 0 1280x720x24" "$bin")
    else
      echo "$name: no display and no xvfb-run" >>"$results/skipped.txt"
      echo "== $name skipped: no display"
      continue
    fi
  fi
  args=(--benchmark_format=json --benchmark_out="$results/$name.json" --benchmark_out_format=json)
  if [ "$smoke" -eq 1 ]; then args+=(--benchmark_min_time=0 --benchmark_repetitions=1); fi
  echo "== $name"
  if ! "${run[@]}" "${args[@]}" >"$results/$name.log" 2>&1; then
    failed+=("$name (exit status)")
    tail -n 20 "$results/$name.log" >&2
    continue
  fi
  # A benchmark that skips itself with an error still exits 0: its JSON says so.
  if grep -q '"error_occurred": true' "$results/$name.json"; then
    failed+=("$name ($(grep -o '"error_message": "[^"]*"' "$results/$name.json" | head -n 1))")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  printf 'bench: failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
if [ "$smoke" -eq 1 ]; then
  echo "bench: every benchmark ran"
  exit 0
fi

# The plots need matplotlib: use the first python3 on the PATH that has it.
python=""
while read -r candidate; do
  if "$candidate" -c "import matplotlib" 2>/dev/null; then
    python="$candidate"
    break
  fi
done < <(type -ap python3)
if [ -z "$python" ]; then
  echo "bench: no python3 with matplotlib (scripts/setup.sh installs python3-matplotlib)" >&2
  exit 1
fi
"$python" scripts/bench-report.py "$results" docs
echo "bench: wrote docs/performance.md and docs/performance/"
