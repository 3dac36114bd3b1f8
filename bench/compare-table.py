#!/usr/bin/env python3
"""compare-table: the table of bench/compare.

    compare-table.py [--threshold P] RUNS

RUNS holds SIDE.PROGRAM.ROUND.json files (SIDE base or work), the JSON
output of Google Benchmark programs. Prints one line per figure of each
benchmark: the median over the rounds of each side, the change from base to
work in per cent, the spread of the rounds (the larger side's (max - min) /
median) and WORSE where the change is more than P per cent for the worse.
Exit status 2 when a figure is flagged, else 0.
"""
import argparse
import json
import math
import os
import re
import statistics
import sys

# Keys of a benchmark entry that are not figures.
NOT_FIGURES = {
    "name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
    "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
    "error_occurred", "error_message", "label", "aggregate_name", "aggregate_unit", "big_o", "rms",
}
# The direction of a figure, by name: higher is better, or not judged (the
# size of the work, a share that says where time goes, or the time of the
# peer a benchmark measures us against). Every other figure is a time, a
# ratio of times, a count of faults or of memory: lower is better.
HIGHER_IS_BETTER = re.compile(r"(MBps|_per_second)$")
NOT_JUDGED = re.compile(r"^(triangles|points|programs|frames|present_share|(peer|driver|meshopt)_.*)$")


def Figures(entry):
    """The figures of one benchmark entry: its wall time and its counters."""
    figures = {"time_" + entry.get("time_unit", "ns"): entry["real_time"]}
    for key, value in entry.items():
        if key not in NOT_FIGURES and isinstance(value, (int, float)) and not isinstance(value, bool):
            figures[key] = float(value)
    return figures


def Load(runs):
    """{(program, benchmark): {side: {figure: [values]}}}, programs and benchmarks in first-seen order,
    and {(program, benchmark): {side: error}} for benchmarks that skipped with an error."""
    results, errors = {}, {}
    pattern = re.compile(r"^(base|work)\.(.+)\.(\d+)\.json$")
    files = sorted(os.listdir(runs), key=lambda f: (int(pattern.match(f).group(3)) if pattern.match(f) else 0, f))
    for file in files:
        match = pattern.match(file)
        if not match:
            continue
        side, program = match.group(1), match.group(2)
        try:
            with open(os.path.join(runs, file), encoding="utf-8") as stream:
                data = json.load(stream)
        except (OSError, ValueError) as error:
            print(f"compare-table: {file}: unreadable ({error})", file=sys.stderr)
            continue
        for entry in data.get("benchmarks", []):
            if entry.get("run_type") == "aggregate":
                continue
            key = (program, entry["name"])
            if entry.get("error_occurred"):
                errors.setdefault(key, {})[side] = entry.get("error_message", "error")
                results.setdefault(key, {})
                continue
            sides = results.setdefault(key, {})
            for figure, value in Figures(entry).items():
                sides.setdefault(side, {}).setdefault(figure, []).append(value)
    return results, errors


def Judge(figure, base, work, threshold):
    """(change in per cent, flagged); a figure that was 0 changes by 0 or infinitely."""
    if base == 0:
        change = 0.0 if work == 0 else math.copysign(math.inf, work)
    else:
        change = 100.0 * (work - base) / abs(base)
    if NOT_JUDGED.match(figure):
        return change, False
    worse = -change if HIGHER_IS_BETTER.search(figure) else change
    return change, worse > threshold


def Spread(values):
    median = statistics.median(values)
    return 0.0 if median == 0 else 100.0 * (max(values) - min(values)) / abs(median)


def Number(value):
    if value is None:
        return "-"
    return f"{value:.4g}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--threshold", type=float, default=5.0)
    parser.add_argument("runs")
    options = parser.parse_args()
    results, errors = Load(options.runs)
    if not results:
        print("compare-table: no benchmark results in " + options.runs, file=sys.stderr)
        return 1

    rows = []
    flagged = noisy = 0
    for (program, benchmark), sides in results.items():
        name = program + " " + benchmark
        for side, message in errors.get((program, benchmark), {}).items():
            rows.append((name, "-", "error" if side == "base" else "", "error" if side == "work" else "", "", "",
                         side + ": " + message))
        base, work = sides.get("base", {}), sides.get("work", {})
        for figure in list(base) + [f for f in work if f not in base]:
            b = statistics.median(base[figure]) if figure in base else None
            w = statistics.median(work[figure]) if figure in work else None
            spread = max([Spread(v[figure]) for v in (base, work) if figure in v])
            if b is None or w is None:
                rows.append((name, figure, Number(b), Number(w), "", f"{spread:.0f}%",
                             "missing in " + ("base" if b is None else "work")))
                continue
            change, flag = Judge(figure, b, w, options.threshold)
            # A benchmark timed against a peer runs both: its own figures
            # (ratio, ours_*) judge it, its wall time holds the peer's too.
            flag = flag and not (figure.startswith("time_") and ("ratio" in base or "ratio" in work))
            flagged += flag
            noisy += flag and math.isfinite(change) and abs(change) <= spread
            text = f"{change:+.1f}%" if math.isfinite(change) else ("from 0" if change > 0 else "to 0")
            rows.append((name, figure, Number(b), Number(w), text, f"{spread:.0f}%", "WORSE" if flag else ""))

    header = ("benchmark", "figure", "base", "work", "change", "spread", "flag")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    for row in [header] + rows:
        print("  ".join(cell.ljust(width) if i < 2 or i == 6 else cell.rjust(width)
                        for i, (cell, width) in enumerate(zip(row, widths))).rstrip())
    if flagged:
        print(f"{flagged} figure(s) more than {options.threshold:g} % worse", file=sys.stderr)
    if noisy:
        print(f"{noisy} of them by less than their rounds' spread: run more rounds (--rounds) to tell",
              file=sys.stderr)
    return 2 if flagged else 0


if __name__ == "__main__":
    sys.exit(main())
