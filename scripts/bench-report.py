#!/usr/bin/env python3
"""Writes docs/performance.md and its growth plots from the benchmarks' JSON output.

Usage: bench-report.py RESULTS_DIR DOCS_DIR

RESULTS_DIR holds one bench_<name>.json per benchmark binary (Google Benchmark's
--benchmark_format=json output), whole/<run>.txt for the timed runs of the game (one line per
run: wall, user and system seconds, peak resident KiB) with whole/<run>.out (the last run's
output) and, optionally, skipped.txt (one line per binary or set of runs that did not run, with
the reason). Every figure in the page comes from those files; a figure that nothing measures
says so.
"""

import json
import math
import os
import re
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.ticker import NullFormatter  # noqa: E402

FRAME_US = 1e6 / 60.0
TO_US = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


def load(results_dir):
    """{binary: {benchmark name: run}} and the context of the first file read, with the
    range of the one-minute load averages the files recorded."""
    runs, context, loads = {}, None, []
    for file in sorted(os.listdir(results_dir)):
        if not (file.startswith("bench_") and file.endswith(".json")):
            continue
        with open(os.path.join(results_dir, file), encoding="utf-8") as f:
            data = json.load(f)
        context = context or data.get("context", {})
        loads += data.get("context", {}).get("load_avg", [])[:1]
        binary = file[: -len(".json")]
        # A benchmark repeated gives its median under its run's name; one run, itself.
        plain, medians = {}, {}
        for b in data.get("benchmarks", []):
            if b.get("error_occurred"):
                continue
            if b.get("run_type", "iteration") == "iteration":
                plain[b["name"]] = b
            elif b.get("aggregate_name") == "median":
                medians[b["run_name"]] = b
        runs[binary] = {**plain, **medians}
    if context is not None and loads:
        context["load_range"] = (min(loads), max(loads))
    return runs, context


def skipped_notes(results_dir):
    path = os.path.join(results_dir, "skipped.txt")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip()]


