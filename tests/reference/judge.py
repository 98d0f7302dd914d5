#!/usr/bin/env python3
"""Judges every generated question by mathematics, not by the Parts.

Usage: judge.py --dump judge_dump --tool figure_render_tool --content DIR [--seeds N] [--jobs N]
                [--show K] [--coverage]

The questions come from the program itself (judge_dump): every lesson of the sample content, every
row of the engine's lesson tables (conjugation drills, the collège table, the figure-question table
and the special lessons) and the family titles of the matcher's examples with their numbers
varied, each over the seeds 0 to N - 1. Each question is read by judge_rules: its answer is
computed again (exact fractions and decimals, units, money, percentages, comparisons, divisibility,
conjugation from the judge's own tables, shapes from the figure's drawn points, clocks from their
hands), and the question is listed when its expected answer is wrong, when a second choice is right
too, when a choice equals the answer in value, or when no choice is right.

Exits 1 when any question is listed. Prints the coverage: questions judged out of those generated,
per generator, and the prompt shapes the judge leaves unjudged.
"""

import argparse
import collections
import concurrent.futures
import json
import math
import multiprocessing
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import college  # noqa: E402  (only to name the collège generators in the report)
import compare_families  # noqa: E402  (the matcher's example titles)
import families  # noqa: E402  (only to name the family a title reaches)
import judge_facts  # noqa: E402
import judge_rules  # noqa: E402

FAMILY_GROUP = "judge/titres"
LONG_NUMBER = re.compile(r"\d{16}")

# The figure-question rows and the special lessons, by the generator that serves them.
REGISTRY_NAMES = {
    "Lire et écrire une fraction": "fraction_disc_question",
    "Placer une fraction sur une droite graduée": "fraction_on_line_question",
    "L'aire du rectangle": "rectangle_area_question", "Qu'est-ce qu'une aire": "rectangle_area_question",
    "L'aire du rectangle et du carré": "rectangle_area_question",
    "Le périmètre": "rectangle_perimeter_question", "Les quadrilatères": "quadrilateral_question",
    "Les triangles particuliers": "triangle_kind_question", "La symétrie axiale": "symmetry_axes_question",
    "La symétrie au CM2": "symmetry_axes_question",
    "La multiplication posée à deux chiffres": "column_multiplication_question",
    "L'aire du triangle": "triangle_area_question", "Le volume du pavé droit": "solid_question",
    "Les solides et leurs patrons": "solid_question", "Les angles et le rapporteur": "angle_kind_question",
    "Périmètre du cercle": "circle_perimeter_question",
}
SPECIAL_LESSONS = [
    ("cm1/maths", "Lire l'heure et calculer une durée", "clock_question"),
    ("6e/geographie", "Les capitales d'Europe", "capital_question"),
    ("6e/geographie", "Les capitales du monde", "capital_question"),
    ("5e/geographie", "Les capitales d'Afrique", "capital_question"),
    ("5e/geographie", "Les capitales d'Asie", "capital_question"),
    ("5e/geographie", "Les capitales des Amériques", "capital_question"),
    ("cm2/geographie", "Les grands fleuves de France au CM2", "river_question"),
    ("cm1/geographie", "Les fleuves et les climats de France", "river_question"),
]


def varied_titles():
    """Family titles with their numbers varied over the ranges a curriculum uses."""
    out = []
    for n in list(range(0, 13)) + [15, 20, 25, 50, 100]:
        out += ["Table de %d" % n, "Ajouter %d" % n, "Soustraire %d" % n, "Diviser par %d" % n,
                "Compter de %d en %d" % (n, n), "Les tables de multiplication jusqu'à %d" % n,
                "Divisions avec un diviseur jusqu'à %d" % n, "Divisions à trou avec un diviseur jusqu'à %d" % n,
                "Multiplication posée d'un nombre à %d chiffres" % n]
    for n in (3, 5, 10, 12, 20, 30, 50, 99, 100, 150, 500, 1000, 9999, 10000, 100000, 1000000):
        out += ["Comparer des nombres jusqu'à %d" % n, "Ordonner des nombres jusqu'à %d" % n,
                "Droites graduées jusqu'à %d" % n, "Suites de nombres jusqu'à %d" % n,
                "Décomposer des nombres jusqu'à %d" % n, "Recomposer des nombres jusqu'à %d" % n,
                "Compter des dizaines et des unités jusqu'à %d" % n, "Additions jusqu'à %d" % n,
                "Soustractions jusqu'à %d" % n, "Additions et soustractions jusqu'à %d" % n,
                "Addition réitérée jusqu'à %d" % n, "Additions à trou jusqu'à %d" % n,
                "Soustractions à trou jusqu'à %d" % n, "Compter jusqu'à %d" % n,
                "Trouver les additions correspondant à une somme jusqu'à %d" % n,
                "Trouver les soustractions correspondant à une différence jusqu'à %d" % n,
                "Trouver les additions et soustractions correspondant à un résultat jusqu'à %d" % n]
    for tables in ("2 et 3", "4 et 5", "6, 7 et 8", "9", "2, 5 et 10", "3, 6 et 9"):
        out.append("Les tables de multiplication de " + tables)
    return out


