#!/usr/bin/env python3
"""Draws random and hostile props with the renderer (through render_tool) and with the Python
reading in figures_ref.py, and compares the markup byte for byte.

    compare_figures.py --tool build/tests/figure_render_tool [--cases N] [--seed S] [--large]

Prints the number of cases per primitive and every difference (the first ones in full); exits 1
when any case differs or any markup is not valid UTF-8.
"""

import argparse
import json
import math
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import figures_ref  # noqa: E402

NAMES = list(figures_ref.DRAW)

# Characters whose lower case changes length ("İ" 2 → 3 bytes, "ẞ" 3 → 2, "K" Kelvin 3 → 1,
# "Ⱥ" 2 → 3), the final sigma, markup characters that need escaping, four-byte emoji.
PIECES = (list("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") * 3
          + list("éèêàâçôîûùëïœæÉÈÀÇÔÎŒ") * 2
          + ["'", '"', "&", "<", ">", " ", " ", " ", "  ", "-", "·", "\t", "\n", "0", "7"]
          + ["İ", "ẞ", "ß", "Σ", "σ", "ς", "ΑΣ", "ΟΔΟΣ ", "K", "Å", "Ω", "Ⱥ", "ǅ", "ŉ", "ﬀ", "\u0301",
             "\u0307", "🐟", "🌧️", "\u00a0", "\u2003", "\u3000", "ǰ", "ΐ"])

WORDS = ["le", "chat", "mange", "la", "souris", "bateau", "eau", "oiseau", "château", "école", "élève",
         "Île-de-France", "pluie", "évaporation", "condensation", "un", "mot", "très", "longtemps",
         "anticonstitutionnellement", "Révolution", "française", "prise", "Bastille", "Charlemagne",
         "empereur", "İstanbul", "STRAẞE", "ΟΔΟΣ", "Kelvin", "loup", "hibou", "roue", "chou"]


def rand_text(r, max_len=12):
    k = r.randint(0, max_len)
    return "".join(r.choice(PIECES) for _ in range(k))


def rand_words(r, max_words=8):
    parts = []
    for _ in range(r.randint(0, max_words)):
        parts.append(r.choice(WORDS) if r.random() < 0.8 else rand_text(r, 6))
    sep = " " if r.random() < 0.9 else "  "
    return sep.join(parts)


def rand_case(r, text):
    return "".join(c.upper() if r.random() < 0.3 else c for c in text)


def rand_number(r):
    k = r.random()
    if k < 0.35:
        return r.randint(-50, 3000)
    if k < 0.6:
        return r.uniform(-5000, 5000)
    if k < 0.7:
        return r.choice([0, -0.0, 0.5, 1e-7, 5e-324, 1e15, 1e20, -1e20, 1e308, -1e308, 2.0 ** 63,
                         -(2 ** 63), 2 ** 64 - 1, 9007199254740993, 0.1, 0.30000000000000004])
    if k < 0.8:
        return r.randint(-(2 ** 63), 2 ** 64 - 1)
    return r.uniform(-1e6, 1e6) * 10 ** r.randint(-10, 10)


def rand_scalar(r):
    return r.choice([None, True, False, r.randint(-5, 5), 2.5, "", "x", rand_text(r, 5), [], {}])


def maybe(r, value, p=0.85):
    """The value, or now and then a member of another type (which counts as absent)."""
    return value if r.random() < p else rand_scalar(r)


def obj(r, members, p_missing=0.1):
    return {k: v for k, v in members.items() if r.random() >= p_missing}


def item_or_not(r, make, p=0.9):
    return make() if r.random() < p else rand_scalar(r)


def hostile_props(r):
    return r.choice([None, 3, "texte", [1, 2], True, {}, {"x": 1}])


def gen_timeline(r, large=False):
    if r.random() < 0.08:
        return hostile_props(r)
    k = r.random()
    if k < 0.75:
        frm = r.choice([1700, 1789, -100, 0, -3000, 476, 1914, 1])
        to = frm + r.choice([0, 1, 50, 200, 299, 300, 799, 800, 2999, 3000, 5000, 20000, -10])
    elif k < 0.9:
        frm, to = rand_number(r), rand_number(r)
    else:
        frm, to = r.choice([(1e20, 1e20), (-1e308, 1e308), (0, 1e7), (-1e7, 1e7), (1.5, 2.5), (0, 0),
                            (9007199254740993, 9007199254740993 + 100000)])
    n = r.choice([0, 1, 2, 3, 5, 8, 12, 20]) if not large else r.choice([10000, 10003])
    events = []
    for _ in range(n):
        def event():
            between = r.uniform(min(frm, to), max(frm, to))
            year = r.choice([frm, to, between if math.isfinite(between) else 0, rand_number(r)])
            if isinstance(year, float) and r.random() < 0.5 and abs(year) < 1e15:
                year = round(year)
            return obj(r, {"year": maybe(r, year), "label": maybe(r, rand_words(r, 6)),
                           "accent": maybe(r, r.random() < 0.3)}, 0.15)
        events.append(item_or_not(r, event))
    props = obj(r, {"from": maybe(r, frm), "to": maybe(r, to), "events": maybe(r, events, 0.95),
                    "width": maybe(r, r.choice([420, 300, 600, 100, 0, -50, r.uniform(10, 900)])
                                   if r.random() < 0.97 else 1e300, 0.9)},
                0.12)
    return props


