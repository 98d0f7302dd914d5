"""A second reading, in Python, of the timeline, the maps and science diagrams and the language
cards: each draw_* function turns props (a value from json.loads) into the figure's markup.

Written from the figure rules alone, to be compared byte for byte with the renderer by
compare_figures_second.py. Standard library only.
"""

import decimal
import functools
import math

# Content loops stop after this many items or repetitions.
MAX_REPEATS = 10000

# ---------------------------------------------------------------------------------------------
# Number texts


def format_int(n):
    return str(int(n))


@functools.lru_cache(maxsize=1 << 16)
def _format_float(x):
    if x == 0:
        return "0"
    if math.isnan(x):
        return "NaN"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    if x == math.trunc(x) and abs(x) < 1e15:
        return format_int(int(x))
    # repr gives the shortest digits that read back as x; lay them out without exponent.
    return format(decimal.Decimal(repr(x)).normalize(), "f")


def format_number(x):
    return _format_float(float(x))


def format_year(x):
    if x < 0:
        return format_number(-x) + " av. J.-C."
    if x == 0:
        return "0"
    return format_number(x)


def text_width(ratio, text, font_size):
    return float(len(text)) * font_size * ratio


def fmax(a, b):
    if a != a:
        return b
    if b != b:
        return a
    return a if a > b else b


def fmin(a, b):
    if a != a:
        return b
    if b != b:
        return a
    return a if a < b else b


def div(a, b):
    """IEEE division: a zero divisor gives an infinity or NaN instead of an exception."""
    if b == 0:
        if a != a or a == 0:
            return math.nan
        negative = (a < 0) != (math.copysign(1.0, b) < 0)
        return -math.inf if negative else math.inf
    return a / b


def ceil(x):
    if not math.isfinite(x):
        return x
    return float(math.ceil(x))


def floor(x):
    if not math.isfinite(x):
        return x
    return float(math.floor(x))


def whole_count(x):
    if not x > 0:
        return 0
    if x >= 9223372036854775808.0:
        return 9223372036854775807
    return int(x)


# ---------------------------------------------------------------------------------------------
# Texts


def wrap_words(text, n):
    if text is None:
        return []
    out = []
    line = ""
    for piece in text.split(" "):
        candidate = piece if line == "" else line + " " + piece
        if len(candidate) > n and line != "":
            out.append(line)
            line = piece
        else:
            line = candidate
    if line != "":
        out.append(line)
    return out


PRONOUN_LETTERS = set("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzÇç")


def strip_pronoun(form):
    i = form.find("'")
    if i >= 0:
        before = form[:i]
        if before and all(c in PRONOUN_LETTERS for c in before):
            return form[i + 1:]
    j = form.find(" ")
    if j >= 0 and form[j + 1:]:
        return form[j + 1:]
    return form


# Unicode White_Space.
WHITE_SPACE = set("\t\n\x0b\x0c\r \x85\xa0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007"
                  "\u2008\u2009\u200a\u2028\u2029\u202f\u205f\u3000")


def trim(text):
    a, b = 0, len(text)
    while a < b and text[a] in WHITE_SPACE:
        a += 1
    while b > a and text[b - 1] in WHITE_SPACE:
        b -= 1
    return text[a:b]


def lower_pieces(text):
    """The full, locale-independent lower case of the text, character by character: a list of
    (original character, its lower case) whose lower cases join to text.lower(). Only the capital
    sigma depends on its context (final form), which text.lower() decides."""
    whole = text.lower()
    pieces = []
    pos = 0
    for c in text:
        low = c.lower()
        if c == "\u03a3":
            low = whole[pos]  # σ or ς, both one character
        assert whole.startswith(low, pos), (text, c)
        pieces.append((c, low))
        pos += len(low)
    assert pos == len(whole)
    return pieces


class Lowered:
    """A text's lower case as UTF-8 bytes, with the way back from its byte offsets to whole
    characters of the original."""

    def __init__(self, text):
        self.text = text
        self.orig = text.encode("utf-8")
        low = []
        self.spans = []  # (lower start, lower end, original start, original end)
        lpos = opos = 0
        for c, l in lower_pieces(text):
            lb, cb = l.encode("utf-8"), c.encode("utf-8")
            self.spans.append((lpos, lpos + len(lb), opos, opos + len(cb)))
            low.append(lb)
            lpos += len(lb)
            opos += len(cb)
        self.low = b"".join(low)

    def start_back(self, p):
        """Original offset of a match starting at lowered byte p: down to its character's start."""
        for ls, le, os_, oe in self.spans:
            if ls <= p < le:
                return os_
        return len(self.orig)

    def end_back(self, p):
        """Original offset of a match ending at lowered byte p: up to its character's end."""
        for ls, le, os_, oe in self.spans:
            if p == ls:
                return os_
            if ls < p < le:
                return oe
        return len(self.orig)

    def part(self, a, b):
        return self.orig[a:b].decode("utf-8")


