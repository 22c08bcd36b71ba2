#!/usr/bin/env python3
"""Writes docs/performance.md and its growth plots from the benchmarks' JSON output.

Usage: bench-report.py RESULTS_DIR DOCS_DIR

RESULTS_DIR holds one bench_<name>.json per benchmark binary (Google Benchmark's
--benchmark_format=json output) and, optionally, skipped.txt (one line per binary that did not
run, with the reason). Every figure in the page comes from those files; a figure that no
benchmark measures says so.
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
        runs[binary] = {
            b["name"]: b
            for b in data.get("benchmarks", [])
            if b.get("run_type", "iteration") == "iteration" and not b.get("error_occurred")
        }
    if context is not None and loads:
        context["load_range"] = (min(loads), max(loads))
    return runs, context


def skipped_notes(results_dir):
    path = os.path.join(results_dir, "skipped.txt")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip()]


class Results:
    def __init__(self, runs):
        self.runs = runs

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

    rows.append((
        "the bot's whole mission 1, process start to exit (`--headless --autoplay 1`)",
        NOT_MEASURED,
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

    rows.append((
        "heap allocations per frame, mission driving and menus",
        NOT_MEASURED,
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

    rows.append(("cold start to an interactive \"Main\", headless / window on Xvfb", NOT_MEASURED,
                 "≤ 0.04 s / ≤ 0.25 s (without the 3 s splash)"))
    rows.append(("peak memory, headless mission / window", NOT_MEASURED,
                 "≤ 32 MB / ≤ 200 MB with the richer world"))
    return rows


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
    r = Results(runs)
    plots_dir = os.path.join(docs_dir, "performance")
    os.makedirs(plots_dir, exist_ok=True)

    out = ["# Performance", ""]
    out.append("Written by `scripts/bench.sh` from one run of every benchmark (release build). "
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
    out += ["", "\"not measured\": no benchmark covers the figure yet.", ""]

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