PLANET_NAMES = [p[0] for p in figures_ref.PLANETS]
CONTINENT_NAMES = [c[0] for c in figures_ref.CONTINENTS]
REGION_NAMES = [g[0] for g in figures_ref.REGIONS]
RIVER_KEYS = [v[0] for v in figures_ref.RIVERS]


def names_array(r, names):
    out = []
    for _ in range(r.randint(0, 5)):
        k = r.random()
        if k < 0.6:
            out.append(r.choice(names))
        elif k < 0.75:
            out.append(r.choice(names).lower())
        else:
            out.append(rand_scalar(r))
    return out


def rand_width(r):
    return r.choice([r.randint(0, 600), r.uniform(-10, 800), 190, 0, -3, 1e21, 0.1 + 0.2, 5e-324])


def gen_solar(r, large=False):
    if r.random() < 0.1:
        return hostile_props(r)
    return obj(r, {"highlight": maybe(r, names_array(r, PLANET_NAMES)), "width": maybe(r, rand_width(r))}, 0.2)


def gen_water(r, large=False):
    if r.random() < 0.1:
        return hostile_props(r)
    return obj(r, {"width": maybe(r, rand_width(r))}, 0.2)


def gen_world(r, large=False):
    if r.random() < 0.1:
        return hostile_props(r)
    marker = r.choice([None, {}, {"x": rand_number(r), "y": rand_number(r)}, {"x": 120.5, "y": 60},
                       {"x": "1", "y": [2]}, 3, "here", [1, 2], True])
    return obj(r, {"highlight": maybe(r, names_array(r, CONTINENT_NAMES)), "marker": marker,
                   "width": maybe(r, rand_width(r))}, 0.25)


def gen_french(r, large=False):
    if r.random() < 0.1:
        return hostile_props(r)
    river = r.choice(RIVER_KEYS + ["somme", "Loire", "", rand_text(r, 4), 3, None, True])
    return obj(r, {"highlight": maybe(r, names_array(r, REGION_NAMES)), "highlightRiver": river,
                   "rivers": r.choice([True, False, 1, "true", None]), "width": maybe(r, rand_width(r))}, 0.3)


def count_for(r, large):
    if large:
        return r.choice([10000, 10001, 10004])
    return r.choice([0, 1, 2, 3, 4, 5, 7, 8, 12, 30])


def gen_picture(r, large=False):
    if r.random() < 0.08:
        return hostile_props(r)
    cards = [item_or_not(r, lambda: obj(r, {"emoji": maybe(r, r.choice(["🐟", "🍎", "", rand_text(r, 3)])),
                                            "title": maybe(r, rand_words(r, 3)),
                                            "note": maybe(r, rand_words(r, 14))}, 0.15))
             for _ in range(count_for(r, large))]
    return obj(r, {"cards": maybe(r, cards, 0.95)}, 0.05)


def word_and_spelling(r):
    word = r.choice(WORDS) if r.random() < 0.6 else rand_text(r, 10)
    k = r.random()
    if k < 0.6 and word:
        a = r.randint(0, len(word))
        b = r.randint(a, len(word))
        spelling = rand_case(r, word[a:b])
    elif k < 0.7:
        spelling = ""
    else:
        spelling = rand_text(r, 3)
    return rand_case(r, word) if r.random() < 0.3 else word, spelling


def gen_sound(r, large=False):
    if r.random() < 0.08:
        return hostile_props(r)
    words = []
    for _ in range(count_for(r, large)):
        def item():
            w, s = word_and_spelling(r)
            return obj(r, {"word": maybe(r, w), "spelling": maybe(r, s), "emoji": maybe(r, "🦉")}, 0.15)
        words.append(item_or_not(r, item))
    spellings = [r.choice(["ou", "eau", "o", "au", ""]) if r.random() < 0.8 else rand_scalar(r)
                 for _ in range(r.randint(0, 4))]
    return obj(r, {"sound": maybe(r, r.choice(["ou", "o", "[on]", rand_text(r, 4)])),
                   "spellings": maybe(r, spellings), "words": maybe(r, words, 0.95)}, 0.1)


def gen_sentence(r, large=False):
    if r.random() < 0.08:
        return hostile_props(r)
    parts = [item_or_not(r, lambda: obj(r, {"text": maybe(r, rand_words(r, r.choice([1, 2, 4, 12]))),
                                            "label": maybe(r, r.choice(["sujet", "verbe", "", "COD"])),
                                            "accent": maybe(r, r.random() < 0.4)}, 0.2))
             for _ in range(count_for(r, large))]
    return obj(r, {"parts": maybe(r, parts, 0.95)}, 0.05)