# ---------------------------------------------------------------------------------------------
# JSON props


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def prop(props, key):
    if isinstance(props, dict) and key in props:
        return props[key]
    return None


def has_prop(props, key):
    return isinstance(props, dict) and key in props


def prop_str(props, key):
    v = prop(props, key)
    return v if isinstance(v, str) else None


def prop_f64(props, key):
    v = prop(props, key)
    return float(v) if is_number(v) else None


def prop_bool(props, key):
    v = prop(props, key)
    return v if isinstance(v, bool) else None


def prop_array(props, key):
    v = prop(props, key)
    return v if isinstance(v, list) else None


def drawn_items(props, key):
    """The items of an array that each draw something: the first MAX_REPEATS of them."""
    return (prop_array(props, key) or [])[:MAX_REPEATS]


def array_strings(items):
    return [v for v in (items or []) if isinstance(v, str)]


def member_texts(items, key):
    return [prop_str(v, key) for v in (items or []) if prop_str(v, key) is not None]


def text_of(item, key):
    s = prop_str(item, key)
    return "" if s is None else s


def f64_or(props, key, default):
    v = prop_f64(props, key)
    return default if v is None else v


# ---------------------------------------------------------------------------------------------
# Markup


ESCAPES = {'"': "&quot;", "&": "&amp;", "'": "&#x27;", "<": "&lt;", ">": "&gt;"}


def escape_html(text):
    if not any(c in text for c in ESCAPES):
        return text
    return "".join(ESCAPES.get(c, c) for c in text)


def N(x):
    return format_number(x)


# Set by the driver while it draws the worked examples: every element's attributes must stand in
# ascending byte order of their names.
CHECK_ORDER = False


def start(name, attrs):
    if CHECK_ORDER:
        names = [k.encode() for k, _ in attrs]
        assert names == sorted(names), (name, names)
    return "<" + name + "".join(' %s="%s"' % (k, v) for k, v in attrs)


def el(name, attrs, text=""):
    return start(name, attrs) + ">" + escape_html(text) + "</" + name + ">"


def el_markup(name, attrs, markup):
    return start(name, attrs) + ">" + markup + "</" + name + ">"


def group(children, attrs=None):
    head = start("g", attrs) + ">" if attrs else "<g>"
    return head + "".join(children) + "</g>"


def root(label, view_box, width):
    return start("svg", [("aria-label", escape_html(label)), ("class", "text-nuit dark:text-ciel"),
                         ("role", "img"), ("viewBox", view_box), ("width", width)]) + ">"


def fill(tmpl, *numbers):
    out = tmpl
    for x in numbers:
        out = out.replace("{}", N(x), 1)
    return out


INK = "currentColor"

# ---------------------------------------------------------------------------------------------
# Timeline


