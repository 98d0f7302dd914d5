"""How the judge reads one question: each rule knows one shape of prompt, computes the answer
itself and says which of the offered texts are right.

A rule gives a Truth: either the exact value a typed answer must have, or, for a choice question,
which choices are true and which true choice is more precise than which. judge() then lists the
faults: an expected answer that is not right, a second right choice, a choice equal in value to
the answer, or no right choice at all.

Conventions: a choice question asks for the most precise true name among the offered choices
("un carré" beside "un rectangle" for a square is right); two true choices neither more precise
than the other are a fault, and so is any choice equal in value to the answer.
"""

import math
import re
from fractions import Fraction

import judge_facts as facts
import judge_figures as fig

MINUS = "\u2212"


# --- numbers as they are written ------------------------------------------------------------------------

NUM = r"[-−]?\d+(?:,\d+)?"
GROUPED = r"[-−]?\d{1,3}(?: \d{3})+(?:,\d+)?|" + NUM
INT = r"\d+"


def value(text):
    """A number as written in a prompt or a choice (decimal comma, minus sign, grouped digits)."""
    t = text.strip().replace(MINUS, "-").replace(" ", "").replace("\u202f", "").replace(",", ".")
    if not re.fullmatch(r"-?\d+(\.\d+)?", t):
        return None
    return Fraction(t)


def typed_value(text):
    """A typed answer as the lesson screen compares it: point or comma as decimal mark."""
    t = text.strip().replace(",", ".")
    if not re.fullmatch(r"-?\d+(\.\d+)?", t):
        return None
    return Fraction(t)


def fraction_value(text):
    m = re.fullmatch(r"([-−]?\d+)/(\d+)", text.strip())
    if not m or int(m.group(2)) == 0:
        return None
    return Fraction(int(m.group(1).replace(MINUS, "-")), int(m.group(2)))


def number_or_fraction(text):
    v = fraction_value(text)
    return v if v is not None else value(text)


def decimal_text_exists(v):
    """Whether v can be typed as a finite decimal."""
    d = v.denominator
    for p in (2, 5):
        while d % p == 0:
            d //= p
    return d == 1


# --- truths ---------------------------------------------------------------------------------------------

class Truth:
    """What is right for one question.

    exact: the value a typed answer must have (or None for choice questions judged by texts).
    valued: a function text -> value or None, for choices judged by value; right_value the value.
    true: a function text -> bool for choices judged by a property.
    form: a function text -> bool: the right choice must also be written in this form.
    implies: name -> set of less precise names it implies (choices judged by names).
    nearest: the exact result of an estimate: the right choice is the one nearest to it.
    """

    def __init__(self, exact=None, valued=None, true=None, form=None, implies=None, nearest=None, why="",
                 impossible=False):
        self.exact, self.valued, self.true, self.form = exact, valued, true, form
        self.implies, self.nearest, self.why, self.impossible = implies or {}, nearest, why, impossible


def impossible(why):
    """A question that has no right answer at all."""
    return Truth(why=why, impossible=True)


def is_value(v, parse=number_or_fraction, form=None, why=""):
    return Truth(exact=v, valued=parse, form=form, why=why)


def is_text(right, also=(), why=""):
    """The choice equal to the text is right; the texts of also are true but less precise."""
    right_set = {right}
    return Truth(true=lambda c: c in right_set or c in also, implies={right: set(also)}, why=why)


def is_one_of(texts, why=""):
    texts = set(texts)
    return Truth(true=lambda c: c in texts, why=why)


def judge(q, truth):
    """The faults of question q against its truth: a list of (kind, text)."""
    answer, choices = q["answer"], q["choices"]
    faults = []
    if truth.impossible:
        return [("wrong", "the question has no right answer: %s" % truth.why)]
    if choices is None:
        if truth.exact is None:
            return [("unjudged", "typed answer without a value")]
        got = typed_value(answer)
        if not decimal_text_exists(truth.exact):
            faults.append(("wrong", "the answer %s cannot be typed as a decimal" % truth.exact))
        elif got is None:
            faults.append(("wrong", "typed answer %r is not a number" % answer))
        elif got != truth.exact:
            faults.append(("wrong", "expects %s, the answer is %s" % (answer, show(truth.exact))))
        return faults
    if len(set(choices)) != len(choices):
        faults.append(("second", "a choice is offered twice"))
    if answer not in choices:
        faults.append(("none", "the expected answer %r is not among the choices" % answer))
    if truth.nearest is not None:
        vals = {c: value(c) for c in choices}
        if any(v is None for v in vals.values()):
            return faults + [("unjudged", "estimate choice not a number")]
        best = min(abs(v - truth.nearest) for v in vals.values())
        near = [c for c, v in vals.items() if abs(v - truth.nearest) == best]
        if len(near) > 1:
            faults.append(("second", "choices %s equally near to %s" % (near, show(truth.nearest))))
        elif near[0] != answer:
            faults.append(("wrong", "expects %s, nearest to %s is %s" % (answer, show(truth.nearest), near[0])))
        return faults
    if truth.valued is not None:
        vals = {c: truth.valued(c) for c in choices}
        equal = [c for c, v in vals.items() if v is not None and v == truth.exact]
        if not equal:
            faults.append(("none", "no choice equals %s" % show(truth.exact)))
        if answer not in equal:
            faults.append(("wrong", "expects %s, the value is %s" % (answer, show(truth.exact))))
        others = [c for c in equal if c != answer]
        if answer in equal and others:
            faults.append(("equal", "%s equal in value to the answer %s" % (", ".join(others), answer)))
        if truth.form is not None and answer in equal and not truth.form(answer):
            faults.append(("wrong", "expects %s, not written %s" % (answer, truth.why or "as asked")))
        return faults
    true = [c for c in choices if truth.true(c)]
    if not true:
        return faults + [("none", "no choice is right (%s)" % truth.why if truth.why else "no choice is right")]
    if answer not in true:
        return faults + [("wrong", "expects %s, right is %s%s" % (answer, " or ".join(true),
                                                                 " (%s)" % truth.why if truth.why else ""))]
    weaker = truth.implies.get(answer, set())
    second = [c for c in true if c != answer and c not in weaker]
    if second:
        faults.append(("second", "%s also right beside %s%s" % (", ".join(second), answer,
                                                               " (%s)" % truth.why if truth.why else "")))
    return faults


