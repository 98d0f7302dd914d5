"""Compares render_chart (through the chart_dump tool) with the second reading in chart_second.py,
byte for byte, over known charts with exact figures, fixed hostile specs and many random specs.

    python3 compare_charts_second.py --dump build/tests/chart_dump [--count N] [--seed S] [-v]

Exit status 0 when every spec gives the same bytes (or the same nothing) on both sides.
"""

import argparse
import json
import math
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chart_second  # noqa: E402

SVG_HEAD = ('<svg viewBox="0 0 420 220" width="420" height="220" '
            'xmlns="http://www.w3.org/2000/svg" font-family="inherit">')


# --- known charts, checked against the exact figures they must hold ---------------------------------

def bar(points, **extra):
    spec = {"kind": "bar", "data": [{"label": l, "value": v} for l, v in points]}
    spec.update(extra)
    return spec


def line(points):
    return {"kind": "line", "data": [{"x": x, "y": y} for x, y in points]}


def pie(values, colours=None):
    data = []
    for i, v in enumerate(values):
        item = {"label": "s%d" % i, "value": v}
        if colours and colours[i] is not None:
            item["color"] = colours[i]
        data.append(item)
    return {"kind": "pie", "data": data}


# (name, spec, texts the markup must hold, or None when the chart gives nothing)
KNOWN = [
    ("bar A B C", bar([("A", 4), ("B", 8), ("C", 2)]), [
        '<rect x="50.0" y="106.0" width="56.0" height="88.0" rx="6" fill="#1D3A57"/>',
        '<rect x="182.0" y="18.0" width="56.0" height="176.0" rx="6" fill="#1D3A57"/>',
        '<rect x="314.0" y="150.0" width="56.0" height="44.0" rx="6" fill="#1D3A57"/>',
        '<text x="78.0" y="101.0" text-anchor="middle" font-size="12" fill="currentColor">4</text>',
        '<text x="210.0" y="13.0" text-anchor="middle" font-size="12" fill="currentColor">8</text>',
        '<text x="342.0" y="145.0" text-anchor="middle" font-size="12" fill="currentColor">2</text>',
        '<text x="78.0" y="210.0" text-anchor="middle" font-size="12" fill="currentColor" opacity="0.65">A</text>',
        SVG_HEAD + '<line x1="12" y1="194" x2="408" y2="194" stroke="currentColor" stroke-opacity="0.25"/>',
    ]),
    ("bar one point", bar([("Seul", 3)]), ['<rect x="182.0" y="18.0" width="56.0" height="176.0"']),
    ("bar unit km", bar([("a", 12), ("b", 2.5), ("c", 1e15), (2024, 1)], unit="km"), [
        ">12 km</text>", ">2.5 km</text>", ">1000000000000000 km</text>", 'opacity="0.65">2024</text>']),
    ("bar 2.5 no unit", bar([("a", 2.5)]), ['fill="currentColor">2.5</text>']),
    ("bar all zero", bar([("a", 0), ("b", 0)]), [
        '<rect x="83.0" y="194.0" width="56.0" height="0.0" rx="6" fill="#1D3A57"/>',
        '<text x="111.0" y="189.0" text-anchor="middle" font-size="12" fill="currentColor">0</text>']),
    ("bar escaped label", bar([("R&D <2>", 1)]), ['opacity="0.65">R&amp;D &lt;2></text>']),
    ("line 10 20 15", line([("a", 10), ("b", 20), ("c", 15)]), [
        '<polyline points="34.0,194.0 219.0,14.0 404.0,104.0" fill="none" stroke="#1D3A57" '
        'stroke-width="2.5" stroke-linejoin="round"/>',
        '<text x="34" y="18" text-anchor="end" font-size="11" fill="currentColor" opacity="0.65" dx="-4">20</text>',
        '<text x="34" y="194" text-anchor="end" font-size="11" fill="currentColor" opacity="0.65" dx="-4">10</text>',
        '<line x1="34" y1="194" x2="404" y2="194" stroke="currentColor" stroke-opacity="0.25"/>'
        '<line x1="34" y1="14" x2="34" y2="194" stroke="currentColor" stroke-opacity="0.25"/>',
        '<circle cx="219.0" cy="14.0" r="3.5" fill="#E8C87A" stroke="#1D3A57" stroke-width="1.5"/>'
        '<text x="219.0" y="210" text-anchor="middle" font-size="11" fill="currentColor" opacity="0.65">b</text>']),
    ("line all equal", line([("a", 7), ("b", 7), ("c", 7)]), [
        'points="34.0,194.0 219.0,194.0 404.0,194.0"', 'dx="-4">7</text><text x="34" y="194"']),
    ("line one point", line([("a", 1)]), None),
    ("bar empty data", {"kind": "bar", "data": []}, None),
    ("pie empty data", {"kind": "pie", "data": []}, None),
    ("pie 1 1 2", pie([1, 1, 2]), [
        '<path d="M 118 110 L 118.0 22.0 A 88 88 0 0 1 206.0 110.0 Z" fill="#1D3A57" '
        'stroke="var(--card, #fff)" stroke-width="1.5"/>',
        '<path d="M 118 110 L 206.0 110.0 A 88 88 0 0 1 118.0 198.0 Z" fill="#E8C87A"',
        '<path d="M 118 110 L 118.0 198.0 A 88 88 0 0 1 118.0 22.0 Z" fill="#6c5ce7"',
        '<rect x="232" y="20" width="12" height="12" rx="3" fill="#1D3A57"/>'
        '<text x="252" y="30" font-size="12" fill="currentColor">s0 \u2014 25%</text>',
        '<text x="252" y="54" font-size="12" fill="currentColor">s1 \u2014 25%</text>',
        '<text x="252" y="78" font-size="12" fill="currentColor">s2 \u2014 50%</text>']),
    ("pie seventh slice", pie([1] * 7), [
        '<rect x="232" y="164" width="12" height="12" rx="3" fill="#1D3A57"/>',
        '<rect x="232" y="140" width="12" height="12" rx="3" fill="#7FB0E0"/>']),
    ("pie adds to 0", pie([0, 0]), None),
    ("pie number label", {"kind": "pie", "data": [{"label": 3, "value": 1}]}, None),
    ("bar point not object", {"kind": "bar", "data": [{"label": "a", "value": 1}, 5]}, None),
    ("bar point without value", {"kind": "bar", "data": [{"label": "a"}]}, None),
    ("bar string value", {"kind": "bar", "data": [{"label": "a", "value": "1"}]}, None),
    ("line string value", {"kind": "line", "data": [{"x": "a", "y": 1}, {"x": "b", "y": "2"}]}, None),
    # escaped colours, full discs, negative values
    ("pie colour escaped", pie([1, 2], ['"><script>&\'', None]), [
        'fill="&quot;&gt;&lt;script&gt;&amp;&#x27;"']),
    ("pie one slice", pie([5]), [
        SVG_HEAD + '<circle cx="118" cy="110" r="88" fill="#1D3A57" stroke="var(--card, #fff)" '
        'stroke-width="1.5"/><rect x="232" y="20" width="12" height="12" rx="3" fill="#1D3A57"/>'
        '<text x="252" y="30" font-size="12" fill="currentColor">s0 \u2014 100%</text></svg>']),
    ("pie one slice among zeros", pie([0, 5, 0]), [
        SVG_HEAD + '<rect x="232" y="20" width="12" height="12" rx="3" fill="#1D3A57"/>'
        '<text x="252" y="30" font-size="12" fill="currentColor">s0 \u2014 0%</text>'
        '<circle cx="118" cy="110" r="88" fill="#E8C87A"']),
    ("pie negative slice", pie([-3, 1, 1]), [
        'fill="currentColor">s0 \u2014 0%</text><path d="M 118 110 L 118.0 22.0 A 88 88 0 0 1 118.0 198.0 Z"',
        's1 \u2014 50%', 's2 \u2014 50%']),
    ("pie only negative", pie([-1, -2]), None),
    ("bar negative", bar([("a", -4), ("b", 8)]), [
        '<rect x="83.0" y="194.0" width="56.0" height="0.0" rx="6" fill="#1D3A57"/>'
        '<text x="111.0" y="189.0" text-anchor="middle" font-size="12" fill="currentColor">-4</text>']),
    ("bar only negative", bar([("a", -1)]), ['height="0.0"', '>-1</text>']),
]