def draw_timeline(props):
    frm = f64_or(props, "from", 0.0)
    to = f64_or(props, "to", 1.0)
    W = f64_or(props, "width", 420.0)
    items = drawn_items(props, "events")
    L = W - 48
    rng = to - frm

    def xpos(v):
        return div(v - frm, rng) * L + 24

    events = []
    for p, item in enumerate(items):
        year = f64_or(item, "year", 0.0)
        lines = wrap_words(prop_str(item, "label"), 17)
        x = xpos(year)
        bw = text_width(0.58, format_year(year), 10.0)
        for line in lines:
            bw = fmax(bw, text_width(0.58, line, 12.0))
        half = bw * 0.5
        cx = fmin(fmax(x, half + 2), fmax((W - half) - 2, half + 2))
        events.append({"lines": lines, "year": year, "x": x, "cx": cx, "half": half, "row": 0,
                       "accent": prop_bool(item, "accent") is True, "above": p % 2 == 0})

    for side in (True, False):
        order = sorted([i for i, e in enumerate(events) if e["above"] == side],
                       key=lambda i: events[i]["cx"])
        ends = []
        for i in order:
            e = events[i]
            left = e["cx"] - e["half"]
            row = len(ends)
            for r, end in enumerate(ends):
                if not end > left:
                    row = r
                    break
            if row == len(ends):
                ends.append(0.0)
            ends[row] = (e["cx"] + e["half"]) + 8
            e["row"] = row

    m = max([len(e["lines"]) for e in events] + [1])
    lh = (((float(m) - 1) * 14 + 9) + 13) + 10
    pitch = lh + 6

    def side_height(side):
        rows = [e["row"] for e in events if e["above"] == side]
        if not rows:
            return 8.0
        return ((float(max(rows)) * pitch + 30) + lh) + 10

    A = side_height(True)
    B = fmax(side_height(False), 26.0)
    H = B + A

    out = [root("Frise chronologique de %s à %s" % (N(frm), N(to)), "0 0 %s %s" % (N(W), N(H)), N(W))]
    out.append(el("line", [("stroke", INK), ("stroke-linecap", "round"), ("stroke-width", "2.5"),
                           ("x1", "18"), ("x2", N((W - 24) + 6)), ("y1", N(A)), ("y2", N(A))]))
    out.append(el("path", [("d", fill("M {} {} l -7 -5 l 0 10 z", (W - 24) + 9, A)), ("fill", INK)]))

    if rng >= 3000:
        step = 1000.0
    elif rng >= 800:
        step = 500.0
    elif rng >= 300:
        step = 100.0
    else:
        step = 50.0
    y = ceil(frm / step) * step
    count = 0
    while y <= to and count < MAX_REPEATS:
        count += 1
        xm = xpos(y)
        kids = [el("line", [("stroke", INK), ("stroke-width", "1.5"), ("x1", N(xm)), ("x2", N(xm)),
                            ("y1", N(A - 5)), ("y2", N(A + 5))])]
        if not any(abs(e["x"] - xm) < 16 for e in events):
            hw = text_width(0.58, format_year(y), 10.0) * 0.5
            tx = fmin(fmax(xm, hw + 2), fmax((W - hw) - 2, hw + 2))
            kids.append(el("text", [("fill", INK), ("font-size", "10"), ("opacity", "0.6"),
                                    ("text-anchor", "middle"), ("x", N(tx)), ("y", N(A + 17))],
                           format_year(y)))
        out.append(group(kids))
        nxt = y + step
        if nxt == y:
            break
        y = nxt

    for e in events:
        off = float(e["row"]) * pitch + 30
        yL = A - off if e["above"] else A + off
        colour = "#E8C87A" if e["accent"] else INK
        n = len(e["lines"])

        def line_y(k):
            if e["above"]:
                return (yL - 9) - ((float((n - 1) - k)) * 14)
            return (float(k) * 14) + ((yL + 9) + 12)

        kids = [el("line", [("stroke", colour), ("stroke-width", "2"), ("x1", N(e["x"])), ("x2", N(e["x"])),
                            ("y1", N(A)), ("y2", N(yL))]),
                el("circle", [("cx", N(e["x"])), ("cy", N(yL)), ("fill", colour), ("r", "4.5")])]
        for k, line in enumerate(e["lines"]):
            kids.append(el("text", [("fill", INK), ("font-size", "12"),
                                    ("font-weight", "700" if e["accent"] else "500"),
                                    ("text-anchor", "middle"), ("x", N(e["cx"])), ("y", N(line_y(k)))], line))
        if e["above"]:
            year_y = line_y(0) - 13
        else:
            year_y = (line_y(n - 1) if n > 0 else line_y(0)) + 13
        kids.append(el("text", [("fill", INK), ("font-size", "10"), ("opacity", "0.6"), ("text-anchor", "middle"),
                                ("x", N(e["cx"])), ("y", N(year_y))], format_year(e["year"])))
        out.append(group(kids))
    out.append("</svg>")
    return "".join(out)


# ---------------------------------------------------------------------------------------------
# Maps and science diagrams

PLANETS = [
    ("Mercure", "#B8AFA5", 26.0, 2.5, 20.0),
    ("Vénus", "#E8C87A", 38.0, 4.0, 130.0),
    ("Terre", "#4A9D5C", 52.0, 4.5, 300.0),
    ("Mars", "#D97757", 66.0, 3.5, 60.0),
    ("Jupiter", "#C9A574", 90.0, 10.0, 220.0),
    ("Saturne", "#DDC48E", 118.0, 8.5, 340.0),
    ("Uranus", "#7FB0E0", 142.0, 6.0, 100.0),
    ("Neptune", "#4A6D9B", 164.0, 6.0, 200.0),
]