PRONOUNS = ["je ", "j'", "tu ", "il ", "elle ", "nous ", "vous ", "ils ", "qu'il ", "l'", "2'x ", "Ç'", "", "J'"]
STEMS = ["chant", "aim", "nou", "fini", "all", "v", "İmza", "STRAẞ", "ΟΔΟΣ", "ΑΣ", "Kel", "ÉCOUT", ""]
ENDINGS = ["e", "es", "ons", "ez", "ent", "ais", "ait", "", "ΣΑ", "ς", "İ"]


def gen_conjugation(r, large=False):
    if r.random() < 0.08:
        return hostile_props(r)
    stem = r.choice(STEMS)
    n = count_for(r, large) if r.random() < 0.3 else r.choice([0, 1, 2, 6])
    forms = []
    for _ in range(n):
        k = r.random()
        if k < 0.75:
            f = r.choice(PRONOUNS) + rand_case(r, stem) + r.choice(ENDINGS)
        elif k < 0.9:
            f = rand_text(r, 10)
        else:
            f = rand_scalar(r)
        forms.append(f)
    return obj(r, {"infinitive": maybe(r, r.choice(["chanter", " aimer ", "\u3000nouer", "", rand_text(r, 6)])),
                   "tense": maybe(r, r.choice(["présent", "imparfait ", "", "\t", rand_text(r, 5)])),
                   "forms": maybe(r, forms, 0.95)}, 0.2)


def gen_flow(r, large=False):
    if r.random() < 0.08:
        return hostile_props(r)
    steps = [item_or_not(r, lambda: obj(r, {"label": maybe(r, rand_words(r, 8)),
                                            "emoji": maybe(r, r.choice(["☀️", "", "💧"]), 0.6),
                                            "accent": maybe(r, r.random() < 0.3)}, 0.2))
             for _ in range(count_for(r, large))]
    return obj(r, {"steps": maybe(r, steps, 0.95), "loop": r.choice([True, False, 1, None, "yes"])}, 0.2)


GENERATORS = {
    "Timeline": gen_timeline,
    "SolarSystem": gen_solar,
    "WaterCycle": gen_water,
    "WorldMap": gen_world,
    "FrenchMap": gen_french,
    "PictureCards": gen_picture,
    "SoundCard": gen_sound,
    "SentenceParts": gen_sentence,
    "ConjugationCard": gen_conjugation,
    "FlowChain": gen_flow,
}


def first_difference(a, b):
    n = min(len(a), len(b))
    for i in range(n):
        if a[i] != b[i]:
            return i
    return n


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", required=True)
    ap.add_argument("--cases", type=int, default=3000, help="random cases per primitive")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--large", action="store_true", help="add cases of 10,000 items and more")
    ap.add_argument("--show", type=int, default=5, help="differences shown in full")
    args = ap.parse_args()

    r = random.Random(args.seed)
    cases = []
    for name in NAMES:
        for _ in range(args.cases):
            cases.append((name, GENERATORS[name](r)))
        if args.large:
            for _ in range(3):
                cases.append((name, GENERATORS[name](r, large=True)))
    # Names that are none of these draw nothing on either side.
    cases += [("timeline", {}), ("Timeline ", {}), ("", None)]

    lines = "".join(json.dumps([n, p], ensure_ascii=False) + "\n" for n, p in cases).encode()
    run = subprocess.run([args.tool], input=lines, stdout=subprocess.PIPE, check=True)
    outputs = run.stdout.split(b"\n")[:-1]
    if len(outputs) != len(cases):
        print(f"tool answered {len(outputs)} lines for {len(cases)} cases")
        return 1

    counts = {}
    differences = 0
    invalid = 0
    for (name, props), raw in zip(cases, outputs):
        counts[name] = counts.get(name, 0) + 1
        try:
            got = json.loads(raw.decode("utf-8"))
        except UnicodeDecodeError:
            invalid += 1
            print(f"{name}: markup is not valid UTF-8 for props {json.dumps(props, ensure_ascii=False)[:300]}")
            continue
        want = figures_ref.render(name, props)
        if got == want:
            continue
        differences += 1
        if differences <= args.show:
            at = first_difference(got or "", want or "")
            print(f"--- {name} differs at character {at}")
            print("props:", json.dumps(props, ensure_ascii=False)[:2000])
            print("renderer: ...", repr((got or "(nothing)")[max(0, at - 120):at + 200]))
            print("reference: ...", repr((want or "(nothing)")[max(0, at - 120):at + 200]))
    for name in sorted(counts):
        print(f"{name}: {counts[name]} cases")
    print(f"total: {len(cases)} cases, {differences} differences, {invalid} outputs not UTF-8")
    return 1 if differences or invalid else 0


if __name__ == "__main__":
    sys.exit(main())
