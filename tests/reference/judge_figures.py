"""Reads what a pupil sees in a figure from its drawn markup: shapes from their points, clocks
from their hands, number lines from their graduations, counters by counting them.

Every reader takes the SVG text and answers with what the drawing shows, or raises Unreadable
when the drawing is not one it knows how to read. Nothing here looks at the figure's props or at
its accessible label: the judge sees the figure as the pupil does.
"""

import math
import re
import xml.etree.ElementTree as ET
from fractions import Fraction


class Unreadable(Exception):
    pass


NS = re.compile(r"^\{[^}]*\}")


def elements(svg):
    try:
        root = ET.fromstring(svg)
    except ET.ParseError as e:
        raise Unreadable("markup does not parse: %s" % e)
    out = []
    for el in root.iter():
        el.tag = NS.sub("", el.tag)
        out.append(el)
    return out


def num(el, name):
    try:
        v = float(el.get(name))
    except (TypeError, ValueError):
        raise Unreadable("%s without a number %s" % (el.tag, name))
    if not math.isfinite(v):
        raise Unreadable("%s at %s %s" % (el.tag, name, el.get(name)))
    return v


def text_of(el):
    return "".join(el.itertext())


# Lengths that differ by less than this share are drawn equal; the eye tells apart nothing finer.
EQUAL = 0.02
# An angle within this many degrees of 90 looks right.
RIGHT = 1.0


def same_length(a, b):
    return abs(a - b) <= EQUAL * max(a, b)


def points_of(polygon):
    pts = []
    for pair in polygon.get("points", "").split():
        x, _, y = pair.partition(",")
        try:
            pts.append((float(x), float(y)))
        except ValueError:
            raise Unreadable("polygon point %r" % pair)
    return pts


def angle_at(p, a, b):
    """The angle apb in degrees."""
    v1 = (a[0] - p[0], a[1] - p[1])
    v2 = (b[0] - p[0], b[1] - p[1])
    n = math.hypot(*v1) * math.hypot(*v2)
    c = max(-1.0, min(1.0, (v1[0] * v2[0] + v1[1] * v2[1]) / n))
    return math.degrees(math.acos(c))


# --- plane shapes ---------------------------------------------------------------------------------

# The names a plane shape can bear, and what each name says of a shape.
TRIANGLE_NAMES = ("un triangle", "un triangle équilatéral", "un triangle isocèle", "un triangle rectangle")
QUADRILATERAL_NAMES = ("un carré", "un rectangle", "un losange", "un parallélogramme", "un quadrilatère")

# name -> the names it implies (a more precise name implies the less precise ones).
IMPLIES = {
    "un triangle équilatéral": {"un triangle isocèle", "un triangle"},
    "un triangle isocèle": {"un triangle"},
    "un triangle rectangle": {"un triangle"},
    "un carré": {"un rectangle", "un losange", "un parallélogramme", "un quadrilatère"},
    "un rectangle": {"un parallélogramme", "un quadrilatère"},
    "un losange": {"un parallélogramme", "un quadrilatère"},
    "un parallélogramme": {"un quadrilatère"},
}