CONTINENTS = [
    ("Amérique du Nord", "M 20 40 Q 55 30 80 45 Q 90 70 65 90 Q 30 95 15 75 Z", 50.0, 65.0),
    ("Amérique du Sud", "M 55 100 Q 80 100 85 130 Q 78 165 55 175 Q 40 155 45 120 Z", 62.0, 140.0),
    ("Europe", "M 105 50 Q 130 42 145 55 Q 140 70 120 78 Q 100 72 105 55 Z", 122.0, 65.0),
    ("Afrique", "M 110 85 Q 145 82 155 105 Q 158 140 135 160 Q 108 158 100 130 Q 95 100 110 90 Z", 128.0, 122.0),
    ("Asie", "M 155 40 Q 220 30 250 55 Q 260 85 230 95 Q 190 90 165 85 Q 150 70 155 45 Z", 205.0, 65.0),
    ("Océanie", "M 220 130 Q 250 128 260 145 Q 258 165 240 168 Q 215 162 218 140 Z", 240.0, 150.0),
    ("Antarctique", "M 20 195 Q 130 190 260 195 Q 260 210 130 210 Q 20 210 20 200 Z", 140.0, 203.0),
]

REGIONS = [
    ("Hauts-de-France", 60.0, 20.0, 55.0, 30.0),
    ("Normandie", 20.0, 45.0, 55.0, 30.0),
    ("Île-de-France", 75.0, 55.0, 30.0, 25.0),
    ("Grand Est", 110.0, 30.0, 55.0, 45.0),
    ("Bretagne", 5.0, 75.0, 50.0, 30.0),
    ("Pays de la Loire", 20.0, 100.0, 50.0, 30.0),
    ("Centre-Val de Loire", 70.0, 85.0, 45.0, 30.0),
    ("Bourgogne-Franche-Comté", 115.0, 80.0, 50.0, 40.0),
    ("Nouvelle-Aquitaine", 15.0, 130.0, 70.0, 55.0),
    ("Auvergne-Rhône-Alpes", 90.0, 115.0, 65.0, 55.0),
    ("Occitanie", 45.0, 185.0, 75.0, 35.0),
    ("Provence-Alpes-Côte d'Azur", 125.0, 170.0, 55.0, 40.0),
    ("Corse", 165.0, 200.0, 20.0, 30.0),
]

RIVERS = [
    ("loire", "Loire", "112,150 92,112 62,104 38,112 16,114", 62.0, 99.0),
    ("seine", "Seine", "128,80 100,68 78,60 52,52 30,42", 78.0, 55.0),
    ("garonne", "Garonne", "72,214 56,190 40,168 14,148", 52.0, 179.0),
    ("rhone", "Rhône", "150,116 124,130 122,158 126,186 128,214", 134.0, 158.0),
    ("rhin", "Rhin", "160,28 166,48 168,66 164,78", 172.0, 52.0),
]


def draw_solar_system(props):
    chosen = array_strings(prop_array(props, "highlight"))
    out = [root("Système solaire schématique", "0 0 380 380", N(f64_or(props, "width", 380.0)))]
    for _, _, orbit, _, _ in PLANETS:
        out.append(el("circle", [("cx", "190"), ("cy", "190"), ("fill", "none"), ("opacity", "0.2"),
                                 ("r", N(orbit)), ("stroke", INK), ("stroke-dasharray", "2 3"),
                                 ("stroke-width", "0.8")]))
    out.append(el("circle", [("cx", "190"), ("cy", "190"), ("fill", "#F5B342"), ("r", "10")]))
    out.append(el("text", [("fill", INK), ("font-size", "9"), ("font-weight", "600"), ("text-anchor", "middle"),
                           ("x", "190"), ("y", "212")], "Soleil"))
    for name, colour, orbit, radius, angle in PLANETS:
        lit = name in chosen
        theta = (angle * math.pi) / 180
        cx = math.cos(theta) * orbit + 190
        cy = math.sin(theta) * orbit + 190
        kids = [el("circle", [("cx", N(cx)), ("cy", N(cy)), ("fill", colour),
                              ("r", N(radius + 1.5 if lit else radius))])]
        if lit:
            kids.append(el("text", [("fill", INK), ("font-size", "9"), ("font-weight", "700"),
                                    ("text-anchor", "middle"), ("x", N(cx)), ("y", N((cy - (radius + 1.5)) - 5))],
                           name))
        out.append(group(kids))
    out.append("</svg>")
    return "".join(out)


