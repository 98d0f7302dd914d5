"""A second reading of the chart renderer, kept apart from the C++ one, for byte-for-byte
comparison (compare_charts.py). Python 3 standard library only.

render_chart(spec) takes the spec as json.loads gives it and returns the SVG text or None.

Beside the plain rules, the three safety rules of the program:
- a slice colour is escaped in its attribute (& < > " ');
- a negative value holds nothing: a bar of zero height, a pie slice of 0 (it counts 0 in the total);
- a pie slice that holds nothing draws no wedge (only its legend row), and a slice whose arc
  would end where it starts while sweeping more than half the disc is drawn as the whole disc.
"""

import decimal
import math

_MISSING = object()

NUIT = "#1D3A57"
GOLD = "#E8C87A"
PALETTE = ["#1D3A57", "#E8C87A", "#6c5ce7", "#4A9D5C", "#D97757", "#7FB0E0"]
EPSILON = 2.0 ** -52


def member(value, key):
    if isinstance(value, dict) and key in value:
        return value[key]
    return _MISSING


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def number_text(x):
    """Whole values below 10^15 as integers, the rest in shortest round-trip digits, no exponent."""
    if math.isnan(x):
        return "NaN"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    if x == 0:
        return "0"
    if x == math.floor(x) and abs(x) < 1e15:
        return str(int(x))
    text = format(decimal.Decimal(repr(x)), "f")
    return text[:-2] if text.endswith(".0") else text


def one_decimal(x):
    if not math.isfinite(x):
        return number_text(x)
    return "%.1f" % x


def esc_text(s):
    return s.replace("&", "&amp;").replace("<", "&lt;")


def esc_attr(s):
    return (s.replace("&", "&amp;").replace('"', "&quot;").replace("'", "&#x27;")
            .replace("<", "&lt;").replace(">", "&gt;"))


def round_half_away(x):
    if x < 0:
        return -round_half_away(-x)
    whole = math.floor(x)
    return float(whole + 1) if x - whole >= 0.5 else float(whole)


def wrap(body):
    return ('<svg viewBox="0 0 420 220" width="420" height="220" '
            'xmlns="http://www.w3.org/2000/svg" font-family="inherit">' + body + "</svg>")


def points_of(spec, label_key, value_key, number_labels):
    data = member(spec, "data")
    if not isinstance(data, list):
        return None
    out = []
    for item in data:
        if not isinstance(item, dict):
            return None
        label = member(item, label_key)
        value = member(item, value_key)
        if label is _MISSING or value is _MISSING or not is_number(value):
            return None
        if isinstance(label, str):
            text = label
        elif number_labels and is_number(label):
            text = number_text(float(label))
        else:
            return None
        colour = member(item, "color")
        out.append((text, float(value), colour if isinstance(colour, str) else None))
    return out


def bar(spec):
    pts = points_of(spec, "label", "value", True)
    if not pts:
        return None
    unit = member(spec, "unit")
    if not isinstance(unit, str):
        unit = None
    m = EPSILON
    for _, v, _ in pts:
        if v > m:
            m = v
    n = len(pts)
    s = 396 / n
    w = min(0.55 * s, 56.0)
    inset = (s - w) / 2
    body = ('<line x1="12" y1="194" x2="408" y2="194" stroke="currentColor" '
            'stroke-opacity="0.25"/>')
    for i, (label, v, _) in enumerate(pts):
        h = v / m * 176
        if not h > 0:
            h = 0.0
        x = 12 + i * s + inset
        y = 194 - h
        c = x + w / 2
        value_text = number_text(v)
        if unit is not None:
            value_text += " " + unit
        body += ('<rect x="%s" y="%s" width="%s" height="%s" rx="6" fill="%s"/>'
                 % (one_decimal(x), one_decimal(y), one_decimal(w), one_decimal(h), NUIT))
        body += ('<text x="%s" y="%s" text-anchor="middle" font-size="12" fill="currentColor">%s</text>'
                 % (one_decimal(c), one_decimal(y - 5), esc_text(value_text)))
        body += ('<text x="%s" y="%s" text-anchor="middle" font-size="12" fill="currentColor" '
                 'opacity="0.65">%s</text>' % (one_decimal(c), one_decimal(210.0), esc_text(label)))
    return wrap(body)


