#!/usr/bin/env python3
"""Compares the renderer (through render_tool) with the Python reading in figures_second.py, byte
for byte, for the timeline, the maps and science diagrams and the language cards: the worked
examples first, then random and hostile props.

    compare_figures_second.py --tool build/tests/figure_render_tool [--cases N] [--seed S]

Prints the number of cases per primitive and the first differences in full; exits 1 when any case
differs, when any markup is not valid UTF-8, or when the reference disagrees with a worked example.
"""

import argparse
import json
import math
import os
import random
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import figures_second as ref  # noqa: E402

# ---------------------------------------------------------------------------------------------
# Worked examples: props, and facts the markup must show.

CHANTER = ["je chante", "tu chantes", "il chante", "nous chantons", "vous chantez", "ils chantent"]
NOUER = ["je noue", "tu noues", "il noue", "nous nouons", "vous nouez", "ils nouent"]
ALLER = ["je vais", "tu vas", "il va", "nous allons", "vous allez", "ils vont"]


def ev(year, label=None, **more):
    e = {"year": year}
    if label is not None:
        e["label"] = label
    e.update(more)
    return e


AXIS = {"from": 1700, "to": 1900, "width": 420}

# (name, props, substrings the markup holds, substrings it must not hold)
EXAMPLES = [
    ("Timeline", {}, ['viewBox="0 0 420 34"', 'width="420"', '<line stroke="currentColor" stroke-width="1.5" '
                      'x1="24" x2="24" y1="3" y2="13"></line><text fill="currentColor" font-size="10" '
                      'opacity="0.6" text-anchor="middle" x="24" y="25">0</text>'], ["<circle"]),
    ("Timeline", None, ['viewBox="0 0 420 34"'], []),
    ("Timeline", dict(AXIS), ['x1="%s"' % x for x in ("24", "117", "210", "303", "396")], []),
    ("Timeline", dict(AXIS, events=[ev(1789, "Révolutio")]),
     ['viewBox="0 0 420 98"', 'x1="189.54" x2="189.54" y1="72" y2="42"', 'x="189.54" y="33">Révolutio<',
      'x="189.54" y="20">1789<'], []),
    ("Timeline", dict(AXIS, events=[ev(1795, "Révolutio")]),
     ['x1="200.7"', 'x1="210" x2="210"', '>1700<', '>1750<', '>1850<', '>1900<'], ['>1800<']),
    ("Timeline", {"from": -100, "to": 100},
     ['aria-label="Frise chronologique de -100 à 100"', '>100 av. J.-C.<', '>50 av. J.-C.<', '>0<', '>50<',
      '>100<'], []),
    ("Timeline", dict(AXIS, events=[ev(1800, "a"), ev(1800, "b"), ev(1800, "c"), ev(1800, "d"), ev(1800, "e")]),
     [], []),
    ("Timeline", dict(AXIS, events=[ev(1700, "x" * 17 + " " + "y" * 8)]), [], []),
    ("Timeline", dict(AXIS, events=[ev(1750), ev(1850)]), [], []),
    ("Timeline", dict(AXIS, events=[ev("1750", "texte")]), [], []),
    ("Timeline", dict(AXIS, events=[ev(1750, "grand moment", accent=True), 7, "x", None, [1]]),
     ['stroke="#E8C87A"', 'font-weight="700"'], []),
    ("Timeline", {"from": 5, "to": 5, "events": [ev(5, "même année")]}, ['x1="NaN"'], []),
    ("Timeline", {"from": 1e20, "to": 1e20}, [], []),
    ("Timeline", {"from": -1e308, "to": 1e308, "events": [ev(0, "milieu")]}, [], []),
    ("Timeline", {"from": 0, "to": 1e7}, [], []),
    ("Timeline", {"from": 0, "to": 1e9}, [], []),
    ("Timeline", {"from": 10, "to": -10}, [], ['<g>']),
    ("SolarSystem", {}, ['viewBox="0 0 380 380"', 'width="380"', '>Soleil<'], ['font-weight="700"']),
    ("SolarSystem", {"highlight": ["Terre", 3, "Pluton", "terre"]}, ['r="6"></circle><text', '>Terre</text>'],
     ['>Mars<']),
    ("SolarSystem", {"width": 190}, ['viewBox="0 0 380 380" width="190"'], []),
    ("WaterCycle", {}, ['aria-label="Cycle de l&#x27;eau"', 'M 209.00000000000003 195 Q 266 220 380 210 L 380 260 '
                        'L 209.00000000000003 260 Z'], []),
    ("WaterCycle", {"width": -3.5}, ['width="-3.5"'], []),
    ("WorldMap", {}, ['width="380"'], ['#E8C87A', '#D97757']),
    ("WorldMap", {"marker": None}, [], ['#D97757']),
    ("WorldMap", {"marker": {}}, ['cx="0" cy="0" fill="#D97757"'], []),
    ("WorldMap", {"marker": 5}, ['cx="0" cy="0" fill="#D97757"'], []),
    ("WorldMap", {"marker": {"x": 120.5, "y": 60}, "highlight": ["Antarctique", "Europe"]},
     ['cx="120.5" cy="60" fill="#D97757" opacity="0.25"', 'cx="120.5" cy="60" fill="#D97757" r="3.5"',
      'fill="#1D3A57" font-size="6" font-weight="700" text-anchor="middle" x="140" y="203">Antarctique<'], []),
    ("FrenchMap", {}, ['width="340"', 'aria-label="Carte simplifiée des régions de France métropolitaine"'],
     ['<polyline', '<text']),
    ("FrenchMap", {"rivers": False, "highlightRiver": "loire"},
     ['grands fleuves', 'stroke="#D97757" stroke-linecap="round" stroke-linejoin="round" stroke-width="3.5"',
      'opacity="0.45"'], ['>Loire<']),
    ("FrenchMap", {"highlightRiver": "somme"}, ['opacity="0.45"'], ['#D97757', 'italic']),
    ("FrenchMap", {"rivers": True}, ['>Loire<', '>Rhin<'], ['opacity="0.45"']),
    ("FrenchMap", {"highlight": ["Corse"]}, ['x="175" y="217">Corse<'], []),
    ("FrenchMap", {"width": 0}, ['width="0"'], []),
    ("PictureCards", {}, ['aria-label="" class="text-nuit dark:text-ciel" role="img" viewBox="0 0 420 96" '
                          'width="420"></svg>'], []),
    ("PictureCards", {"cards": [{"title": "Chat", "note": " ".join(["mot"] * 40)}]}, ['width="400"'], []),
    ("PictureCards", {"cards": [{"note": "x" * 22 + " y"}, {"title": "b"}, {"note": "x" * 23 + " y"}]},
     ['width="126.66666666666667"'], []),
    ("PictureCards", {"cards": [{"note": "abcdefgh ij"}] * 7 + [{"note": "abcdefgh ij"}]}, [], []),
    ("SoundCard", {}, ['viewBox="0 0 420 120"', ">s'écrit <".replace("'", "&#x27;")], []),
    ("SoundCard", {"sound": "o", "spellings": ["o", "au", "eau"],
                   "words": [{"word": "bateau", "spelling": "eau", "emoji": "⛵"},
                             {"word": "Eau", "spelling": "eau"}, {"word": "vélo", "spelling": "eau"},
                             {"word": "chat", "spelling": ""}]},
     ['>bat<tspan fill="#C89B3C">eau</tspan></text>', '><tspan fill="#C89B3C">eau</tspan></text>',
      '>vélo<tspan fill="#C89B3C">eau</tspan></text>', '><tspan fill="#C89B3C"></tspan>chat</text>',
      's&#x27;écrit o · au · eau'], []),
    ("SentenceParts", {}, ['viewBox="0 0 420 78"'], ['<g>']),
    ("SentenceParts", {"parts": [{"text": "a"}, {"text": "le"}, {"text": "les"}, {"text": "abcdefg"}]},
     ['width="48"', 'width="52.05"', 'width="89.45"'], []),
    ("SentenceParts", {"parts": [{"text": "x" * 60}, {"text": "y"}, {"text": "z" * 30, "label": "nom",
                                                                    "accent": True}]}, [], []),
    ("ConjugationCard", {}, ['aria-label="" class', 'viewBox="0 0 420 66"'], []),
    ("ConjugationCard", {"infinitive": "chanter", "tense": "présent", "forms": CHANTER},
     ['>je chant<tspan fill="#C89B3C" font-weight="700">e</tspan></text>',
      '>ils chant<tspan fill="#C89B3C" font-weight="700">ent</tspan></text>'], []),
    ("ConjugationCard", {"infinitive": "nouer", "forms": NOUER},
     ['>nous nou<tspan fill="#C89B3C" font-weight="700">ons</tspan>'], []),
    ("ConjugationCard", {"infinitive": "aller", "forms": ALLER},
     ['>je <tspan fill="#C89B3C" font-weight="700">vais</tspan>'], []),
    ("ConjugationCard", {"infinitive": "aimer", "forms": ["j'aime", "tu aimes"]},
     ['>j&#x27;aime<tspan fill="#C89B3C" font-weight="700"></tspan>'], []),
    ("FlowChain", {}, ['viewBox="0 0 420 69"'], ['<g>']),
    ("FlowChain", {"loop": True}, ['viewBox="0 0 420 103"', '\n                L '], []),
    ("FlowChain", {"steps": [{"label": "graine", "emoji": ""}, {"label": "plante", "accent": True}]},
     ['font-size="22" text-anchor="middle" x="', 'y="54">graine<', 'y="36">plante<'], []),
    ("FlowChain", {"steps": [{"label": "seule étape"}], "loop": True}, [], ['l -7 -5']),
]