def check_known():
    """The reference itself must draw the exact figures of the known charts."""
    bad = 0
    for name, spec, texts in KNOWN:
        got = chart_second.render_chart(spec)
        if texts is None:
            ok = got is None
        else:
            ok = got is not None and all(t in got for t in texts)
        if not ok:
            bad += 1
            print("reference misses a known figure: %s\n  %s" % (name, got))
    return bad


# --- hostile fixed specs ------------------------------------------------------------------------

HUGE = [1e308, -1e308, 1.7976931348623157e308, 5e-324, -5e-324, 1e-300, 2.0 ** -52, 1e15, 1e15 - 1,
        -1e15, 1e16 + 2, 1e21, 0.1 + 0.2, 1 / 3, 18446744073709551615, -9223372036854775808,
        9007199254740993, 123456789012345678901234567890]


def hostile():
    specs = [
        None, 1, "bar", [], [{"kind": "bar"}], {}, {"kind": None}, {"kind": 1}, {"kind": "Bar", "data": []},
        {"kind": "bar"}, {"kind": "bar", "data": None}, {"kind": "bar", "data": {"label": "a", "value": 1}},
        {"kind": "bar", "data": "x"}, {"kind": "pie", "data": [[1, 2]]}, {"kind": "line", "data": [1, 2]},
        {"kind": "bar", "data": [{"label": None, "value": 1}]},
        {"kind": "bar", "data": [{"label": True, "value": 1}]},
        {"kind": "bar", "data": [{"label": "a", "value": None}]},
        {"kind": "bar", "data": [{"label": "a", "value": False}]},
        {"kind": "bar", "data": [{"label": "a", "value": [1]}]},
        {"kind": "bar", "data": [{"label": ["a"], "value": 1}]},
        {"kind": "line", "data": [{"label": "a", "value": 1}, {"label": "b", "value": 2}]},
        {"kind": "pie", "data": [{"x": "a", "y": 1}]},
        {"kind": "pie", "data": [{"label": "a", "value": 1, "color": None}]},
        {"kind": "pie", "data": [{"label": "a", "value": 1, "color": 7}, {"label": "b", "value": 1, "color": ""}]},
        {"kind": "pie", "data": [{"label": "a", "value": 1, "color": ["red"]}]},
        {"kind": "bar", "unit": 5, "data": [{"label": "a", "value": 1}]},
        {"kind": "bar", "unit": "", "data": [{"label": "a", "value": 1}]},
        {"kind": "bar", "unit": "<&>\"'", "data": [{"label": "<&>\"'", "value": 1}]},
        {"kind": "line", "unit": "km", "data": [{"x": "a", "y": 1}, {"x": "b", "y": 2}]},
        {"kind": "line", "data": [{"x": 1e21, "y": -0.0}, {"x": -0.0, "y": 0.0}]},
        {"kind": "line", "data": [{"x": "", "y": 1e308}, {"x": "", "y": -1e308}]},
        {"kind": "line", "data": [{"x": "a", "y": 0}, {"x": "b", "y": 1e307}]},
        {"kind": "line", "data": [{"x": "a", "y": 5e-324}, {"x": "b", "y": 0}]},
        {"kind": "bar", "data": [{"label": "a", "value": 1e308}, {"label": "b", "value": -1e308}]},
        {"kind": "bar", "data": [{"label": "a", "value": 5e-324}, {"label": "b", "value": 1e-300}]},
        {"kind": "bar", "data": [{"label": "a", "value": -0.0}, {"label": "b", "value": -5e-324}]},
        {"kind": "pie", "data": [{"label": "a", "value": 1e308}, {"label": "b", "value": 1e308}]},
        {"kind": "pie", "data": [{"label": "a", "value": 1e308}, {"label": "b", "value": 1e-300}]},
        {"kind": "pie", "data": [{"label": "a", "value": 5e-324}]},
        {"kind": "pie", "data": [{"label": "a", "value": 1}, {"label": "b", "value": 1e-17}]},
        {"kind": "pie", "data": [{"label": "a", "value": 1e-17}, {"label": "b", "value": 1}]},
        {"kind": "pie", "data": [{"label": "a", "value": 1}, {"label": "b", "value": 1e-3}]},
        {"kind": "pie", "data": [{"label": "a", "value": 999}, {"label": "b", "value": 1}]},
        {"kind": "pie", "data": [{"label": "a", "value": 1}, {"label": "b", "value": 1}]},
        {"kind": "pie", "data": [{"label": "a", "value": -0.0}, {"label": "b", "value": 2}]},
        {"kind": "pie", "data": [{"label": "a", "value": -1e308}, {"label": "b", "value": 1e-300}]},
        {"kind": "pie", "data": [{"label": "\u00e9l\u00e8ve \U0001F600 \u0000\n\t", "value": 1}]},
        {"kind": "bar", "data": [{"label": "a", "value": 1, "extra": {"deep": [1, 2]}}], "other": 1},
        {"kind": "bar", "data": [{"label": v, "value": v} for v in HUGE]},
        {"kind": "line", "data": [{"x": v, "y": v} for v in HUGE]},
        {"kind": "pie", "data": [{"label": "n", "value": v} for v in HUGE]},
        {"kind": "pie", "data": [{"label": str(k), "value": 1} for k in range(12)]},
        {"kind": "pie", "data": [{"label": "a", "value": 1}, {"label": "b", "value": 2}, {"label": "c", "value": 3}]},
        {"kind": "pie", "data": [{"label": "a", "value": 2}, {"label": "b", "value": 1}, {"label": "c", "value": 1}]},
        {"kind": "pie", "data": [{"label": "a", "value": 1}, {"label": "b", "value": 1}, {"label": "c", "value": 6}]},
        {"kind": "pie", "data": [{"label": "a", "value": 1}, {"label": "b", "value": 7}]},
        {"kind": "pie", "data": [{"label": "h", "value": 1}, {"label": "h", "value": 199}]},
        # halves of the percentage
        {"kind": "pie", "data": [{"label": "a", "value": 1}, {"label": "b", "value": 7}]},
        {"kind": "pie", "data": [{"label": "a", "value": 1}, {"label": "b", "value": 199}]},
        {"kind": "pie", "data": [{"label": "a", "value": 0.005}, {"label": "b", "value": 0.995}]},
        # 0.49999999999999994 %: adding one half first would give 1
        {"kind": "pie", "data": [{"label": "a", "value": 1}, {"label": "b", "value": 199.00000000000003}]},
        # many points: the array length is not a number from content
        {"kind": "bar", "data": [{"label": "p", "value": k % 7 - 2} for k in range(10001)]},
        {"kind": "line", "data": [{"x": k, "y": (k * 37) % 101} for k in range(10001)]},
        {"kind": "pie", "data": [{"label": "q", "value": k % 3} for k in range(10001)]},
    ]
    # near a full disc and near half a disc: where the circle and the large-arc flag turn
    for k in range(1, 19):
        tiny = 10.0 ** -k
        for values in ([1, tiny], [tiny, 1], [tiny, 1, tiny], [1, 1 - tiny], [1 - tiny, 1], [1, 1 + tiny],
                       [3, 5 * tiny], [1, -tiny, tiny]):
            specs.append({"kind": "pie", "data": [{"label": "v", "value": v} for v in values]})
    for n in range(1, 14):
        specs.append({"kind": "bar", "data": [{"label": "b%d" % k, "value": k + 1} for k in range(n)]})
        specs.append({"kind": "line", "data": [{"x": k, "y": (k * 7) % 5} for k in range(n)]})
    texts = [json.dumps(s, ensure_ascii=False) for s in specs]
    # texts that only raw JSON can say
    texts += [
        '{"kind":"bar","data":[{"label":"a","value":1,"value":2}]}',
        '{"kind":"pie","data":[{"label":"a","value":1,"color":"#fff","color":"red"}]}',
        '{"kind":"bar","data":[{"label":"a","value":1e400}]}',
        '{"kind":"bar","data":[{"label":"a","value":-0}]}',
        '{"kind":"bar","data":[{"label":"a","value":1.0},{"label":"b","value":1E2}]}',
        '{"kind":"line","data":[{"x":"\\u00e9\\ud83d\\ude00","y":1},{"x":"\\u003c","y":2}]}',
        '{"kind":"bar","data":[{"label":"a","value":1}]',
        '[1,2',
    ]
    return texts


