"""A second, independent drawing of the timeline, the maps and science diagrams and the language
cards, written from the description of the figures alone (Python 3 standard library only).

render(name, props) gives the SVG text, or None for a name this reference does not draw. props is
the value json.loads gives (ints and floats stay apart, as the program's reader keeps them).
"""

import decimal
import math

# ---------------------------------------------------------------- number texts

def format_number(x):
    x = float(x)
    if x == 0:
        return "0"
    if math.isnan(x):
        return "NaN"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    if x == math.trunc(x) and abs(x) < 1e15:
        return str(int(x))
    # repr is the shortest text that reads back as the same float; lay it out positionally.
    text = format(decimal.Decimal(repr(x)), "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def format_year(x):
    if x < 0:
        return format_number(-x) + " av. J.-C."
    if x == 0:
        return "0"
    return format_number(x)


def div(a, b):
    """IEEE division: Python raises where the float operation gives an infinity or NaN."""
    if b != 0:
        return a / b
    if a != a or a == 0:
        return math.nan
    return math.copysign(math.inf, a) * math.copysign(1.0, b)


def fmax(a, b):
    if a != a:
        return b
    if b != b:
        return a
    return a if a >= b else b


def fmin(a, b):
    if a != a:
        return b
    if b != b:
        return a
    return a if a <= b else b


def char_count(text):
    return len(text)


def text_width(ratio, text, size):
    return (char_count(text) * size) * ratio


def wrap_words(text, n):
    if text is None:
        return []
    lines = []
    line = ""
    for piece in text.split(" "):
        candidate = piece if line == "" else line + " " + piece
        if char_count(candidate) > n and line != "":
            lines.append(line)
            line = piece
        else:
            line = candidate
    if line != "":
        lines.append(line)
    return lines


def strip_pronoun(form):
    if "'" in form:
        before, after = form.split("'", 1)
        if before and all(("A" <= c <= "Z") or ("a" <= c <= "z") or c in "Çç" for c in before):
            return after
    if " " in form:
        rest = form.split(" ", 1)[1]
        if rest:
            return rest
    return form


# Unicode White_Space.
WHITE = set("\u0009\u000a\u000b\u000c\u000d\u0020\u0085\u00a0\u1680\u2028\u2029\u202f\u205f\u3000"
            + "".join(chr(c) for c in range(0x2000, 0x200B)))


def trim(text):
    a, b = 0, len(text)
    while a < b and text[a] in WHITE:
        a += 1
    while b > a and text[b - 1] in WHITE:
        b -= 1
    return text[a:b]


# ---------------------------------------------------------------- props

def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def prop(props, key):
    if isinstance(props, dict) and key in props:
        return props[key]
    return None


def has(props, key):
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


def array_strings(items):
    return [v for v in (items or []) if isinstance(v, str)]


def member_text(item, key):
    return prop_str(item, key) or ""


def next_member_texts(items, key):
    """The key's text of every item that is an object holding it as a string."""
    return [item[key] for item in (items or []) if isinstance(item, dict) and isinstance(item.get(key), str)]


# Loops over content-driven counts and lists stop after this many repetitions.
CAP = 10000


def items_of(props, key):
    return (prop_array(props, key) or [])[:CAP]


def default(v, d):
    return d if v is None else v


# ---------------------------------------------------------------- markup

def escape(text):
    out = []
    for c in text:
        out.append({'"': "&quot;", "&": "&amp;", "'": "&#x27;", "<": "&lt;", ">": "&gt;"}.get(c, c))
    return "".join(out)


def value_text(v):
    return format_number(v) if isinstance(v, float) else str(v)


def el(name, attrs, text=None, markup=None):
    """attrs: list of (name, value); a float value goes through format_number, an int is written
    as integer text, a str unchanged."""
    out = "<" + name
    for k, v in attrs:
        out += " " + k + '="' + value_text(v) + '"'
    if markup is not None:
        content = markup
    elif text is not None:
        content = escape(text)
    else:
        content = ""
    return out + ">" + content + "</" + name + ">"


def root(label, view_box, width):
    return ('<svg aria-label="' + escape(label) + '" class="text-nuit dark:text-ciel" role="img" viewBox="'
            + view_box + '" width="' + width + '">')


def nums(template, *values):
    parts = template.split("{}")
    out = parts[0]
    for v, rest in zip(values, parts[1:]):
        out += format_number(v) + rest
    return out


def group(children):
    return "<g>" + "".join(children) + "</g>"


INK = "currentColor"

# ---------------------------------------------------------------- timeline

def timeline(props):
    frm = default(prop_f64(props, "from"), 0.0)
    to = default(prop_f64(props, "to"), 1.0)
    W = default(prop_f64(props, "width"), 420.0)
    L = W - 48
    rng = to - frm

    def xpos(v):
        return div(v - frm, rng) * L + 24

    events = []
    for p, item in enumerate(items_of(props, "events")):
        year = default(prop_f64(item, "year"), 0.0)
        lines = wrap_words(prop_str(item, "label"), 17)
        x = xpos(year)
        width = text_width(0.58, format_year(year), 10.0)
        for line in lines:
            width = fmax(width, text_width(0.58, line, 12.0))
        half = width * 0.5
        cx = fmin(fmax(x, half + 2), fmax((W - half) - 2, half + 2))
        events.append({
            "lines": lines, "year": year, "x": x, "cx": cx, "half": half, "row": 0,
            "accent": prop_bool(item, "accent") is True, "above": p % 2 == 0,
        })

    for side in (True, False):
        order = [i for i, e in enumerate(events) if e["above"] == side]
        order.sort(key=lambda i: events[i]["cx"])  # stable
        ends = []
        for i in order:
            e = events[i]
            left = e["cx"] - e["half"]
            row = len(ends)
            for r, end in enumerate(ends):
                if not (end > left):
                    row = r
                    break
            if row == len(ends):
                ends.append(0.0)
            ends[row] = (e["cx"] + e["half"]) + 8
            e["row"] = row

    m = max([len(e["lines"]) for e in events] + [1])
    lh = float((((m - 1) * 14 + 9) + 13) + 10)
    pitch = lh + 6

    def side_height(side):
        rows = [e["row"] for e in events if e["above"] == side]
        if not rows:
            return 8.0
        return ((max(rows) * pitch + 30) + lh) + 10

    A = side_height(True)
    B = fmax(side_height(False), 26.0)
    H = B + A

    if rng >= 3000:
        step = 1000.0
    elif rng >= 800:
        step = 500.0
    elif rng >= 300:
        step = 100.0
    else:
        step = 50.0
    marks = []
    q = frm / step
    y = math.ceil(q) * step if math.isfinite(q) else q * step
    while y <= to and len(marks) < CAP:
        marks.append(y)
        if y + step == y:
            break
        y = y + step

    out = root("Frise chronologique de " + format_number(frm) + " à " + format_number(to),
               nums("0 0 {} {}", W, H), format_number(W))
    out += el("line", [("stroke", INK), ("stroke-linecap", "round"), ("stroke-width", "2.5"), ("x1", 18.0),
                       ("x2", (W - 24) + 6), ("y1", A), ("y2", A)])
    out += el("path", [("d", nums("M {} {} l -7 -5 l 0 10 z", (W - 24) + 9, A)), ("fill", INK)])
    for y in marks:
        xm = xpos(y)
        children = [el("line", [("stroke", INK), ("stroke-width", "1.5"), ("x1", xm), ("x2", xm), ("y1", A - 5),
                                ("y2", A + 5)])]
        if not any(abs(e["x"] - xm) < 16 for e in events):
            text = format_year(y)
            hw = text_width(0.58, text, 10.0) * 0.5
            children.append(el("text", [("fill", INK), ("font-size", 10.0), ("opacity", "0.6"),
                                        ("text-anchor", "middle"),
                                        ("x", fmin(fmax(xm, hw + 2), fmax((W - hw) - 2, hw + 2))),
                                        ("y", A + 17)], text))
        out += group(children)
    for e in events:
        off = e["row"] * pitch + 30
        yl = A - off if e["above"] else A + off
        colour = "#E8C87A" if e["accent"] else INK
        n = len(e["lines"])

        def line_y(k):
            if e["above"]:
                return (yl - 9) - (((n - 1) - k) * 14)
            return (k * 14) + ((yl + 9) + 12)

        children = [
            el("line", [("stroke", colour), ("stroke-width", "2"), ("x1", e["x"]), ("x2", e["x"]), ("y1", A),
                        ("y2", yl)]),
            el("circle", [("cx", e["x"]), ("cy", yl), ("fill", colour), ("r", "4.5")]),
        ]
        for k, line in enumerate(e["lines"]):
            children.append(el("text", [("fill", INK), ("font-size", 12.0),
                                        ("font-weight", "700" if e["accent"] else "500"),
                                        ("text-anchor", "middle"), ("x", e["cx"]), ("y", line_y(k))], line))
        if e["above"]:
            year_y = line_y(0) - 13
        elif n > 0:
            year_y = line_y(n - 1) + 13
        else:
            year_y = line_y(0) + 13
        children.append(el("text", [("fill", INK), ("font-size", 10.0), ("opacity", "0.6"),
                                    ("text-anchor", "middle"), ("x", e["cx"]), ("y", year_y)],
                           format_year(e["year"])))
        out += group(children)
    return out + "</svg>"


# ---------------------------------------------------------------- maps and science diagrams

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


def solar_system(props):
    marked = array_strings(prop_array(props, "highlight"))
    width = default(prop_f64(props, "width"), 380.0)
    out = root("Système solaire schématique", "0 0 380 380", format_number(width))
    for _, _, orbit, _, _ in PLANETS:
        out += el("circle", [("cx", 190.0), ("cy", 190.0), ("fill", "none"), ("opacity", "0.2"), ("r", orbit),
                             ("stroke", INK), ("stroke-dasharray", "2 3"), ("stroke-width", "0.8")])
    out += el("circle", [("cx", 190.0), ("cy", 190.0), ("fill", "#F5B342"), ("r", "10")])
    out += el("text", [("fill", INK), ("font-size", "9"), ("font-weight", "600"), ("text-anchor", "middle"),
                       ("x", 190.0), ("y", 212.0)], "Soleil")
    for name, colour, orbit, radius, angle in PLANETS:
        lit = name in marked
        theta = (angle * math.pi) / 180
        cx = math.cos(theta) * orbit + 190
        cy = math.sin(theta) * orbit + 190
        children = [el("circle", [("cx", cx), ("cy", cy), ("fill", colour), ("r", radius + 1.5 if lit else radius)])]
        if lit:
            children.append(el("text", [("fill", INK), ("font-size", "9"), ("font-weight", "700"),
                                        ("text-anchor", "middle"), ("x", cx), ("y", (cy - (radius + 1.5)) - 5)], name))
        out += group(children)
    return out + "</svg>"


def water_cycle(props):
    width = default(prop_f64(props, "width"), 380.0)
    e = 380 * 0.55
    out = root("Cycle de l'eau", "0 0 380 260", format_number(width))
    out += el("path", [("d", nums("M 0 {} L 0 190 Q 90 175 180 195 T {} 200 L {} {} Z", 260.0, 380.0, 380.0, 260.0)),
                       ("fill", "#4A9D5C"), ("opacity", "0.75")])
    out += el("path", [("d", nums("M {} 195 Q {} 220 {} 210 L {} {} L {} {} Z", e, 266.0, 380.0, 380.0, 260.0, e,
                                  260.0)), ("fill", "#4A6D9B"), ("opacity", "0.85")])
    out += el("circle", [("cx", "40"), ("cy", "40"), ("fill", "#F5B342"), ("r", "22")])
    for i in range(8):
        a = (i * math.pi) * 0.25
        out += el("line", [("stroke", "#F5B342"), ("stroke-linecap", "round"), ("stroke-width", "2"),
                           ("x1", math.cos(a) * 26 + 40), ("x2", math.cos(a) * 34 + 40),
                           ("y1", math.sin(a) * 26 + 40), ("y2", math.sin(a) * 34 + 40)])
    out += '<g fill="var(--card)" stroke="currentColor" stroke-width="1.5">'
    for cx, cy, rx, ry in ((200, 70, 54, 20), (170, 62, 28, 18), (230, 62, 30, 18)):
        out += el("ellipse", [("cx", cx), ("cy", cy), ("rx", rx), ("ry", ry)])
    out += "</g>"
    for x in (190, 205, 220):
        out += el("line", [("stroke", "#4A6D9B"), ("stroke-linecap", "round"), ("stroke-width", "2"), ("x1", x),
                           ("x2", x - 4), ("y1", "95"), ("y2", "130")])
    out += el("path", [("d", "M 300 190 C 290 150, 260 110, 240 85"), ("fill", "none"), ("stroke", "#6c5ce7"),
                       ("stroke-dasharray", "3 3"), ("stroke-width", "1.5")])
    out += el("text", [("fill", "#6c5ce7"), ("font-size", "10"), ("font-weight", "600"), ("x", "264"),
                       ("y", "140")], "évaporation")
    out += el("text", [("fill", "#4A6D9B"), ("font-size", "10"), ("font-weight", "600"), ("x", "175"),
                       ("y", "135")], "précipitations")
    out += el("path", [("d", "M 90 200 Q 130 220 210 210"), ("fill", "none"), ("stroke", "#1D3A57"),
                       ("stroke-linecap", "round"), ("stroke-width", "2")])
    out += el("path", [("d", "M 210 210 l -10 -3 l 0 8 z"), ("fill", "#1D3A57")])
    out += el("text", [("fill", INK), ("font-size", "10"), ("font-weight", "600"), ("x", "110"), ("y", "244")],
              "ruissellement")
    out += el("text", [("fill", "var(--card)"), ("font-size", "11"), ("font-weight", "700"), ("x", 320.0),
                       ("y", 248.0)], "mer")
    return out + "</svg>"


def world_map(props):
    marked = array_strings(prop_array(props, "highlight"))
    width = default(prop_f64(props, "width"), 380.0)
    out = root("Carte du monde simplifiée", "0 0 280 220", format_number(width))
    out += el("rect", [("fill", "rgba(74,109,155,0.10)"), ("height", "220"), ("rx", "6"), ("width", "280")])
    for name, outline, lx, ly in CONTINENTS:
        lit = name in marked
        out += group([
            el("path", [("d", outline), ("fill", "#E8C87A" if lit else "#4A9D5C"), ("opacity", "1" if lit else "0.75"),
                        ("stroke", INK), ("stroke-width", "0.7")]),
            el("text", [("fill", "#1D3A57" if lit else "var(--card)"),
                        ("font-size", "6" if name in ("Antarctique", "Océanie") else "7"), ("font-weight", "700"),
                        ("text-anchor", "middle"), ("x", lx), ("y", ly)], name),
        ])
    if has(props, "marker") and props["marker"] is not None:
        marker = props["marker"]
        x = default(prop_f64(marker, "x"), 0.0)
        y = default(prop_f64(marker, "y"), 0.0)
        out += group([
            el("circle", [("cx", x), ("cy", y), ("fill", "#D97757"), ("opacity", "0.25"), ("r", "9")]),
            el("circle", [("cx", x), ("cy", y), ("fill", "#D97757"), ("r", "3.5"), ("stroke", "var(--card)"),
                          ("stroke-width", "1")]),
        ])
    return out + "</svg>"


def french_map(props):
    marked = array_strings(prop_array(props, "highlight"))
    river = prop_str(props, "highlightRiver")
    drawn = prop_bool(props, "rivers") is True or river is not None
    width = default(prop_f64(props, "width"), 340.0)
    label = ("Carte simplifiée de la France métropolitaine avec ses grands fleuves" if drawn
             else "Carte simplifiée des régions de France métropolitaine")
    out = root(label, "0 0 200 240", format_number(width))
    for name, x, y, w, h in REGIONS:
        lit = name in marked
        children = [el("rect", [("fill", "#E8C87A" if lit else "rgba(29,58,87,0.08)"), ("height", h), ("rx", "4"),
                                ("stroke", INK), ("stroke-width", "1"), ("width", w), ("x", x), ("y", y)])]
        if lit:
            children.append(el("text", [("fill", INK), ("font-size", "6"), ("font-weight", "700"),
                                        ("text-anchor", "middle"), ("x", w * 0.5 + x), ("y", h * 0.5 + y + 2)], name))
        out += group(children)
    if drawn:
        for key, name, points, lx, ly in RIVERS:
            lit = river is not None and river == key
            faded = "0.45" if river is not None else "1"
            children = []
            if lit:
                children.append(el("polyline", [("fill", "none"), ("opacity", "0.25"), ("points", points),
                                                 ("stroke", "#D97757"), ("stroke-linecap", "round"),
                                                 ("stroke-linejoin", "round"), ("stroke-width", "7")]))
            children.append(el("polyline", [("fill", "none"), ("opacity", "1" if lit else faded), ("points", points),
                                             ("stroke", "#D97757" if lit else "#4A6D9B"), ("stroke-linecap", "round"),
                                             ("stroke-linejoin", "round"), ("stroke-width", "3.5" if lit else "2")]))
            if river is None:
                children.append(el("text", [("fill", "#4A6D9B"), ("font-size", "6.5"), ("font-style", "italic"),
                                            ("font-weight", "700"), ("text-anchor", "middle"), ("x", lx), ("y", ly)],
                                   name))
            out += group(children)
    return out + "</svg>"


# ---------------------------------------------------------------- language cards

def whole_count(x):
    if not (x > 0):
        return 0
    if x >= 2.0 ** 63:
        return 2 ** 63 - 1
    return int(math.trunc(x))


def line_length(width, char_width, minimum):
    return max(whole_count(math.floor(width / char_width) if math.isfinite(width / char_width)
                           else width / char_width), minimum)


def lower_pieces(text):
    """The text's full lower case, and for each original character the byte span its lower case
    takes there: [(src_start, src_end, dst_start, dst_end)]."""
    full = text.lower()
    spans = []
    src = dst = 0
    pos = 0  # in characters of `full`
    for c in text:
        k = len(c.lower())
        piece = full[pos:pos + k]  # taken from the whole mapping: it knows the final sigma
        pos += k
        sb, db = len(c.encode()), len(piece.encode())
        spans.append((src, src + sb, dst, dst + db))
        src += sb
        dst += db
    assert pos == len(full), text
    return full.encode(), spans


def source_start(spans, at):
    """The original byte where the character whose lower case holds byte `at` begins."""
    for s0, s1, d0, d1 in spans:
        if at < d1 or (at == d0):
            return s0
    return spans[-1][1] if spans else 0


def source_end(spans, at):
    """The original byte after the character whose lower case holds the byte before `at`."""
    for s0, s1, d0, d1 in spans:
        if at <= d0:
            return s0
        if at <= d1:
            return s1
    return spans[-1][1] if spans else 0


def cut_bytes(text, start, end):
    return text.encode()[start:end].decode()


def highlighted(plain, tspan_attrs, tspan_text, after):
    return escape(plain) + el("tspan", tspan_attrs, tspan_text) + escape(after)


def picture_cards(props):
    cards = items_of(props, "cards")
    n = len(cards)
    m = n if n else 1
    cw = ((1 + m) * -10 + 420) / m
    L = line_length(cw, 11 * 0.52, 8)
    notes = [wrap_words(member_text(c, "note"), L) for c in cards]
    h = 96 + 14 * float(max([len(x) for x in notes] + [0]))
    out = root(", ".join(next_member_texts(cards, "title")), nums("0 0 420 {}", h), "420")
    for i, card in enumerate(cards):
        x = i * (cw + 10) + 10
        cx = cw * 0.5 + x
        children = [
            el("rect", [("fill", "rgba(29,58,87,0.05)"), ("height", h - 12), ("rx", "12"),
                        ("stroke", "rgba(29,58,87,0.18)"), ("stroke-width", "1"), ("width", cw), ("x", x), ("y", "6")]),
            el("text", [("font-size", "34"), ("text-anchor", "middle"), ("x", cx), ("y", "52")],
               member_text(card, "emoji")),
            el("text", [("fill", INK), ("font-size", "14"), ("font-weight", "700"), ("text-anchor", "middle"),
                        ("x", cx), ("y", "76")], member_text(card, "title")),
        ]
        for k, line in enumerate(notes[i]):
            children.append(el("text", [("fill", INK), ("font-size", "11"), ("opacity", "0.75"),
                                        ("text-anchor", "middle"), ("x", cx), ("y", float(k * 14 + 92))], line))
        out += group(children)
    return out + "</svg>"


def sound_card(props):
    sound = prop_str(props, "sound") or ""
    spellings = array_strings(prop_array(props, "spellings"))
    words = items_of(props, "words")
    n = len(words)
    m = n if n else 1
    c = 420 / m
    out = root("Le son " + sound + " et les lettres qui l'écrivent", "0 0 420 " + ("200" if n else "120"), "420")
    out += el("rect", [("fill", "rgba(29,58,87,0.08)"), ("height", "54"), ("rx", "27"), ("width", "132"),
                       ("x", 144.0), ("y", "10")])
    out += el("text", [("fill", INK), ("font-size", "30"), ("font-weight", "700"), ("text-anchor", "middle"),
                       ("x", 210.0), ("y", "48")], sound)
    out += el("text", [("fill", INK), ("font-size", "15"), ("opacity", "0.75"), ("text-anchor", "middle"),
                       ("x", 210.0), ("y", "86")], "s'écrit " + " · ".join(spellings))
    for i, item in enumerate(words):
        xc = (i + 0.5) * c
        word = member_text(item, "word")
        spelling = member_text(item, "spelling")
        low, spans = lower_pieces(word)
        needle = spelling.lower().encode()
        p = low.find(needle)
        if p < 0:
            before, after = word, ""
        else:
            before = cut_bytes(word, 0, source_start(spans, p))
            after = cut_bytes(word, source_end(spans, p + len(needle)), None)
        out += group([
            el("text", [("font-size", "34"), ("text-anchor", "middle"), ("x", xc), ("y", "148")],
               member_text(item, "emoji")),
            el("text", [("fill", INK), ("font-size", "17"), ("font-weight", "600"), ("text-anchor", "middle"),
                        ("x", xc), ("y", "180")],
               markup=highlighted(before, [("fill", "#C89B3C")], spelling, after)),
        ])
    return out + "</svg>"


def sentence_parts(props):
    items = items_of(props, "parts")
    boxes = []
    cursor, row = 8.0, 0
    for item in items:
        t = member_text(item, "text")
        w = fmax(((char_count(t) * 17) * 0.55) + 24, 48.0)
        if cursor > 8 and cursor + w > 412:
            x = 8.0
            row += 1
        else:
            x = cursor
        cursor = (w + 8) + x
        boxes.append({"t": t, "label": prop_str(item, "label"), "accent": prop_bool(item, "accent") is True,
                      "w": w, "x": x, "row": row})
    rows = (max(b["row"] for b in boxes) + 1) if boxes else 1
    rights = {}
    for b in boxes:
        rights[b["row"]] = fmax(rights.get(b["row"], float("nan")), b["x"] + b["w"])
    for b in boxes:
        b["x"] = b["x"] + ((420 - rights[b["row"]]) - 8) * 0.5
    out = root(" ".join(next_member_texts(items, "text")), nums("0 0 420 {}", float(rows) * 62 + 16), "420")
    for b in boxes:
        y = float(b["row"]) * 62 + 12
        a = b["accent"]
        children = [
            el("rect", [("fill", "rgba(200,155,60,0.16)" if a else "rgba(29,58,87,0.06)"), ("height", "36"),
                        ("rx", "9"), ("stroke", "#C89B3C" if a else "rgba(29,58,87,0.25)"),
                        ("stroke-width", "2" if a else "1"), ("width", b["w"]), ("x", b["x"]), ("y", y)]),
            el("text", [("fill", INK), ("font-size", 17.0), ("font-weight", "700" if a else "500"),
                        ("text-anchor", "middle"), ("x", b["w"] * 0.5 + b["x"]), ("y", y + 24)], b["t"]),
        ]
        if b["label"] is not None:
            children.append(el("text", [("fill", INK), ("font-size", "11"), ("opacity", "0.7"),
                                        ("text-anchor", "middle"), ("x", b["w"] * 0.5 + b["x"]), ("y", y + 50)],
                               b["label"]))
        out += group(children)
    return out + "</svg>"


def conjugation_card(props):
    infinitive = prop_str(props, "infinitive") or ""
    tense = prop_str(props, "tense")
    forms = array_strings(prop_array(props, "forms"))[:CAP]
    verbs = [strip_pronoun(f) for f in forms]
    stem = ""
    if verbs:
        stem = verbs[0]
        for v in verbs[1:]:
            k = 0
            while k < len(stem) and k < len(v) and stem[k] == v[k]:
                k += 1
            stem = stem[:k]
    n = len(forms)
    out = root(trim(infinitive + " " + (tense or "")), nums("0 0 420 {}", float(n) * 26 + 58 + 8), "420")
    out += el("text", [("fill", INK), ("font-size", "22"), ("font-weight", "700"), ("text-anchor", "middle"),
                       ("x", "210"), ("y", "30")], infinitive)
    if tense is not None:
        out += el("text", [("fill", INK), ("font-size", "13"), ("opacity", "0.7"), ("text-anchor", "middle"),
                           ("x", "210"), ("y", "48")], tense)
    for i, form in enumerate(forms):
        y = float(i) * 26 + 76
        if stem:
            low, spans = lower_pieces(form)
            needle = stem.lower().encode()
            p = low.rfind(needle)
            if p < 0:
                plain, ending = form, ""
            else:
                cut = source_end(spans, p + len(needle))
                plain, ending = cut_bytes(form, 0, cut), cut_bytes(form, cut, None)
        else:
            k = char_count(form) - char_count(verbs[i])
            plain, ending = form[:k], form[k:]
        children = []
        if i % 2 == 0:
            children.append(el("rect", [("fill", "rgba(29,58,87,0.05)"), ("height", 22.0), ("rx", "6"),
                                        ("width", "340"), ("x", "40"), ("y", y - 16)]))
        children.append(el("text", [("fill", INK), ("font-size", "16"), ("x", "56"), ("y", y)],
                           markup=highlighted(plain, [("fill", "#C89B3C"), ("font-weight", "700")], ending, "")))
        out += group(children)
    return out + "</svg>"


def flow_chain(props):
    steps = items_of(props, "steps")
    loop = prop_bool(props, "loop") is True
    n = len(steps)
    m = n if n else 1
    sw = ((-1 + m) * -26 + 404) / m
    half = sw * 0.5
    L = line_length(sw, 13 * 0.52, 6)
    lines = [wrap_words(member_text(s, "label"), L) for s in steps]
    bh = 15 * float(max([1] + [len(x) for x in lines])) + 34
    ym = 0.5 * bh + 10
    height = bh + 20 + (34 if loop else 0)
    out = root(" puis ".join(next_member_texts(steps, "label")), nums("0 0 420 {}", height), "420")
    for i, step in enumerate(steps):
        x = i * (26 + sw) + 8
        cx = half + x
        a = prop_bool(step, "accent") is True
        emoji = prop_str(step, "emoji")
        children = [el("rect", [("fill", "rgba(200,155,60,0.16)" if a else "rgba(29,58,87,0.06)"), ("height", bh),
                                ("rx", "10"), ("stroke", "#C89B3C" if a else "rgba(29,58,87,0.22)"),
                                ("stroke-width", "2" if a else "1"), ("width", sw), ("x", x), ("y", 10.0)])]
        if emoji is not None:
            children.append(el("text", [("font-size", "22"), ("text-anchor", "middle"), ("x", cx), ("y", 36.0)],
                               emoji))
        t0 = 54 if emoji is not None else 36
        for k, line in enumerate(lines[i]):
            children.append(el("text", [("fill", INK), ("font-size", 13.0), ("font-weight", "700" if a else "500"),
                                        ("text-anchor", "middle"), ("x", cx), ("y", float(k * 15 + t0))], line))
        if i != n - 1:
            children.append(group([
                el("line", [("stroke", INK), ("stroke-width", "2"), ("x1", (x + sw) + 5), ("x2", ((x + sw) + 26) - 9),
                            ("y1", ym), ("y2", ym)]),
                el("path", [("d", nums("M {} {} l -7 -5 l 0 10 z", ((x + sw) + 26) - 5, ym)), ("fill", INK)]),
            ]))
        out += group(children)
    if loop:
        below = bh + 10
        turn = "\n" + " " * 16 + "L {} {}"
        out += group([
            el("path", [("d", nums("M {} {}" + turn * 3, 412 - half, 6 + below, 412 - half, 22 + below, half + 8,
                                   22 + below, half + 8, 12 + below)),
                        ("fill", "none"), ("stroke", INK), ("stroke-width", "2")]),
            el("path", [("d", nums("M {} {} l -5 8 l 10 0 z", half + 8, 6 + below)), ("fill", INK)]),
            el("text", [("fill", INK), ("font-size", "11"), ("opacity", "0.7"), ("text-anchor", "middle"),
                        ("x", "210"), ("y", below + 36)], "et tout recommence"),
        ])
    return out + "</svg>"


DRAW = {
    "Timeline": timeline,
    "SolarSystem": solar_system,
    "WaterCycle": water_cycle,
    "WorldMap": world_map,
    "FrenchMap": french_map,
    "PictureCards": picture_cards,
    "SoundCard": sound_card,
    "SentenceParts": sentence_parts,
    "ConjugationCard": conjugation_card,
    "FlowChain": flow_chain,
}


def render(name, props):
    draw = DRAW.get(name)
    return draw(props) if draw else None