def check_examples():
    """The reference itself must show what the worked examples say."""
    bad = 0
    ref.CHECK_ORDER = True
    for name, props, has, lacks in EXAMPLES + [(n, p, [], []) for n, p in unicode_cases()]:
        svg = ref.DRAW[name](props)
        for s in has:
            if s not in svg:
                print("reference misses %r in %s %s" % (s, name, json.dumps(props)[:200]))
                bad += 1
        for s in lacks:
            if s in svg:
                print("reference holds %r in %s %s" % (s, name, json.dumps(props)[:200]))
                bad += 1
    ref.CHECK_ORDER = False
    # Three events of one year on the even positions go above, in rows 0, 1 and 2.
    svg = ref.draw_timeline(dict(AXIS, events=[ev(1800, c) for c in "abcde"]))
    ys = re.findall(r'<circle cx="210" cy="([^"]+)"', svg)
    # pitch 38, A = 2 x 38 + 30 + 32 + 10 = 148: the dots above at 118, 80, 42, below at 178, 216.
    if ys != ["118", "178", "80", "216", "42"]:
        print("reference rows of five same-year events:", ys)
        bad += 1
    # An event at from keeps its stem at 24 and moves its label in to half + 2: with a line of 17
    # characters, 17 x 12 x 0.58 = 118.32 wide, the centre is 61.16.
    svg = ref.draw_timeline(dict(AXIS, events=[ev(1700, "x" * 17)]))
    if 'x1="24" x2="24" y1' not in svg or 'x="61.16"' not in svg:
        print("reference: event at from")
        bad += 1
    # Note lengths of the cards: 69 characters for one card, 22 for three, 8 from seven on.
    for n, want in ((1, 69), (3, 22), (7, 8), (40, 8)):
        cw = ((1 + n) * -10 + 420) / n
        if ref.line_length(cw, 11 * 0.52, 8) != want:
            print("reference: note length of %d cards" % n)
            bad += 1
    return bad