# --- random specs -------------------------------------------------------------------------------

LABEL_CHARS = "aZ09 &<>\"';/=-\u00e9\u2014\u00d7\U0001F600\t\\%#"


def rand_text(r, upto=8):
    return "".join(r.choice(LABEL_CHARS) for _ in range(r.randint(0, upto)))


def rand_value(r):
    pick = r.random()
    if pick < 0.30:
        return r.randint(0, 100)
    if pick < 0.45:
        return round(r.uniform(-50, 150), r.randint(0, 3))
    if pick < 0.55:
        return r.randint(-100, 0)
    if pick < 0.62:
        return 0
    if pick < 0.70:
        return r.uniform(0, 1)
    if pick < 0.78:
        return r.choice(HUGE)
    if pick < 0.84:
        return r.choice([-0.0, 0.0, 0.5, 1.5, 2.5, 1e-9, 1e-5, 12345.678, 1e14 + 0.5])
    if pick < 0.90:
        return math.ldexp(r.random(), r.randint(-1074, 1023)) * r.choice([1, -1])
    if pick < 0.95:
        return r.randint(0, 2 ** 64 - 1)
    return r.choice(["1", None, True, [], {}, "x"])  # wrong types


def rand_point(r, kind):
    label_key, value_key = ("x", "y") if kind == "line" else ("label", "value")
    if r.random() < 0.03:
        label_key, value_key = r.choice([("label", "value"), ("x", "y"), ("label", "y")])
    item = {}
    if r.random() > 0.02:
        pick = r.random()
        if pick < 0.75:
            item[label_key] = rand_text(r)
        elif pick < 0.95:
            item[label_key] = r.choice([r.randint(-3000, 3000), r.uniform(-10, 10), r.choice(HUGE)])
        else:
            item[label_key] = r.choice([None, True, ["a"]])
    if r.random() > 0.02:
        item[value_key] = rand_value(r) if r.random() < 0.1 else rand_number(r)
    if kind == "pie" and r.random() < 0.5:
        pick = r.random()
        if pick < 0.6:
            item["color"] = r.choice(["#123", "red", "rgb(1, 2, 3)", "var(--x)", ""])
        elif pick < 0.85:
            item["color"] = rand_text(r, 12)
        else:
            item["color"] = r.choice([None, 3, ["red"], {"c": 1}])
    if r.random() < 0.05:
        item["extra"] = rand_text(r)
    if r.random() < 0.01:
        return r.choice([1, "p", None, [item]])
    return item


