"""Holds the program's chart renderer against chart_reference.py, byte for byte, over fixed cases,
random specs and hostile ones.

    python3 compare_charts.py --dump <chart_dump> [--random N] [--seed S]

chart_dump reads one JSON spec per line and answers "-" (nothing), "!" and the reader's error, or
the byte length and the markup. Exits 1 on the first run with any difference.
"""

import argparse
import json
import random
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from chart_reference import render_chart  # noqa: E402

FIXED = [
    # worked examples
    {"kind": "bar", "data": [{"label": "A", "value": 4}, {"label": "B", "value": 8}, {"label": "C", "value": 2}]},
    {"kind": "bar", "data": [{"label": "seul", "value": 3}]},
    {"kind": "bar", "unit": "km", "data": [{"label": "a", "value": 12}, {"label": "b", "value": 2.5},
                                           {"label": 2024, "value": 10 ** 15}]},
    {"kind": "bar", "data": [{"label": "x", "value": 0}, {"label": "y", "value": 0}]},
    {"kind": "bar", "data": [{"label": "R&D <2>", "value": 1}]},
    {"kind": "line", "data": [{"x": "a", "y": 10}, {"x": "b", "y": 20}, {"x": "c", "y": 15}]},
    {"kind": "line", "data": [{"x": "a", "y": 5}, {"x": "b", "y": 5}, {"x": "c", "y": 5}]},
    {"kind": "line", "data": [{"x": "a", "y": 5}]},
    {"kind": "bar", "data": []},
    {"kind": "pie", "data": []},
    {"kind": "pie", "data": [{"label": "a", "value": 1}, {"label": "b", "value": 1}, {"label": "c", "value": 2}]},
    {"kind": "pie", "data": [{"label": str(i), "value": 1} for i in range(8)]},
    {"kind": "pie", "data": [{"label": "a", "value": 0}, {"label": "b", "value": 0}]},
    {"kind": "pie", "data": [{"label": 3, "value": 1}]},
    {"kind": "bar", "data": [{"label": "a", "value": "3"}]},
    {"kind": "bar", "data": [7]},
    # the safety rules
    {"kind": "pie", "data": [{"label": "tout", "value": 5}]},
    {"kind": "pie", "data": [{"label": "a", "value": 0}, {"label": "tout", "value": 5}, {"label": "c", "value": 0}]},
    {"kind": "pie", "data": [{"label": "a", "value": 99999}, {"label": "b", "value": 1}]},
    {"kind": "pie", "data": [{"label": "a", "value": 1}, {"label": "b", "value": 99999}]},
    {"kind": "pie", "data": [{"label": "a", "value": 5}, {"label": "b", "value": -5}]},
    {"kind": "pie", "data": [{"label": "a", "value": -1}, {"label": "b", "value": -2}]},
    {"kind": "pie", "data": [{"label": "a", "value": 1, "color": "red\" onclick=\"x"},
                             {"label": "b", "value": 1, "color": "<b>&'"}]},
    {"kind": "bar", "data": [{"label": "a", "value": -3}, {"label": "b", "value": 2}, {"label": "c", "value": -0.0}]},
    {"kind": "bar", "data": [{"label": "a", "value": -3}, {"label": "b", "value": -2}]},
]

LETTERS = ["a", "B", "é", "&", "<", ">", '"', "'", " ", "—", "\n", "\t", "\\", "/", "%", "{}", "1", "日", "\U0001F600"]
COLOURS = ["#fff", "red", "rgb(1,2,3)", "var(--or)", "", "a\"b", "<svg>", "&amp;", "'", "x>y"]


def text(rng, most=8):
    return "".join(rng.choice(LETTERS) for _ in range(rng.randint(0, most)))


def number(rng, wild):
    """A value: small whole and decimal numbers, and in a wild spec also extreme ones."""
    pick = rng.random() * (1.0 if wild else 0.6)
    if pick < 0.3:
        return rng.randint(0, 100)
    if pick < 0.45:
        return rng.randint(-100, 100)
    if pick < 0.6:
        return round(rng.uniform(-50, 150), rng.randint(0, 4))
    if pick < 0.7:
        return rng.choice([0, -0.0, 0.0, 1, 0.5, 0.05, 0.25, 2.5, 1e15, 1e15 - 1, 1e15 + 2, 2 ** 53, 2 ** 64,
                           2 ** 64 + 1, 10 ** 30, -(10 ** 20), 1e-300, 5e-324, 2.0 ** -52, 1e16, 123456.789])
    if pick < 0.8:
        return rng.choice([1e300, -1e300, 1.7e308, -1.7e308, 1e200, 1e-10])
    if pick < 0.9:
        return rng.uniform(-1e6, 1e6)
    return rng.random() * 10 ** rng.randint(-20, 20)