# ---------------------------------------------------------------------------------------------
# Random props

# Letters whose lower case changes the text's length or depends on context.
TRICKY = ["İ", "ẞ", "\u212a", "\u2126", "\u212b", "Ⱥ", "Ȿ", "ᾈ", "ǅ", "Σ", "ΑΣ", "ΟΔΟΣ", "ς", "σ", "ß",
          "ŉ", "ﬀ", "İstanbul", "STRAẞE", "\u0307", "\u0301", "i\u0307", "🐟", "👩‍👩‍👧", "🌧️", "\u00a0", "\u3000",
          "\u2003", "Ǆ", "ΐ", "Ω", "Ꭰ", "ꭰ"]
FRENCH = list("abcdefghijklmnopqrstuvwxyzéèêàâçôîûùëïœæ") * 2 + list("ABCDEÉÈÀÇÔŒ")
MARKUP = ["'", '"', "&", "<", ">", "&amp;", "<b>", " ", "  ", "\t", "\n", "-", "·", "\u0000", "\x7f", "\u2028",
          "\x85", "\x1c", "\u200b", "\ufeff", "\\", "{}"]
WORDS = ["la", "prise", "de", "la", "Bastille", "Charlemagne", "sacré", "empereur", "bateau", "château",
         "oiseau", "eau", "chapeau", "pluie", "évaporation", "anticonstitutionnellement", "élève", "loup",
         "roue", "hibou", "Révolution", "française", "İstanbul", "STRAẞE", "ΟΔΟΣ", "\u212aelvin", "ΑΣ",
         "Île-de-France", "œuf", "cœur"]