class WholeRun:
    """The timed runs of one command line of the game."""

    def __init__(self, lines, output):
        self.walls = [float(line[0]) for line in lines]
        self.cpus = [float(line[1]) + float(line[2]) for line in lines]
        self.peaks_mb = [int(line[3]) / 1024.0 for line in lines]
        # Seconds to the scenario's result line, where the run stamped it ("-" or missing: not).
        self.readies = [float(line[4]) for line in lines if len(line) > 4 and line[4] != "-"]
        self.output = output

    @staticmethod
    def median(values):
        ordered = sorted(values)
        n = len(ordered)
        return ordered[n // 2] if n % 2 else (ordered[n // 2 - 1] + ordered[n // 2]) / 2.0

    @property
    def count(self):
        return len(self.walls)

    @property
    def wall(self):
        return self.median(self.walls)

    @property
    def ready(self):
        """The median time to the result line, or None."""
        return self.median(self.readies) if self.readies else None

    @property
    def cpu(self):
        return self.median(self.cpus)

    @property
    def peak_mb(self):
        return self.median(self.peaks_mb)

    def game_seconds(self):
        """The game seconds at which the bot left the mission, from its progress lines."""
        found = re.findall(r"^\s*([0-9.]+) s\s+left the mission", self.output, re.MULTILINE)
        return float(found[-1]) if found else None


def load_whole(results_dir):
    """{run name: WholeRun} from RESULTS_DIR/whole/."""
    folder = os.path.join(results_dir, "whole")
    out = {}
    if not os.path.isdir(folder):
        return out
    for file in sorted(os.listdir(folder)):
        if not file.endswith(".txt"):
            continue
        name = file[: -len(".txt")]
        with open(os.path.join(folder, file), encoding="utf-8") as f:
            lines = [line.split() for line in f if len(line.split()) in (4, 5)]
        if not lines:
            continue
        output = ""
        if os.path.exists(os.path.join(folder, name + ".out")):
            with open(os.path.join(folder, name + ".out"), encoding="utf-8", errors="replace") as f:
                output = f.read()
        out[name] = WholeRun(lines, output)
    return out


# The timed runs of the game, as the page lists them: (run name, what it is).
WHOLE_RUNS = [
    ("cold-start-headless", "cold start to the interactive main menu, headless"),
    ("cold-start-window", "cold start to the interactive main menu, in a window (on a virtual X server without a display)"),
    ("bot-mission-1", "the bot's mission 1, headless (`--headless --autoplay 1`)"),
    ("window-mission", "the bot's mission 1 in a window"),
]


class Results:
    def __init__(self, runs, whole=None):
        self.runs = runs
        self.whole = whole or {}

    def find(self, binary, pattern):
        """The first run of `binary` whose name matches `pattern` (a regex), or None."""
        for name, run in self.runs.get(binary, {}).items():
            if re.fullmatch(pattern, name):
                return run
        return None

    def us(self, binary, pattern):
        run = self.find(binary, pattern)
        if run is None:
            return None
        return run["real_time"] * TO_US[run.get("time_unit", "ns")]

    def series(self, binary, base):
        """[(N, µs per iteration, ns per item)] of the runs named base/N, by N."""
        out = []
        for name, run in self.runs.get(binary, {}).items():
            m = re.fullmatch(re.escape(base) + r"/(\d+)", name)
            if not m or int(m.group(1)) == 0:
                continue
            n = int(m.group(1))
            us = run["real_time"] * TO_US[run.get("time_unit", "ns")]
            out.append((n, us, us * 1e3 / n))
        return sorted(out)


def fmt(value, digits=3):
    """A figure with `digits` significant digits, no exponent."""
    if value == 0:
        return "0"
    decimals = max(0, digits - 1 - int(math.floor(math.log10(abs(value)))))
    return f"{value:,.{decimals}f}"


NOT_MEASURED = "not measured"


def figures(r):
    """The table's rows: (figure, measured, goal)."""
    rows = []

    driving = r.us("bench_vehicle_bench", r"BM_MissionFrameWithPhysics/[^/]*:0(/.*)?")
    rows.append((
        "mission frame while driving (bench_vehicle_bench, driving)",
        f"{fmt(driving)} µs = {fmt(FRAME_US / driving)}× real time" if driving else NOT_MEASURED,
        "≤ 33 µs (≥ 500×)",
    ))

    engine = r.us("bench_physics_bench", r"BM_EngineWorldStep_Settled")
    bare = r.us("bench_physics_bench", r"BM_BareBulletStep_Settled")
    rows.append((
        "engine physics step over bare Bullet on the same world (bench_physics_bench, settled)",
        f"{fmt(engine)} / {fmt(bare)} µs = {fmt(engine / bare, 2)}×" if engine and bare else NOT_MEASURED,
        "≤ 1.3×",
    ))

    bot = r.whole.get("bot-mission-1")
    game_s = bot.game_seconds() if bot else None
    rows.append((
        "the bot's whole mission 1, process start to exit (`--headless --autoplay 1`)",
        f"{fmt(bot.wall)} s for {fmt(game_s)} game s = {fmt(game_s / bot.wall)}× real time"
        if bot and game_s else NOT_MEASURED,
        "≥ 400×",
    ))

    idle = r.us("bench_engine_bench", r"BM_FrameIdleBehaviours/1000")
    rows.append((
        "1,000 behaviours whose Update only counts, one frame (bench_engine_bench)",
        f"{fmt(idle)} µs ({fmt(idle)} ns each)" if idle else NOT_MEASURED,
        "≤ 5 µs; and a behaviour without an Update costs nothing per frame",
    ))

    scales = r.us("bench_tween_bench", r"BM_TweenUpdateScales/10000")
    hand = r.us("bench_tween_bench", r"BM_HandWrittenScales/10000")
    mixed = r.us("bench_tween_bench", r"BM_TweenUpdate/10000")
    if scales and hand:
        text = f"{fmt(scales)} µs against {fmt(hand)} µs = {fmt(scales / hand, 2)}×"
        if mixed:
            text += f"; the mixed set (TweenUpdate) {fmt(mixed)} µs"
    else:
        text = NOT_MEASURED
    rows.append((
        "10,000 running scale tweens (bench_tween_bench, TweenUpdateScales against HandWrittenScales, the same work)",
        text,
        "within 1.1× of the hand-written loop; the mixed set (TweenUpdate) ≤ 100 µs",
    ))

    load_us = r.us("bench_engine_bench", r"BM_LoadScene/1000")
    rows.append(("loading a scene of 1,000 objects (bench_engine_bench)",
                 f"{fmt(load_us)} µs" if load_us else NOT_MEASURED, "≤ 250 µs"))

    # Allocations a frame averaged over whole runs (one-off work included: a checkpoint
    # passed, a contact made); the steady-state zero is what the allocation test asserts.
    drive = r.find("bench_vehicle_bench", r"BM_MissionFrameWithPhysics/[^/]*:0(/.*)?")
    menus = [r.find("bench_mission_bench", rf"BM_MenuFrame/[^/]*:{i}") for i in range(3)]
    result = r.find("bench_mission_bench", r"BM_ResultScreenFrame")
    alloc_text = NOT_MEASURED
    if drive and "allocs_per_frame" in drive and all(m and "allocs_per_frame" in m for m in menus) and result:
        menu_list = ", ".join(fmt(m["allocs_per_frame"], 2) for m in menus)
        alloc_text = (f"driving {fmt(drive['allocs_per_frame'], 2)} a frame over the whole drive (one-off work); "
                      f"main menu, garage, level selection {menu_list}; result screen "
                      f"{fmt(result.get('allocs_per_frame', 0), 2)}; steady frames 0 (tests/game/frame_allocations_test.cpp)")
    rows.append((
        "heap allocations per frame, mission driving and menus",
        alloc_text,
        "0 in steady state (the allocation counter in the tests)",
    ))

    # The spread of single calls on the frame thread (counters in µs), and of every store call
    # the game made over the bot's twenty missions.
    frame_set = r.find("bench_prefs_bench", r"BM_FrameSetInt.*")
    frame_save = r.find("bench_prefs_bench", r"BM_FrameSaveAfterWriteSpaced.*")
    campaign = r.find("bench_prefs_bench", r"BM_CampaignStoreCalls.*")
    if frame_set and frame_save and campaign:
        text = (f"set p50 {fmt(frame_set['p50_us'])} / p99.9 {fmt(frame_set['p999_us'])} µs; "
                f"save p50 {fmt(frame_save['save_p50_us'])} µs; campaign: all calls p99.9 "
                f"{fmt(campaign['all_p999_us'])} µs, writes max {fmt(campaign['write_max_us'])} µs, "
                f"saves p50 {fmt(campaign['save_p50_us'])} / max {fmt(campaign['save_max_us'])} µs")
    else:
        text = NOT_MEASURED
    rows.append((
        "preference store on the frame thread (bench_prefs_bench)",
        text,
        "no store call on the frame over 1 ms at p99.9 over a whole campaign "
        "(checkpoints and fsync off the frame, nothing lost on a kill)",
    ))

    def either(run, text):
        return text(run) if run else NOT_MEASURED

    cold_h, cold_w = r.whole.get("cold-start-headless"), r.whole.get("cold-start-window")

    def interactive(run):
        # To the interactive menu where the run stamped it, else to the exit.
        if run.ready is None:
            return fmt(run.wall, 2) + " s to the exit"
        return f"{fmt(run.ready, 2)} s (the exit {fmt(run.wall, 2)} s)"

    rows.append((
        "cold start to an interactive \"Main\", headless / window on Xvfb",
        NOT_MEASURED if not (cold_h or cold_w) else
        f"{either(cold_h, interactive)} / {either(cold_w, interactive)}",
        "≤ 0.04 s / ≤ 0.25 s (without the 3 s splash)",
    ))
    window = r.whole.get("window-mission")
    rows.append((
        "peak memory, headless mission / window",
        NOT_MEASURED if not (bot or window) else
        f"{either(bot, lambda x: fmt(x.peak_mb) + ' MB')} / {either(window, lambda x: fmt(x.peak_mb) + ' MB')}",
        "≤ 32 MB / ≤ 200 MB with the richer world",
    ))
    return rows


def whole_section(r):
    """The page's table of the timed runs of the game."""
    out = ["## Whole runs of the game", ""]
    out.append("Each run is a fresh process of `build/release/bin/towtruck`, timed from its start to its "
               "exit, after one untimed run that warms the file cache. The cold starts boot straight "
               "into the main menu (the scenario command `start Main`: no splash) and quit after its first "
               "frame, once the play button takes a click; their \"interactive\" time is taken when the "
               "scenario's result line comes out, before the game shuts down. Peak memory is the process's largest "
               "resident set (`/usr/bin/time`'s maximum resident set size; 1 MB = 1,024 KiB). The "
               "figures are medians; CPU is user and system time, all threads.")
    out += ["", "| run | runs | interactive | wall | CPU | peak memory |", "|---|---|---|---|---|---|"]
    for name, what in WHOLE_RUNS:
        run = r.whole.get(name)
        if run is None:
            out.append(f"| {what} | 0 | | {NOT_MEASURED} | | |")
            continue
        wall = f"{fmt(run.wall)} s"
        if run.count > 1:
            wall += f" ({fmt(min(run.walls))} to {fmt(max(run.walls))})"
        ready = ""
        if run.ready is not None:
            ready = f"{fmt(run.ready)} s"
            if len(run.readies) > 1:
                ready += f" ({fmt(min(run.readies))} to {fmt(max(run.readies))})"
        out.append(f"| {what} | {run.count} | {ready} | {wall} | {fmt(run.cpu)} s | {fmt(run.peak_mb)} MB |")
    return out


# Each growth curve: (file stem, title, what grows, binary, [(benchmark, label)]).
CURVES = [
    ("tweens", "Running tweens, one update", "running tweens", "bench_tween_bench", [
        ("BM_TweenUpdate", "mixed properties and curves"),
        ("BM_TweenUpdateScales", "scale ping-pongs"),
        ("BM_TweenUpdatePulses", "pulses restarting on complete"),
        ("BM_HandWrittenScales", "hand-written scale loop"),
    ]),
    ("behaviours", "Behaviours whose Update only counts, one frame", "behaviours", "bench_engine_bench", [
        ("BM_FrameIdleBehaviours", "engine frame"),
    ]),
    ("colliders", "Static colliders in a level, one physics step with a truck driving",
     "static boxes", "bench_physics_bench", [
         ("BM_EngineWorldStep_Colliders", "engine physics step"),
     ]),
    ("promo", "Promoted apps in a descriptor", "apps in the descriptor", "bench_promo_bench", [
        ("BM_ParseDescriptor", "reading the descriptor"),
        ("BM_PageUpdateOnTheFrame", "page update on the frame"),
    ]),
]


def growth_exponent(points):
    """k in time ∝ N^k between the smallest and the largest N."""
    (n0, t0, _), (n1, t1, _) = points[0], points[-1]
    return math.log(t1 / t0) / math.log(n1 / n0)


def plot(path, title, what, series):
    fig, (left, right) = plt.subplots(1, 2, figsize=(11, 4.2), dpi=100)
    for label, points in series:
        ns = [p[0] for p in points]
        line, = left.loglog(ns, [p[1] for p in points], marker="o", label=label)
        # Linear growth from the smallest N, for comparison.
        left.loglog(ns, [points[0][1] * n / ns[0] for n in ns], linestyle=":", color=line.get_color(),
                    linewidth=1)
        right.semilogx(ns, [p[2] for p in points], marker="o", color=line.get_color(), label=label)
    left.set_title("time per run (dotted: linear growth)", fontsize=10)
    left.set_xlabel(what)
    left.set_ylabel("µs")
    right.set_title("time per item", fontsize=10)
    right.set_xlabel(what)
    right.set_ylabel("ns per item")
    right.set_ylim(bottom=0)
    sizes = sorted({p[0] for _, points in series for p in points})
    for ax in (left, right):
        ax.grid(True, which="both", alpha=0.3)
        ax.set_xticks(sizes)
        ax.set_xticklabels([f"{n:,}" for n in sizes])
        ax.xaxis.set_minor_formatter(NullFormatter())
    right.legend(fontsize=8, loc="best")
    fig.suptitle(title)
    fig.tight_layout()
    fig.savefig(path, metadata={"Software": None})
    plt.close(fig)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    results_dir, docs_dir = sys.argv[1], sys.argv[2]
    runs, context = load(results_dir)
    r = Results(runs, load_whole(results_dir))
    plots_dir = os.path.join(docs_dir, "performance")
    os.makedirs(plots_dir, exist_ok=True)

    out = ["# Performance", ""]
    out.append("Written by `scripts/bench.sh` from the median of a few repetitions of every benchmark (the "
               "window's frames: one run of 300; release build). "
               "Figures drift from run to run; compare runs side by side on one machine.")
    if context:
        cpus = context.get("num_cpus")
        mhz = context.get("mhz_per_cpu")
        when = context.get("date", "")
        out.append("")
        load_range = context.get("load_range")
        load_text = f", load average {load_range[0]:.1f} to {load_range[1]:.1f} (at each binary's start)" if load_range else ""
        out.append(f"Measured {when} on {cpus} CPUs at {mhz} MHz{load_text}. A load near or over "
                   "the number of CPUs (other work on the machine) inflates every figure.")
    for note in skipped_notes(results_dir):
        out.append("")
        out.append(f"Not run: {note}.")
    out += ["", "| figure | measured | goal |", "|---|---|---|"]
    for figure, measured, goal in figures(r):
        out.append(f"| {figure} | {measured} | {goal} |")
    out += ["", "\"not measured\": no benchmark or run covers the figure yet.", ""]
    out += whole_section(r) + [""]

    out += ["## How the cost grows", ""]
    out.append("Each curve times one frame (or one read of the descriptor) against the work that grows. "
               "The exponent k is the growth between the smallest and the largest size, "
               "time ∝ N^k: 1 is linear, under 1 grows slower than the work.")
    for stem, title, what, binary, wanted in CURVES:
        series = [(label, r.series(binary, bench)) for bench, label in wanted]
        series = [(label, points) for label, points in series if len(points) >= 2]
        out += ["", f"### {title}", ""]
        if not series:
            out.append(NOT_MEASURED)
            continue
        plot(os.path.join(plots_dir, stem + ".png"), title, what, series)
        sizes = sorted({p[0] for _, points in series for p in points})
        out.append("| " + what + " | " + " | ".join(label for label, _ in series) + " |")
        out.append("|---" * (len(series) + 1) + "|")
        for n in sizes:
            cells = []
            for _, points in series:
                hit = [p for p in points if p[0] == n]
                cells.append(f"{fmt(hit[0][1])} µs ({fmt(hit[0][2])} ns each)" if hit else "")
            out.append(f"| {n:,} | " + " | ".join(cells) + " |")
        out.append("| growth | " + " | ".join(f"k = {growth_exponent(points):.2f}" for _, points in series) + " |")
        out += ["", f"![{title}](performance/{stem}.png)"]
    out.append("")
    with open(os.path.join(docs_dir, "performance.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