def rand_number(r):
    v = rand_value(r)
    while not chart_second.is_number(v):
        v = rand_value(r)
    return v


def rand_spec(r):
    kind = r.choice(["bar", "bar", "line", "line", "pie", "pie", "pie"])
    if r.random() < 0.03:
        kind = r.choice(["Pie", "", "column", None, 3])
    n = r.choice([0, 1, 1, 2, 2, 3, 3, 4, 5, 6, 7, 8, 9, 12, 20, r.randint(20, 200)])
    data = [rand_point(r, kind) for _ in range(n)]
    spec = {"kind": kind, "data": data}
    # keep most specs drawable: the failures are few and fast
    if r.random() < 0.85:
        for item in data:
            if isinstance(item, dict):
                keys = ("x", "y") if kind == "line" else ("label", "value")
                if keys[0] not in item or not isinstance(item[keys[0]], (str, int, float)) or \
                        isinstance(item[keys[0]], bool) or (kind == "pie" and not isinstance(item[keys[0]], str)):
                    item[keys[0]] = rand_text(r)
                if not chart_second.is_number(item.get(keys[1])):
                    item[keys[1]] = rand_number(r)
        spec["data"] = [x if isinstance(x, dict) else {"label": "f", "x": "f", "value": 1, "y": 1} for x in data]
    if r.random() < 0.4:
        spec["unit"] = r.choice(["km", "\u00b0C", "", "<b>&", rand_text(r), 4, None])
    if r.random() < 0.03:
        del spec["data"]
    if r.random() < 0.02:
        spec = r.choice([data, kind, [spec]])
    if r.random() < 0.03 and isinstance(spec, dict):
        spec["data"] = r.choice([None, "data", 1, {"a": data}])
    return spec