def rand_text(r, max_len=10):
    out = []
    for _ in range(r.randint(0, max_len)):
        k = r.random()
        out.append(r.choice(FRENCH) if k < 0.6 else r.choice(TRICKY) if k < 0.85 else r.choice(MARKUP))
    return "".join(out)


def rand_words(r, max_words=7):
    parts = [r.choice(WORDS) if r.random() < 0.75 else rand_text(r, 6) for _ in range(r.randint(0, max_words))]
    return (" " if r.random() < 0.9 else "  ").join(parts)


def recase(r, text):
    return "".join(c.upper() if r.random() < 0.3 else c.lower() if r.random() < 0.2 else c for c in text)


def rand_number(r):
    k = r.random()
    if k < 0.4:
        return r.randint(-100, 3000)
    if k < 0.6:
        return r.uniform(-5000, 5000)
    if k < 0.75:
        return r.choice([0, -0.0, 0.5, 1e-7, 5e-324, 1e15, 1e15 - 1, 1e16, 1e20, -1e20, 1e308, -1e308, 2.0 ** 63,
                         -(2 ** 63), 2 ** 64 - 1, 2 ** 64, -(2 ** 63) - 1, 9007199254740993, 0.1,
                         0.30000000000000004, 1.7976931348623157e308])
    return r.uniform(-1, 1) * 10 ** r.randint(-12, 20)


def other(r):
    """A value of some JSON type, standing where another type is expected."""
    return r.choice([None, True, False, 0, 1, -2, 2.5, "", "3", "texte", [], [1, "a"], {}, {"a": 1}])


def maybe(r, value, p=0.88):
    return value if r.random() < p else other(r)


def members(r, d, p_missing=0.12):
    return {k: v for k, v in d.items() if r.random() >= p_missing}


def items_of(r, make, counts, p_item=0.9):
    n = r.choice(counts)
    return [make() if r.random() < p_item else other(r) for _ in range(n)]


def hostile(r):
    return r.choice([None, 0, -1.5, "Timeline", [], [{}], True, {}, {"": 1}])


