#!/usr/bin/env python3
"""Compares the collège and lycée series of the engine with the second reading in college.py.

First checks the reference itself against the worked examples of its description (fixed draws
fed through a scripted generator), then runs every row of the collège table over many seeds,
plus rows asked under the wrong group, through the dump tool, and compares the JSON lines byte
for byte. Exit status 0 only when everything agrees.

    compare_college.py --dump PATH/college_series_dump [--seeds N] [--show K]
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import college as ref  # noqa: E402


# ---------------------------------------------------------------------------------------------
# Worked examples

class ScriptedRng:
    """Gives the listed next_f64 values in turn, then 0.0 (a rotation of 0)."""

    def __init__(self, values):
        self.values = list(values)

    def next_f64(self):
        return self.values.pop(0) if self.values else 0.0


def ri(v, lo, hi):
    """The next_f64 value that makes randint(lo, hi) give v."""
    assert lo <= v <= hi
    return (v - lo + 0.5) / (hi - lo + 1)


def ix(i, n):
    """The next_f64 value that makes random_index(n) give i."""
    return (i + 0.5) / n


LOW, HIGH = 0.1, 0.9  # a draw s below, resp. above, every threshold


def ask(gen, *values):
    return gen(ScriptedRng(values))


def worked_examples():
    failures = []

    def check(name, got, want):
        if got != want:
            failures.append("%s: got %r, want %r" % (name, got, want))

    def choice_set(q):
        return sorted(q["choices"])

    # Generator and builders.
    for seed, firsts in ((0, [1144304738, 1416247, 958946056]), (1, [2693262067, 11749833, 2265367787])):
        rng = ref.Rng(seed)
        check("next_f64 seed %d" % seed, [rng.next_f64() * 4294967296.0 for _ in range(3)], firsts)
    check("seed 1 first", ref.Rng(1).next_f64(), 0.6270739405881613)
    check("randint(1, 6) seed 1", ref.randint(ref.Rng(1), 1, 6), 4)
    check("mc rotation", ref.multiple_choice_question(ref.Rng(1), "p", "4", ["5", "6"])["choices"], ["5", "6", "4"])
    check("mc distinct", sorted(ref.multiple_choice_question(ref.Rng(3), "p", "4", ["4", "5", "5", "6", "7"])["choices"]),
          ["4", "5", "6"])
    rng = ref.Rng(5)
    check("mc single", ref.multiple_choice_question(rng, "p", "4", [])["choices"], ["4"])
    check("mc single step", rng.state, (5 + 0x6D2B79F5) & ref.MASK)
    rng = ref.Rng(7)
    check("random_index 0", (ref.random_index(rng, 0), rng.state), (0, 7))
    check("random_index 1", ref.random_index(rng, 1), 0)
    check("typed -3", ref.typed("p", -3)["answer"], "-3")
    check("typed 2.5", ref.typed("p", 2.5)["answer"], "2.5")
    check("typed 4.0", ref.typed("p", 4.0)["answer"], "4")

    # Number texts.
    for x, want in ((2.5, "2.5"), (1 / 3, "0.3333333333333333"), (0.1 + 0.2, "0.30000000000000004"),
                    (1e15, "1000000000000000"), (1e21, "1000000000000000000000"), (0.000001, "0.000001"),
                    (-0.0, "0"), (999999999999999.0, "999999999999999"), (-7.0, "-7")):
        check("format_number %r" % x, ref.format_number(x), want)
    for x, want in ((2.5, "2,5"), (2 / 3, "0,666667"), (0.1 + 0.2, "0,3"), (-1.25, "-1,25"), (0.0000005, "0,000001"),
                    (0.0000001, "0"), (-0.0000005, "0"), (1234.5678949, "1234,567895"), (3.0, "3")):
        check("fr %r" % x, ref.fr(x), want)
    for v, want in ((0.1, "0.1"), (3.0, "3.0"), (-0.0, "-0.0"), (61.7, "61.7"), (1e16, "1e16"), (0.00001, "0.00001"), (0.000001, "1e-6"),
                    (0.0001, "0.0001"), (3, "3"), ({"b": [1, 2.5], "a": None, "é": True}, '{"a":null,"b":[1,2.5],"é":true}')):
        check("json %r" % (v,), ref.json_text(v), want)
    check("reduced -20/16", ref.reduced_fraction_text(-20, 16), "-5/4")
    check("reduced 0/12", ref.reduced_fraction_text(0, 12), "0/1")
    check("bracketed", (ref.bracketed_signed(5), ref.bracketed_signed(-7)), ("(+5)", "(\u22127)"))

    # Sixième.
    q = ask(ref.large_number_digit_question, ri(305060708, 1000000, 999999999), ix(4, 5))
    check("large number", (q["prompt"], q["choices"]),
          ("Dans 305 060 708, quel est le chiffre des millions ?", ["5", "6", "9"]))
    check("grouped", ref.grouped(1234567), "1 234 567")
    q = ask(ref.decimal_digit_question, ix(2, 3), ri(1, 1, 99), ri(1, 1, 999))
    check("decimal digit", (q["prompt"], q["choices"]), ("Dans 1,001, quel est le chiffre des millièmes ?", ["1", "2", "6"]))
    q = ask(ref.decimal_digit_question, ix(1, 3), ri(1, 1, 99), ri(130, 1, 999))
    check("decimal digit 130", q["answer"], "3")
    q = ask(ref.compare_decimals_question, ri(5, 1, 99), ri(5, 1, 99), 0.2)
    check("compare decimals equal", q["choices"], ["=", "<", ">"])
    q = ask(ref.rounding_question, ri(12, 1, 99), ri(34, 1, 99), LOW)
    check("rounding 12.34", q["choices"], ["12", "14"])
    q = ask(ref.rounding_question, ri(12, 1, 99), ri(74, 1, 99), LOW)
    check("rounding 12.74", q["choices"], ["13", "12", "14"])
    q = ask(ref.read_fraction_question, ix(2, 7), ri(1, 1, 3))
    check("read fraction", q["choices"], ["1 quarts", "4 quarts", "1 sur 1"])
    q = ask(ref.recognize_angle_question, LOW, ix(4, 8))
    check("angle 90", q["choices"], ["droit", "aigu", "obtus"])
    q = ask(ref.multiples_and_divisors_question, ri(3, 3, 9), ri(8, 2, 9), HIGH)
    check("divisors 3 8 (mended)", (q["prompt"], q["choices"]), ("Lequel est un diviseur de 24 ?", ["3", "5", "25"]))
    q = ask(ref.multiples_and_divisors_question, ri(4, 3, 9), ri(5, 2, 9), HIGH)
    check("divisors 4 5", q["choices"], ["4", "6", "21"])
    for a in range(3, 10):
        for b in range(2, 10):
            q = ask(ref.multiples_and_divisors_question, ri(a, 3, 9), ri(b, 2, 9), HIGH)
            right = [c for c in q["choices"] if (a * b) % int(c) == 0]
            check("divisors %d %d one right choice" % (a, b), right, [str(a)])
    q = ask(ref.simplify_fraction_question, ri(2, 1, 8), ri(2, 1, 8), ri(3, 2, 6))
    check("simplify", (q["prompt"], q["answer"]), ("Simplifie 6/12 :", "2/4"))
    q = ask(ref.mean_6e_question, ix(0, 3), ri(8, 8, 16), ri(20, 4, 20))
    check("mean 6e", q["prompt"], "Quelle est la moyenne de 8 · 8 ?")
    q = ask(ref.elapsed_time_question, ri(8, 6, 15), ix(0, 7), ri(55, 40, 240))
    check("elapsed", q["choices"], ["0 h 55 min", "0 h 05 min", "1 h 55 min"])
    q = ask(ref.divide_by_power_of_ten_question, ri(9995, 105, 9995), ix(2, 3))
    check("divide power", q["choices"], ["9,995", "99,95", "0,9995"])
    q = ask(ref.operation_priority_question, ri(4, 2, 9), ri(7, 2, 9), ri(2, 2, 9), ri(3, 0, 3))
    check("priority", (q["prompt"], q["answer"]), ("28 ÷ 7 + 2 = ?", "6"))
    q = ask(ref.compare_fractions_6e_question, ix(0, 5), ri(1, 1, 3), ri(2, 1, 3), HIGH)
    check("same numerator", (q["prompt"], q["choices"]), ("1/4 … 1/8", [">", "<", "="]))
    check("half line one prompt", len(ref.build_series("6e/maths", "La demi-droite graduée", 9)), 1)

    # Cinquième.
    q = ask(ref.relative_numbers_question, ri(7, 1, 20), LOW, ri(0, 0, 2))
    check("opposite", (q["prompt"], q["choices"]), ("Quel est l'opposé de -7 ?", ["7", "-7", "8"]))
    q = ask(ref.add_relatives_question, ri(5, 1, 20), HIGH, ri(5, 1, 20), LOW)
    check("add relatives", (q["prompt"], q["choices"]), ("(+5) + (\u22125) = ?", ["0", "10"]))
    q = ask(ref.add_fractions_5e_question, ri(1, 1, 5), ix(0, 5), ri(2, 1, 5), ix(2, 5))
    check("add fractions 5e", q["choices"], ["1/1", "3/6", "0/1"])
    q = ask(ref.subtract_fractions_question, ix(4, 5), ix(0, 4), ri(2, 2, 6), ri(3, 1, 3))
    check("subtract fractions", q["choices"], ["-5/4", "-1/6", "7/4"])
    q = ask(ref.subtract_fractions_question, ix(1, 5), ix(2, 4), ri(3, 2, 6), ri(1, 1, 3))
    check("subtract same denominator (mended)", q["choices"], ["1/2", "2/8", "1/1"])
    q = ask(ref.subtract_fractions_question, ix(1, 5), ix(2, 4), ri(2, 2, 6), ri(2, 1, 3))
    check("subtract equal fractions (mended)", q["choices"], ["0/1", "4/8", "1/1"])
    q = ask(ref.multiply_fractions_question, ri(6, 1, 6), ix(0, 5), ri(1, 1, 6), ix(0, 5))
    check("multiply halves (mended)", q["choices"], ["3/2", "6/1", "6/2"])
    q = ask(ref.reduce_expression_question, ri(3, 2, 9), ri(4, 2, 9), ri(5, 1, 12), ri(5, 1, 12))
    check("reduce c = d (mended)", (q["answer"], q["choices"]), ("7x", ["7x", "7x + 10"]))
    q = ask(ref.expand_product_question, ri(3, 2, 9), ri(1, 1, 6), ri(5, 1, 9), LOW)
    check("expand", (q["prompt"], q["answer"]), ("Développe : 3(x + 5)", "3x + 15"))
    q = ask(ref.power_of_ten_question, ri(6, 2, 6))
    check("power of ten", q["choices"], ["1000000", "60", "10000000"])
    q = ask(ref.percentage_5e_question, ix(0, 5), ri(11, 1, 19))
    check("percentage 11/20", (q["prompt"], q["answer"]), ("Quel pourcentage 10 représente-t-il sur 20 ?", "50"))
    q = ask(ref.percentage_5e_question, ix(2, 5), ri(3, 1, 39))
    check("percentage 3/40", (q["prompt"], q["answer"]), ("Quel pourcentage 10 représente-t-il sur 40 ?", "25"))
    q = ask(ref.frequency_question, ix(2, 4), ri(3, 1, 39))
    check("frequency", (q["prompt"], q["answer"]),
          ("Sur 40 élèves, 8 font du judo. Quelle fréquence, en pourcentage ?", "20"))
    q = ask(ref.percentage_change_question, ri(3, 2, 20), ix(2, 4), LOW)
    check("hausse (mended)", q["answer"], "37.5")
    q = ask(ref.percentage_change_question, ri(5, 2, 20), ix(2, 4), HIGH)
    check("remise (mended)", q["answer"], "37.5")
    q = ask(ref.percentage_change_question, ri(13, 2, 20), ix(0, 4), HIGH)
    check("remise 10 % of 130", q["answer"], "117")
    q = ask(ref.scale_5e_question, ix(2, 4), ri(3, 2, 12))
    check("scale 250", q["answer"], "7.5")
    q = ask(ref.pie_chart_question, ix(1, 5), ix(2, 3))
    check("pie 24 third", (q["prompt"], q["answer"]),
          ("Sur 24 élèves, 8 choisissent le foot. Quel angle sur un diagramme circulaire, en degrés ?", "120"))
    q = ask(ref.pie_chart_question, ix(2, 5), ix(0, 3), ix(0, 3), ix(0, 3))
    check("pie 30 quarter thrice (mended)", (q["prompt"], q["answer"]),
          ("Sur 30 élèves, 15 choisissent le foot. Quel angle sur un diagramme circulaire, en degrés ?", "180"))
    q = ask(ref.disc_area_question, ri(2, 2, 12))
    check("disc r = 2", q["choices"], ["12,56", "13,56"])
    q = ask(ref.mean_5e_question, ix(0, 3), ri(8, 8, 16), ri(19, 5, 19), ri(19, 5, 19))
    check("mean 5e", q["prompt"], "Quelle est la moyenne de 8 · 8 · 8 ?")
    check("power of ten series", len(ref.build_series("5e/maths", "Les puissances de 10", 4)) <= 5, True)

    # English, science, lycée.
    q = ask(ref.irregular_preterite_question, ix(18, 20), ri(1, 1, 5))
    check("read", q["choices"], ["read", "readed", "sang"])
    check("regular forms", [ref.regular_preterite(v) for v in ("see", "say", "buy")], ["seed", "saied", "buied"])
    q = ask(ref.irregular_preterite_question, ix(19, 20), ri(3, 1, 5))
    check("wrap to row 2", q["choices"][2], "ate")
    q = ask(ref.present_simple_question, ix(1, 10))
    check("present go", q["choices"], ["goes", "go", "gos"])
    q = ask(ref.present_simple_question, ix(3, 10))
    check("present study", q["choices"], ["studies", "study", "studyes"])
    wrong = [ask(ref.present_simple_question, ix(k, 10))["choices"][2] for k in range(10)]
    check("present wrong forms (mended)", wrong,
          ["playes", "gos", "watchs", "studyes", "dos", "havees", "livees", "finishs", "carryes", "likees"])
    q = ask(ref.affine_function_question, ri(-3, -5, 5), ri(0, -9, 9), ri(2, -6, 6))
    check("affine", (q["prompt"], q["answer"]), ("f(x) = -3x + 0 — f(2) = ?", "-6"))
    q = ask(ref.remarkable_identity_question, ri(4, 1, 9), ri(1, 1, 9), ri(2, 0, 2))
    check("identity", (q["prompt"], q["answer"]), ("(x + 4)(x \u2212 4) = x² \u2212 …", "16"))
    q = ask(ref.carbon_footprint_question, ix(3, 4), ix(0, 6))
    check("train", q["answer"], "0.5")
    q = ask(ref.energy_question, ix(0, 5), ri(3, 2, 20))
    check("energy", q["answer"], "1.5")

    # The table: the group takes part in the lookup.
    check("mean 6e row", ref.find_generator("6e/maths", "Calculer une moyenne"), ref.mean_6e_question)
    check("mean 5e row", ref.find_generator("5e/maths", "Calculer une moyenne"), ref.mean_5e_question)
    check("wrong group", ref.find_generator("4e/maths", "Calculer une moyenne"), None)
    shared = sorted({t for g, t, _ in ref.COLLEGE_LESSONS if g == "6e/maths"}
                    & {t for g, t, _ in ref.COLLEGE_LESSONS if g == "5e/maths"})
    check("titles in both years", len(shared), 8)
    for t in shared:
        same = ref.build_series("6e/maths", t, 1) == ref.build_series("5e/maths", t, 1)
        check("both years: " + t, same, t == "L'aire du triangle")
    check("rows", len(ref.COLLEGE_LESSONS), 92)
    check("pairs distinct", len({(g, t) for g, t, _ in ref.COLLEGE_LESSONS}), 92)
    return failures


# ---------------------------------------------------------------------------------------------
# Comparison with the engine

EXTRA_SEEDS = [2147483646, 2147483647, 4294967295, 123456789]

# Rows asked under a group that does not hold them: the table has no row, so no series.
WRONG_GROUPS = [
    ("5e/maths", "Lire et écrire les grands nombres"),
    ("6e/maths", "Découvrir les nombres relatifs"),
    ("4e/maths", "Calculer une moyenne"),
    ("6e/maths", "Calculer une vitesse"),
    ("6e/sciences", "Les vitesses"),
    ("5e/anglais", "Le présent simple"),
    ("2de/maths", "La concentration"),
    ("tle/scientifique", "Le rayonnement solaire"),
]


def run_dump(dump, requests):
    data = "".join("%s\t%s\t%d\n" % r for r in requests).encode("utf-8")
    res = subprocess.run([dump], input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if res.returncode != 0:
        sys.exit("dump failed (%d): %s" % (res.returncode, res.stderr.decode("utf-8", "replace")))
    text = res.stdout.decode("utf-8")
    series, cur = [], []
    for line in text.split("\n")[:-1]:
        if line == "":
            series.append(cur)
            cur = []
        else:
            cur.append(line)
    if len(series) != len(requests):
        sys.exit("dump gave %d series for %d requests" % (len(series), len(requests)))
    return series


def reference_lines(group, title, seed):
    series = ref.build_series(group, title, seed)
    return ["NONE"] if series is None else [ref.question_line(q) for q in series]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dump", required=True)
    ap.add_argument("--seeds", type=int, default=500)
    ap.add_argument("--show", type=int, default=3)
    args = ap.parse_args()

    failures = worked_examples()
    if failures:
        print("the reference disagrees with the worked examples:")
        for f in failures:
            print("  " + f)
        return 1

    seeds = list(range(args.seeds)) + EXTRA_SEEDS
    requests = [(g, t, s) for g, t, _ in ref.COLLEGE_LESSONS for s in seeds]
    requests += [(g, t, s) for g, t in WRONG_GROUPS for s in (0, 1)]
    got = run_dump(args.dump, requests)

    by_row = {}
    questions = 0
    for req, lines in zip(requests, got):
        want = reference_lines(*req)
        questions += len(want)
        if lines != want:
            by_row.setdefault((req[0], req[1]), []).append((req[2], want, lines))

    print("%d series (%d rows × %d seeds, %d wrong-group cases), %d questions compared"
          % (len(requests), len(ref.COLLEGE_LESSONS), len(seeds), 2 * len(WRONG_GROUPS), questions))
    if not by_row:
        print("no difference")
        return 0
    for (group, title), cases in by_row.items():
        print("\n%s / %s: %d of its series differ" % (group, title, len(cases)))
        for seed, want, lines in cases[: args.show]:
            print("  seed %d" % seed)
            for k in range(max(len(want), len(lines))):
                w = want[k] if k < len(want) else "(none)"
                g = lines[k] if k < len(lines) else "(none)"
                if w != g:
                    print("    question %d\n      expected %s\n      got      %s" % (k, w, g))
                    break
    print("\n%d rows differ" % len(by_row))
    return 1


if __name__ == "__main__":
    sys.exit(main())