def show(v):
    if isinstance(v, Fraction):
        if v.denominator == 1:
            return str(v.numerator)
        if decimal_text_exists(v):
            d = v.denominator
            places = 0
            while d != 1:
                d //= 2 if d % 2 == 0 else 5
                places += 1
            return ("%." + str(places) + "f") % v if places < 15 else str(v)
        return str(v)
    return str(v)


# --- arithmetic in prompts ------------------------------------------------------------------------------

TOKEN = re.compile(r"\s*(\d+(?:,\d+)?|[-+−×÷()])")


def expression(text):
    """The value of an arithmetic expression as prompts write it, or None."""
    tokens, pos = [], 0
    text = text.strip()
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if not m:
            return None
        tokens.append(m.group(1))
        pos = m.end()
    tokens = ["-" if t == MINUS else t for t in tokens]
    i = 0

    def peek():
        return tokens[i] if i < len(tokens) else None

    def eat():
        nonlocal i
        i += 1
        return tokens[i - 1]

    def atom():
        t = peek()
        if t is None:
            raise ValueError
        if t == "(":
            eat()
            if peek() in ("+", "-"):
                sign = eat()
                v = atom()
                v = -v if sign == "-" else v
            else:
                v = sum_()
            if eat() != ")":
                raise ValueError
            return v
        if re.fullmatch(r"\d+(?:,\d+)?", t):
            eat()
            return Fraction(t.replace(",", "."))
        raise ValueError

    def product():
        v = atom()
        while peek() in ("×", "÷"):
            op = eat()
            w = atom()
            if op == "÷" and w == 0:
                raise ZeroDivisionError
            v = v * w if op == "×" else v / w
        return v

    def sum_():
        v = product()
        while peek() in ("+", "-"):
            op = eat()
            w = product()
            v = v + w if op == "+" else v - w
        return v

    try:
        v = sum_()
    except (ValueError, ZeroDivisionError):
        return None
    return v if i == len(tokens) else None


# --- units ------------------------------------------------------------------------------------------------

UNITS = {
    "km": ("m", 1000), "m": ("m", 1), "dm": ("m", Fraction(1, 10)), "cm": ("m", Fraction(1, 100)),
    "mm": ("m", Fraction(1, 1000)),
    "t": ("g", 1000000), "kg": ("g", 1000), "g": ("g", 1), "mg": ("g", Fraction(1, 1000)),
    "L": ("L", 1), "dL": ("L", Fraction(1, 10)), "cL": ("L", Fraction(1, 100)), "mL": ("L", Fraction(1, 1000)),
    "m²": ("m²", 1), "dm²": ("m²", Fraction(1, 100)), "cm²": ("m²", Fraction(1, 10000)), "ha": ("m²", 10000),
    "m³": ("L", 1000), "dm³": ("L", 1), "cm³": ("L", Fraction(1, 1000)),
    "h": ("s", 3600), "min": ("s", 60), "minutes": ("s", 60), "secondes": ("s", 1),
}
UNIT = "|".join(sorted(map(re.escape, UNITS), key=len, reverse=True))


def in_base(v, unit):
    base, f = UNITS[unit]
    return base, v * f


# --- words ------------------------------------------------------------------------------------------------

PART_NAMES = {2: "demi", 3: "tiers", 4: "quart", 5: "cinquième", 6: "sixième", 7: "septième", 8: "huitième",
              9: "neuvième", 10: "dixième", 100: "centième"}
NUMBER_WORDS = {1: "un", 2: "deux", 3: "trois", 4: "quatre", 5: "cinq", 6: "six", 7: "sept", 8: "huit", 9: "neuf"}


def fraction_readings(n, d):
    """The ways to read n/d aloud: with the numerator in figures or in words, the part name
    singular or plural (the engine writes "1 quarts")."""
    part = PART_NAMES.get(d)
    if part is None:
        return set()
    plural = part if part.endswith("s") else part + "s"
    out = set()
    for nt in {str(n), NUMBER_WORDS.get(n, str(n))}:
        out.add("%s %s" % (nt, part if n == 1 else plural))
        out.add("%s %s" % (nt, plural))
        if n == 1:
            out.add("un %s" % part)
    return out


def angle_word(degrees):
    if abs(degrees - 90) < 1e-9:
        return "droit"
    if abs(degrees - 180) < 1e-9:
        return "plat"
    return "aigu" if degrees < 90 else "obtus"


def clock_text(h, m):
    return "%d h" % h if m == 0 else "%d h %02d" % (h, m)


def reduced_polynomial(text):
    """(a, b) for a text "ax", "ax + b" or "ax − b", or None."""
    m = re.fullmatch(r"(-?\d*)x(?: ([+−]) (\d+))?", text)
    if not m:
        return None
    a = m.group(1)
    a = 1 if a == "" else -1 if a == "-" else int(a)
    b = 0 if m.group(2) is None else int(m.group(3)) * (1 if m.group(2) == "+" else -1)
    return a, b


def is_reduced_writing(text):
    """The usual reduced writing: no "+ 0", no "1x", no "0x"."""
    m = re.fullmatch(r"(-?\d*)x(?: ([+−]) (\d+))?", text)
    return bool(m) and m.group(1) not in ("1", "-1", "0") and m.group(3) != "0"


# --- the rules ------------------------------------------------------------------------------------------

RULES = []


def rule(pattern, figure=None):
    """Registers a rule for prompts matching pattern (a full match); figure names the primitive the
    rule reads, when it reads one."""
    compiled = re.compile(pattern)

    def register(fn):
        RULES.append((compiled, fn, figure, fn.__name__))
        return fn

    return register


def unit_pair(u1, u2):
    return UNITS[u1][0] == UNITS[u2][0]


@rule(r"(.+) = \?")
def arithmetic(m, q, svg):
    v = expression(m.group(1))
    if v is None:
        return None
    return is_value(v, parse=number_or_fraction)


@rule(r"(%s) ([+−×÷]) \? = (%s)" % (NUM, NUM))
def missing_second_operand(m, q, svg):
    a, op, r = value(m.group(1)), m.group(2), value(m.group(3))
    x = {"+": lambda: r - a, "−": lambda: a - r, "×": lambda: r / a if a else None,
         "÷": lambda: a / r if r else None}[op]()
    return None if x is None else is_value(x)