def gen_timeline(r):
    if r.random() < 0.06:
        return hostile(r)
    k = r.random()
    if k < 0.7:
        frm = r.choice([1700, 1789, -100, 0, -3000, 476, 1914, -52, 1, 1500.5])
        to = frm + r.choice([0, 1, 49, 50, 51, 200, 299, 300, 799, 800, 2999, 3000, 5000, 12000, -10, 0.5])
    elif k < 0.88:
        frm, to = rand_number(r), rand_number(r)
    else:
        frm, to = r.choice([(1e20, 1e20), (-1e308, 1e308), (1e308, -1e308), (0, 1e7), (-1e7, 1e7), (0, 0),
                            (1e16, 1e16 + 1e5), (-1e15, 1e15), (1.7976931348623157e308, 1.7976931348623157e308),
                            (-1e18, -1e18 + 20000), (0.1, 0.3)])

    def year():
        lo, hi = (frm, to) if frm <= to else (to, frm)
        between = r.uniform(lo, hi) if math.isfinite(hi - lo) else 0.0
        y = r.choice([frm, to, between, between, rand_number(r), 0])
        if isinstance(y, float) and abs(y) < 1e15 and r.random() < 0.6:
            y = int(round(y))
        return y

    def event():
        return members(r, {"year": maybe(r, year()), "label": maybe(r, rand_words(r, 6) if r.random() < 0.85
                                                                    else rand_text(r, 30)),
                           "accent": maybe(r, r.random() < 0.3)}, 0.15)

    props = {"from": maybe(r, frm), "to": maybe(r, to),
             "width": maybe(r, r.choice([420, 420, 300, 600, 100, 30, 0, -50, r.uniform(10, 900), 1e300])),
             "events": maybe(r, items_of(r, event, [0, 1, 2, 3, 4, 5, 7, 10, 16, 30]), 0.93)}
    return members(r, props, 0.1)


def names_pick(r, table):
    """A highlight list: names of the table's rows (first column), in another case, or not names."""
    names = [row[0] for row in table]
    out = []
    for _ in range(r.randint(0, 6)):
        k = r.random()
        out.append(r.choice(names) if k < 0.6 else r.choice(names).lower() if k < 0.7 else
                   other(r) if k < 0.85 else rand_text(r, 8))
    return out


def width(r):
    return r.choice([380, 190, 0, -20, 1e-7, 123.456, 1e22, 2 ** 64 + 5, "380", None])


def gen_solar(r):
    if r.random() < 0.08:
        return hostile(r)
    return members(r, {"highlight": maybe(r, names_pick(r, ref.PLANETS)), "width": width(r)}, 0.2)


def gen_water(r):
    if r.random() < 0.2:
        return hostile(r)
    return members(r, {"width": width(r), "other": 1}, 0.3)


def gen_world(r):
    if r.random() < 0.08:
        return hostile(r)
    marker = r.choice([None, {}, 5, "x", [1, 2], {"x": rand_number(r)}, {"y": 60},
                       {"x": r.uniform(0, 280), "y": r.uniform(0, 220)}, {"x": "1", "y": True},
                       {"x": r.randint(0, 280), "y": r.randint(0, 220)}])
    return members(r, {"highlight": maybe(r, names_pick(r, ref.CONTINENTS)), "marker": marker,
                       "width": width(r)}, 0.2)


def gen_french(r):
    if r.random() < 0.08:
        return hostile(r)
    river = r.choice([v[0] for v in ref.RIVERS] + ["Loire", "somme", "", None, 3, True])
    return members(r, {"highlight": maybe(r, names_pick(r, ref.REGIONS)), "highlightRiver": river,
                       "rivers": r.choice([True, False, None, 1, "true"]), "width": width(r)}, 0.25)


def gen_pictures(r):
    if r.random() < 0.06:
        return hostile(r)

    def card():
        return members(r, {"emoji": maybe(r, r.choice(["🐟", "🌧️", "", "a&b", "👩‍👩‍👧"])),
                           "title": maybe(r, rand_words(r, 3)),
                           "note": maybe(r, rand_words(r, 14) if r.random() < 0.8 else rand_text(r, 40))}, 0.15)

    return members(r, {"cards": maybe(r, items_of(r, card, [0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 41]), 0.92)}, 0.05)


