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
# Besides the benchmarks it times whole runs of the game (build/release/bench/whole/), each a
# fresh process under /usr/bin/time, several times, of which the page gives the median:
#   cold start      the app starts straight at the main menu (no splash) and quits as soon as
#                   its play button takes a click: headless, and in a window
#   the bot         `towtruck --headless --autoplay 1`, from process start to exit, against the
#                   game seconds the mission took; its peak memory
#   window mission  the bot's mission 1 in a window (one run); its peak memory
# --smoke runs each once, and the window mission for a few frames only.
#
# The window benchmark and the window's runs need a display: without one they run inside a
# virtual X server when xvfb-run is installed (one server for all the window's runs, started
# before the clock), and are skipped (with a note in the page) otherwise.
# JOBS sets the build's parallel jobs (default: every core); REPS the repetitions of each
# benchmark, of which the page takes the median (default 3); RUNS the number of timed runs of
# each whole-process figure (default 9).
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
  if [ "$smoke" -eq 1 ]; then
    args+=(--benchmark_min_time=0 --benchmark_repetitions=1)
  elif [[ "$name" != bench_window_* ]]; then
    # The median of a few runs rides out a moment of other work on the machine; the window's
    # 300 frames already give their own median. The runs of a binary's benchmarks are shuffled
    # together, so that a slow moment falls on all of them alike and the ratios between them
    # (a tween update against the hand-written loop) stay side by side.
    args+=(--benchmark_repetitions="${REPS:-3}" --benchmark_report_aggregates_only=true
      --benchmark_enable_random_interleaving=true)
  fi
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

# ---- whole runs of the game ----
# Each timed run appends "wall user system peak-KiB ready" (wall from the shell's clock around
# /usr/bin/time, the rest from it; ready, see timed) to $whole/NAME.txt and keeps its output in
# $whole/NAME.out (the last run's); a run that fails ends its set and fails the script.
whole="$PWD/$results/whole"
mkdir -p "$whole"
game="$PWD/build/release/bin/towtruck"
if [ ! -x /usr/bin/time ]; then
  echo "bench: /usr/bin/time is missing (scripts/setup.sh installs the package time)" >&2
  exit 1
fi
runs="${RUNS:-9}"
if [ "$smoke" -eq 1 ]; then runs=1; fi

# The main menu, interactive: its first frame is done and the play button takes a click.
cat >"$whole/main-menu.scenario" <<'SCENARIO'
start Main
frames 1
expect active NextButton true
expect interactable NextButton true
quit
SCENARIO
# The bot's mission 1 as `--autoplay 1` sets it up, in the window.
if [ "$smoke" -eq 1 ]; then
  mission_play="frames 3"
else
  mission_play=$'autoplay timeout 900\nexpect scene Complete_Failed'
fi
cat >"$whole/window-mission.scenario" <<SCENARIO
pref int CurrentLevel 1
pref int totalLevels 1
start GamePlay
$mission_play
quit
SCENARIO

# Copies its input to the file $1 and writes the time the scenario's result line came to $2.
stamp_result() {
  local line
  : >"$1"
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$1"
    if [[ "$line" == *" passed, "*" failed" ]]; then printf '%s\n' "$EPOCHREALTIME" >"$2"; fi
  done
}
# Runs a command with its output in the file $1, stamped by stamp_result into $2 with READY=1.
capture() {  # capture OUT STAMP COMMAND...
  local out="$1" stamp="$2"
  shift 2
  if [ "${READY:-0}" = 1 ]; then
    "$@" 2>&1 | stamp_result "$out" "$stamp"
  else
    "$@" >"$out" 2>&1
  fi
}
# Each run's line: wall seconds to the exit, user and system seconds, peak KiB, and with
# READY=1 the seconds to the scenario's result line (the game is interactive and has quit
# its scenario then; what follows is its shutdown).
timed() {  # [READY=1] timed NAME COMMAND...
  local name="$1" out start end ready="-"
  shift
  out="$whole/$name.out"
  rm -f "$whole/$name.ready"
  start=$EPOCHREALTIME
  if ! capture "$out" "$whole/$name.ready" /usr/bin/time -f "%U %S %M" -o "$whole/$name.time" "$@"; then
    echo "bench: $name failed: $*" >&2
    tail -n 20 "$out" >&2
    return 1
  fi
  end=$EPOCHREALTIME
  if [ -f "$whole/$name.ready" ]; then
    ready="$(awk -v a="$start" -v b="$(cat "$whole/$name.ready")" 'BEGIN { printf "%.4f", b - a }')"
  fi
  printf '%s %s %s\n' "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')" \
    "$(tail -n 1 "$whole/$name.time")" "$ready" >>"$whole/$name.txt"
}
# A first, untimed run fills the file cache (and the GL's shader cache) as a player's machine
# would have it.
repeat() {  # repeat NAME COUNT COMMAND...
  local name="$1" count="$2" i
  shift 2
  "$@" >/dev/null 2>&1 || true
  for ((i = 0; i < count; i++)); do timed "$name" "$@" || return 1; done
}

echo "== whole runs"
(
  cd "$whole"
  READY=1 repeat cold-start-headless "$runs" "$game" --headless --scenario main-menu.scenario &&
    repeat bot-mission-1 "$(((runs + 1) / 2))" "$game" --headless --autoplay 1
) || failed+=("whole runs, headless")

window_runs() {
  cd "$whole"
  READY=1 repeat cold-start-window "$runs" "$game" --scenario main-menu.scenario &&
    timed window-mission "$game" --scenario window-mission.scenario
}
# The window's runs as a script of their own, for the virtual X server to run.
{
  echo "set -euo pipefail"
  declare -p whole game runs
  declare -f stamp_result capture timed repeat window_runs
  echo window_runs
} >"$whole/window-runs.sh"
if [ -n "${DISPLAY:-}" ]; then
  bash "$whole/window-runs.sh" || failed+=("whole runs, window")
elif command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x720x24" bash "$whole/window-runs.sh" || failed+=("whole runs, window")
else
  echo "the game's window runs: no display and no xvfb-run" >>"$results/skipped.txt"
  echo "== window runs skipped: no display"
fi

if [ ${#failed[@]} -gt 0 ]; then
  printf 'bench: failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
if [ "$smoke" -eq 1 ]; then
  echo "bench: every benchmark and whole run ran"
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
