#!/usr/bin/env python3
"""Prints the benchmark table from Google Benchmark JSON outputs.

A benchmark states its goal through user counters: `goal` (the bound) and `goal_is_max`
(1 when the measured value must stay at or under the goal, 0 when it must reach it). The
measured value is the counter named by `measure` (`goal_measure` index into the list below),
or the real time per iteration in microseconds.
"""
import json
import sys

MEASURES = ["us", "MB/s", "ratio"]

rows = []
for path in sys.argv[1:]:
    with open(path) as f:
        data = json.load(f)
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate":
            continue
        name = b["name"]
        measure = MEASURES[int(b.get("goal_measure", 0))]
        if measure == "us":
            unit = b.get("time_unit", "ns")
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[unit]
            value = b.get("measured_us", b["real_time"] * scale)
        else:
            value = b.get("measured", 0.0)
        if "goal" in b:
            goal = b["goal"]
            at_most = int(b.get("goal_is_max", 1)) == 1
            holds = value <= goal if at_most else value >= goal
            goal_text = ("<= " if at_most else ">= ") + f"{goal:g} {measure}"
            verdict = "yes" if holds else "NO"
        else:
            goal_text, verdict = "-", "-"
        rows.append((name, f"{value:.3f} {measure}", goal_text, verdict))

width = [max(len(r[i]) for r in rows + [("benchmark", "measured", "goal", "holds")]) for i in range(4)]
header = ("benchmark", "measured", "goal", "holds")
for r in [header] + rows:
    print("  ".join(c.ljust(width[i]) for i, c in enumerate(r)))