def plane_shape(svg):
    """The set of names true of the one shape drawn, and the shape's number of sides."""
    els = elements(svg)
    polygons = [e for e in els if e.tag == "polygon"]
    circles = [e for e in els if e.tag == "circle"]
    if circles and not polygons:
        return {"un cercle"}, 0
    if len(polygons) != 1:
        raise Unreadable("%d polygons" % len(polygons))
    pts = points_of(polygons[0])
    n = len(pts)
    sides = [math.dist(pts[i], pts[(i + 1) % n]) for i in range(n)]
    angles = [angle_at(pts[i], pts[i - 1], pts[(i + 1) % n]) for i in range(n)]
    names = set()
    if n == 3:
        names.add("un triangle")
        equal_pairs = sum(same_length(sides[i], sides[j]) for i, j in ((0, 1), (1, 2), (0, 2)))
        if equal_pairs == 3:
            names.add("un triangle équilatéral")
        if equal_pairs >= 1:
            names.add("un triangle isocèle")
        if any(abs(a - 90) <= RIGHT for a in angles):
            names.add("un triangle rectangle")
    elif n == 4:
        names.add("un quadrilatère")
        parallel = lambda u, v: abs((u[2] - u[0]) * (v[3] - v[1]) - (u[3] - u[1]) * (v[2] - v[0])) <= 1e-6 * (
            math.dist(u[:2], u[2:]) * math.dist(v[:2], v[2:]))
        seg = [(pts[i][0], pts[i][1], pts[(i + 1) % 4][0], pts[(i + 1) % 4][1]) for i in range(4)]
        if parallel(seg[0], seg[2]) and parallel(seg[1], seg[3]):
            names.add("un parallélogramme")
            right = all(abs(a - 90) <= RIGHT for a in angles)
            equal = all(same_length(sides[0], s) for s in sides[1:])
            if right:
                names.add("un rectangle")
            if equal:
                names.add("un losange")
            if right and equal:
                names.add("un carré")
    elif n == 5:
        names.add("un pentagone")
    elif n == 6:
        names.add("un hexagone")
    return names, n