def spelling_for(r, word):
    k = r.random()
    if word and k < 0.6:
        i = r.randint(0, len(word) - 1)
        j = r.randint(i, min(len(word), i + 4))
        s = word[i:j]
        return recase(r, s) if r.random() < 0.5 else s
    if k < 0.7:
        return ""
    if "İ" in word and k < 0.8:
        return r.choice(["i", "İ", "\u0307", "\u0307s", "i\u0307", "ki", "xi"])
    if k < 0.85:
        return r.choice(["i", "s", "σ", "ς", "ss", "ß", "k", "i\u0307", "\u0307", "eau", "au", "o", "ω", "å", "ⱥ"])
    return rand_text(r, 3)


def gen_sound(r):
    if r.random() < 0.06:
        return hostile(r)

    def word():
        w = r.choice(WORDS) if r.random() < 0.5 else rand_text(r, 8)
        if r.random() < 0.15:
            w = w + r.choice(["İ", "xİ", "iİi", "\u212aİ"]) + w
        w = recase(r, w) if r.random() < 0.5 else w
        return members(r, {"word": maybe(r, w), "spelling": maybe(r, spelling_for(r, w)),
                           "emoji": maybe(r, r.choice(["🐟", "", "⛵", "<&>"]))}, 0.12)

    spellings = [r.choice(["o", "au", "eau", "ô", "<", rand_text(r, 3)]) if r.random() < 0.85 else other(r)
                 for _ in range(r.randint(0, 4))]
    return members(r, {"sound": maybe(r, r.choice(["o", "an", "ou", "", "é", rand_text(r, 4)])),
                       "spellings": maybe(r, spellings),
                       "words": maybe(r, items_of(r, word, [0, 1, 2, 3, 4, 6, 9]), 0.92)}, 0.08)


def gen_sentence(r):
    if r.random() < 0.06:
        return hostile(r)

    def part():
        t = r.choice(WORDS) if r.random() < 0.6 else rand_words(r, 4) if r.random() < 0.7 else rand_text(r, 40)
        return members(r, {"text": maybe(r, t), "label": maybe(r, r.choice(["GN", "verbe", "sujet", "", "C.O.D."])),
                           "accent": maybe(r, r.random() < 0.3)}, 0.2)

    return members(r, {"parts": maybe(r, items_of(r, part, [0, 1, 2, 3, 5, 8, 13, 20]), 0.92)}, 0.05)


PRONOUNS = ["je ", "j'", "tu ", "il ", "elle ", "on ", "nous ", "vous ", "ils ", "elles ", "qu'il ", "l'", "2'x ",
            "", "J'", "ÇA'", "é'"]
STEMS = ["chant", "aim", "nou", "fin", "İ", "İst", "STRAẞ", "ΟΔΟΣ", "Σ", "\u212a", "ⱥ", "Ⱥ", "écout", "ÉCOUT",
         "ß", "ẞ", "ΑΣ", "i\u0307", "σ", "i", "ki", "\u212ai", "si"]
ENDINGS = ["e", "es", "ons", "ez", "ent", "", "is", "it", "issons", "Σ", "ς", "İ", "ẞ", "s", "K", "İ", "İs", "\u0307",
           "kİ"]


def gen_conjugation(r):
    if r.random() < 0.06:
        return hostile(r)
    stem = r.choice(STEMS) if r.random() < 0.8 else rand_text(r, 4)
    forms = []
    for _ in range(r.choice([0, 1, 2, 3, 6, 6, 8])):
        k = r.random()
        if k < 0.75:
            f = r.choice(PRONOUNS) + (recase(r, stem) if r.random() < 0.25 else stem) + r.choice(ENDINGS)
        elif k < 0.9:
            f = rand_words(r, 3)
        else:
            f = other(r)
        forms.append(f)
    return members(r, {"infinitive": maybe(r, r.choice(["chanter", "aller", " être ", "\u00a0avoir\t", "",
                                                        rand_text(r, 6)])),
                       "tense": maybe(r, r.choice(["présent", "imparfait ", "", "\u3000", " ", rand_text(r, 5)])),
                       "forms": maybe(r, forms, 0.93)}, 0.1)