def line(spec):
    pts = points_of(spec, "x", "y", True)
    if pts is None or len(pts) < 2:
        return None
    ys = [v for _, v, _ in pts]
    low = min(ys)
    high = max(ys)
    r = high - low if low < high else 1.0
    n = len(pts)
    step = 370 / (n - 1)

    def at(i, v):
        return 34 + i * step, 194 - (194 - 14) * (v - low) / r

    axis = '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="currentColor" stroke-opacity="0.25"/>'
    body = axis % ("34", "194", "404", "194") + axis % ("34", "14", "34", "194")
    label = ('<text x="34" y="%s" text-anchor="end" font-size="11" fill="currentColor" '
             'opacity="0.65" dx="-4">%s</text>')
    body += label % ("18", esc_text(number_text(high)))
    body += label % ("194", esc_text(number_text(low)))
    coords = [at(i, v) for i, v in enumerate(ys)]
    body += ('<polyline points="%s" fill="none" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>'
             % (" ".join(one_decimal(x) + "," + one_decimal(y) for x, y in coords), NUIT))
    for (x, y), (text, _, _) in zip(coords, pts):
        body += ('<circle cx="%s" cy="%s" r="3.5" fill="%s" stroke="%s" stroke-width="1.5"/>'
                 % (one_decimal(x), one_decimal(y), GOLD, NUIT))
        body += ('<text x="%s" y="210" text-anchor="middle" font-size="11" fill="currentColor" '
                 'opacity="0.65">%s</text>' % (one_decimal(x), esc_text(text)))
    return wrap(body)


def pie(spec):
    slices = points_of(spec, "label", "value", False)
    if not slices:
        return None
    held = [v if v > 0 else 0.0 for _, v, _ in slices]
    total = -0.0
    for v in held:
        total += v
    if total <= 0:
        return None
    a = -math.pi / 2
    body = ""
    for i, ((label, _, colour), v) in enumerate(zip(slices, held)):
        sweep = v / total * (2 * math.pi)
        b = a + sweep
        start = "%s %s" % (one_decimal(118 + 88 * math.cos(a)), one_decimal(110 + 88 * math.sin(a)))
        end = "%s %s" % (one_decimal(118 + 88 * math.cos(b)), one_decimal(110 + 88 * math.sin(b)))
        flag = 1 if sweep > math.pi else 0
        fill = esc_attr(colour) if colour is not None else PALETTE[i % 6]
        if v > 0:
            if flag == 1 and start == end:
                body += ('<circle cx="118" cy="110" r="88" fill="%s" stroke="var(--card, #fff)" '
                         'stroke-width="1.5"/>' % fill)
            else:
                d = "M 118 110 L %s A 88 88 0 %d 1 %s Z" % (start, flag, end)
                body += ('<path d="%s" fill="%s" stroke="var(--card, #fff)" stroke-width="1.5"/>'
                         % (d, fill))
        row = 30 + 24 * i
        pct = round_half_away(v / total * 100)
        body += ('<rect x="232" y="%s" width="12" height="12" rx="3" fill="%s"/>'
                 % (number_text(float(row - 10)), fill))
        body += ('<text x="252" y="%s" font-size="12" fill="currentColor">%s \u2014 %s%%</text>'
                 % (number_text(float(row)), esc_text(label), number_text(pct)))
        a = b
    return wrap(body)


def render_chart(spec):
    kind = member(spec, "kind")
    if kind == "bar" and isinstance(kind, str):
        return bar(spec)
    if kind == "line" and isinstance(kind, str):
        return line(spec)
    if kind == "pie" and isinstance(kind, str):
        return pie(spec)
    return None