def random_texts(count, seed):
    r = random.Random(seed)
    return [json.dumps(rand_spec(r), ensure_ascii=r.random() < 0.3) for _ in range(count)]


# --- the comparison -----------------------------------------------------------------------------

def run_dump(dump, texts):
    payload = "".join(t + "\n" for t in texts).encode("utf-8")
    out = subprocess.run([dump], input=payload, stdout=subprocess.PIPE, check=True).stdout
    results, pos = [], 0
    for _ in texts:
        end = out.index(b"\n", pos)
        head = out[pos:end]
        pos = end + 1
        if head == b"-":
            results.append(None)
        elif head.startswith(b"!"):
            results.append(("parse", head[1:].decode("utf-8", "replace")))
        else:
            size = int(head)
            results.append(out[pos:pos + size])
            pos += size + 1
    if pos != len(out):
        raise SystemExit("chart_dump wrote more than one answer per spec")
    return results


def first_difference(a, b):
    i = 0
    while i < min(len(a), len(b)) and a[i] == b[i]:
        i += 1
    lo = max(0, i - 80)
    return i, a[lo:i + 80], b[lo:i + 80]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dump", required=True)
    ap.add_argument("--count", type=int, default=6000)
    ap.add_argument("--seed", type=int, default=20240614)
    ap.add_argument("-v", action="store_true")
    args = ap.parse_args()

    bad_known = check_known()

    known = [json.dumps(spec, ensure_ascii=False) for _, spec, _ in KNOWN]
    groups = [("known", known), ("hostile", hostile()), ("random", random_texts(args.count, args.seed))]
    texts = [t for _, g in groups for t in g]
    results = run_dump(args.dump, texts)

    differences, parsed_out, drawn, nothing = [], 0, 0, 0
    index = 0
    for group, g in groups:
        for k, text in enumerate(g):
            got = results[index]
            index += 1
            if isinstance(got, tuple):
                parsed_out += 1  # the reader refused the text: nothing to compare
                continue
            try:
                want = chart_second.render_chart(json.loads(text))
            except (ValueError, OverflowError):
                differences.append((group, k, text, "reference could not read a text the program read"))
                continue
            want = None if want is None else want.encode("utf-8")
            if want is None:
                nothing += 1
            else:
                drawn += 1
            if want != got:
                if want is None or got is None:
                    why = "program %s, reference %s" % ("nothing" if got is None else "a chart",
                                                        "nothing" if want is None else "a chart")
                else:
                    at, w, p = first_difference(want, got)
                    why = "byte %d\n    reference: %r\n    program:   %r" % (at, w, p)
                differences.append((group, k, text, why))

    for group, k, text, why in differences[:20]:
        shown = text if len(text) < 400 else text[:400] + "..."
        print("DIFFERENT %s #%d: %s\n  %s" % (group, k, shown, why))
    print("specs: %d (known %d, hostile %d, random %d); drawn %d, nothing %d, refused by the reader %d; "
          "different %d; known figures missed by the reference %d"
          % (len(texts), len(groups[0][1]), len(groups[1][1]), len(groups[2][1]), drawn, nothing, parsed_out,
             len(differences), bad_known))
    return 1 if differences or bad_known else 0


if __name__ == "__main__":
    sys.exit(main())