def draw_water_cycle(props):
    e = 380 * 0.55
    out = [root("Cycle de l'eau", "0 0 380 260", N(f64_or(props, "width", 380.0)))]
    out.append(el("path", [("d", fill("M 0 {} L 0 190 Q 90 175 180 195 T {} 200 L {} {} Z", 260, 380, 380, 260)),
                           ("fill", "#4A9D5C"), ("opacity", "0.75")]))
    out.append(el("path", [("d", fill("M {} 195 Q {} 220 {} 210 L {} {} L {} {} Z", e, 266, 380, 380, 260, e, 260)),
                           ("fill", "#4A6D9B"), ("opacity", "0.85")]))
    out.append(el("circle", [("cx", "40"), ("cy", "40"), ("fill", "#F5B342"), ("r", "22")]))
    for i in range(8):
        a = (i * math.pi) * 0.25
        out.append(el("line", [("stroke", "#F5B342"), ("stroke-linecap", "round"), ("stroke-width", "2"),
                               ("x1", N(math.cos(a) * 26 + 40)), ("x2", N(math.cos(a) * 34 + 40)),
                               ("y1", N(math.sin(a) * 26 + 40)), ("y2", N(math.sin(a) * 34 + 40))]))
    clouds = [el("ellipse", [("cx", str(cx)), ("cy", str(cy)), ("rx", str(rx)), ("ry", str(ry))])
              for cx, cy, rx, ry in ((200, 70, 54, 20), (170, 62, 28, 18), (230, 62, 30, 18))]
    out.append(group(clouds, [("fill", "var(--card)"), ("stroke", INK), ("stroke-width", "1.5")]))
    for x in (190, 205, 220):
        out.append(el("line", [("stroke", "#4A6D9B"), ("stroke-linecap", "round"), ("stroke-width", "2"),
                               ("x1", str(x)), ("x2", str(x - 4)), ("y1", "95"), ("y2", "130")]))
    out.append(el("path", [("d", "M 300 190 C 290 150, 260 110, 240 85"), ("fill", "none"), ("stroke", "#6c5ce7"),
                           ("stroke-dasharray", "3 3"), ("stroke-width", "1.5")]))
    out.append(el("text", [("fill", "#6c5ce7"), ("font-size", "10"), ("font-weight", "600"), ("x", "264"),
                           ("y", "140")], "évaporation"))
    out.append(el("text", [("fill", "#4A6D9B"), ("font-size", "10"), ("font-weight", "600"), ("x", "175"),
                           ("y", "135")], "précipitations"))
    out.append(el("path", [("d", "M 90 200 Q 130 220 210 210"), ("fill", "none"), ("stroke", "#1D3A57"),
                           ("stroke-linecap", "round"), ("stroke-width", "2")]))
    out.append(el("path", [("d", "M 210 210 l -10 -3 l 0 8 z"), ("fill", "#1D3A57")]))
    out.append(el("text", [("fill", INK), ("font-size", "10"), ("font-weight", "600"), ("x", "110"),
                           ("y", "244")], "ruissellement"))
    out.append(el("text", [("fill", "var(--card)"), ("font-size", "11"), ("font-weight", "700"), ("x", "320"),
                           ("y", "248")], "mer"))
    out.append("</svg>")
    return "".join(out)


def draw_world_map(props):
    chosen = array_strings(prop_array(props, "highlight"))
    out = [root("Carte du monde simplifiée", "0 0 280 220", N(f64_or(props, "width", 380.0)))]
    out.append(el("rect", [("fill", "rgba(74,109,155,0.10)"), ("height", "220"), ("rx", "6"), ("width", "280")]))
    for name, outline, lx, ly in CONTINENTS:
        lit = name in chosen
        out.append(group([
            el("path", [("d", outline), ("fill", "#E8C87A" if lit else "#4A9D5C"), ("opacity", "1" if lit else "0.75"),
                        ("stroke", INK), ("stroke-width", "0.7")]),
            el("text", [("fill", "#1D3A57" if lit else "var(--card)"),
                        ("font-size", "6" if name in ("Antarctique", "Océanie") else "7"), ("font-weight", "700"),
                        ("text-anchor", "middle"), ("x", N(lx)), ("y", N(ly))], name)]))
    marker = prop(props, "marker")
    if marker is not None:
        x = f64_or(marker, "x", 0.0)
        y = f64_or(marker, "y", 0.0)
        out.append(group([
            el("circle", [("cx", N(x)), ("cy", N(y)), ("fill", "#D97757"), ("opacity", "0.25"), ("r", "9")]),
            el("circle", [("cx", N(x)), ("cy", N(y)), ("fill", "#D97757"), ("r", "3.5"), ("stroke", "var(--card)"),
                          ("stroke-width", "1")])]))
    out.append("</svg>")
    return "".join(out)