def point(rng, kind, hostile, wild):
    """One data point; a hostile spec's points are sometimes of the wrong shape."""
    label_key, value_key = ("x", "y") if kind == "line" else ("label", "value")
    p = {}
    r = rng.random()
    if r < 0.8 or (kind == "pie" and not hostile):
        p[label_key] = text(rng)
    elif r < 0.97 or not hostile:
        p[label_key] = number(rng, wild)
    else:
        p[label_key] = rng.choice([None, True, [], {}, 3])
    if rng.random() < 0.97 or not hostile:
        p[value_key] = number(rng, wild)
    else:
        p[value_key] = rng.choice([None, True, False, "4", [], {"v": 1}])
    if rng.random() < 0.4:
        p["color"] = rng.choice(COLOURS + [3, None])
    if hostile and rng.random() < 0.02:
        del p[rng.choice([label_key, value_key])]
    if rng.random() < 0.1:
        p["extra"] = text(rng)
    return p


def random_spec(rng):
    r = rng.random()
    if r < 0.04:
        return rng.choice([None, 3, "bar", [], [{"kind": "bar"}], True])
    kind = rng.choice(["bar", "line", "pie"] * 8 + ["Bar", "donut", "", 3, None])
    spec = {"kind": kind}
    if rng.random() < 0.03:
        del spec["kind"]
    n = rng.choice([0, 1, 1, 2, 2, 3, 3, 4, 5, 6, 7, 8, 10, 12, rng.randint(13, 80)])
    hostile = rng.random() < 0.3
    wild = rng.random() < 0.4
    data = [point(rng, kind if kind in ("bar", "line", "pie") else "bar", hostile, wild) for _ in range(n)]
    if hostile and rng.random() < 0.1 and data:
        data[rng.randrange(len(data))] = rng.choice([1, "p", None, []])
    spec["data"] = data if rng.random() > 0.03 else rng.choice([{}, "data", None, 4])
    if rng.random() < 0.3:
        spec["unit"] = rng.choice([text(rng), 5, None])
    return spec


def run(dump, specs):
    lines = []
    for i, spec in enumerate(specs):
        lines.append(json.dumps(spec, ensure_ascii=(i % 2 == 0)))
    out = subprocess.run([dump], input="\n".join(lines).encode() + b"\n", capture_output=True, check=True).stdout
    results = []
    pos = 0
    for _ in lines:
        nl = out.index(b"\n", pos)
        head = out[pos:nl]
        pos = nl + 1
        if head == b"-":
            results.append(None)
        elif head.startswith(b"!"):
            results.append(("error", head[1:].decode()))
        else:
            size = int(head)
            results.append(out[pos:pos + size])
            pos += size + 1
    return lines, results


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dump", required=True)
    ap.add_argument("--random", type=int, default=20000)
    ap.add_argument("--seed", type=int, default=20260)
    args = ap.parse_args()

    rng = random.Random(args.seed)
    specs = list(FIXED) + [random_spec(rng) for _ in range(args.random)]
    lines, results = run(args.dump, specs)
    drawn = nothing = 0
    differences = []
    for line, got in zip(lines, results):
        want = render_chart(json.loads(line))
        want_bytes = None if want is None else want.encode("utf-8")
        if isinstance(got, tuple):
            differences.append((line, "reader refused: " + got[1], want_bytes))
            continue
        if got != want_bytes:
            differences.append((line, got, want_bytes))
        elif got is None:
            nothing += 1
        else:
            drawn += 1
    print("chart reference: %d specs (%d fixed, %d random, seed %d): %d drawn, %d nothing, %d differences"
          % (len(lines), len(FIXED), args.random, args.seed, drawn, nothing, len(differences)))
    for line, got, want in differences[:5]:
        print("spec:", line)
        print("  program:  ", got)
        print("  reference:", want)
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
