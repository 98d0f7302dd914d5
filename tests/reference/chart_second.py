"""A second, independent reading of render_chart: bar, line and pie charts drawn from a JSON spec
as one SVG text of 420 x 220. Python 3, standard library only.

The spec is a value as json.loads gives it (dict, list, str, int, float, bool, None); integers
stand for the reader's unsigned and negative integers and become floats where a value is read.
render_chart returns the markup text, or None when the spec cannot be drawn.
"""

import math
from decimal import Decimal

BAR_COLOUR = "#1D3A57"
POINT_FILL = "#E8C87A"
PALETTE = ("#1D3A57", "#E8C87A", "#6c5ce7", "#4A9D5C", "#D97757", "#7FB0E0")
EPSILON = 2.0 ** -52


# --- number texts -------------------------------------------------------------------------------

def number_text(x):
    """Whole values below 1e15 as integers; any other value in its shortest round-trip digits,
    laid out positionally (never an exponent); "NaN", "inf", "-inf"."""
    if x == 0:
        return "0"
    if math.isnan(x):
        return "NaN"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    if x == math.trunc(x) and abs(x) < 1e15:
        return str(int(x))
    # repr is the shortest text that reads back as the same float; normalize drops its ".0".
    return format(Decimal(repr(x)).normalize(), "f")


def one_decimal(x):
    """Exactly one digit after the point, from the exact binary value (ties to even)."""
    if math.isnan(x):
        return "NaN"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    return "%.1f" % x


def round_half_away(x):
    """Nearest whole number, halves away from zero (as C's round)."""
    if not math.isfinite(x):
        return x
    a = abs(x)
    f = math.floor(a)
    r = f + 1.0 if a - f >= 0.5 else f  # a - f is exact for a float's fractional part
    return math.copysign(r, x)


# --- escapes ------------------------------------------------------------------------------------

def escape_chart_text(s):
    return s.replace("&", "&amp;").replace("<", "&lt;")


def escape_attribute(s):
    # The five escapes of the figures' SVG markup, so a chart writes an attribute as a figure does.
    return (s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;").replace("'", "&#x27;"))


# --- JSON lookups -------------------------------------------------------------------------------

def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def prop(value, key):
    if isinstance(value, dict) and key in value:
        return value[key]
    return None


def has(value, key):
    return isinstance(value, dict) and key in value


def prop_str(value, key):
    v = prop(value, key)
    return v if isinstance(v, str) else None


def read_points(spec, label_key, value_key):
    data = prop(spec, "data")
    if not isinstance(data, list):
        return None
    points = []
    for item in data:
        if not (has(item, label_key) and has(item, value_key)):
            return None
        label, value = item[label_key], item[value_key]
        if isinstance(label, str):
            text = label
        elif is_number(label):
            text = number_text(float(label))
        else:
            return None
        if not is_number(value):
            return None
        points.append((text, float(value)))
    return points


def read_slices(spec):
    data = prop(spec, "data")
    if not isinstance(data, list):
        return None
    slices = []
    for item in data:
        if not (has(item, "label") and has(item, "value")):
            return None
        label, value = item["label"], item["value"]
        if not isinstance(label, str) or not is_number(value):
            return None
        slices.append((label, float(value), prop_str(item, "color")))
    return slices


# --- drawing ------------------------------------------------------------------------------------

def chart_svg(body):
    return ('<svg viewBox="0 0 420 220" width="420" height="220" '
            'xmlns="http://www.w3.org/2000/svg" font-family="inherit">' + body + "</svg>")


def bar_chart(spec):
    points = read_points(spec, "label", "value")
    if not points:
        return None
    unit = prop_str(spec, "unit")
    m = EPSILON
    for _, v in points:
        m = max(m, v)
    n = len(points)
    slot = 396 / n
    width = min(0.55 * slot, 56.0)
    inset = (slot - width) / 2
    out = ['<line x1="12" y1="194" x2="408" y2="194" stroke="currentColor" stroke-opacity="0.25"/>']
    for i, (label, v) in enumerate(points):
        h = v / m * 176
        if not h > 0:
            h = 0.0  # a negative value stands on the base line
        x = 12 + i * slot + inset
        y = 194 - h
        c = x + width / 2
        value_text = number_text(v)
        if unit is not None:
            value_text += " " + unit
        out.append('<rect x="%s" y="%s" width="%s" height="%s" rx="6" fill="%s"/>'
                   % (one_decimal(x), one_decimal(y), one_decimal(width), one_decimal(h), BAR_COLOUR))
        out.append('<text x="%s" y="%s" text-anchor="middle" font-size="12" fill="currentColor">%s</text>'
                   % (one_decimal(c), one_decimal(y - 5), escape_chart_text(value_text)))
        out.append('<text x="%s" y="%s" text-anchor="middle" font-size="12" fill="currentColor" '
                   'opacity="0.65">%s</text>' % (one_decimal(c), one_decimal(210.0), escape_chart_text(label)))
    return chart_svg("".join(out))


def line_chart(spec):
    points = read_points(spec, "x", "y")
    if points is None or len(points) < 2:
        return None
    values = [v for _, v in points]
    low, high = min(values), max(values)
    rng = high - low if low < high else 1.0
    n = len(points)
    step = 370 / (n - 1)

    def line_point(i, v):
        return 34 + i * step, 194 - (194 - 14) * (v - low) / rng

    axis = 'stroke="currentColor" stroke-opacity="0.25"/>'
    label = ('<text x="34" y="%s" text-anchor="end" font-size="11" fill="currentColor" opacity="0.65" '
             'dx="-4">%s</text>')
    out = ['<line x1="34" y1="194" x2="404" y2="194" ' + axis,
           '<line x1="34" y1="14" x2="34" y2="194" ' + axis,
           label % ("18", escape_chart_text(number_text(high))),
           label % ("194", escape_chart_text(number_text(low)))]
    placed = [line_point(i, v) for i, (_, v) in enumerate(points)]
    out.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>'
               % (" ".join("%s,%s" % (one_decimal(x), one_decimal(y)) for x, y in placed), BAR_COLOUR))
    for (text, _), (x, y) in zip(points, placed):
        out.append('<circle cx="%s" cy="%s" r="3.5" fill="%s" stroke="%s" stroke-width="1.5"/>'
                   % (one_decimal(x), one_decimal(y), POINT_FILL, BAR_COLOUR))
        out.append('<text x="%s" y="210" text-anchor="middle" font-size="11" fill="currentColor" '
                   'opacity="0.65">%s</text>' % (one_decimal(x), escape_chart_text(text)))
    return chart_svg("".join(out))