def draw_french_map(props):
    chosen = array_strings(prop_array(props, "highlight"))
    river = prop_str(props, "highlightRiver")
    rivers = prop_bool(props, "rivers") is True or river is not None
    label = ("Carte simplifiée de la France métropolitaine avec ses grands fleuves" if rivers
             else "Carte simplifiée des régions de France métropolitaine")
    out = [root(label, "0 0 200 240", N(f64_or(props, "width", 340.0)))]
    for name, x, y, w, h in REGIONS:
        lit = name in chosen
        kids = [el("rect", [("fill", "#E8C87A" if lit else "rgba(29,58,87,0.08)"), ("height", N(h)), ("rx", "4"),
                            ("stroke", INK), ("stroke-width", "1"), ("width", N(w)), ("x", N(x)), ("y", N(y))])]
        if lit:
            kids.append(el("text", [("fill", INK), ("font-size", "6"), ("font-weight", "700"), ("text-anchor", "middle"),
                                    ("x", N(w * 0.5 + x)), ("y", N(h * 0.5 + y + 2))], name))
        out.append(group(kids))
    if rivers:
        dim = "0.45" if river is not None else "1"
        for key, name, points, lx, ly in RIVERS:
            lit = river is not None and river == key
            kids = []
            if lit:
                kids.append(el("polyline", [("fill", "none"), ("opacity", "0.25"), ("points", points),
                                            ("stroke", "#D97757"), ("stroke-linecap", "round"),
                                            ("stroke-linejoin", "round"), ("stroke-width", "7")]))
            kids.append(el("polyline", [("fill", "none"), ("opacity", "1" if lit else dim), ("points", points),
                                        ("stroke", "#D97757" if lit else "#4A6D9B"), ("stroke-linecap", "round"),
                                        ("stroke-linejoin", "round"), ("stroke-width", "3.5" if lit else "2")]))
            if river is None:
                kids.append(el("text", [("fill", "#4A6D9B"), ("font-size", "6.5"), ("font-style", "italic"),
                                        ("font-weight", "700"), ("text-anchor", "middle"), ("x", N(lx)),
                                        ("y", N(ly))], name))
            out.append(group(kids))
    out.append("</svg>")
    return "".join(out)


# ---------------------------------------------------------------------------------------------
# Language cards


def line_length(width, char_width, minimum):
    return max(whole_count(floor(div(width, char_width))), minimum)


def card_root(label, h):
    return root(label, "0 0 420 %s" % N(h), "420")


def highlighted(before, tspan_attrs, inner, after):
    return escape_html(before) + el("tspan", tspan_attrs, inner) + escape_html(after)


def draw_picture_cards(props):
    items = drawn_items(props, "cards")
    n = len(items)
    m = float(n if n else 1)
    cw = ((1 + m) * -10 + 420) / m
    L = line_length(cw, 11 * 0.52, 8)
    notes = [wrap_words(text_of(item, "note"), L) for item in items]
    h = 96 + 14 * float(max([len(ls) for ls in notes] + [0]))
    out = [card_root(", ".join(member_texts(items, "title")), h)]
    for i, item in enumerate(items):
        x = float(i) * (cw + 10) + 10
        cx = cw * 0.5 + x
        kids = [el("rect", [("fill", "rgba(29,58,87,0.05)"), ("height", N(h - 12)), ("rx", "12"),
                            ("stroke", "rgba(29,58,87,0.18)"), ("stroke-width", "1"), ("width", N(cw)), ("x", N(x)),
                            ("y", "6")]),
                el("text", [("font-size", "34"), ("text-anchor", "middle"), ("x", N(cx)), ("y", "52")],
                   text_of(item, "emoji")),
                el("text", [("fill", INK), ("font-size", "14"), ("font-weight", "700"), ("text-anchor", "middle"),
                            ("x", N(cx)), ("y", "76")], text_of(item, "title"))]
        for k, line in enumerate(notes[i]):
            kids.append(el("text", [("fill", INK), ("font-size", "11"), ("opacity", "0.75"), ("text-anchor", "middle"),
                                    ("x", N(cx)), ("y", N(float(k) * 14 + 92))], line))
        out.append(group(kids))
    out.append("</svg>")
    return "".join(out)


