#!/usr/bin/env python3
"""Second reading of the collège and lycée question generators, written from their description.

Gives, for a lesson group id, a lesson title and a seed, the series that the dispatcher builds
from the collège table, as JSON lines: one object per question with the keys prompt, answer,
choices, figure and multiple_choice, in this order; the figure compact, its object members in
byte order of their keys, integers written as integers and floats as floats ("0.1", "3.0").

Run as a filter: lines "group<TAB>title<TAB>seed" on stdin give the series on stdout, each
followed by a blank line, "NONE" for a lesson the table does not serve.

Python floats are IEEE doubles: every float formula is evaluated with the grouping it is
written with, an integer entering it as the float of the same value.
"""

import math
import sys
from decimal import Decimal

MASK = 0xFFFFFFFF


# ---------------------------------------------------------------------------------------------
# Seeded generator and question builders

class Rng:
    def __init__(self, seed):
        self.state = seed & MASK

    def next_f64(self):
        self.state = (self.state + 0x6D2B79F5) & MASK
        a = self.state
        t = ((a ^ (a >> 15)) * (a | 1)) & MASK
        t = t ^ ((t + (((t ^ (t >> 7)) * (t | 61)) & MASK)) & MASK)
        r = t ^ (t >> 14)
        return r / 4294967296.0


def randint(rng, lo, hi):
    w = float(hi - lo + 1)
    x = math.floor(rng.next_f64() * w)
    return lo + int(x)


def random_index(rng, n):
    if n == 0:
        return 0
    y = float(n) * rng.next_f64()
    return min(n - 1, int(y))


def question(prompt, answer, choices=None, figure=None):
    return {"prompt": prompt, "answer": answer, "choices": choices, "figure": figure,
            "multiple_choice": choices is not None}


def multiple_choice_question(rng, prompt, answer, distractors, figure=None):
    choices = [answer]
    for d in distractors:
        if len(choices) <= 2 and d not in choices:
            choices.append(d)
    n = len(choices)
    rot = randint(rng, 0, n - 1)
    return question(prompt, answer, [choices[(rot + k) % n] for k in range(n)], figure)


def typed(prompt, v, figure=None):
    """A typed question whose answer is format_number(v); v is taken as a float."""
    return question(prompt, format_number(float(v)), None, figure)


# ---------------------------------------------------------------------------------------------
# Number texts

def format_int(n):
    return str(int(n))


def shortest(x):
    """Shortest round-trip digits of a finite non-zero float, and the position of the point:
    the value is 0.d1d2... × 10^point."""
    sign, digits, exp = Decimal(repr(abs(x))).as_tuple()
    digits = list(digits)
    while len(digits) > 1 and digits[-1] == 0:
        digits.pop()
        exp += 1
    text = "".join(str(d) for d in digits)
    return text, len(digits) + exp


def format_number(x):
    if x == 0:
        return "0"
    if math.isnan(x):
        return "NaN"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    if math.trunc(x) == x and abs(x) < 1e15:
        return format_int(int(x))
    digits, point = shortest(x)
    sign = "-" if x < 0 else ""
    n = len(digits)
    if point <= 0:
        body = "0." + "0" * (-point) + digits
    elif point >= n:
        body = digits + "0" * (point - n)
    else:
        body = digits[:point] + "." + digits[point:]
    return sign + body


def floor(x):
    """floor of a float, staying a float."""
    return float(math.floor(x))


def fr(x):
    y = floor(float(x) * 1000000.0 + 0.5) / 1000000.0
    return format_number(y).replace(".", ",")


def join(values):
    return " · ".join(values)


# ---------------------------------------------------------------------------------------------
# JSON text, as the engine's writer gives it

def json_float(x):
    if not math.isfinite(x):
        return "null"
    if x == 0:
        return "-0.0" if math.copysign(1.0, x) < 0 else "0.0"
    digits, kk = shortest(x)
    sign = "-" if x < 0 else ""
    length = len(digits)
    k = kk - length
    if 0 <= k and kk <= 16:
        return sign + digits + "0" * k + ".0"
    if 0 < kk <= 16:
        return sign + digits[:kk] + "." + digits[kk:]
    if -5 < kk <= 0:
        return sign + "0." + "0" * (-kk) + digits
    mant = digits[0] + ("." + digits[1:] if length > 1 else "")
    return sign + mant + "e" + str(kk - 1)


JSON_ESCAPES = {'"': '\\"', "\\": "\\\\", "\b": "\\b", "\f": "\\f", "\n": "\\n", "\r": "\\r", "\t": "\\t"}


def json_string(s):
    out = ['"']
    for ch in s:
        if ch in JSON_ESCAPES:
            out.append(JSON_ESCAPES[ch])
        elif ord(ch) < 0x20:
            out.append("\\u%04x" % ord(ch))
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


def json_text(v):
    if v is None:
        return "null"
    if v is True:
        return "true"
    if v is False:
        return "false"
    if isinstance(v, int):
        return str(v)
    if isinstance(v, float):
        return json_float(v)
    if isinstance(v, str):
        return json_string(v)
    if isinstance(v, list):
        return "[" + ",".join(json_text(x) for x in v) + "]"
    if isinstance(v, dict):
        keys = sorted(v, key=lambda k: k.encode("utf-8"))
        return "{" + ",".join(json_string(k) + ":" + json_text(v[k]) for k in keys) + "}"
    raise TypeError(type(v))


def question_line(q):
    choices = None if q["choices"] is None else list(q["choices"])
    return ("{" + json_string("prompt") + ":" + json_string(q["prompt"]) + ","
            + json_string("answer") + ":" + json_string(q["answer"]) + ","
            + json_string("choices") + ":" + json_text(choices) + ","
            + json_string("figure") + ":" + json_text(q["figure"]) + ","
            + json_string("multiple_choice") + ":" + json_text(q["multiple_choice"]) + "}")


def figure_json(primitive, props, caption=None):
    return {"kind": "svg", "primitive": primitive, "props": props, "caption": caption}


# ---------------------------------------------------------------------------------------------
# Shared steps of the collège generators

def random_element(rng, items):
    return items[random_index(rng, len(items))]


def random_decimal_parts(rng, p):
    i = randint(rng, 1, 99)
    f = randint(rng, 1, 10 ** p - 1)
    return float(f) / float(10 ** p) + float(i), i, f


def random_decimal(rng, p):
    return random_decimal_parts(rng, p)[0]


def random_signed(rng, n):
    m = randint(rng, 1, n)
    s = rng.next_f64()
    return -m if s < 0.5 else m


def bracketed_signed(v):
    return "(+%d)" % v if v >= 0 else "(\u2212%d)" % (-v)


def reduced_fraction_text(n, d):
    g = d if n == 0 else math.gcd(abs(n), d)
    return "%d/%d" % (_tdiv(n, g), _tdiv(d, g))