def pie_chart(spec):
    slices = read_slices(spec)
    if not slices:
        return None
    # A negative value counts as nothing.
    held = [v if v > 0 else 0.0 for _, v, _ in slices]
    total = -0.0
    for v in held:
        total += v
    if total <= 0:
        return None
    a = -math.pi / 2
    out = []
    for i, ((label, _, own), v) in enumerate(zip(slices, held)):
        sweep = v / total * (2 * math.pi)
        b = a + sweep
        sx, sy = one_decimal(118 + 88 * math.cos(a)), one_decimal(110 + 88 * math.sin(a))
        ex, ey = one_decimal(118 + 88 * math.cos(b)), one_decimal(110 + 88 * math.sin(b))
        large = 1 if sweep > math.pi else 0
        colour = escape_attribute(own if own is not None else PALETTE[i % 6])
        tail = 'fill="%s" stroke="var(--card, #fff)" stroke-width="1.5"/>' % colour
        if v == 0:
            pass  # no wedge for a slice holding nothing
        elif large and (sx, sy) == (ex, ey):
            out.append('<circle cx="118" cy="110" r="88" ' + tail)
        else:
            out.append('<path d="M 118 110 L %s %s A 88 88 0 %d 1 %s %s Z" %s' % (sx, sy, large, ex, ey, tail))
        row = 30 + 24 * i
        percent = round_half_away(v / total * 100)
        out.append('<rect x="232" y="%s" width="12" height="12" rx="3" fill="%s"/>'
                   % (number_text(float(row - 10)), colour))
        out.append('<text x="252" y="%s" font-size="12" fill="currentColor">%s \u2014 %s%%</text>'
                   % (number_text(float(row)), escape_chart_text(label), number_text(percent)))
        a = b
    return chart_svg("".join(out))


def render_chart(spec):
    kind = prop_str(spec, "kind")
    if kind == "bar":
        return bar_chart(spec)
    if kind == "line":
        return line_chart(spec)
    if kind == "pie":
        return pie_chart(spec)
    return None
