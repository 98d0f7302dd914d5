#!/usr/bin/env python3
"""Prints the benchmark table from Google Benchmark JSON outputs.

A benchmark states its goal through user counters: `goal` (the bound) and `goal_is_max`
(1 when the measured value must stay at or under the goal, 0 when it must reach it). The
measured value is the counter named by `measure` (`goal_measure` index into the list below),
or the real time per iteration in microseconds.

A benchmark that measures its floor in the same run (what the least program doing the same thing
needs, e.g. a minimal web-view program painting one line) gives it as `floor_us`; `goal_ratio`
bounds the measured time to that many times the floor. Every goal given must hold.

A web-view action measured to the painted page may give the same to the page's confirmation as
well (`confirmed_us` beside `floor_confirmed_us`): it gets a row of its own. `goal_ratio` bounds
both rows; `goal` bounds the confirmation's, or the painted page's with `goal_painted`. Where it
tells where the program's time went (`heard_p50_us` and the rest of BREAKDOWN), a second table
gives those medians.
"""
import json
import re
import sys

MEASURES = ["us", "MB/s", "ratio"]


def text(value, measure):
    if measure != "us":
        return f"{value:.3f} {measure}"
    return f"{value / 1000:.2f} ms" if value >= 1000 else f"{value:.3f} us"


# Where a web-view action's time goes, medians from the script that acts: the page's event reaching
# the program, the wait for the render, the render and its update given to the view, from there to
# the page's confirmation (of which the page's own apply, a mean: the page counts whole
# milliseconds), and from the confirmation to the painted frame.
BREAKDOWN = [("heard_p50_us", "heard"), ("waited_p50_us", "waited"), ("rendered_p50_us", "rendered"),
             ("to_applied_p50_us", "to confirmed"), ("apply_mean_us", "of it, apply"),
             ("to_painted_p50_us", "to painted")]


def table(header, rows):
    width = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    for r in [header] + rows:
        print("  ".join(c.ljust(width[i]) for i, c in enumerate(r)).rstrip())


rows, breakdown = [], []
for path in sys.argv[1:]:
    with open(path) as f:
        data = json.load(f)
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate":
            continue
        name = re.sub(r"/(iterations:\d+|manual_time|real_time)", "", b["name"])
        measure = MEASURES[int(b.get("goal_measure", 0))]
        if measure == "us":
            unit = b.get("time_unit", "ns")
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[unit]
            value = b.get("measured_us", b["real_time"] * scale)
        else:
            value = b.get("measured", 0.0)
        figures = [(name, value, b.get("floor_us"), "confirmed_us" not in b or "goal_painted" in b)]
        if "confirmed_us" in b:
            figures.append((name + " (to confirmation)", b["confirmed_us"], b.get("floor_confirmed_us"),
                            "goal_painted" not in b))
            breakdown.append((name, *(text(b.get(k, 0.0), "us") for k, _ in BREAKDOWN)))
        for label, value, floor, bounded in figures:
            goals, holds = [], []
            if floor is not None and "goal_ratio" in b:
                goals.append(f"<= {b['goal_ratio']:g}x floor")
                holds.append(value <= b["goal_ratio"] * floor)
            if "goal" in b and bounded:
                goal = b["goal"]
                at_most = int(b.get("goal_is_max", 1)) == 1
                holds.append(value <= goal if at_most else value >= goal)
                goals.append(("<= " if at_most else ">= ") + text(goal, measure))
            rows.append((label, text(value, measure),
                         text(floor, "us") if floor is not None else "-",
                         f"{value / floor:.2f}x" if floor else "-",
                         ", ".join(goals) or "-",
                         ("yes" if all(holds) else "NO") if holds else "-"))

table(("benchmark", "measured", "floor", "x floor", "goal", "holds"), rows)
if breakdown:
    print()
    print("Where the time of a web-view action goes (medians)")
    table(("benchmark", *(label for _, label in BREAKDOWN)), breakdown)