def draw_sound_card(props):
    sound = prop_str(props, "sound") or ""
    spellings = array_strings(prop_array(props, "spellings"))
    items = drawn_items(props, "words")
    n = len(items)
    m = float(n if n else 1)
    c = 420 / m
    out = [card_root("Le son %s et les lettres qui l'écrivent" % sound, 200.0 if n else 120.0)]
    out.append(el("rect", [("fill", "rgba(29,58,87,0.08)"), ("height", "54"), ("rx", "27"), ("width", "132"),
                           ("x", "144"), ("y", "10")]))
    out.append(el("text", [("fill", INK), ("font-size", "30"), ("font-weight", "700"), ("text-anchor", "middle"),
                           ("x", "210"), ("y", "48")], sound))
    out.append(el("text", [("fill", INK), ("font-size", "15"), ("opacity", "0.75"), ("text-anchor", "middle"),
                           ("x", "210"), ("y", "86")], "s'écrit " + " · ".join(spellings)))
    for i, item in enumerate(items):
        xc = (float(i) + 0.5) * c
        word = text_of(item, "word")
        spelling = text_of(item, "spelling")
        w = Lowered(word)
        s = Lowered(spelling)
        p = w.low.find(s.low)
        if p >= 0:
            before = w.part(0, w.start_back(p))
            after = w.part(w.end_back(p + len(s.low)), len(w.orig))
        else:
            before, after = word, ""
        out.append(group([
            el("text", [("font-size", "34"), ("text-anchor", "middle"), ("x", N(xc)), ("y", "148")],
               text_of(item, "emoji")),
            el_markup("text", [("fill", INK), ("font-size", "17"), ("font-weight", "600"), ("text-anchor", "middle"),
                               ("x", N(xc)), ("y", "180")],
                      highlighted(before, [("fill", "#C89B3C")], spelling, after))]))
    out.append("</svg>")
    return "".join(out)


def draw_sentence_parts(props):
    items = drawn_items(props, "parts")
    boxes = []
    cursor, row = 8.0, 0
    for item in items:
        t = text_of(item, "text")
        w = fmax(((float(len(t)) * 17) * 0.55) + 24, 48.0)
        if cursor > 8 and cursor + w > 412:
            x = 8.0
            row += 1
        else:
            x = cursor
        cursor = (w + 8) + x
        boxes.append({"t": t, "label": prop_str(item, "label"), "accent": prop_bool(item, "accent") is True,
                      "w": w, "x": x, "row": row})
    rows = (max(b["row"] for b in boxes) + 1) if boxes else 1
    by_row = {}
    for b in boxes:
        by_row.setdefault(b["row"], []).append(b)
    for members in by_row.values():
        right = members[0]["x"] + members[0]["w"]
        for b in members[1:]:
            right = fmax(right, b["x"] + b["w"])
        shift = ((420 - right) - 8) * 0.5
        for b in members:
            b["x"] = b["x"] + shift
    out = [card_root(" ".join(member_texts(items, "text")), float(rows) * 62 + 16)]
    for b in boxes:
        y = float(b["row"]) * 62 + 12
        x, w, acc = b["x"], b["w"], b["accent"]
        kids = [el("rect", [("fill", "rgba(200,155,60,0.16)" if acc else "rgba(29,58,87,0.06)"), ("height", "36"),
                            ("rx", "9"), ("stroke", "#C89B3C" if acc else "rgba(29,58,87,0.25)"),
                            ("stroke-width", "2" if acc else "1"), ("width", N(w)), ("x", N(x)), ("y", N(y))]),
                el("text", [("fill", INK), ("font-size", "17"), ("font-weight", "700" if acc else "500"),
                            ("text-anchor", "middle"), ("x", N(w * 0.5 + x)), ("y", N(y + 24))], b["t"])]
        if b["label"] is not None:
            kids.append(el("text", [("fill", INK), ("font-size", "11"), ("opacity", "0.7"), ("text-anchor", "middle"),
                                    ("x", N(w * 0.5 + x)), ("y", N(y + 50))], b["label"]))
        out.append(group(kids))
    out.append("</svg>")
    return "".join(out)


def common_prefix(texts):
    if not texts:
        return ""
    first = texts[0]
    k = len(first)
    for t in texts[1:]:
        j = 0
        while j < k and j < len(t) and t[j] == first[j]:
            j += 1
        k = j
    return first[:k]