def right_angle_marks(svg):
    """The corners (x, y) of the small square marks drawn on a polygon."""
    marks = []
    for e in elements(svg):
        if e.tag == "path" and e.get("fill") == "none":
            nums = [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?", e.get("d", ""))]
            if len(nums) == 6:
                # M a L b L c: the mark's corner is b, its square is completed at the polygon's vertex
                (x1, y1), (x2, y2), (x3, y3) = zip(nums[0::2], nums[1::2])
                marks.append((x1 + x3 - x2, y1 + y3 - y2))
    return marks


def polygon_points(svg):
    for e in elements(svg):
        if e.tag == "polygon":
            return points_of(e)
    return []


# --- solids -----------------------------------------------------------------------------------------

def solid_names(svg):
    """The name of the solid drawn, read from its outline."""
    els = elements(svg)
    tags = [e.tag for e in els]
    ellipses = tags.count("ellipse")
    if "rect" in tags:
        r = next(e for e in els if e.tag == "rect")
        return {"un cube"} if same_length(num(r, "width"), num(r, "height")) else {"un pavé droit"}
    if "circle" in tags and ellipses == 1:
        return {"une boule"}
    if ellipses == 2:
        return {"un cylindre"}
    if ellipses == 1:
        return {"un cône"}
    paths = [e for e in els if e.tag == "path"]
    if ellipses == 0 and len(paths) >= 2:
        return {"une pyramide"}
    raise Unreadable("solid of %s" % ",".join(tags))


# --- clock --------------------------------------------------------------------------------------------

def clock_time(svg):
    """(hours 1..12, minutes) read from the two hands drawn from the centre."""
    els = elements(svg)
    face = next((e for e in els if e.tag == "circle" and e.get("fill") == "none"), None)
    if face is None:
        raise Unreadable("no clock face")
    cx, cy = num(face, "cx"), num(face, "cy")
    hands = []
    for e in els:
        if e.tag == "line" and abs(num(e, "x1") - cx) < 1e-9 and abs(num(e, "y1") - cy) < 1e-9:
            dx, dy = num(e, "x2") - cx, num(e, "y2") - cy
            hands.append((math.hypot(dx, dy), math.degrees(math.atan2(dx, -dy)) % 360))
    if len(hands) != 2:
        raise Unreadable("%d hands" % len(hands))
    hands.sort()
    (_, hour_angle), (_, minute_angle) = hands
    minutes = round(minute_angle / 6) % 60
    if abs(minute_angle - 6 * minutes) > 1 and abs(minute_angle - 360) > 1:
        raise Unreadable("minute hand between minutes")
    h = (hour_angle - minutes * 0.5) / 30
    if abs(h - round(h)) > 0.05:
        raise Unreadable("hour hand does not match the minutes")
    hours = round(h) % 12
    return (12 if hours == 0 else hours), minutes


# --- angle --------------------------------------------------------------------------------------------

def angle_degrees(svg):
    """The angle between the two rays drawn from the vertex."""
    els = elements(svg)
    vertex = next((e for e in els if e.tag == "circle"), None)
    if vertex is None:
        raise Unreadable("no vertex")
    vx, vy = num(vertex, "cx"), num(vertex, "cy")
    rays = [e for e in els if e.tag == "line" and abs(num(e, "x1") - vx) < 1e-9 and abs(num(e, "y1") - vy) < 1e-9]
    if len(rays) != 2:
        raise Unreadable("%d rays" % len(rays))
    a, b = [(num(r, "x2"), num(r, "y2")) for r in rays]
    return angle_at((vx, vy), a, b)


# --- fraction disc ----------------------------------------------------------------------------------

def disc_fraction(svg):
    """(coloured slices, slices)."""
    slices = [e for e in elements(svg) if e.tag == "path"]
    if not slices:
        raise Unreadable("no slice")
    filled = sum(1 for e in slices if e.get("fill") not in ("transparent", "none"))
    return filled, len(slices)


# --- number line --------------------------------------------------------------------------------------

def parse_label(t):
    t = t.replace("\u2212", "-").replace(",", ".").replace(" ", "").replace("\u202f", "")
    try:
        return Fraction(t)
    except ValueError:
        return None


def line_scale(els, axis="x"):
    """(a, b) with value = a + b * position, from the numbered graduation labels."""
    labels = []
    for e in els:
        if e.tag == "text":
            v = parse_label(text_of(e))
            if v is not None:
                labels.append((num(e, axis), v))
    if len(labels) < 2:
        raise Unreadable("fewer than two numbered graduations")
    (p0, v0), (p1, v1) = labels[0], labels[-1]
    if p0 == p1:
        raise Unreadable("graduations at one place")
    b = (v1 - v0) / Fraction(p1 - p0)
    a = v0 - b * Fraction(p0)
    for p, v in labels:
        if abs(float(a + b * Fraction(p) - v)) > 1e-6 * max(1, abs(float(v1 - v0))):
            raise Unreadable("graduations not evenly placed")
    return a, b


def nearest_simple(x, span):
    """The simplest fraction within a hair of x (a millionth of the line's span)."""
    return Fraction(x).limit_denominator(1000) if abs(float(Fraction(x).limit_denominator(1000)) - x) <= 1e-6 * span \
        else Fraction(x)


def number_line_unknown(svg):
    """The value of the place marked "?"."""
    els = elements(svg)
    a, b = line_scale(els)
    marks = [e for e in els if e.tag == "text" and text_of(e) == "?"]
    if len(marks) != 1:
        raise Unreadable("%d question marks" % len(marks))
    x = float(a + b * Fraction(num(marks[0], "x")))
    labels = [parse_label(text_of(e)) for e in els if e.tag == "text" and parse_label(text_of(e)) is not None]
    return nearest_simple(x, float(max(labels) - min(labels)))


def number_line_bar(svg):
    """The length of the bar laid along the line, in the line's units."""
    els = elements(svg)
    a, b = line_scale(els)
    bars = [e for e in els if e.tag == "rect"]
    if len(bars) != 1:
        raise Unreadable("%d bars" % len(bars))
    x0, w = num(bars[0], "x"), num(bars[0], "width")
    start = float(a + b * Fraction(x0))
    end = float(a + b * Fraction(x0 + w))
    if abs(start) > 1e-6:
        raise Unreadable("the bar does not start at 0")
    return nearest_simple(end, 1)


# --- thermometer ----------------------------------------------------------------------------------------

def thermometer_reading(svg):
    els = elements(svg)
    a, b = line_scale(els, axis="y")
    liquid = [e for e in els if e.tag == "rect" and e.get("fill") not in ("none", None)]
    if len(liquid) != 1:
        raise Unreadable("%d columns of liquid" % len(liquid))
    return nearest_simple(float(a + b * Fraction(num(liquid[0], "y"))), 1)


# --- counters, patterns, grid, measured shapes ------------------------------------------------------------

def counters(svg):
    """(counters drawn, counters crossed out)."""
    els = elements(svg)
    tokens = [e for e in els if e.tag == "circle"] or [e for e in els if e.tag == "text" and text_of(e).strip()]
    crossed = sum(1 for e in els if e.tag == "path")
    return len(tokens), crossed


def pattern_items(svg):
    """The texts of the strip's boxes, in order, the asked box as "?"."""
    return [text_of(e) for e in elements(svg) if e.tag == "text"]


def grid_mark(svg):
    """The cell of the one counter: column letter and row number, read from the labels in line with it."""
    els = elements(svg)
    marks = [e for e in els if e.tag == "circle"]
    if len(marks) != 1:
        raise Unreadable("%d counters" % len(marks))
    x, y = num(marks[0], "cx"), num(marks[0], "cy")
    col = [text_of(e) for e in els if e.tag == "text" and text_of(e).isalpha() and abs(num(e, "x") - x) < 1e-6]
    row = [text_of(e) for e in els if e.tag == "text" and text_of(e).isdigit() and abs(num(e, "y") - y) < 1e-6]
    if len(col) != 1 or len(row) != 1:
        raise Unreadable("counter not in line with one column and one row")
    return col[0] + row[0]


def measured_sides(svg):
    """(width, height) written along the drawn rectangle, as numbers."""
    els = elements(svg)
    rects = [e for e in els if e.tag == "rect"]
    if len(rects) != 1:
        raise Unreadable("%d rectangles" % len(rects))
    texts = [text_of(e) for e in els if e.tag == "text"]
    values = []
    for t in texts:
        m = re.fullmatch(r"(\S+) cm", t)
        if not m or parse_label(m.group(1)) is None:
            raise Unreadable("dimension %r" % t)
        values.append(parse_label(m.group(1)))
    if len(values) != 2:
        raise Unreadable("%d dimensions" % len(values))
    w, h = values
    drawn_w, drawn_h = num(rects[0], "width"), num(rects[0], "height")
    if (w == h) != same_length(drawn_w, drawn_h):
        raise Unreadable("drawn %gx%g for %s x %s" % (drawn_w, drawn_h, w, h))
    return w, h


# --- map of France -------------------------------------------------------------------------------------

def highlighted_river(svg):
    """Which river is drawn highlighted, told by where it flows on the map of France (north up)."""
    lines = [e for e in elements(svg) if e.tag == "polyline"]
    bold = [e for e in lines if e.get("opacity") == "1"]
    if len(bold) != 1:
        raise Unreadable("%d highlighted rivers" % len(bold))
    pts = [tuple(map(float, p.split(","))) for p in bold[0].get("points").split()]
    everything = [tuple(map(float, p.split(","))) for e in lines for p in e.get("points").split()]
    xs = [p[0] for p in everything]
    ys = [p[1] for p in everything]
    mx = sum(p[0] for p in pts) / len(pts)
    my = sum(p[1] for p in pts) / len(pts)
    # Relative place of the river's middle on the drawn network: 0 west/north, 1 east/south.
    rx = (mx - min(xs)) / (max(xs) - min(xs))
    ry = (my - min(ys)) / (max(ys) - min(ys))
    if rx > 0.85:
        return "rhin"       # along the eastern border
    if ry < 0.3:
        return "seine"      # the north, to the Channel
    if rx > 0.6:
        return "rhone"      # the south-east, to the Mediterranean
    if ry > 0.6:
        return "garonne"    # the south-west
    return "loire"          # across the middle, to the Atlantic