def curriculum_lessons(content):
    with open(os.path.join(content, "curriculum.json"), encoding="utf-8") as f:
        doc = json.load(f)
    return [(group, lesson["title"]) for group, lessons in doc["lessons"].items() for lesson in lessons]


def engine_tables(dump):
    run = subprocess.run([dump, "--tables"], capture_output=True, check=True)
    rows = []
    for line in run.stdout.decode("utf-8").splitlines():
        kind, group, title = line.split("\t")
        rows.append((kind, group, title))
    return rows


def requests_for(args, tables):
    """(mode, group, title) of every lesson judged."""
    lessons = [("content", g, t) for g, t in curriculum_lessons(args.content)]
    lessons += [("coded", g, t) for _, g, t in tables]
    lessons += [("coded", g, t) for g, t, _ in SPECIAL_LESSONS]
    # Title numbers beyond 2^53 are left out: figures are drawn in 64-bit floats, which cannot
    # hold them, and no curriculum gives such a number.
    titles = [t for t in compare_families.unique(compare_families.MATCHER_TITLES + compare_families.HOSTILE_TITLES + varied_titles()) if not LONG_NUMBER.search(t)]
    lessons += [("content", FAMILY_GROUP, t) for t in titles]
    return compare_families.unique(lessons)


def title_field(title):
    return json.dumps(title, ensure_ascii=False) if ("\t" in title or "\n" in title or title.startswith('"')) else title