@rule(r"\? ([+−×÷]) (%s) = (%s)" % (NUM, NUM))
def missing_first_operand(m, q, svg):
    op, b, r = m.group(1), value(m.group(2)), value(m.group(3))
    x = {"+": r - b, "−": r + b, "×": r / b if b else None, "÷": r * b}[op]
    return None if x is None else is_value(x)


@rule(r"(.+) = (%s) ([+×]) \?" % NUM)
def swapped_operands(m, q, svg):
    left = expression(m.group(1))
    if left is None:
        return None
    b = value(m.group(2))
    return is_value(left - b if m.group(3) == "+" else left / b)


@rule(r"(%s) \+ (%s) = \? \(pense au double de (%s)\)" % (NUM, NUM, NUM))
def near_double(m, q, svg):
    return is_value(value(m.group(1)) + value(m.group(2)))


@rule(r"Le double de (%s) = \?" % NUM)
def double(m, q, svg):
    return is_value(2 * value(m.group(1)))


@rule(r"La moitié de (%s) = \?" % NUM)
def half(m, q, svg):
    return is_value(value(m.group(1)) / 2)


@rule(r"1/(%s) de (%s) = \?" % (INT, NUM))
def unit_fraction_of(m, q, svg):
    return is_value(value(m.group(2)) / value(m.group(1)))


@rule(r"(La moitié|Le tiers|Le quart) de (%s) = \?" % NUM)
def named_fraction_of(m, q, svg):
    return is_value(value(m.group(2)) / {"La moitié": 2, "Le tiers": 3, "Le quart": 4}[m.group(1)])


def whole_share(total, parts):
    v = Fraction(total) / parts
    return is_value(v) if v.denominator == 1 else impossible("the sharing is not whole")


@rule(r"On partage (%s) bonbons entre (%s) enfants\. Combien chacun \?" % (INT, INT))
def sharing_sweets(m, q, svg):
    return whole_share(int(m.group(1)), int(m.group(2)))


@rule(r"(%s) œufs à ranger dans des boîtes de (%s)\. Combien de boîtes \?" % (INT, INT))
def sharing_boxes(m, q, svg):
    return whole_share(int(m.group(1)), int(m.group(2)))


@rule(r"(%s) joueurs à répartir en (%s) équipes égales\. Combien par équipe \?" % (INT, INT))
def sharing_teams(m, q, svg):
    return whole_share(int(m.group(1)), int(m.group(2)))


def sign_of(a, b):
    return "<" if a < b else ">" if a > b else "="


@rule(r"(%s)(?: (%s))? … (%s)(?: (%s))?" % (NUM, UNIT, NUM, UNIT))
def compare_quantities(m, q, svg):
    a, ua, b, ub = value(m.group(1)), m.group(2), value(m.group(3)), m.group(4)
    if (ua is None) != (ub is None):
        return None
    if ua is not None:
        if not unit_pair(ua, ub):
            return None
        a, b = in_base(a, ua)[1], in_base(b, ub)[1]
    return is_text(sign_of(a, b))


@rule(r"(%s)/(%s) … (%s)/(%s)" % (NUM, INT, NUM, INT))
def compare_fractions(m, q, svg):
    return is_text(sign_of(Fraction(int(m.group(1)), int(m.group(2))), Fraction(int(m.group(3)), int(m.group(4)))))


@rule(r"(Le plus petit|Le plus grand) de : (.+) \?")
def smallest_largest(m, q, svg):
    vals = [value(x) for x in m.group(2).split(", ")]
    if None in vals:
        return None
    return is_value(min(vals) if m.group(1) == "Le plus petit" else max(vals))


@rule(r"Quel est le (plus grand|plus petit) : (.+) \?")
def order_decimals(m, q, svg):
    vals = [value(x) for x in m.group(2).split(" · ")]
    if None in vals:
        return None
    return is_value(max(vals) if m.group(1) == "plus grand" else min(vals))


PLACES = {"unités": 0, "dizaines": 1, "centaines": 2, "milliers": 3, "millions": 6,
          "dixièmes": -1, "centièmes": -2, "millièmes": -3}


def digit_at(v, place):
    v = abs(v)
    return int(math.floor(v * Fraction(10) ** -place)) % 10


@rule(r"Dans (%s), quel est le chiffre des (\w+) \?" % GROUPED)
def digit_of_place(m, q, svg):
    v, place = value(m.group(1)), m.group(2)
    if v is None or place not in PLACES:
        return None
    return is_value(Fraction(digit_at(v, PLACES[place])))


@rule(r"Quel est le chiffre des (\w+) de (%s) \?" % GROUPED)
def digit_of_place_bank(m, q, svg):
    v, place = value(m.group(2)), m.group(1)
    if v is None or place not in PLACES:
        return None
    return is_value(Fraction(digit_at(v, PLACES[place])))


@rule(r"(%s) = (%s) dizaines et \? unités" % (INT, INT))
def tens_and_units(m, q, svg):
    n, t = int(m.group(1)), int(m.group(2))
    u = n - 10 * t
    return is_value(Fraction(u)) if 0 <= u <= 9 else impossible("the units are not a digit")


@rule(r"(%s) centaines, (%s) dizaines et (%s) unités = \?" % (INT, INT, INT))
def recompose_hundreds(m, q, svg):
    return is_value(Fraction(100 * int(m.group(1)) + 10 * int(m.group(2)) + int(m.group(3))))


@rule(r"(%s) dizaines et (%s) unités = \?" % (INT, INT))
def recompose_tens(m, q, svg):
    return is_value(Fraction(10 * int(m.group(1)) + int(m.group(2))))


@rule(r"Quel nombre vient juste (après|avant) (%s) \?" % GROUPED)
def next_number(m, q, svg):
    return is_value(value(m.group(2)) + (1 if m.group(1) == "après" else -1))


@rule(r"En comptant (en avant|à rebours) : (%s), (%s), \?" % (INT, INT))
def count_on(m, q, svg):
    a, b = int(m.group(2)), int(m.group(3))
    if abs(a - b) != 1 or (b > a) != (m.group(1) == "en avant"):
        return None
    return is_value(Fraction(2 * b - a))


@rule(r"Quel nombre est marqué d'un « \? » sur la droite graduée \?", figure="NumberLine")
def number_line_mark(m, q, svg):
    return is_value(fig.number_line_unknown(svg))


@rule(r"Quelle abscisse est marquée d'un « \? » \?", figure="NumberLine")
def half_line_mark(m, q, svg):
    return is_value(fig.number_line_unknown(svg))