def gen_flow(r):
    if r.random() < 0.06:
        return hostile(r)

    def step():
        return members(r, {"label": maybe(r, rand_words(r, 6) if r.random() < 0.8 else rand_text(r, 30)),
                           "emoji": maybe(r, r.choice(["🌱", "", "🐛", "&"])),
                           "accent": maybe(r, r.random() < 0.3)}, 0.2)

    return members(r, {"steps": maybe(r, items_of(r, step, [0, 1, 2, 3, 4, 5, 7, 10, 25]), 0.92),
                       "loop": r.choice([True, False, None, 1])}, 0.1)


GEN = {
    "Timeline": gen_timeline,
    "SolarSystem": gen_solar,
    "WaterCycle": gen_water,
    "WorldMap": gen_world,
    "FrenchMap": gen_french,
    "PictureCards": gen_pictures,
    "SoundCard": gen_sound,
    "SentenceParts": gen_sentence,
    "ConjugationCard": gen_conjugation,
    "FlowChain": gen_flow,
}


def large_cases():
    """Long arrays: 1,000 items, and more than the 10,000 items that are drawn."""
    r = random.Random(7)
    out = []
    for n in (1000, 10003):
        ev_items = [{"year": 1700 + (i * 37) % 200, "label": "é" * (i % 5)} if i % 7 else i for i in range(n)]
        out.append(("Timeline", {"from": 1700, "to": 1900, "events": ev_items}))
        out.append(("ConjugationCard", {"forms": ["je chante", "tu chantes"] * (n // 2) + ["x"] * (n % 2)}))
        out.append(("SolarSystem", {"highlight": ["x"] * n + ["Terre"]}))
        out.append(("WorldMap", {"highlight": ["x"] * n + ["Asie"]}))
        out.append(("FrenchMap", {"highlight": ["x"] * n + ["Corse"]}))
    n = 1000
    out.append(("PictureCards", {"cards": [{"title": "t%d" % i, "note": "a b"} if i % 9 else None for i in range(n)]}))
    out.append(("SoundCard", {"words": [{"word": "İstanbul", "spelling": "i"}] * n}))
    out.append(("SentenceParts", {"parts": [{"text": "mot%d" % (i % 13), "label": "x"} if i % 5 else 1
                                            for i in range(n)]}))
    out.append(("FlowChain", {"steps": [{"label": "pas %d" % i} if i % 4 else "x" for i in range(n)], "loop": True}))
    # Items past the drawn ones: texts among other values, and labels beyond the cap.
    out.append(("ConjugationCard", {"forms": [1] * 9999 + ["je chante", "tu chantes", "il chante"]}))
    out.append(("SoundCard", {"spellings": ["o"] * 10002, "words": [{"word": "eau", "spelling": "o"}]}))
    out.append(("PictureCards", {"cards": [7] * 10000 + [{"title": "après"}]}))
    out.append(("SentenceParts", {"parts": [7] * 10000 + [{"text": "après"}]}))
    out.append(("FlowChain", {"steps": [7] * 10000 + [{"label": "après"}]}))
    out.append(("Timeline", {"from": 0, "to": 1e9, "events": [{"year": r.uniform(0, 1e9)} for _ in range(50)]}))
    return out


def unicode_cases():
    """Pinned texts whose lower case changes length or depends on the next letters."""
    words = [("İstanbul", "i"), ("İstanbul", "İ"), ("İstanbul", "\u0307s"), ("İstanbul", "i\u0307"),
             ("STRAẞE", "ß"), ("STRAẞE", "sse"), ("STRAẞE", "aße"), ("\u212aELVIN", "k"), ("x\u212ay", "k"),
             ("ΟΔΟΣ", "ς"), ("ΟΔΟΣ", "σ"), ("ΟΔΟΣ", "Σ"), ("ΑΣ Β", "ς"), ("ΑΣΑ", "σ"), ("Ⱥb", "ⱥ"), ("ȺȺ", "ⱥb"),
             ("\u2126\u212b", "å"), ("ǅa", "ǆ"), ("ᾈ", "ᾀ"), ("ẞȺ", "ⱥ"), ("", ""), ("a", ""), ("İ", ""),
             ("Σ'Σ", "ς"), ("Σ\u0301", "σ"), ("ΑΣ\u0301", "ς"), ("aΣ.b", "ς")]
    out = [("SoundCard", {"sound": "o", "words": [{"word": w, "spelling": s} for w, s in words]})]
    for stem, end in [("İ", "s"), ("İst", "anbul"), ("STRAẞ", "E"), ("ΟΔΟΣ", ""), ("Σ", "Α"), ("\u212a", "k"),
                      ("Ⱥ", "x"), ("ǅ", "a")]:
        out.append(("ConjugationCard", {"forms": ["je " + stem + end, "tu " + stem + end + "s", "j'" + stem]}))
        out.append(("ConjugationCard", {"forms": [stem + end, stem]}))
    out.append(("ConjugationCard", {"forms": ["j'aime", "tu aimes"], "infinitive": "\u00a0aimer",
                                    "tense": "présent\u2003"}))
    out.append(("ConjugationCard", {"forms": ["nous İİ", "vous İİİ"]}))
    out.append(("ConjugationCard", {"forms": ["il a chanté", "ils ont chanté"]}))
    for space in ["\x85", "\x1c", "\u200b", "\ufeff", "\u2028", "\u205f", "\u180e", "\v"]:
        out.append(("ConjugationCard", {"infinitive": space + "être" + space, "tense": space}))
    out.append(("ConjugationCard", {"forms": ["x ", "j'", "'a", "ab", "a b c"]}))
    return out


# ---------------------------------------------------------------------------------------------


def run_tool(tool, cases):
    payload = "".join(json.dumps([n, p], ensure_ascii=(i % 3 == 0)) + "\n" for i, (n, p) in enumerate(cases))
    res = subprocess.run([tool], input=payload.encode("utf-8"), stdout=subprocess.PIPE, check=True)
    lines = res.stdout.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    if len(lines) != len(cases):
        sys.exit("render tool answered %d lines for %d cases" % (len(lines), len(cases)))
    out = []
    for raw in lines:
        try:
            text = raw.decode("utf-8")
            out.append((json.loads(text), True))
        except UnicodeDecodeError:
            out.append((json.loads(raw.decode("utf-8", "surrogateescape")), False))
    return out


def first_difference(a, b):
    i = 0
    while i < min(len(a), len(b)) and a[i] == b[i]:
        i += 1
    return i


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", required=True)
    ap.add_argument("--cases", type=int, default=200, help="random cases per primitive")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--show", type=int, default=6)
    args = ap.parse_args()

    failures = check_examples()
    r = random.Random(args.seed)
    cases = [(n, p) for n, p, _, _ in EXAMPLES] + unicode_cases() + large_cases()
    for name, gen in GEN.items():
        cases += [(name, gen(r)) for _ in range(args.cases)]
    got = run_tool(args.tool, cases)

    counts = {}
    diffs = {}
    shown = 0
    for (name, props), (svg, valid) in zip(cases, got):
        counts[name] = counts.get(name, 0) + 1
        want = ref.DRAW[name](props)
        if not valid:
            print("INVALID UTF-8 from %s %s" % (name, json.dumps(props, ensure_ascii=False)[:300]))
            failures += 1
        if svg != want:
            diffs[name] = diffs.get(name, 0) + 1
            failures += 1
            if shown < args.show:
                shown += 1
                i = first_difference(svg or "", want)
                print("DIFF %s %s" % (name, json.dumps(props, ensure_ascii=False)[:400]))
                print("  renderer : …%r" % (svg or "")[max(0, i - 120):i + 160])
                print("  reference: …%r" % want[max(0, i - 120):i + 160])
    for name in GEN:
        print("%-16s %5d cases, %d differ" % (name, counts.get(name, 0), diffs.get(name, 0)))
    print("total %d cases, %d failures" % (len(cases), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