def run_dump(dump, content, lessons, seeds, jobs):
    """The series of every lesson and seed, lesson by lesson; the lessons are shared out among
    several dumps run side by side."""
    per = -(-len(lessons) // jobs)
    parts = [lessons[i:i + per] for i in range(0, len(lessons), per)]
    runs = []
    for part in parts:
        stdin = "".join("%s\t%s\t%s\t%d\n" % (mode, g, title_field(t), s) for mode, g, t in part for s in seeds)
        proc = subprocess.Popen([dump, "--content", content], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        runs.append((proc, stdin.encode("utf-8"), len(part)))
    blocks = []
    with concurrent.futures.ThreadPoolExecutor(len(runs)) as pool:
        outputs = list(pool.map(lambda r: r[0].communicate(r[1]), runs))
    for (proc, _, count), (out, err) in zip(runs, outputs):
        if proc.returncode != 0:
            raise SystemExit("judge_dump failed (%d): %s" % (proc.returncode, err.decode("utf-8", "replace")))
        part = out.decode("utf-8").split("\n\n")
        if part[-1] != "" or len(part) - 1 != count * len(seeds):
            raise SystemExit("judge_dump printed %d series for %d requests" % (len(part) - 1, count * len(seeds)))
        blocks += part[:-1]
    return blocks


def render_figures(tool, figures):
    stdin = "".join(json.dumps([f["primitive"], f["props"]], ensure_ascii=False) + "\n" for f in figures)
    run = subprocess.run([tool], input=stdin.encode("utf-8"), capture_output=True, check=True)
    out = run.stdout.decode("utf-8").splitlines()
    if len(out) != len(figures):
        raise SystemExit("the figure tool drew %d figures for %d" % (len(out), len(figures)))
    return [json.loads(line) for line in out]


def generator_label(group, title, source, table_kinds):
    if source == "bank":
        return "bank facts"
    if source == "family":
        try:
            m = families.match(title)
        except families.Undefined:
            m = None
        if m and m[0] == "mixed_with_facts":
            return "%s + %s" % (m[1][0], m[1][1])
        if m and m[0] == "fact_list":
            return m[1][0]
        return m[0] if m else "family"
    if source == "coded":
        kind = table_kinds.get((group, title))
        if kind == "drill":
            return "conjugation drill"
        if kind == "college":
            gen = college.find_generator(group, title)
            return gen.__name__ if gen else "collège"
        if kind == "registry":
            return REGISTRY_NAMES.get(title, "figure question")
        for g, t, name in SPECIAL_LESSONS:
            if (g, t) == (group, title):
                return name
        return "coded (unserved)"
    return "none"


# --- judging, in worker processes -------------------------------------------------------------------------

SVGS = {}


def svg_of(figure):
    return SVGS.get(json.dumps(figure, ensure_ascii=False, sort_keys=True))


def judge_lines(lines):
    out = []
    for line in lines:
        q = json.loads(line)
        name, result = judge_rules.judge_question(q, svg_of)
        out.append((name, result))
    return out


def title_faults(title, prompts):
    """A conjugation drill asks the tenses its title names."""
    named, rest = set(), title.lower()
    for words, tense in judge_facts.TITLE_TENSES:
        if words in rest:
            named.add(tense)
            rest = rest.replace(words, " ")
    if not named:
        return []
    asked = set()
    for p in prompts:
        m = re.fullmatch(r"« .+ » (.+), avec « \w+ » :", p)
        if m and m.group(1) in judge_facts.TENSE_LABELS:
            asked.add(judge_facts.TENSE_LABELS[m.group(1)])
    if not asked:
        return []
    compound = {"passe_compose", "plus_que_parfait", "passe_anterieur", "futur_anterieur"}
    covered = set(named)
    if "compound" in named:
        covered |= compound
    stray = asked - covered
    missing = {t for t in named if t != "compound" and t not in asked}
    out = []
    if stray:
        out.append("asks %s, which the title does not name" % ", ".join(sorted(stray)))
    if missing:
        out.append("never asks %s, which the title names" % ", ".join(sorted(missing)))
    return out


# --- the judge judged ---------------------------------------------------------------------------------------

def clock_svg(hour_angle, minute_angle):
    def hand(angle, length):
        a = math.radians(angle)
        return '<line x1="88" x2="%r" y1="88" y2="%r"></line>' % (88 + length * math.sin(a), 88 - length * math.cos(a))
    return '<svg><circle cx="88" cy="88" fill="none" r="80"></circle>%s%s</svg>' % (hand(minute_angle, 62),
                                                                                  hand(hour_angle, 40))


def polygon_svg(points):
    return '<svg><polygon points="%s"></polygon></svg>' % points


def self_check():
    """Questions whose faults are known, so that a judge that lets a fault through is caught."""
    def q(prompt, answer, choices=None, svg=None):
        return {"prompt": prompt, "answer": answer, "choices": choices, "multiple_choice": choices is not None,
                "figure": {"kind": "svg", "primitive": svg[0], "props": {}} if svg else None}, svg and svg[1]

    square = ("Polygon", polygon_svg("15,15 85,15 85,85 15,85"))
    rhombus = ("Polygon", polygon_svg("50,10 80,50 50,90 20,50"))
    right_isosceles = ("Polygon", polygon_svg("10,10 10,90 90,90"))
    right_scalene = ("Polygon", polygon_svg("10,30 10,90 90,90"))
    quarter_to_four = ("Clock", clock_svg(3 * 30 + 45 * 0.5, 45 * 6))
    quads = ["un carré", "un rectangle", "un losange"]
    triangles = ["un triangle rectangle", "un triangle isocèle", "un triangle équilatéral"]
    cases = [
        (q("3 × 4 = ?", "12"), set()),
        (q("3 × 4 = ?", "13"), {"wrong"}),
        (q("12,5 − 0,25 = ?", "12,25", ["12,25", "12,35", "1,225"]), set()),
        (q("Un article coûte 130 €. Après une hausse de 25 %, quel est le prix, en euros ?", "163"), {"wrong"}),
        (q("Un article coûte 130 €. Après une hausse de 25 %, quel est le prix, en euros ?", "162.5"), set()),
        (q("3/4 − 1/4 = ?", "1/2", ["1/2", "2/4", "3/4"]), {"equal"}),
        (q("3/4 − 1/4 = ?", "1/2", ["1/2", "2/8", "3/4"]), set()),
        (q("5 + 3 = ?", "7", ["7", "9"]), {"wrong", "none"}),
        (q("Réduis : 8x + 6 + 5x − 6", "13x", ["13x", "13x + 12", "8x"]), set()),
        (q("Réduis : 8x + 6 + 5x − 6", "13x + 0", ["13x + 0", "13x", "8x"]), {"wrong", "equal"}),
        (q("Quel quadrilatère est-ce ?", "un carré", quads, square), set()),
        (q("Quel quadrilatère est-ce ?", "un losange", quads, square), {"second"}),
        (q("Quel quadrilatère est-ce ?", "un losange", quads, rhombus), set()),
        (q("Quel triangle est-ce ?", "un triangle rectangle", triangles, right_isosceles), {"second"}),
        (q("Quel triangle est-ce ?", "un triangle rectangle", triangles, right_scalene), set()),
        (q("Quelle heure indique cette horloge ?", "3 h 45", ["3 h 45", "9 h 15", "4 h"], quarter_to_four), set()),
        (q("Quelle heure indique cette horloge ?", "9 h 15", ["3 h 45", "9 h 15", "4 h"], quarter_to_four), {"wrong"}),
        (q("« chanter » au présent, avec « nous » :", "chantons", ["chantons", "chantez", "chantent"]), set()),
        (q("« aller » au passé composé, avec « vous » :", "êtes allés", ["êtes allés", "sont allés"]), set()),
        (q("« chanter » au présent, avec « nous » :", "chantez", ["chantons", "chantez", "chantent"]), {"wrong"}),
        (q("Quelle est la capitale de l'Espagne ?", "Madrid", ["Madrid", "Rome", "Lisbonne"]), set()),
        (q("Lequel est un diviseur de 24 ?", "3", ["3", "4", "25"]), {"second"}),
        (q("Simplifie 16/48 :", "4/12", ["4/12", "16/12", "4/48"]), set()),
        (q("Environ combien : 7 × 48 ? (à la dizaine près)", "350", ["280", "350", "420"]), set()),
        (q("Le train part à 9 h 40 et arrive à 11 h 10. Combien de temps dure le trajet ?", "1 h 70 min",
           ["1 h 30 min", "1 h 70 min"]), {"wrong"}),
        (q("De 8 h 15 à 9 h 00, il s'écoule…", "45 min", ["45 min", "0 h 45 min"]), {"equal"}),
        (q("« partir » au passé antérieur, avec « il » :", "fut parti", ["fut parti", "était parti"]), set()),
        (q("« partir » au futur antérieur, avec « il » :", "fut parti", ["fut parti", "sera parti"]), {"wrong"}),
    ]
    failures = []
    for (question, svg), want in cases:
        _, result = judge_rules.judge_question(question, lambda f, svg=svg: svg)
        got = {kind for kind, _ in result} if isinstance(result, list) else {"unjudged"}
        if got != want:
            failures.append("%s %r: judged %s, should be %s (%s)" % (question["prompt"], question["answer"],
                                                                    sorted(got), sorted(want), result))
    return failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dump", required=True, help="the judge_dump program")
    ap.add_argument("--tool", required=True, help="the figure_render_tool program")
    ap.add_argument("--content", required=True, help="the sample content folder")
    ap.add_argument("--seeds", type=int, default=200)
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("VORLA_JOBS", "3")))
    ap.add_argument("--show", type=int, default=2, help="samples shown per fault class")
    ap.add_argument("--coverage", action="store_true", help="print the coverage of every generator")
    args = ap.parse_args()
    started = time.monotonic()
    failures = self_check()
    if failures:
        print("the judge misjudges its own examples:")
        for f in failures:
            print("  " + f)
        return 1

    tables = engine_tables(args.dump)
    table_kinds = {}
    for kind, g, t in tables:
        table_kinds.setdefault((g, t), kind)
    lessons = requests_for(args, tables)
    seeds = list(range(args.seeds))
    blocks = run_dump(args.dump, args.content, lessons, seeds, max(1, args.jobs))

    # Identical questions are judged once and counted as often as they are generated.
    line_ids = {}
    lines = []
    origin = []          # line id -> (lesson index, seed) of its first appearance
    per_label = collections.defaultdict(collections.Counter)    # label -> line id -> count
    label_of_lesson = {}
    lesson_prompts = collections.defaultdict(set)
    generated = 0
    for k, block in enumerate(blocks):
        li, seed = divmod(k, len(seeds))
        head, _, body = block.partition("\n")
        source = head[2:]
        _, group, title = lessons[li]
        label = label_of_lesson.get(li)
        if label is None:
            label = label_of_lesson[li] = generator_label(group, title, source, table_kinds)
        if not body:
            continue
        for line in body.split("\n"):
            lid = line_ids.get(line)
            if lid is None:
                lid = line_ids[line] = len(lines)
                lines.append(line)
                origin.append((li, seed))
            per_label[label][lid] += 1
            generated += 1
            if label in ("conjugation drill", "bank facts") and seed < 20:
                lesson_prompts[li].add(json.loads(line)["prompt"])

    questions = [json.loads(line) for line in lines]
    figures = {}
    for q in questions:
        if q["figure"] and q["figure"].get("kind") == "svg":
            figures.setdefault(json.dumps(q["figure"], ensure_ascii=False, sort_keys=True), q["figure"])
    keys = list(figures)
    for key, svg in zip(keys, render_figures(args.tool, [figures[k] for k in keys])):
        SVGS[key] = svg

    jobs = max(1, args.jobs)
    chunk = max(1, len(lines) // (jobs * 8) + 1)
    parts = [lines[i:i + chunk] for i in range(0, len(lines), chunk)]
    if jobs > 1:
        with multiprocessing.get_context("fork").Pool(jobs) as pool:
            results = [r for part in pool.map(judge_lines, parts) for r in part]
    else:
        results = [r for part in parts for r in judge_lines(part)]

    # --- report
    faults = collections.OrderedDict()      # (label, rule, kind) -> [count, [(lid, text)]]
    unjudged = collections.Counter()        # (label, shape) -> count
    coverage = {}
    for label, counts in sorted(per_label.items()):
        total = judged = faulty = 0
        for lid, n in counts.items():
            name, result = results[lid]
            total += n
            if name is None:
                unjudged[(label, result)] += n
                continue
            kinds = [k for k, _ in result if k != "unjudged"]
            if any(k == "unjudged" for k, _ in result) and not kinds:
                unjudged[(label, questions[lid]["prompt"])] += n
                continue
            judged += n
            if kinds:
                faulty += n
                for kind, text in result:
                    entry = faults.setdefault((label, name, kind), [0, []])
                    entry[0] += n
                    if len(entry[1]) < args.show and all(lid != x for x, _ in entry[1]):
                        entry[1].append((lid, text))
        coverage[label] = (total, judged, faulty)

    title_issues = []
    for li, prompts in lesson_prompts.items():
        for text in title_faults(lessons[li][2], prompts):
            if all((lessons[li][1:], text) != (x[1:], t) for x, t in title_issues):
                title_issues.append((lessons[li], text))

    all_judged = sum(j for _, j, _ in coverage.values())
    all_faulty = sum(f for _, _, f in coverage.values())
    print("%d lessons × %d seeds: %d questions generated (%d distinct), %d judged (%.2f %%), %d faulty"
          % (len(lessons), len(seeds), generated, len(lines), all_judged, 100.0 * all_judged / max(1, generated),
             all_faulty))
    if args.coverage:
        print("\ncoverage per generator (judged / generated):")
        for label, (total, judged, faulty) in sorted(coverage.items()):
            print("  %-42s %8d / %-8d %s" % (label, judged, total, ("%d faulty" % faulty) if faulty else ""))
        print("\nprompt shapes left unjudged:")
        for (label, shape), n in unjudged.most_common():
            print("  %7d  %-34s %s" % (n, label, shape))
    for (label, name, kind), (n, samples) in faults.items():
        print("\nFAULT %s [%s, %s]: %d questions" % (kind, label, name, n))
        for lid, text in samples:
            (mode, group, title), seed = lessons[origin[lid][0]], origin[lid][1]
            print("  %s / %s, seed %d: %s\n    %s" % (group, title, seed, text, lines[lid]))
    for (mode, group, title), text in title_issues:
        print("\nFAULT title [%s / %s]: %s" % (group, title, text))
    print("\njudged in %.1f s" % (time.monotonic() - started))
    return 1 if faults or title_issues else 0


if __name__ == "__main__":
    sys.exit(main())