def draw_conjugation_card(props):
    infinitive = prop_str(props, "infinitive") or ""
    tense = prop_str(props, "tense")
    forms = array_strings(prop_array(props, "forms"))[:MAX_REPEATS]  # one row per text
    parts = [strip_pronoun(f) for f in forms]
    stem = common_prefix(parts)
    h = (float(len(forms)) * 26 + 58) + 8
    out = [card_root(trim("%s %s" % (infinitive, tense if tense is not None else "")), h)]
    out.append(el("text", [("fill", INK), ("font-size", "22"), ("font-weight", "700"), ("text-anchor", "middle"),
                           ("x", "210"), ("y", "30")], infinitive))
    if tense is not None:
        out.append(el("text", [("fill", INK), ("font-size", "13"), ("opacity", "0.7"), ("text-anchor", "middle"),
                               ("x", "210"), ("y", "48")], tense))
    low_stem = Lowered(stem).low
    for i, (form, part) in enumerate(zip(forms, parts)):
        y = float(i) * 26 + 76
        if stem:
            f = Lowered(form)
            p = f.low.rfind(low_stem)
            if p >= 0:
                cut = f.end_back(p + len(low_stem))
                plain, ending = f.part(0, cut), f.part(cut, len(f.orig))
            else:
                plain, ending = form, ""
        else:
            k = len(form) - len(part)
            plain, ending = form[:k], form[k:]
        kids = []
        if i % 2 == 0:
            kids.append(el("rect", [("fill", "rgba(29,58,87,0.05)"), ("height", "22"), ("rx", "6"), ("width", "340"),
                                    ("x", "40"), ("y", N(y - 16))]))
        kids.append(el_markup("text", [("fill", INK), ("font-size", "16"), ("x", "56"), ("y", N(y))],
                              highlighted(plain, [("fill", "#C89B3C"), ("font-weight", "700")], ending, "")))
        out.append(group(kids))
    out.append("</svg>")
    return "".join(out)


def draw_flow_chain(props):
    items = drawn_items(props, "steps")
    loop = prop_bool(props, "loop") is True
    n = len(items)
    m = float(n if n else 1)
    sw = ((-1 + m) * -26 + 404) / m
    half = sw * 0.5
    L = line_length(sw, 13 * 0.52, 6)
    lines = [wrap_words(text_of(item, "label"), L) for item in items]
    bh = 15 * fmax(1.0, float(max([len(ls) for ls in lines] + [0]))) + 34
    ym = 0.5 * bh + 10
    h = bh + 20
    if loop:
        h = h + 34
    out = [card_root(" puis ".join(member_texts(items, "label")), h)]
    for i, item in enumerate(items):
        x = float(i) * (26 + sw) + 8
        cx = half + x
        acc = prop_bool(item, "accent") is True
        emoji = prop_str(item, "emoji")
        kids = [el("rect", [("fill", "rgba(200,155,60,0.16)" if acc else "rgba(29,58,87,0.06)"), ("height", N(bh)),
                            ("rx", "10"), ("stroke", "#C89B3C" if acc else "rgba(29,58,87,0.22)"),
                            ("stroke-width", "2" if acc else "1"), ("width", N(sw)), ("x", N(x)), ("y", "10")])]
        if emoji is not None:
            kids.append(el("text", [("font-size", "22"), ("text-anchor", "middle"), ("x", N(cx)), ("y", "36")], emoji))
        t0 = 54.0 if emoji is not None else 36.0
        for k, line in enumerate(lines[i]):
            kids.append(el("text", [("fill", INK), ("font-size", "13"), ("font-weight", "700" if acc else "500"),
                                    ("text-anchor", "middle"), ("x", N(cx)), ("y", N(float(k) * 15 + t0))], line))
        if i != n - 1:
            kids.append(group([
                el("line", [("stroke", INK), ("stroke-width", "2"), ("x1", N((x + sw) + 5)),
                            ("x2", N(((x + sw) + 26) - 9)), ("y1", N(ym)), ("y2", N(ym))]),
                el("path", [("d", fill("M {} {} l -7 -5 l 0 10 z", ((x + sw) + 26) - 5, ym)), ("fill", INK)])]))
        out.append(group(kids))
    if loop:
        d = fill("M {} {}" + ("\n" + " " * 16 + "L {} {}") * 3,
                 412 - half, 6 + (bh + 10), 412 - half, 22 + (bh + 10), half + 8, 22 + (bh + 10), half + 8,
                 12 + (bh + 10))
        out.append(group([
            el("path", [("d", d), ("fill", "none"), ("stroke", INK), ("stroke-width", "2")]),
            el("path", [("d", fill("M {} {} l -5 8 l 10 0 z", half + 8, 6 + (bh + 10))), ("fill", INK)]),
            el("text", [("fill", INK), ("font-size", "11"), ("opacity", "0.7"), ("text-anchor", "middle"), ("x", "210"),
                        ("y", N((bh + 10) + 36))], "et tout recommence")]))
    out.append("</svg>")
    return "".join(out)


DRAW = {
    "Timeline": draw_timeline,
    "SolarSystem": draw_solar_system,
    "WaterCycle": draw_water_cycle,
    "WorldMap": draw_world_map,
    "FrenchMap": draw_french_map,
    "PictureCards": draw_picture_cards,
    "SoundCard": draw_sound_card,
    "SentenceParts": draw_sentence_parts,
    "ConjugationCard": draw_conjugation_card,
    "FlowChain": draw_flow_chain,
}