def _tdiv(a, b):
    """Truncating integer quotient."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def comparison_sign(x, y):
    if x < y:
        return "<"
    if x > y:
        return ">"
    return "="


def other_signs(s):
    return [t for t in ("<", ">", "=") if t != s]


def json_number(x):
    if math.trunc(x) == x and abs(x) < 1e15:
        return int(x)
    return float(x)


def unit_conversion_question(rng, rows):
    frm, to, factor = random_element(rng, rows)
    n = randint(rng, 2, 40)
    x = float(n * factor)
    return multiple_choice_question(rng, "%d %s = … %s" % (n, frm, to), fr(x), [fr(x / 10), fr(x * 10)])


def decimal_unit_conversion_question(rng, rows):
    frm, to, factor = random_element(rng, rows)
    n = randint(rng, 11, 99)
    v = n / 10.0
    x = floor(float(factor) * v * 1000 + 0.5) / 1000
    return multiple_choice_question(rng, "%s %s = … %s" % (fr(v), frm, to), fr(x), [fr(x * 10), fr(x / 10)])


LENGTH_UNITS = [("km", "m", 1000), ("m", "cm", 100), ("cm", "mm", 10), ("m", "mm", 1000)]
MASS_UNITS = [("kg", "g", 1000), ("t", "kg", 1000), ("g", "mg", 1000)]
CAPACITY_UNITS = [("L", "cL", 100), ("L", "mL", 1000), ("cL", "mL", 10)]
AREA_UNITS = [("m²", "dm²", 100), ("m²", "cm²", 10000), ("dm²", "cm²", 100), ("ha", "m²", 10000)]
VOLUME_UNITS_6E = [("m³", "dm³", 1000), ("dm³", "cm³", 1000), ("dm³", "L", 1), ("m³", "L", 1000)]
VOLUME_UNITS_5E = VOLUME_UNITS_6E + [("cm³", "mL", 1)]


# ---------------------------------------------------------------------------------------------
# Sixième maths

def grouped(n):
    t = format_int(n)
    out = []
    for i, ch in enumerate(t):
        if i > 0 and (len(t) - i) % 3 == 0:
            out.append(" ")
        out.append(ch)
    return "".join(out)


def large_number_digit_question(rng):
    n = randint(rng, 1000000, 999999999)
    name, p = random_element(rng, [("unités", 0), ("dizaines", 1), ("centaines", 2), ("milliers", 3),
                                   ("millions", 6)])
    d = (n // 10 ** p) % 10
    return multiple_choice_question(rng, "Dans %s, quel est le chiffre des %s ?" % (grouped(n), name),
                                    format_int(d), [format_int((d + 1) % 10), format_int((d + 4) % 10)])


def decimal_digit_question(rng):
    name, p = random_element(rng, [("dixièmes", 1), ("centièmes", 2), ("millièmes", 3)])
    v, i, f = random_decimal_parts(rng, 3)
    d = ((i * 1000 + f) // 10 ** (3 - p)) % 10
    return multiple_choice_question(rng, "Dans %s, quel est le chiffre des %s ?" % (fr(v), name),
                                    format_int(d), [format_int((d + 1) % 10), format_int((d + 5) % 10)])


def compare_decimals_question(rng):
    a = random_decimal(rng, 2)
    s = rng.next_f64()
    b = a if s < 0.25 else random_decimal(rng, 2)
    ans = comparison_sign(a, b)
    return multiple_choice_question(rng, "%s … %s" % (fr(a), fr(b)), ans, other_signs(ans))


def order_decimals_question(rng):
    a = random_decimal(rng, 2)
    b = random_decimal(rng, 1)
    c = random_decimal(rng, 2)
    s = rng.next_f64()
    s0, s1, s2 = sorted([a, b, c])
    if s < 0.5:
        word, ans, ds = "plus grand", fr(s2), [fr(s0), fr(s1)]
    else:
        word, ans, ds = "plus petit", fr(s0), [fr(s2), fr(s1)]
    return multiple_choice_question(rng, "Quel est le %s : %s ?" % (word, join([fr(a), fr(b), fr(c)])), ans, ds)


def bracket_decimal_question(rng):
    v = random_decimal(rng, 2)
    c = math.floor(v)
    tmpl = "%d < %s < %d"
    fig = figure_json("NumberLine", {"from": c - 1, "highlights": [c - 1, c, c + 1, c + 2], "step": 0.1,
                                     "to": c + 2, "unknown": json_number(floor(v * 10 + 0.5) / 10)})
    return multiple_choice_question(rng, "Encadre %s à l'unité :" % fr(v), tmpl % (c, fr(v), c + 1),
                                    [tmpl % (c - 1, fr(v), c), tmpl % (c + 1, fr(v), c + 2)], fig)


def rounding_question(rng):
    v = random_decimal(rng, 2)
    s = rng.next_f64()
    if s < 0.5:
        word = "à l'unité"
        ans = fr(floor(v + 0.5))
        ds = [fr(floor(v)), fr(math.ceil(v) + 1.0)]
        lo = math.floor(v)
        fig = figure_json("NumberLine", {"from": lo, "highlights": [lo, lo + 1], "step": 0.1, "to": lo + 1,
                                         "unknown": json_number(floor(v * 10 + 0.5) / 10)},
                          "Le plus proche des deux bornes gagne")
    else:
        word = "au dixième"
        r = floor(v * 10 + 0.5) / 10
        ans = fr(r)
        ds = [fr(floor(v * 10) / 10), fr(r + 0.1)]
        fig = None
    return multiple_choice_question(rng, "Arrondis %s %s :" % (fr(v), word), ans, ds, fig)


def graduated_half_line_question(rng):
    a = randint(rng, 1, 8)
    b = randint(rng, 1, 9)
    fig = figure_json("NumberLine", {"from": a, "highlights": [a, a + 1], "step": 0.1, "to": a + 1,
                                     "unknown": float(b) / 10 + float(a)}, "Droite graduée en dixièmes")
    return multiple_choice_question(rng, "Quelle abscisse est marquée d'un « ? » ?", fr(float(b) / 10 + float(a)),
                                    [fr(float(a + b)), fr(float(b) / 100 + float(a))], fig)


def add_decimals_question(rng):
    a = random_decimal(rng, 2)
    b = random_decimal(rng, 1)
    c = floor((a + b) * 100 + 0.5)
    return multiple_choice_question(rng, "%s + %s = ?" % (fr(a), fr(b)), fr(c / 100),
                                    [fr(c / 100 + 0.1), fr(floor((b * 10 + a) * 100 + 0.5) / 100)])


def subtract_decimals_question(rng):
    a = random_decimal(rng, 2)
    b = random_decimal(rng, 1)
    c = floor((a + 20 - b) * 100 + 0.5)
    return multiple_choice_question(rng, "%s \u2212 %s = ?" % (fr(a + 20), fr(b)), fr(c / 100),
                                    [fr(c / 100 - 0.1), fr(floor((a + 20 + b) * 100 + 0.5) / 100)])


def multiply_decimals_question(rng):
    m = randint(rng, 11, 99)
    n = randint(rng, 11, 49)
    p = floor((m / 10) * (n / 10) * 100 + 0.5) / 100
    return multiple_choice_question(rng, "%s × %s = ?" % (fr(m / 10), fr(n / 10)), fr(p),
                                    [fr(p * 10), fr(floor(p * 10 + 0.5) / 100)])


def multiply_by_power_of_ten_question(rng):
    n = randint(rng, 105, 9995)
    m = random_element(rng, [10, 100, 1000])
    x = floor(float(m) * (n / 100) * 100 + 0.5) / 100
    return multiple_choice_question(rng, "%s × %d = ?" % (fr(n / 100), m), fr(x), [fr(x * 10), fr(x / 10)])


def divide_by_power_of_ten_question(rng):
    n = randint(rng, 105, 9995)
    m = random_element(rng, [10, 100, 1000])
    x = floor(float(n) / float(m) * 1000 + 0.5) / 1000
    return multiple_choice_question(rng, "%d ÷ %d = ?" % (n, m), fr(x), [fr(x * 10), fr(x / 10)])


def euclidean_division_question(rng):
    d = randint(rng, 3, 9)
    q = randint(rng, 4, 30)
    r = randint(rng, 0, d - 1)
    s = rng.next_f64()
    word = "reste" if s < 0.5 else "quotient"
    return typed("%d ÷ %d : quel est le %s ?" % (d * q + r, d, word), r if s < 0.5 else q)


def decimal_division_question(rng):
    d = random_element(rng, [2, 4, 5, 8])
    q = randint(rng, 15, 90) / 10
    return multiple_choice_question(rng, "%s ÷ %d = ?" % (fr(floor(float(d) * q * 100 + 0.5) / 100), d), fr(q),
                                    [fr(q * 10), fr(floor(q * 10 + 0.5) / 100)])


def operation_priority_question(rng):
    a = randint(rng, 2, 9)
    b = randint(rng, 2, 9)
    c = randint(rng, 2, 9)
    k = randint(rng, 0, 3)
    if k == 0:
        return typed("%d + %d × %d = ?" % (a, b, c), a + b * c)
    if k == 1:
        return typed("(%d + %d) × %d = ?" % (a, b, c), (a + b) * c)
    if k == 2:
        return typed("%d \u2212 %d × %d = ?" % (a * b * c, b, c), (a * b - b) * c)
    return typed("%d ÷ %d + %d = ?" % (a * b, b, c), a + c)


def order_of_magnitude_question(rng):
    a = randint(rng, 18, 62)
    b = randint(rng, 3, 9)
    c = randint(rng, 1, 9)
    t = floor(float(a) / 10 + 0.5) * 10
    bt = float(b) * t
    return multiple_choice_question(rng, "Quel est l'ordre de grandeur de %s × %d ?" % (fr(float(c) / 10 + float(a)), b),
                                    format_int(int(bt)), [format_int(int(bt * 10)), format_int(int(floor(bt / 10 + 0.5)))])


PART_NAMES = {2: "demis", 3: "tiers", 4: "quarts", 5: "cinquièmes", 6: "sixièmes", 8: "huitièmes"}


def read_fraction_question(rng):
    d = random_element(rng, [2, 3, 4, 5, 6, 8, 10])
    n = randint(rng, 1, d - 1)
    name = PART_NAMES.get(d, "dixièmes")
    fig = figure_json("FractionDisc", {"filled": n, "parts": d})
    return multiple_choice_question(rng, "Comment lit-on %d/%d ?" % (n, d), "%d %s" % (n, name),
                                    ["%d %s" % (d, name), "%d sur %d" % (n, n)], fig)


FRACTION_DECIMALS = [("1/2", "0,5"), ("1/4", "0,25"), ("3/4", "0,75"), ("1/10", "0,1"), ("1/5", "0,2"),
                     ("1/100", "0,01")]


def fraction_as_decimal_question(rng):
    k = random_index(rng, len(FRACTION_DECIMALS))
    frac, dec = FRACTION_DECIMALS[k]
    others = [d for j, (_, d) in enumerate(FRACTION_DECIMALS) if j != k]
    return multiple_choice_question(rng, "%s vaut, en écriture décimale :" % frac, dec, others)


def equal_fractions_question(rng):
    a = randint(rng, 1, 6)
    b = randint(rng, 1, 6)
    c = randint(rng, 2, 5)
    return multiple_choice_question(rng, "%d/%d = … /%d" % (a, a + b, (a + b) * c), format_int(a * c),
                                    [format_int(a + c), format_int(a * c + 1)])


def simplify_fraction_question(rng):
    a = randint(rng, 1, 8)
    b = randint(rng, 1, 8)
    c = randint(rng, 2, 6)
    return multiple_choice_question(rng, "Simplifie %d/%d :" % (a * c, (a + b) * c), "%d/%d" % (a, a + b),
                                    ["%d/%d" % (a * c, a + b), "%d/%d" % (a, (a + b) * c)])


def compare_fractions_6e_question(rng):
    d = random_element(rng, [4, 5, 6, 8, 10])
    a = randint(rng, 1, d - 1)
    b = randint(rng, 1, d - 1)
    s = rng.next_f64()
    if s < 0.6:
        ans = comparison_sign(a, b)
        fig = figure_json("FractionDisc", {"filled": a, "parts": d}, "À gauche, %d/%d" % (a, d))
        return multiple_choice_question(rng, "%d/%d … %d/%d" % (a, d, b, d), ans, other_signs(ans), fig)
    ans = "<" if float(a) / float(2 * d) > float(a) / float(d) else ">"
    return multiple_choice_question(rng, "%d/%d … %d/%d" % (a, d, a, 2 * d), ans, other_signs(ans))


def fraction_of_quantity(rng, denominators, most):
    d = random_element(rng, denominators)
    n = randint(rng, 1, d - 1)
    c = randint(rng, 3, most)
    return typed("Combien font les %d/%d de %d ?" % (n, d, d * c), n * c)


def fraction_of_quantity_6e_question(rng):
    return fraction_of_quantity(rng, [2, 3, 4, 5], 20)


def add_fractions_6e_question(rng):
    d = random_element(rng, [4, 5, 6, 7, 8, 9, 10])
    a = randint(rng, 1, d - 2)
    b = randint(rng, 1, d - a)
    return multiple_choice_question(rng, "%d/%d + %d/%d = ?" % (a, d, b, d), "%d/%d" % (a + b, d),
                                    ["%d/%d" % (a + b, 2 * d), "%d/%d" % (a * b, d)])


def multiples_and_divisors_question(rng):
    a = randint(rng, 3, 9)
    b = randint(rng, 2, 9)
    s = rng.next_f64()
    if s < 0.5:
        return multiple_choice_question(rng, "%d est un multiple de %d. Vrai ou faux ?" % (a * b, a), "vrai", ["faux"])
    # Mended as the implementation decided: a + 1 divides a × b exactly when it divides b, and then
    # a + 2 is taken (the description takes a + 2 only when a + 1 equals b, leaving a = 3, b = 8
    # with two right choices).
    first = a + 2 if b % (a + 1) == 0 else a + 1
    return multiple_choice_question(rng, "Lequel est un diviseur de %d ?" % (a * b), format_int(a),
                                    [format_int(first), format_int(a * b + 1)])


def divisibility_question(rng):
    n = randint(rng, 100, 999)
    k, yes = random_element(rng, [(2, n % 2 == 0), (3, n % 3 == 0), (5, n % 5 == 0), (9, n % 9 == 0)])
    ans = "oui" if yes else "non"
    return multiple_choice_question(rng, "%d est-il divisible par %d ?" % (n, k), ans, ["non" if yes else "oui"])


def parity_of_sum_question(rng):
    a = randint(rng, 11, 99)
    b = randint(rng, 11, 99)
    odd = (a + b) % 2 == 1
    return multiple_choice_question(rng, "%d + %d : le résultat est…" % (a, b), "impair" if odd else "pair",
                                    ["pair" if odd else "impair"])


def proportionality_coefficient_question(rng):
    u = randint(rng, 2, 12)
    k = randint(rng, 3, 9)
    return typed("%d objets identiques coûtent %d €. Quel est le prix d'un objet, en euros ?" % (k, u * k), u)


def price_of_more(rng, most_u, k_range, template):
    """k things cost u × k; what do m of them cost."""
    u = randint(rng, 2, most_u)
    k = randint(rng, *k_range)
    m = randint(rng, 2, 12)
    return typed(template % (k, u * k, m), u * m)


def unit_rate_question(rng):
    return price_of_more(rng, 9, (3, 8), "%d kg coûtent %d €. Combien coûtent %d kg, en euros ?")


def percentage_of(rng, rates, most):
    p = random_element(rng, rates)
    q = randint(rng, 2, most) * 20
    return typed("Combien font %d %% de %d ?" % (p, q), float(q * p) / 100)


def percentage_6e_question(rng):
    return percentage_of(rng, [10, 20, 25, 50, 75], 20)


def real_length(rng, scales, most, template):
    s = random_element(rng, scales)
    c = randint(rng, 2, most)
    return typed(template % (s, c), float(s * c) / 100)


def scale_6e_question(rng):
    return real_length(rng, [100, 200, 500], 9,
                       "Sur un plan à l'échelle 1/%d, un mur mesure %d cm. Quelle est sa longueur réelle, en mètres ?")


def speed_question(rng):
    v = random_element(rng, [40, 50, 60, 80, 90, 100])
    h = randint(rng, 2, 5)
    s = rng.next_f64()
    if s < 0.5:
        return typed("Une voiture roule à %d km/h pendant %d h. Quelle distance parcourt-elle, en km ?" % (v, h), v * h)
    return typed("Une voiture parcourt %d km en %d h. Quelle est sa vitesse, en km/h ?" % (v * h, h), v)


def mean_question(rng, sizes, lo, hi):
    k = random_element(rng, sizes)
    m = randint(rng, 8, 16)
    values = [randint(rng, lo, hi) for _ in range(k - 1)]
    last = k * m - sum(values)
    shown = values + [last] if 0 <= last <= 20 else [m] * k
    return typed("Quelle est la moyenne de %s ?" % join([format_int(x) for x in shown]), m)


def mean_6e_question(rng):
    return mean_question(rng, [2, 4, 5], 4, 20)


def convert_lengths_question(rng):
    return decimal_unit_conversion_question(rng, LENGTH_UNITS)


def convert_masses_question(rng):
    return decimal_unit_conversion_question(rng, MASS_UNITS)


def convert_capacities_question(rng):
    return decimal_unit_conversion_question(rng, CAPACITY_UNITS)


def polygon_perimeter_question(rng):
    w = randint(rng, 3, 20)
    h = randint(rng, 2, 19)
    s = rng.next_f64()
    if s < 0.4:
        return typed("Quel est le périmètre de ce carré, en cm ?", 4 * w, figure_json("MeasuredShape", {"width": w}))
    return typed("Quel est le périmètre de ce rectangle, en cm ?", w + h + w + h,
                 figure_json("MeasuredShape", {"height": h, "width": w}))


def circle_perimeter_6e_question(rng):
    r = randint(rng, 2, 20)
    p = floor(6.28 * float(r) * 100 + 0.5) / 100
    return multiple_choice_question(rng, "Périmètre d'un cercle de rayon %d cm (π ≈ 3,14), en cm :" % r, fr(p),
                                    [fr(floor(float(r) * 3.14 * 100 + 0.5) / 100), fr(p + p)])


def rectangle_area_6e_question(rng):
    w = randint(rng, 3, 20)
    h = randint(rng, 2, 19)
    s = rng.next_f64()
    if s < 0.35:
        return typed("Quelle est l'aire de ce carré, en cm² ?", w * w, figure_json("MeasuredShape", {"width": w}))
    return typed("Quelle est l'aire de ce rectangle, en cm² ?", w * h,
                 figure_json("MeasuredShape", {"height": h, "width": w}))


def triangle_height_area_question(rng):
    m = randint(rng, 2, 12)
    h = randint(rng, 2, 15)
    return typed("Aire d'un triangle de base %d cm et de hauteur %d cm, en cm² :" % (2 * m, h), m * h,
                 figure_json("Polygon", {"kind": "triangle"}, "La moitié du rectangle qui l'enferme"))


def convert_areas_question(rng):
    return unit_conversion_question(rng, AREA_UNITS)


def cuboid_volume_question(rng):
    a = randint(rng, 2, 12)
    b = randint(rng, 2, 10)
    c = randint(rng, 2, 8)
    s = rng.next_f64()
    if s < 0.3:
        return typed("Quel est le volume d'un cube d'arête %d cm, en cm³ ?" % c, c * c * c,
                     figure_json("Solid", {"kind": "cube"}))
    return typed("Volume d'un pavé droit %d cm × %d cm × %d cm, en cm³ :" % (a, b, c), a * b * c,
                 figure_json("Solid", {"kind": "cuboid"}))


def convert_volumes_6e_question(rng):
    return unit_conversion_question(rng, VOLUME_UNITS_6E)


def convert_durations_question(rng):
    h = randint(rng, 1, 5)
    m = random_element(rng, [5, 10, 15, 20, 30, 40, 45])
    s = rng.next_f64()
    if s < 0.5:
        return typed("%d h %d min = … minutes" % (h, m), 60 * h + m)
    return typed("%d min = … secondes" % m, 60 * m)


def elapsed_time_question(rng):
    h = randint(rng, 6, 15)
    m = random_element(rng, [5, 10, 20, 25, 40, 45, 50])
    d = randint(rng, 40, 240)
    e = 60 * h + m + d
    tmpl = "%d h %02d min"
    return multiple_choice_question(rng, "De %d h %02d à %d h %02d, il s'écoule…" % (h, m, e // 60, e % 60),
                                    tmpl % (d // 60, d % 60),
                                    [tmpl % (d // 60, (d % 60 + 10) % 60), tmpl % (d // 60 + 1, d % 60)])


def recognize_angle_question(rng):
    s = rng.next_f64()
    if s < 0.5:
        a = random_element(rng, [25, 40, 55, 70, 90, 110, 130, 150])
    else:
        a = randint(rng, 1, 179)
    ans = "aigu" if a < 90 else ("droit" if a == 90 else "obtus")
    ds = [w for w in ("aigu", "droit", "obtus", "plat") if w != ans]
    if s < 0.5:
        return multiple_choice_question(rng, "Cet angle est un angle…", ans, ds,
                                        figure_json("Angle", {"degrees": a, "label": ""}))
    return multiple_choice_question(rng, "Un angle de %d° est un angle…" % a, ans, ds)


# ---------------------------------------------------------------------------------------------
# Cinquième maths

def relative_numbers_question(rng):
    n = random_signed(rng, 20)
    k = randint(rng, 0, 2)
    if k == 0:
        return multiple_choice_question(rng, "Quel est l'opposé de %s ?" % fr(n), fr(-n), [fr(n), fr(abs(n) + 1)])
    if k == 1:
        return multiple_choice_question(rng, "Quelle est la distance à zéro de %s ?" % fr(n), fr(abs(n)),
                                        [fr(-abs(n)), fr(2 * abs(n))])
    ans, other = ("positif", "négatif") if n > 0 else ("négatif", "positif")
    return multiple_choice_question(rng, "%s est un nombre…" % fr(n), ans, [other, "ni l'un ni l'autre"])


def compare_relatives_question(rng):
    a = random_signed(rng, 30)
    b = random_signed(rng, 30)
    ans = comparison_sign(a, b)
    fig = figure_json("NumberLine", {"from": -30, "highlights": [-30, 0, 30], "step": 5, "to": 30},
                      "Sur cette droite, le plus grand est le plus à droite")
    return multiple_choice_question(rng, "%s … %s" % (fr(a), fr(b)), ans, other_signs(ans), fig)


def add_relatives_question(rng):
    a = random_signed(rng, 20)
    b = random_signed(rng, 20)
    return multiple_choice_question(rng, "%s + %s = ?" % (bracketed_signed(a), bracketed_signed(b)), fr(a + b),
                                    [fr(-a - b), fr(a - b)])


def subtract_relatives_question(rng):
    a = random_signed(rng, 20)
    b = random_signed(rng, 20)
    return multiple_choice_question(rng, "%s \u2212 %s = ?" % (bracketed_signed(a), bracketed_signed(b)), fr(a - b),
                                    [fr(a + b), fr(b - a)])


def chain_relatives_question(rng):
    a = random_signed(rng, 12)
    b = random_signed(rng, 12)
    c = random_signed(rng, 12)
    return multiple_choice_question(rng, "%s + %s \u2212 %s = ?" % (bracketed_signed(a), bracketed_signed(b),
                                                                   bracketed_signed(c)),
                                    fr(a + b - c), [fr(a + b + c), fr(a - b - c)])


def coordinates_question(rng):
    x = random_signed(rng, 6)
    y = random_signed(rng, 6)
    fig = figure_json("SquaredGrid", {"cols": 6, "rows": 5}, "L'abscisse se lit en premier, l'ordonnée ensuite")
    return multiple_choice_question(rng, "Un point d'abscisse %s et d'ordonnée %s se note :" % (fr(x), fr(y)),
                                    "(%s ; %s)" % (fr(x), fr(y)), ["(%s ; %s)" % (fr(y), fr(x)),
                                                                   "(%s ; %s)" % (fr(-x), fr(y))], fig)


def compare_fractions_5e_question(rng):
    d = random_element(rng, [3, 4, 5, 6, 8])
    e = d * random_element(rng, [2, 3])
    a = randint(rng, 1, d - 1)
    b = randint(rng, 1, e - 1)
    ans = comparison_sign(float(a) / float(d), float(b) / float(e))
    return multiple_choice_question(rng, "%d/%d … %d/%d" % (a, d, b, e), ans, other_signs(ans))


def add_fractions_5e_question(rng):
    a = randint(rng, 1, 5)
    b = random_element(rng, [2, 3, 4, 5, 6])
    c = randint(rng, 1, 5)
    d = random_element(rng, [2, 3, 4, 6, 8])
    return multiple_choice_question(rng, "%d/%d + %d/%d = ?" % (a, b, c, d), reduced_fraction_text(a * d + b * c, b * d),
                                    ["%d/%d" % (a + c, b + d), reduced_fraction_text(a * d - b * c, b * d)])


def subtract_fractions_question(rng):
    d = random_element(rng, [3, 4, 5, 6, 8])
    e = random_element(rng, [2, 3, 4, 6])
    p = randint(rng, 2, 6)
    q = randint(rng, 1, 3)
    # Mended: equal denominators would make the first distractor (p - q)/d, the answer itself;
    # the denominators are added instead, and for two equal fractions (a difference of 0) the
    # numerators too.
    if e != d:
        wrong = "%d/%d" % (p - q, abs(e - d))
    elif p != q:
        wrong = "%d/%d" % (p - q, d + e)
    else:
        wrong = "%d/%d" % (p + q, d + e)
    return multiple_choice_question(rng, "%d/%d \u2212 %d/%d = ?" % (p, d, q, e),
                                    reduced_fraction_text(p * e - q * d, d * e),
                                    [wrong, reduced_fraction_text(p * e + q * d, d * e)])


def multiply_fractions_question(rng):
    a = randint(rng, 1, 6)
    b = random_element(rng, [2, 3, 4, 5, 7])
    c = randint(rng, 1, 6)
    d = random_element(rng, [2, 3, 5, 6, 8])
    # Mended: for b = d = 2 the sum of the denominators is their product, which made the second
    # distractor equal to the answer; it keeps the first denominator alone there.
    den = b if b + d == b * d else b + d
    return multiple_choice_question(rng, "%d/%d × %d/%d = ?" % (a, b, c, d), reduced_fraction_text(a * c, b * d),
                                    [reduced_fraction_text(a * d, b * c), "%d/%d" % (a * c, den)])


def fraction_of_quantity_5e_question(rng):
    return fraction_of_quantity(rng, [3, 4, 5, 6], 25)


def evaluate_expression_question(rng):
    a = randint(rng, 2, 9)
    b = randint(rng, 1, 15)
    x = random_signed(rng, 8)
    return multiple_choice_question(rng, "Pour x = %s, combien vaut %dx + %d ?" % (fr(x), a, b), fr(b + a * x),
                                    [fr(a * x - b), fr(a + b + x)])


def reduce_expression_question(rng):
    a = randint(rng, 2, 9)
    b = randint(rng, 2, 9)
    c = randint(rng, 1, 12)
    d = randint(rng, 1, 12)
    sign = "+" if c - d >= 0 else "\u2212"
    # Mended: constants that cancel leave the reduced form "13x", not "13x + 0".
    reduced = "%dx" % (a + b) if c == d else "%dx %s %d" % (a + b, sign, abs(c - d))
    return multiple_choice_question(rng, "Réduis : %dx + %d + %dx \u2212 %d" % (a, c, b, d), reduced,
                                    ["%dx + %d" % (a + b, c + d), "%dx" % (a + b + c - d)])


def expand_product_question(rng):
    a = randint(rng, 2, 9)
    b = randint(rng, 1, 6)
    c = randint(rng, 1, 9)
    s = rng.next_f64()
    bx = "x" if b == 1 else "%dx" % b
    sign = "+" if s < 0.6 else "\u2212"
    return multiple_choice_question(rng, "Développe : %d(%s %s %d)" % (a, bx, sign, c),
                                    "%dx %s %d" % (a * b, sign, a * c),
                                    ["%dx %s %d" % (a * b, sign, c), "%dx %s %d" % (a + b, sign, a * c)])


def test_equality_question(rng):
    a = randint(rng, 2, 7)
    b = randint(rng, 1, 10)
    c = randint(rng, 2, 9)
    s = rng.next_f64()
    t = c if s < 0.5 else c + randint(rng, 1, 3)
    yes = t == c
    return multiple_choice_question(rng, "x = %d est-il solution de %dx + %d = %d ?" % (t, a, b, b + a * c),
                                    "oui" if yes else "non", ["non" if yes else "oui"])


PRIMES = [2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37]
COMPOSITES = [4, 6, 8, 9, 12, 15, 21, 25, 27, 33, 35, 49]


def prime_number_question(rng):
    s = rng.next_f64()
    n = random_element(rng, PRIMES if s < 0.5 else COMPOSITES)
    yes = s < 0.5
    return multiple_choice_question(rng, "%d est-il un nombre premier ?" % n, "oui" if yes else "non",
                                    ["non" if yes else "oui"])


def power_of_ten_question(rng):
    n = randint(rng, 2, 6)
    return multiple_choice_question(rng, "10^%d = ?" % n, fr(math.pow(10.0, n)),
                                    [fr(float(10 * n)), fr(math.pow(10.0, n + 1))])


def cross_product_question(rng):
    return price_of_more(rng, 12, (2, 9), "%d objets coûtent %d €. Combien coûtent %d objets, en euros ?")


def apply_percentage_question(rng):
    return percentage_of(rng, [5, 10, 20, 25, 50, 75], 25)


def percentage_5e_question(rng):
    t = random_element(rng, [20, 25, 40, 50, 200])
    k = randint(rng, 1, t - 1)
    c = float(k) / float(t) * 100
    if math.trunc(c) == c:
        return typed("Quel pourcentage %d représente-t-il sur %d ?" % (k, t), c)
    return typed("Quel pourcentage 10 représente-t-il sur %d ?" % t, 10.0 / float(t) * 100)


def percentage_change_question(rng):
    price = randint(rng, 2, 20) * 10
    p = random_element(rng, [10, 20, 25, 50])
    s = rng.next_f64()
    if s < 0.5:
        word, x = "hausse", (1 + float(p) / 100) * float(price)
    else:
        word, x = "remise", (1 - float(p) / 100) * float(price)
    # Mended: the new price exactly, to the cent (162.5, not 163), as the prompt asks no rounding.
    return typed("Un article coûte %d €. Après une %s de %d %%, quel est le prix, en euros ?" % (price, word, p),
                 floor(x * 100 + 0.5) / 100)


def scale_5e_question(rng):
    return real_length(rng, [100, 200, 250, 500], 12,
                       "À l'échelle 1/%d, un mur mesure %d cm sur le plan. Quelle est sa longueur réelle, en mètres ?")


def speed_distance_time_question(rng):
    v = random_element(rng, [40, 50, 60, 80, 90, 120])
    h = randint(rng, 2, 5)
    k = randint(rng, 0, 2)
    if k == 0:
        return typed("Une voiture roule à %d km/h pendant %d h. Quelle distance, en km ?" % (v, h), v * h)
    if k == 1:
        return typed("Un train parcourt %d km en %d h. Quelle vitesse, en km/h ?" % (v * h, h), v)
    return typed("Combien de temps pour parcourir %d km à %d km/h, en heures ?" % (v * h, v), h)


def frequency_question(rng):
    t = random_element(rng, [20, 25, 40, 50])
    k = randint(rng, 1, t - 1)
    c = float(k) / float(t) * 100
    if math.trunc(c) == c:
        return typed("Sur %d élèves, %d sont demi-pensionnaires. Quelle fréquence, en pourcentage ?" % (t, k), c)
    return typed("Sur %d élèves, %d font du judo. Quelle fréquence, en pourcentage ?" % (t, t // 5), 20)


def mean_5e_question(rng):
    return mean_question(rng, [3, 4, 5], 5, 19)


def range_question(rng):
    values = [randint(rng, 2, 20) for _ in range(5)]
    return typed("Quelle est l'étendue de : %s ?" % join([format_int(x) for x in values]), max(values) - min(values))


def pie_chart_question(rng):
    t = random_element(rng, [20, 24, 30, 36, 40])
    # Mended as the implementation decided: a part that is not a whole number of pupils is drawn
    # again, at most three draws of the fraction in all; after three such draws the part is the half.
    part = None
    for _ in range(3):
        j = random_index(rng, 3)
        cand = (0.25 * float(t), 0.5 * float(t), float(t) / 3)[j]
        if math.trunc(cand) == cand:
            part = cand
            break
    if part is None:
        part = 0.5 * float(t)
    return typed("Sur %d élèves, %d choisissent le foot. Quel angle sur un diagramme circulaire, en degrés ?"
                 % (t, int(part)), floor(part / float(t) * 360 + 0.5))


def parallelogram_area_question(rng):
    b = randint(rng, 3, 20)
    h = randint(rng, 2, 15)
    return typed("Aire d'un parallélogramme de base %d cm et de hauteur %d cm, en cm² :" % (b, h), b * h,
                 figure_json("Polygon", {"kind": "rhombus", "label": "parallélogramme"},
                             "L'aire se calcule base × hauteur, comme un rectangle redressé"))


def disc_area_question(rng):
    r = randint(rng, 2, 12)
    q = 3.14 * float(r)
    area = floor(q * float(r) * 100 + 0.5) / 100
    return multiple_choice_question(rng, "Aire d'un disque de rayon %d cm (π ≈ 3,14), en cm² :" % r, fr(area),
                                    [fr(floor(float(r) * 6.28 * 100 + 0.5) / 100), fr(floor(q * 2 * 100 + 0.5) / 100 + 1)],
                                    figure_json("Polygon", {"kind": "circle"}))


def circle_perimeter_5e_question(rng):
    r = randint(rng, 2, 15)
    p = floor(6.28 * float(r) * 100 + 0.5) / 100
    q = 3.14 * float(r)
    return multiple_choice_question(rng, "Périmètre d'un cercle de rayon %d cm (π ≈ 3,14), en cm :" % r, fr(p),
                                    [fr(floor(float(r) * q * 100 + 0.5) / 100), fr(floor(q * 100 + 0.5) / 100)],
                                    figure_json("Polygon", {"kind": "circle"},
                                                "Le périmètre est le tour ; l'aire est ce qu'il y a dedans"))


def prism_volume_question(rng):
    a = randint(rng, 4, 30)
    h = randint(rng, 2, 15)
    return typed("Volume d'un prisme droit dont la base a une aire de %d cm² et de hauteur %d cm, en cm³ :" % (a, h),
                 a * h, figure_json("Solid", {"kind": "cuboid"}))


def cylinder_volume_question(rng):
    r = randint(rng, 2, 8)
    h = randint(rng, 3, 15)
    q = 3.14 * float(r)
    vol = floor(float(r) * q * float(h) * 100 + 0.5) / 100
    return multiple_choice_question(rng, "Volume d'un cylindre de rayon %d cm et de hauteur %d cm (π ≈ 3,14), en cm³ :"
                                    % (r, h), fr(vol),
                                    [fr(floor(q * float(h) * 100 + 0.5) / 100), fr(10 + floor(vol * 10 + 0.5) / 10)],
                                    figure_json("Solid", {"kind": "cylinder"}))


def convert_volumes_5e_question(rng):
    frm, to, factor = random_element(rng, VOLUME_UNITS_5E)
    n = randint(rng, 2, 40)
    x = float(n * factor)
    return multiple_choice_question(rng, "%d %s = … %s" % (n, frm, to), fr(x), [fr(x * 10), fr(x / 10)])


def triangle_angle_sum_question(rng):
    a = randint(rng, 20, 80)
    b = randint(rng, 20, 170 - a)
    return typed("Deux angles d'un triangle mesurent %d° et %d°. Combien mesure le troisième, en degrés ?" % (a, b),
                 180 - a - b, figure_json("Polygon", {"kind": "triangle"},
                                          "Les trois angles d'un triangle font toujours 180° ensemble"))


def triangle_inequality_question(rng):
    a = randint(rng, 2, 9)
    b = randint(rng, 2, 9)
    s = rng.next_f64()
    if s < 0.5:
        c = randint(rng, abs(b - a) + 1, a + b - 1)
    else:
        c = a + b + randint(rng, 1, 4)
    yes = s < 0.5
    return multiple_choice_question(rng, "Un triangle de côtés %d cm, %d cm et %d cm existe-t-il ?" % (a, b, c),
                                    "oui" if yes else "non", ["non" if yes else "oui"])


def angle_complement_question(rng):
    s = rng.next_f64()
    g = randint(rng, 20, 160) if s < 0.5 else randint(rng, 10, 80)
    word = "supplémentaire" if s < 0.5 else "complémentaire"
    return typed("Quel est l'angle %s de cet angle de %d° ?" % (word, g), 180 - g if s < 0.5 else 90 - g,
                 figure_json("Angle", {"degrees": g}))


# ---------------------------------------------------------------------------------------------
# English, science and lycée

IRREGULAR_VERBS = [
    ("go", "went", "aller"), ("see", "saw", "voir"), ("eat", "ate", "manger"), ("drink", "drank", "boire"),
    ("take", "took", "prendre"), ("make", "made", "fabriquer"), ("come", "came", "venir"),
    ("get", "got", "obtenir"), ("give", "gave", "donner"), ("say", "said", "dire"), ("write", "wrote", "écrire"),
    ("buy", "bought", "acheter"), ("think", "thought", "penser"), ("find", "found", "trouver"),
    ("know", "knew", "savoir"), ("speak", "spoke", "parler"), ("do", "did", "faire"), ("have", "had", "avoir"),
    ("read", "read", "lire"), ("sing", "sang", "chanter"),
]

PRESENT_FORMS = [("play", "plays"), ("go", "goes"), ("watch", "watches"), ("study", "studies"), ("do", "does"),
                 ("have", "has"), ("live", "lives"), ("finish", "finishes"), ("carry", "carries"), ("like", "likes")]

TRANSPORT_MODES = [("en voiture thermique", 200), ("en avion", 250), ("en autocar", 30), ("en train", 5)]


def regular_preterite(verb):
    if verb.endswith("e"):
        return verb + "d"
    if verb.endswith("y"):
        return verb[:-1] + "ied"
    return verb + "ed"


def irregular_preterite_question(rng):
    i = random_index(rng, 20)
    verb, preterite, french = IRREGULAR_VERBS[i]
    j = (i + randint(rng, 1, 5)) % 20
    return multiple_choice_question(rng, "Prétérit de « %s » (%s) :" % (verb, french), preterite,
                                    [regular_preterite(verb), IRREGULAR_VERBS[j][1]])


def present_simple_question(rng):
    base, third = random_element(rng, PRESENT_FORMS)
    # Mended as the implementation decided, after the list of wrong forms: "s" when the right form
    # adds "es" to the base, "es" otherwise (the rule as written gives "lives" and "likes", the answers).
    wrong = base + "s" if third == base + "es" else base + "es"
    return multiple_choice_question(rng, "He … (%s) every day." % base, third, [base, wrong])


def remarkable_identity_question(rng):
    a = randint(rng, 1, 9)
    b = randint(rng, 1, 9)
    k = randint(rng, 0, 2)
    if k == 0:
        return typed("(x + %d)² = x² + … x + %d" % (b, b * b), 2 * b)
    if k == 1:
        return typed("(x \u2212 %d)² = x² \u2212 … x + %d" % (b, b * b), 2 * b)
    return typed("(x + %d)(x \u2212 %d) = x² \u2212 …" % (a, a), a * a)


def affine_function_question(rng):
    a = randint(rng, -5, 5)
    if a == 0:
        a = 2
    b = randint(rng, -9, 9)
    c = randint(rng, -6, 6)
    return typed("f(x) = %sx %s %d — f(%s) = ?" % (format_int(a), "\u2212" if b < 0 else "+", abs(b), format_int(c)),
                 b + a * c)


def concentration_question(rng):
    c = randint(rng, 1, 9)
    v = randint(rng, 2, 5)
    return typed("Une solution contient %d mol dans %d L. Sa concentration, en mol/L ?" % (c * v, v), c)


def solar_power_question(rng):
    e = random_element(rng, [200, 250, 300, 400, 500])
    s = randint(rng, 2, 30)
    return typed("Un panneau de %d m² reçoit un rayonnement de %d W/m². Quelle puissance reçoit-il, en watts ?"
                 % (s, e), e * s)


def efficiency_question(rng):
    j = random_element(rng, [200, 400, 500, 800, 1000, 2000])
    r = random_element(rng, [10, 15, 20, 25, 40, 50])
    return typed("Une installation reçoit %d J et en restitue %s J sous forme utile. Quel est son rendement, "
                 "en pourcentage ?" % (j, format_number(float(j * r) / 100)), r)


def carbon_footprint_question(rng):
    mode, g = random_element(rng, TRANSPORT_MODES)
    d = random_element(rng, [100, 200, 400, 500, 800, 1000])
    return typed("Un trajet de %d km %s émet environ %d g de CO₂ par kilomètre. Combien de kilogrammes de CO₂ "
                 "au total ?" % (d, mode, g), float(d * g) / 1000)


def energy_question(rng):
    p = random_element(rng, [500, 1000, 1500, 2000, 2500])
    h = randint(rng, 2, 20)
    return typed("Un appareil de %d W fonctionne %d heures. Quelle énergie consomme-t-il, en kWh ?" % (p, h),
                 float(p * h) / 1000)


# ---------------------------------------------------------------------------------------------
# The lesson table and the series loop

COLLEGE_LESSONS = [
    ("6e/maths", "Lire et écrire les grands nombres", "large_number_digit_question"),  # 1
    ("6e/maths", "Les nombres décimaux", "decimal_digit_question"),  # 2
    ("6e/maths", "Comparer des décimaux", "compare_decimals_question"),  # 3
    ("6e/maths", "Ranger des décimaux", "order_decimals_question"),  # 4
    ("6e/maths", "Encadrer un décimal", "bracket_decimal_question"),  # 5
    ("6e/maths", "Arrondir un décimal", "rounding_question"),  # 6
    ("6e/maths", "La demi-droite graduée", "graduated_half_line_question"),  # 7
    ("6e/maths", "Additionner des décimaux", "add_decimals_question"),  # 8
    ("6e/maths", "Soustraire des décimaux", "subtract_decimals_question"),  # 9
    ("6e/maths", "Multiplier des décimaux", "multiply_decimals_question"),  # 10
    ("6e/maths", "Multiplier par 10, 100, 1000", "multiply_by_power_of_ten_question"),  # 11
    ("6e/maths", "Diviser par 10, 100, 1000", "divide_by_power_of_ten_question"),  # 12
    ("6e/maths", "La division euclidienne", "euclidean_division_question"),  # 13
    ("6e/maths", "La division décimale", "decimal_division_question"),  # 14
    ("6e/maths", "Les priorités opératoires", "operation_priority_question"),  # 15
    ("6e/maths", "Les ordres de grandeur", "order_of_magnitude_question"),  # 16
    ("6e/maths", "Lire et écrire une fraction", "read_fraction_question"),  # 17
    ("6e/maths", "Fraction et partage", "fraction_as_decimal_question"),  # 18
    ("6e/maths", "Les fractions égales", "equal_fractions_question"),  # 19
    ("6e/maths", "Simplifier une fraction", "simplify_fraction_question"),  # 20
    ("6e/maths", "Comparer des fractions", "compare_fractions_6e_question"),  # 21
    ("6e/maths", "Prendre une fraction d'une quantité", "fraction_of_quantity_6e_question"),  # 22
    ("6e/maths", "Additionner des fractions", "add_fractions_6e_question"),  # 23
    ("6e/maths", "Multiples et diviseurs", "multiples_and_divisors_question"),  # 24
    ("6e/maths", "Les critères de divisibilité", "divisibility_question"),  # 25
    ("6e/maths", "Nombres pairs et impairs", "parity_of_sum_question"),  # 26
    ("6e/maths", "Le coefficient de proportionnalité", "proportionality_coefficient_question"),  # 27
    ("6e/maths", "Le passage à l'unité", "unit_rate_question"),  # 28
    ("6e/maths", "Calculer un pourcentage", "percentage_6e_question"),  # 29
    ("6e/maths", "Les échelles", "scale_6e_question"),  # 30
    ("6e/maths", "Les vitesses", "speed_question"),  # 31
    ("6e/maths", "Calculer une moyenne", "mean_6e_question"),  # 32
    ("6e/maths", "Convertir des longueurs", "convert_lengths_question"),  # 33
    ("6e/maths", "Convertir des masses", "convert_masses_question"),  # 34
    ("6e/maths", "Convertir des contenances", "convert_capacities_question"),  # 35
    ("6e/maths", "Le périmètre d'un polygone", "polygon_perimeter_question"),  # 36
    ("6e/maths", "Le périmètre du cercle", "circle_perimeter_6e_question"),  # 37
    ("6e/maths", "L'aire du rectangle", "rectangle_area_6e_question"),  # 38
    ("6e/maths", "L'aire du triangle", "triangle_height_area_question"),  # 39
    ("6e/maths", "Convertir des aires", "convert_areas_question"),  # 40
    ("6e/maths", "Le volume du pavé droit", "cuboid_volume_question"),  # 41
    ("6e/maths", "Convertir des volumes", "convert_volumes_6e_question"),  # 42
    ("6e/maths", "Convertir des durées", "convert_durations_question"),  # 43
    ("6e/maths", "Calculer une durée", "elapsed_time_question"),  # 44
    ("6e/maths", "Reconnaître un angle", "recognize_angle_question"),  # 45
    ("5e/maths", "Découvrir les nombres relatifs", "relative_numbers_question"),  # 46
    ("5e/maths", "Comparer des relatifs", "compare_relatives_question"),  # 47
    ("5e/maths", "Additionner des relatifs", "add_relatives_question"),  # 48
    ("5e/maths", "Soustraire des relatifs", "subtract_relatives_question"),  # 49
    ("5e/maths", "Enchaîner des additions et soustractions", "chain_relatives_question"),  # 50
    ("5e/maths", "Le repère et les coordonnées", "coordinates_question"),  # 51
    ("5e/maths", "Comparer des fractions", "compare_fractions_5e_question"),  # 52
    ("5e/maths", "Additionner des fractions", "add_fractions_5e_question"),  # 53
    ("5e/maths", "Soustraire des fractions", "subtract_fractions_question"),  # 54
    ("5e/maths", "Multiplier des fractions", "multiply_fractions_question"),  # 55
    ("5e/maths", "Fraction d'une quantité", "fraction_of_quantity_5e_question"),  # 56
    ("5e/maths", "Calculer la valeur d'une expression", "evaluate_expression_question"),  # 57
    ("5e/maths", "Réduire une expression", "reduce_expression_question"),  # 58
    ("5e/maths", "Développer avec la distributivité", "expand_product_question"),  # 59
    ("5e/maths", "Tester une égalité", "test_equality_question"),  # 60
    ("5e/maths", "Les nombres premiers", "prime_number_question"),  # 61
    ("5e/maths", "Les puissances de 10", "power_of_ten_question"),  # 62
    ("5e/maths", "Le produit en croix", "cross_product_question"),  # 63
    ("5e/maths", "Appliquer un pourcentage", "apply_percentage_question"),  # 64
    ("5e/maths", "Calculer un pourcentage", "percentage_5e_question"),  # 65
    ("5e/maths", "Augmenter ou diminuer d'un pourcentage", "percentage_change_question"),  # 66
    ("5e/maths", "Les échelles", "scale_5e_question"),  # 67
    ("5e/maths", "Vitesse, distance, durée", "speed_distance_time_question"),  # 68
    ("5e/maths", "Effectifs et fréquences", "frequency_question"),  # 69
    ("5e/maths", "Calculer une moyenne", "mean_5e_question"),  # 70
    ("5e/maths", "L'étendue", "range_question"),  # 71
    ("5e/maths", "Le diagramme circulaire", "pie_chart_question"),  # 72
    ("5e/maths", "L'aire du parallélogramme", "parallelogram_area_question"),  # 73
    ("5e/maths", "L'aire du triangle", "triangle_height_area_question"),  # 74
    ("5e/maths", "L'aire du disque", "disc_area_question"),  # 75
    ("5e/maths", "Le périmètre du cercle", "circle_perimeter_5e_question"),  # 76
    ("5e/maths", "Le volume du prisme droit", "prism_volume_question"),  # 77
    ("5e/maths", "Le volume du cylindre", "cylinder_volume_question"),  # 78
    ("5e/maths", "Convertir des volumes", "convert_volumes_5e_question"),  # 79
    ("5e/maths", "La somme des angles d'un triangle", "triangle_angle_sum_question"),  # 80
    ("5e/maths", "L'inégalité triangulaire", "triangle_inequality_question"),  # 81
    ("5e/maths", "Les angles opposés par le sommet", "angle_complement_question"),  # 82
    ("6e/anglais", "Les verbes irréguliers au prétérit", "irregular_preterite_question"),  # 83
    ("6e/anglais", "Le présent simple", "present_simple_question"),  # 84
    ("6e/sciences", "Calculer une vitesse", "speed_question"),  # 85
    ("2de/maths", "Les identités remarquables", "remarkable_identity_question"),  # 86
    ("2de/maths", "La fonction affine", "affine_function_question"),  # 87
    ("2de/physique", "La concentration", "concentration_question"),  # 88
    ("1re/scientifique", "Le rayonnement solaire", "solar_power_question"),  # 89
    ("1re/scientifique", "Le rendement des installations", "efficiency_question"),  # 90
    ("tle/scientifique", "L'empreinte carbone", "carbon_footprint_question"),  # 91
    ("tle/scientifique", "Les ordres de grandeur de l'énergie", "energy_question"),  # 92
]


def find_generator(group, title):
    for g, t, name in COLLEGE_LESSONS:
        if g == group and t == title:
            return globals()[name]
    return None


def build_series(group, title, seed):
    """The series of a lesson listed as coded for its group; None when the table has no row."""
    gen = find_generator(group, title)
    if gen is None:
        return None
    rng = Rng(seed)
    series = []
    seen = set()
    calls = 0
    while calls < 60 and len(series) < 10:
        calls += 1
        q = gen(rng)
        if q["prompt"] in seen:
            continue
        seen.add(q["prompt"])
        series.append(q)
    return series


def series_text(group, title, seed):
    series = build_series(group, title, seed)
    if series is None:
        return "NONE\n\n"
    return "".join(question_line(q) + "\n" for q in series) + "\n"


def main():
    out = sys.stdout
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line:
            continue
        group, title, seed = line.split("\t")
        out.write(series_text(group, title, int(seed)))


if __name__ == "__main__":
    main()