@rule(r"Quelle fraction est marquée d'un « \? » \?", figure="NumberLine")
def fraction_on_line(m, q, svg):
    return is_value(fig.number_line_unknown(svg), parse=fraction_value)


@rule(r"Continue la suite\.", figure="PatternStrip")
def number_sequence(m, q, svg):
    items = fig.pattern_items(svg)
    if not items or items[-1] != "?":
        return None
    vals = [value(x) for x in items[:-1]]
    if None in vals or len(vals) < 3:
        return None
    steps = {b - a for a, b in zip(vals, vals[1:])}
    if len(steps) != 1:
        return impossible("the numbers shown follow no constant step")
    return is_value(vals[-1] + steps.pop())


@rule(r"Quel motif vient ensuite \?", figure="PatternStrip")
def picture_sequence(m, q, svg):
    items = fig.pattern_items(svg)
    if not items or items[-1] != "?":
        return None
    shown = items[:-1]
    # the shortest period that repeats through all the shown items, seen at least twice
    for p in range(1, len(shown) // 2 + 1):
        if all(shown[i] == shown[i % p] for i in range(len(shown))):
            return is_text(shown[len(shown) % p])
    return impossible("the items shown repeat no pattern")


@rule(r"Combien mesure cet objet \? \(en cm\)", figure="NumberLine")
def ruler_reading(m, q, svg):
    return is_value(fig.number_line_bar(svg))


@rule(r"Cet angle est(?: un angle)?…", figure="Angle")
def drawn_angle(m, q, svg):
    d = fig.angle_degrees(svg)
    return is_text(angle_word(round(d, 6)), why="drawn %.1f°" % d)


@rule(r"Un angle de (%s)° est un angle…" % INT)
def angle_of_degrees(m, q, svg):
    return is_text(angle_word(int(m.group(1))))


@rule(r"Dans (%s), que vaut le chiffre (%s) \?" % (INT, INT))
def digit_value(m, q, svg):
    digits, d = m.group(1), m.group(2)
    places = [len(digits) - 1 - i for i, c in enumerate(digits) if c == d]
    if len(places) != 1:
        return impossible("the digit %s stands %d times" % (d, len(places)))
    return is_value(Fraction(int(d) * 10 ** places[0]))


STORIES = [
    (r"Tu as (%s) billes\. On t'en donne (%s)\. Combien de billes as-tu \?", "+"),
    (r"Il y a (%s) pommes dans le panier et (%s) sur la table\. Combien de pommes en tout \?", "+"),
    (r"(%s) enfants jouent\. (%s) enfants arrivent\. Combien d'enfants maintenant \?", "+"),
    (r"Tu as (%s) bonbons\. Tu en manges (%s)\. Combien en reste-t-il \?", "−"),
    (r"Il y a (%s) oiseaux sur le fil\. (%s) s'envolent\. Combien en reste-t-il \?", "−"),
    (r"Un livre a (%s) pages\. Tu en as lu (%s)\. Combien de pages restent \?", "−"),
    (r"(%s) paquets de (%s) gâteaux\. Combien de gâteaux en tout \?", "×"),
    (r"(%s) boîtes avec (%s) crayons chacune\. Combien de crayons en tout \?", "×"),
    (r"(%s) vases avec (%s) fleurs chacun\. Combien de fleurs en tout \?", "×"),
]


def story_rule(pattern, op):
    @rule(pattern % (INT, INT))
    def story(m, q, svg):
        a, b = int(m.group(1)), int(m.group(2))
        if op == "−" and b > a:
            return impossible("more taken away than there is")
        return is_value(Fraction(a + b if op == "+" else a - b if op == "−" else a * b))
    return story


for _p, _op in STORIES:
    story_rule(_p, _op)


@rule(r"Combien y en a-t-il \?", figure="TokenGroups")
def count_counters(m, q, svg):
    n, crossed = fig.counters(svg)
    return is_value(Fraction(n - crossed))


@rule(r"(%s) est…" % INT)
def odd_even(m, q, svg):
    return is_text("pair" if int(m.group(1)) % 2 == 0 else "impair")


def is_prime(n):
    return n >= 2 and all(n % k for k in range(2, int(math.isqrt(n)) + 1))


@rule(r"(%s) est un nombre…" % NUM)
def kind_of_number(m, q, svg):
    n = value(m.group(1))
    choices = set(q["choices"] or ())
    if choices & {"premier", "composé"}:
        if n < 2 or n.denominator != 1:
            return impossible("neither prime nor composite")
        return is_text("premier" if is_prime(int(n)) else "composé")
    if choices & {"positif", "négatif"}:
        return is_text("positif" if n > 0 else "négatif" if n < 0 else "ni l'un ni l'autre")
    return None


@rule(r"Environ combien : (%s) ([+−×]) (%s) \? \(à la dizaine près\)" % (INT, INT))
def estimate(m, q, svg):
    a, op, b = int(m.group(1)), m.group(2), int(m.group(3))
    return Truth(nearest=Fraction(a + b if op == "+" else a - b if op == "−" else a * b))


@rule(r"(%s) est proche de… \(dizaine\)" % INT)
def nearest_ten(m, q, svg):
    n = int(m.group(1))
    if n % 10 == 5:
        return impossible("halfway between two tens")
    return is_value(Fraction(10 * round(n / 10)))


def conversion_choice(unit):
    def parse(c):
        return value(c)
    return parse


@rule(r"(%s) (%s) = (?:\?|…) (%s)" % (NUM, UNIT, UNIT))
def convert_units(m, q, svg):
    v, u1, u2 = value(m.group(1)), m.group(2), m.group(3)
    if not unit_pair(u1, u2):
        return None
    return is_value(in_base(v, u1)[1] / UNITS[u2][1])


@rule(r"(%s) h (%s) min = … minutes" % (INT, INT))
def hours_minutes_to_minutes(m, q, svg):
    return is_value(Fraction(60 * int(m.group(1)) + int(m.group(2))))


@rule(r"(%s) min = … secondes" % INT)
def minutes_to_seconds(m, q, svg):
    return is_value(Fraction(60 * int(m.group(1))))


def shape_sides(svg, word):
    """The sides of the drawn shape; a square is a rectangle too, a rectangle is not a square."""
    w, h = fig.measured_sides(svg)
    if word == "carré" and w != h:
        raise fig.Unreadable("a square drawn %s by %s" % (w, h))
    return w, h


@rule(r"Quel est le périmètre de ce (carré|rectangle)(?:, en cm \?| \? \(en cm\))", figure="MeasuredShape")
def perimeter_of_shape(m, q, svg):
    w, h = shape_sides(svg, m.group(1))
    return is_value(2 * (w + h))


@rule(r"Quelle est l'aire de ce (carré|rectangle), en cm² \?", figure="MeasuredShape")
def area_of_shape(m, q, svg):
    w, h = shape_sides(svg, m.group(1))
    return is_value(w * h)


@rule(r"Combien d'axes de symétrie a cette figure \?", figure="MeasuredShape")
def symmetry_axes(m, q, svg):
    w, h = fig.measured_sides(svg)
    return is_value(Fraction(4 if w == h else 2))


@rule(r"Quelle température indique le thermomètre \? \(en °C\)", figure="Thermometer")
def thermometer(m, q, svg):
    return is_value(fig.thermometer_reading(svg))


def names_truth(true_names, why=""):
    implies = {n: fig.IMPLIES.get(n, set()) for n in true_names}
    return Truth(true=lambda c: c in true_names, implies=implies, why=why)


@rule(r"Quel solide est(?:-ce| représenté) \?", figure="Solid")
def solid_name(m, q, svg):
    return names_truth(fig.solid_names(svg))


@rule(r"Quelle est cette figure \?|Quel quadrilatère est-ce \?|Quel triangle est-ce \?", figure="Polygon")
def plane_figure_name(m, q, svg):
    names, n = fig.plane_shape(svg)
    pts = fig.polygon_points(svg)
    sides = ", ".join("%.1f" % math.dist(pts[i], pts[(i + 1) % len(pts)]) for i in range(len(pts)))
    return names_truth(names, why="drawn with sides %s" % sides if pts else "drawn as a circle")


@rule(r"Combien de côtés a cette figure \?", figure="Polygon")
def plane_figure_sides(m, q, svg):
    return is_value(Fraction(fig.plane_shape(svg)[1]))


@rule(r"Quelle est la case du jeton \?", figure="SquaredGrid")
def grid_cell(m, q, svg):
    return is_text(fig.grid_mark(svg))


@rule(r"Quelle fraction du disque est coloriée \?", figure="FractionDisc")
def disc_fraction(m, q, svg):
    f, p = fig.disc_fraction(svg)
    return is_value(Fraction(f, p), parse=fraction_value)


@rule(r"Aire d'un triangle de base (%s) cm et de hauteur (%s) cm, en cm² :" % (NUM, NUM))
def triangle_area(m, q, svg):
    return is_value(value(m.group(1)) * value(m.group(2)) / 2)


PI = Fraction(314, 100)


@rule(r"Périmètre d'un cercle de rayon (%s) cm \(π ≈ 3,14\), en cm :" % NUM)
def circle_perimeter(m, q, svg):
    return is_value(2 * PI * value(m.group(1)))


@rule(r"Aire d'un disque de rayon (%s) cm \(π ≈ 3,14\), en cm² :" % NUM)
def disc_area(m, q, svg):
    r = value(m.group(1))
    return is_value(PI * r * r)


@rule(r"Volume d'un cylindre de rayon (%s) cm et de hauteur (%s) cm \(π ≈ 3,14\), en cm³ :" % (NUM, NUM))
def cylinder_volume(m, q, svg):
    r, h = value(m.group(1)), value(m.group(2))
    return is_value(PI * r * r * h)


@rule(r"Quelle heure indique cette horloge \?", figure="Clock")
def clock(m, q, svg):
    h, mm = fig.clock_time(svg)
    # 3 h 45 and 15 h 45 are the same position of the hands
    return is_one_of({clock_text(h, mm), clock_text((h % 12) + 12, mm)} - {clock_text(24, mm)},
                     why="the hands show %s" % clock_text(h, mm))


@rule(r"Quelle est la capitale (.+) \?")
def capital_of(m, q, svg):
    capital = facts.CAPITALS.get(m.group(1))
    return None if capital is None else is_text(capital)


@rule(r"(.+) est la capitale…")
def country_of_capital(m, q, svg):
    of = [k for k, v in facts.CAPITALS.items() if v == m.group(1)]
    return is_one_of(of) if of else None


@rule(r"Quel est ce fleuve \?", figure="FrenchMap")
def which_river(m, q, svg):
    return is_text(facts.RIVERS[fig.highlighted_river(svg)][0])


@rule(r"(.+) se jette dans…")
def river_mouth(m, q, svg):
    for name, _, mouth, _ in facts.RIVERS.values():
        if name[0].upper() + name[1:] == m.group(1):
            return is_text(mouth)
    return None


@rule(r"Quelle ville est au bord (.+) \?")
def town_on_river(m, q, svg):
    for _, of, _, towns in facts.RIVERS.values():
        if of == m.group(1):
            return is_one_of(towns)
    return None


@rule(r"(.+) est au bord…")
def river_of_town(m, q, svg):
    rivers = {of for _, of, _, towns in facts.RIVERS.values() if m.group(1) in towns}
    return is_one_of(rivers) if rivers else None


@rule(r"Encadre (%s) à l'unité :" % NUM)
def bracket_decimal(m, q, svg):
    v = value(m.group(1))
    shown = m.group(1)

    def true(c):
        parts = c.split(" < ")
        if len(parts) != 3 or parts[1] != shown:
            return False
        lo, hi = value(parts[0]), value(parts[2])
        return lo is not None and hi is not None and hi == lo + 1 and lo.denominator == 1 and lo < v < hi
    return Truth(true=true)


def round_half_up(v, step):
    return Fraction(math.floor(v / step + Fraction(1, 2))) * step


@rule(r"Arrondis (%s) (à l'unité|au dixième) :" % NUM)
def rounding(m, q, svg):
    step = Fraction(1) if m.group(2) == "à l'unité" else Fraction(1, 10)
    return is_value(round_half_up(value(m.group(1)), step), parse=value)


@rule(r"(%s) ÷ (%s) : quel est le (reste|quotient) \?" % (INT, INT))
def euclidean_division(m, q, svg):
    a, d = int(m.group(1)), int(m.group(2))
    return is_value(Fraction(a % d if m.group(3) == "reste" else a // d))


@rule(r"Quel est l'ordre de grandeur de (%s) × (%s) \?" % (NUM, NUM))
def order_of_magnitude(m, q, svg):
    exact = value(m.group(1)) * value(m.group(2))

    def distance(c):
        v = value(c)
        return None if v is None or v <= 0 else abs(math.log(float(v) / float(exact)))
    choices = q["choices"] or []
    ds = {c: distance(c) for c in choices}
    if None in ds.values():
        return None
    best = min(ds.values())
    return Truth(true=lambda c: ds[c] == best and ds[c] < math.log(2), why="nearest to %s" % show(exact))


@rule(r"Comment lit-on (%s)/(%s) \?" % (INT, INT))
def read_fraction(m, q, svg):
    n, d = int(m.group(1)), int(m.group(2))
    readings = fraction_readings(n, d)
    return is_one_of(readings) if readings else None


@rule(r"(%s)/(%s) vaut, en écriture décimale :" % (INT, INT))
def fraction_as_decimal(m, q, svg):
    return is_value(Fraction(int(m.group(1)), int(m.group(2))), parse=value)


@rule(r"(%s)/(%s) = … /(%s)" % (INT, INT, INT))
def equal_fractions(m, q, svg):
    a, b, c = int(m.group(1)), int(m.group(2)), int(m.group(3))
    return is_value(Fraction(a * c, b), parse=value)


@rule(r"Simplifie (%s)/(%s) :" % (INT, INT))
def simplify_fraction(m, q, svg):
    a, b = int(m.group(1)), int(m.group(2))

    def simpler(c):
        v = fraction_value(c)
        return v is not None and abs(int(c.split("/")[0])) < a
    return is_value(Fraction(a, b), parse=fraction_value, form=simpler, why="with smaller terms")


@rule(r"Combien font les (%s)/(%s) de (%s) \?" % (INT, INT, NUM))
def fraction_of_quantity(m, q, svg):
    return is_value(Fraction(int(m.group(1)), int(m.group(2))) * value(m.group(3)))


@rule(r"([-−]?%s)/(%s) ([+−×]) (%s)/(%s) = \?" % (INT, INT, INT, INT))
def fraction_arithmetic(m, q, svg):
    a = Fraction(int(m.group(1).replace(MINUS, "-")), int(m.group(2)))
    b = Fraction(int(m.group(4)), int(m.group(5)))
    v = {"+": a + b, "−": a - b, "×": a * b}[m.group(3)]
    return is_value(v, parse=fraction_value)


@rule(r"(%s) est un multiple de (%s)\. Vrai ou faux \?" % (INT, INT))
def is_multiple(m, q, svg):
    return is_text("vrai" if int(m.group(1)) % int(m.group(2)) == 0 else "faux")


@rule(r"Lequel est un diviseur de (%s) \?" % INT)
def which_divisor(m, q, svg):
    n = int(m.group(1))
    return Truth(true=lambda c: c.isdigit() and int(c) != 0 and n % int(c) == 0)


@rule(r"(%s) est-il divisible par (%s) \?" % (INT, INT))
def divisible(m, q, svg):
    return is_text("oui" if int(m.group(1)) % int(m.group(2)) == 0 else "non")


@rule(r"(%s) \+ (%s) : le résultat est…" % (INT, INT))
def parity_of_sum(m, q, svg):
    return is_text("pair" if (int(m.group(1)) + int(m.group(2))) % 2 == 0 else "impair")


@rule(r"(%s) objets identiques coûtent (%s) €\. Quel est le prix d'un objet, en euros \?" % (INT, NUM))
def unit_price(m, q, svg):
    return is_value(value(m.group(2)) / int(m.group(1)))


@rule(r"(%s) (kg|objets) coûtent (%s) €\. Combien coûtent (%s) (?:kg|objets), en euros \?" % (INT, NUM, INT))
def proportional_price(m, q, svg):
    return is_value(value(m.group(3)) / int(m.group(1)) * int(m.group(4)))


@rule(r"Combien font (%s) %% de (%s) \?" % (NUM, NUM))
def percent_of(m, q, svg):
    return is_value(value(m.group(1)) / 100 * value(m.group(2)))


@rule(r"(?:Sur un plan à l'échelle|À l'échelle) 1/(%s), un mur mesure (%s) cm(?: sur le plan)?\. "
      r"Quelle est sa longueur réelle, en mètres \?" % (INT, NUM))
def scale(m, q, svg):
    return is_value(int(m.group(1)) * value(m.group(2)) / 100)


@rule(r"Une voiture roule à (%s) km/h pendant (%s) h\. Quelle distance(?: parcourt-elle)?, en km \?" % (NUM, NUM))
def distance(m, q, svg):
    return is_value(value(m.group(1)) * value(m.group(2)))


@rule(r"(?:Une voiture|Un train) parcourt (%s) km en (%s) h\. Quelle (?:est sa )?vitesse, en km/h \?" % (NUM, NUM))
def speed(m, q, svg):
    return is_value(value(m.group(1)) / value(m.group(2)))


@rule(r"Combien de temps pour parcourir (%s) km à (%s) km/h, en heures \?" % (NUM, NUM))
def duration_of_trip(m, q, svg):
    return is_value(value(m.group(1)) / value(m.group(2)))


@rule(r"Quelle est la moyenne de (.+) \?")
def mean(m, q, svg):
    vals = [value(x) for x in m.group(1).split(" · ")]
    if None in vals:
        return None
    return is_value(sum(vals) / len(vals))


@rule(r"Quelle est l'étendue de : (.+) \?")
def value_range(m, q, svg):
    vals = [value(x) for x in m.group(1).split(" · ")]
    if None in vals:
        return None
    return is_value(max(vals) - min(vals))


@rule(r"Quel est le volume d'un cube d'arête (%s) cm, en cm³ \?" % NUM, figure="Solid")
def cube_volume(m, q, svg):
    if fig.solid_names(svg) != {"un cube"}:
        raise fig.Unreadable("a cube drawn as %s" % fig.solid_names(svg))
    return is_value(value(m.group(1)) ** 3)


@rule(r"Volume d'un pavé droit (%s) cm × (%s) cm × (%s) cm, en cm³ :" % (NUM, NUM, NUM), figure="Solid")
def cuboid_volume(m, q, svg):
    if fig.solid_names(svg) != {"un pavé droit"}:
        raise fig.Unreadable("a cuboid drawn as %s" % fig.solid_names(svg))
    return is_value(value(m.group(1)) * value(m.group(2)) * value(m.group(3)))


TIME = r"\d{1,2} h(?: \d\d)?"
DURATION = r"\d+ h(?: \d+ min)?|\d+ min"


def time_of_day(text):
    """Minutes since midnight of a time written "9 h 05" or "9 h", or None for no such time."""
    m = re.fullmatch(r"(\d{1,2}) h(?: (\d\d))?", text)
    if not m or int(m.group(1)) > 23 or (m.group(2) and int(m.group(2)) > 59):
        return None
    return Fraction(60 * int(m.group(1)) + int(m.group(2) or 0))


def duration(text):
    """Minutes of a duration written "1 h 05 min", "45 min" or "2 h", or None."""
    m = re.fullmatch(r"(?:(\d+) h)?(?: ?(\d+) min)?", text)
    if not m or (m.group(1) is None and m.group(2) is None):
        return None
    return Fraction(60 * int(m.group(1) or 0) + int(m.group(2) or 0))


def elapsed(start, end):
    d = time_of_day(end) - time_of_day(start)
    return is_value(d, parse=duration) if d >= 0 else impossible("the end comes before the start")


@rule(r"De (%s) à (%s), il s'écoule…" % (TIME, TIME))
def elapsed_time(m, q, svg):
    return elapsed(m.group(1), m.group(2))


@rule(r".+ (?:part|commence) à (%s) et (?:arrive|finit) à (%s)\. Combien de temps dure(?:-t-il| le trajet) \?"
      % (TIME, TIME))
def elapsed_between(m, q, svg):
    return elapsed(m.group(1), m.group(2))


@rule(r".+ commence à (%s) et dure (%s)\. À quelle heure finit-(?:il|elle) \?" % (TIME, DURATION))
def end_time(m, q, svg):
    return is_value((time_of_day(m.group(1)) + duration(m.group(2))) % (24 * 60), parse=time_of_day)


@rule(r"Il est (%s)\. Quelle heure sera-t-il dans (%s) \?" % (TIME, DURATION))
def later_time(m, q, svg):
    return is_value((time_of_day(m.group(1)) + duration(m.group(2))) % (24 * 60), parse=time_of_day)


@rule(r"Combien de minutes y a-t-il dans (%s) \?" % DURATION)
def minutes_in(m, q, svg):
    return is_value(duration(m.group(1)), parse=value)


@rule(r"Quelle durée est la plus longue \?")
def longest_duration(m, q, svg):
    ds = [duration(c) for c in q["choices"] or []]
    if not ds or None in ds:
        return None
    return is_value(max(ds), parse=duration)


@rule(r"Quel est l'opposé de (%s) \?" % NUM)
def opposite(m, q, svg):
    return is_value(-value(m.group(1)), parse=value)


@rule(r"Quelle est la distance à zéro de (%s) \?" % NUM)
def absolute_value(m, q, svg):
    return is_value(abs(value(m.group(1))), parse=value)


@rule(r"Un point d'abscisse (%s) et d'ordonnée (%s) se note :" % (NUM, NUM))
def coordinates(m, q, svg):
    x, y = value(m.group(1)), value(m.group(2))

    def true(c):
        mm = re.fullmatch(r"\((%s) ; (%s)\)" % (NUM, NUM), c)
        return bool(mm) and value(mm.group(1)) == x and value(mm.group(2)) == y
    return Truth(true=true)


@rule(r"Pour x = (%s), combien vaut (%s)x \+ (%s) \?" % (NUM, INT, NUM))
def evaluate_expression(m, q, svg):
    x, a, b = value(m.group(1)), int(m.group(2)), value(m.group(3))
    return is_value(a * x + b, parse=value)


@rule(r"Réduis : (%s)x \+ (%s) \+ (%s)x − (%s)" % (INT, INT, INT, INT))
def reduce_expression(m, q, svg):
    a, c, b, d = (int(m.group(k)) for k in range(1, 5))
    return Truth(exact=(a + b, c - d), valued=reduced_polynomial, form=is_reduced_writing, why="in reduced form")


@rule(r"Développe : (%s)\((%s)?x ([+−]) (%s)\)" % (INT, INT, INT))
def expand_product(m, q, svg):
    a = int(m.group(1))
    b = int(m.group(2)) if m.group(2) else 1
    c = int(m.group(4)) * (1 if m.group(3) == "+" else -1)
    return Truth(exact=(a * b, a * c), valued=reduced_polynomial, form=is_reduced_writing, why="expanded")


@rule(r"x = (%s) est-il solution de (%s)x \+ (%s) = (%s) \?" % (NUM, INT, NUM, NUM))
def is_solution(m, q, svg):
    x, a, b, r = value(m.group(1)), int(m.group(2)), value(m.group(3)), value(m.group(4))
    return is_text("oui" if a * x + b == r else "non")


@rule(r"(%s) est-il un nombre premier \?" % INT)
def prime(m, q, svg):
    return is_text("oui" if is_prime(int(m.group(1))) else "non")


@rule(r"10\^(%s) = \?" % INT)
def power_of_ten(m, q, svg):
    return is_value(Fraction(10) ** int(m.group(1)), parse=value)


@rule(r"Quel pourcentage (%s) représente-t-il sur (%s) \?" % (NUM, NUM))
def percentage_of_total(m, q, svg):
    return is_value(value(m.group(1)) / value(m.group(2)) * 100)


@rule(r"Un article coûte (%s) €\. Après une (hausse|remise) de (%s) %%, quel est le prix, en euros \?" % (NUM, NUM))
def percentage_change(m, q, svg):
    price, p = value(m.group(1)), value(m.group(3))
    return is_value(price * (1 + (p if m.group(2) == "hausse" else -p) / 100))


@rule(r"Sur (%s) élèves, (%s) (?:sont demi-pensionnaires|font du judo)\. Quelle fréquence, en pourcentage \?"
      % (INT, INT))
def frequency(m, q, svg):
    return is_value(Fraction(int(m.group(2)) * 100, int(m.group(1))))


@rule(r"Sur (%s) élèves, (%s) choisissent le foot\. Quel angle sur un diagramme circulaire, en degrés \?"
      % (INT, NUM))
def pie_angle(m, q, svg):
    return is_value(value(m.group(2)) / int(m.group(1)) * 360)


@rule(r"Aire d'un parallélogramme de base (%s) cm et de hauteur (%s) cm, en cm² :" % (NUM, NUM))
def parallelogram_area(m, q, svg):
    return is_value(value(m.group(1)) * value(m.group(2)))


@rule(r"Volume d'un prisme droit dont la base a une aire de (%s) cm² et de hauteur (%s) cm, en cm³ :" % (NUM, NUM))
def prism_volume(m, q, svg):
    return is_value(value(m.group(1)) * value(m.group(2)))


@rule(r"Deux angles d'un triangle mesurent (%s)° et (%s)°\. Combien mesure le troisième, en degrés \?" % (NUM, NUM))
def third_angle(m, q, svg):
    v = 180 - value(m.group(1)) - value(m.group(2))
    return is_value(v) if v > 0 else impossible("no such triangle")


@rule(r"Un triangle de côtés (%s) cm, (%s) cm et (%s) cm existe-t-il \?" % (NUM, NUM, NUM))
def triangle_exists(m, q, svg):
    a, b, c = sorted(value(m.group(k)) for k in (1, 2, 3))
    if a + b == c:
        return impossible("a flat triangle")
    return is_text("oui" if a + b > c else "non")


@rule(r"Quel est l'angle (supplémentaire|complémentaire) de cet angle de (%s)° \?" % NUM)
def angle_complement(m, q, svg):
    total = 180 if m.group(1) == "supplémentaire" else 90
    v = total - value(m.group(2))
    return is_value(v) if v > 0 else impossible("no such angle")


@rule(r"Prétérit de « (\w+) » \((.+)\) :")
def preterite(m, q, svg):
    verb = m.group(1)
    if verb not in facts.PRETERITES or facts.FRENCH_OF.get(verb) != m.group(2):
        return None
    return is_text(facts.PRETERITES[verb])


@rule(r"He … \((\w+)\) every day\.")
def third_person(m, q, svg):
    return is_text(facts.third_person(m.group(1)))


@rule(r"\(x ([+−]) (%s)\)² = x² \1 … x \+ (%s)" % (INT, INT))
def square_of_sum_or_difference(m, q, svg):
    b = int(m.group(2))
    if int(m.group(3)) != b * b:
        return impossible("the constant is not %d²" % b)
    return is_value(Fraction(2 * b))


@rule(r"\(x \+ (%s)\)\(x − (%s)\) = x² − …" % (INT, INT))
def difference_of_squares(m, q, svg):
    a, b = int(m.group(1)), int(m.group(2))
    if a != b:
        return None
    return is_value(Fraction(a * a))


@rule(r"f\(x\) = (-?%s)x ([+−]) (%s) — f\((-?%s)\) = \?" % (INT, INT, INT))
def affine_function(m, q, svg):
    a, b, c = int(m.group(1)), int(m.group(3)) * (1 if m.group(2) == "+" else -1), int(m.group(4))
    return is_value(Fraction(a * c + b))


@rule(r"Une solution contient (%s) mol dans (%s) L\. Sa concentration, en mol/L \?" % (NUM, NUM))
def concentration(m, q, svg):
    return is_value(value(m.group(1)) / value(m.group(2)))


@rule(r"Un panneau de (%s) m² reçoit un rayonnement de (%s) W/m²\. Quelle puissance reçoit-il, en watts \?"
      % (NUM, NUM))
def solar_power(m, q, svg):
    return is_value(value(m.group(1)) * value(m.group(2)))


@rule(r"Une installation reçoit (%s) J et en restitue (\S+) J sous forme utile\. "
      r"Quel est son rendement, en pourcentage \?" % NUM)
def efficiency(m, q, svg):
    useful = typed_value(m.group(2))
    return None if useful is None else is_value(useful / value(m.group(1)) * 100)


@rule(r"Un trajet de (%s) km .+ émet environ (%s) g de CO₂ par kilomètre\. "
      r"Combien de kilogrammes de CO₂ au total \?" % (NUM, NUM))
def carbon_footprint(m, q, svg):
    return is_value(value(m.group(1)) * value(m.group(2)) / 1000)


@rule(r"Un appareil de (%s) W fonctionne (%s) heures\. Quelle énergie consomme-t-il, en kWh \?" % (NUM, NUM))
def energy(m, q, svg):
    return is_value(value(m.group(1)) * value(m.group(2)) / 1000)


@rule(r"« (.+) » (.+), avec « (je|tu|il|nous|vous|ils) » :")
def conjugation(m, q, svg):
    verb, label, person = m.group(1), m.group(2), facts.PERSONS.index(m.group(3))
    tense = facts.TENSE_LABELS.get(label)
    if verb not in facts.VERBS or tense is None:
        return None
    return is_one_of(facts.right_forms(verb, tense, person), why="%s %s" % (m.group(3), label))


def fact_truth(q):
    entry = facts.FACTS.get(q["prompt"])
    if entry is None:
        return None
    if callable(entry):
        cs = q["choices"] or []
        return Truth(true=lambda c: entry(c, cs))
    if isinstance(entry, tuple):
        return is_text(entry[0], also=entry[1])
    if q["choices"] is None:
        v = typed_value(entry)
        return Truth(exact=v) if v is not None else None
    return is_text(entry)


# --- one question -----------------------------------------------------------------------------------------

def judge_question(q, svg_of):
    """(rule name, faults) for a question the judge reads, or (None, shape) for one it leaves.

    svg_of(figure) gives the drawn markup of the question's figure."""
    prompt = q["prompt"]
    for pattern, fn, primitive, name in RULES:
        m = pattern.fullmatch(prompt)
        if not m:
            continue
        svg = None
        if primitive is not None:
            f = q["figure"]
            if not f or f.get("primitive") != primitive:
                return name, [("figure", "expects a %s figure, has %s" % (primitive, f and f.get("primitive")))]
            svg = svg_of(f)
            if svg is None:
                return name, [("figure", "the figure draws nothing")]
        try:
            truth = fn(m, q, svg)
        except fig.Unreadable as e:
            return name, [("figure", "figure unreadable: %s" % e)]
        except (ArithmeticError, ValueError) as e:
            return name, [("judge", "the judge failed on it: %r" % e)]
        if truth is None:
            continue
        return name, judge(q, truth)
    truth = fact_truth(q)
    if truth is not None:
        return "fact", judge(q, truth)
    return None, shape_of(prompt)


def shape_of(prompt):
    return re.sub(r"\d+(?:,\d+)?", "#", prompt)
