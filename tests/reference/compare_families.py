#!/usr/bin/env python3
"""Compares the engine's family series with the independent reading in families.py, byte for byte.

Usage: compare_families.py --dump PATH_TO_series_dump [--content DIR] [--seeds N] [--table]

Every title below (the examples of each matcher test, near misses, titles that match nothing,
hostile titles, and every title of the content's curriculum) is asked with the seeds 0 to N - 1.
Where the reading leaves the answer to the program (families.Undefined), the program's series is
only checked for soundness. Exits 1 on any difference or unsound series.
"""

import argparse
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import families  # noqa: E402

DIGITS_10K = "9" * 10000
I64_MAX = str(2 ** 63 - 1)

# The examples of each test, in table order, with near misses next to them.
MATCHER_TITLES = [
    # 1
    "Table de 7", "Table de 7 et de 8", "Table de 0", "Table de 12", "Table de 007", "table de 7",
    "Table de  7", "Table de x", "Table de 922337203685477580", "Table de " + I64_MAX,
    "Table de 99999999999999999999", "Table de7",
    # 2
    "Les tables de multiplication de 2, 5 et 10", "Réviser les tables de multiplication de 6",
    "Les tables de multiplication de ", "Les tables de multiplication de", "LES TABLES DE MULTIPLICATION DE 4 ET 5",
    "Les tables de multiplication de 2 et 3 et 4", "Les tables de multiplication de 7 (révision)",
    "Les tables de multiplication de 2,3,4", "Les tables de multiplication de 2et 3",
    "Les tables de multiplication de 0", "Les tables de multiplication de 2\u00a0et\u00a03",
    "Les tables de multiplication de 2 et\u00a03", "Les tables de multiplication de 6, 7, 8, 9",
    "Les tables de multiplication de 2, 5, et 10", "Les tables de multiplication de et 5",
    "Les tables de multiplication de 3 et 4 (révision)", "Les tables de multiplication de 2\t3\n4",
    "Les tables de multiplication de 2 ET 3", "Les Tables De Multiplication De 8",
    "tables de multiplication de 4 et de 5", "Les tables de multiplication de 922337203685477580",
    "Les tables de multiplication de 99999999999999999999", "Les tables de multiplication de 2, 1000000000000000000",
    # 3
    "Les tables de multiplication jusqu'à 10", "Les tables de multiplication jusqu'à 10 et 12",
    "Les tables de multiplication jusqu'à 0", "Les tables de multiplication jusqu'à 1",
    "Les tables de multiplication jusqu'à 5", "Les tables de multiplication jusqu’à 10",
    "Les tables de multiplication jusqu'à 922337203685477580", "Les tables de multiplication jusqu'à 010",
    # 4 - 7
    "Les tables de multiplication", "Les tables de multiplication ", "Les Tables de multiplication",
    "Les tables de division", "Les tables de divisions", "Multiplication jusqu'à 5 × 5",
    "Multiplications jusqu'à 5 × 5", "Multiplication jusqu'à 5 x 5", "Multiplier par un multiple de 10",
    "Multiplier par un multiple de 100",
    # 8
    "Diviser par 3", "Diviser par 2, 5 et 10", "Diviser par 2 ou 5", "Diviser par 10", "Diviser par 1",
    "Diviser par 2 et 5 et", "Diviser par 2,5 et 10", "Diviser par 2 et  3", "Diviser par et 3",
    "Diviser par 2 et 3 tt 4", "Diviser par 922337203685477580", "Diviser par 99999999999999999999",
    "Diviser par 2 et 99999999999999999999", "Diviser par 2\u00a0et 5", "Diviser par 2 et 5 ",
    # 9
    "Divisions avec un diviseur jusqu'à 5", "Divisions à trou avec un diviseur jusqu'à 9",
    "Divisions avec un diviseur jusqu'à 0", "Divisions avec un diviseur jusqu'à 1",
    "Divisions avec un diviseur jusqu'à 2", "Divisions avec un diviseur jusqu'à 5 ou 6",
    "Divisions à trou avec un diviseur jusqu'à 1",
    # 10
    "Comprendre la division", "Approche de la division euclidienne", "Associer multiplication et division",
    # 11, 12
    "Ajouter 7", "Ajouter 0", "Ajouter 100", "Ajouter 3 ", "Ajouter -3", "Soustraire 4", "Soustraire 0",
    "Soustraire 1", "Soustraire 10", "Ajouter 6000000000000000000", "Ajouter " + I64_MAX,
    "Soustraire 6000000000000000000", "Soustraire 9223372036854775800",
    # 13 - 19
    "Les compléments à 10", "Les compléments à 100", "LES COMPLÉMENTS À 10", "Compléments a 10",
    "Le double", "Moitié et double", "La moitié", "Le double plus un", "DOUBLE MOINS UN",
    "Demi, tiers et quart", "Les fractions simples", "Comprendre les fractions",
    # 20
    "Compter de 5 en 5", "Compter de 5 en 10", "Compter de 2 en 2 jusqu'à 100", "Compter de 0 en 0",
    "Compter de 10 en 10", "Compter de 05 en 5", "Compter de 100 en 100", "Compter de 5en 5",
    "Compter de 709490156681136600 en 709490156681136600", "Compter de 709490156681136601 en 709490156681136601",
    # 21 - 24
    "Suites de nombres croissants", "Suites de nombres décroissants", "Suites de nombres",
    "Suites de nombres jusqu'à 1 000", "Compléter des suites de nombres jusqu'à 150", "Suites de nombres jusqu'à 0",
    "Suites de nombres jusqu'à " + I64_MAX, "Suites de nombres jusqu'à 101", "Suites de nombres jusqu'à 3",
    "Ranger dans l'ordre croissant et décroissant",
    # 25
    "Unités et dizaines", "Unités, dizaines et centaines", "Unités, dizaines, centaines et milliers",
    "Unités et Dizaines",
    # 26, 27
    "Décomposer des nombres", "Recomposer des nombres", "Décomposer des nombres jusqu'à 100 000",
    "Décomposer des nombres jusqu'à 5", "Recomposer des nombres jusqu'à 9999", "Recomposer des nombres jusqu'à 1000",
    "Décomposer des nombres jusqu'à 1\u00a0000", "Décomposer des nombres jusqu'à ",
    "Décomposer des nombres jusqu'à 99999999999999999999", "Décomposer des nombres jusqu'à 100 et plus",
    "Décomposer des nombres jusqu'à 100", "Décomposer des nombres en dizaines", "Recomposer des nombres jusqu'à 150",
    "Recomposer des nombres jusqu'à 101", "Recomposer des nombres jusqu'à 100",
    "Compter des dizaines et des unités", "Compter des dizaines et des unités jusqu'à 100 000",
    "Compter des dizaines et des unités jusqu'à " + I64_MAX,
    # 28, 29
    "Tableau des nombres de 1 à 100", "Droites graduées", "Droites graduées jusqu'à 1000",
    "Droites graduées jusqu'à 5", "Droites graduées jusqu'à 101", "Droites graduées jusqu'à " + I64_MAX,
    "Droites graduées jusqu'à 0",
    # 30, 31
    "Comparer des nombres", "Comparer des nombres jusqu'à 1 000", "Comparer des nombres jusqu’à 1000",
    "Comparer des nombres jusqu'à " + I64_MAX, "Comparer des nombres jusqu'à 9223372036854775808",
    "Comparer des nombres jusqu'à " + DIGITS_10K, "Comparer des nombres jusqu'à 0",
    "Comparer des nombres jusqu'à\u202f1\u202f000", "Comparer des nombres jusqu'a\u0300 50",
    "Comparer des nombres jusqu'à \u200b50", "Comparer des nombres jusqu'à ５０", "Comparer des nombres jusqu'à 1\t000",
    "Comparer des nombres jusqu'à 1\n000", "Comparer des nombres jusqu'à 1\u3000000\u2028",
    "Ordonner des nombres", "Ordonner des nombres jusqu'à 2", "Ordonner des nombres jusqu'à 3",
    "Ordonner des nombres jusqu'à 1", "Ordonner des nombres jusqu'à 0", "Comparer et ranger des nombres jusqu'à 1000",
    "Comparer et ordonner des nombres", "Ordonner des nombres jusqu'à " + I64_MAX,
    # 32 - 37
    "Nombres pairs et impairs", "PAIRS ET IMPAIRS", "Compter des collections", "Apprendre à compter",
    "Compter jusqu'à 100", "Compter jusqu'à 5", "Compter jusqu'à 1", "Compter jusqu'à cent",
    "Compter jusqu'à 99999999999999999999", "Compter jusqu'à 12", "Estimer à la dizaine la plus proche",
    "Estimer le résultat d'une addition", "Estimer des sommes", "Estimer le résultat d'une soustraction",
    "Estimer des différences", "Estimer des produits", "Estimer des produits ",
    # 38, 39
    "Ajouter un multiple de 10", "Soustraire un multiple de 10", "Additionner ou soustraire des multiples de 10",
    "Ajouter ou retrancher des multiples de 100", "Retrancher un multiple de 10", "Les multiples de 10",
    "Ajouter des multiples de 10 jusqu'à 1000", "Ajouter des multiples de 100", "Ajouter OU SOUSTRAIRE un multiple de 10",
    "10 de plus ou de moins", "100 de plus ou de moins",
    # 40 - 43
    "Additions posées", "Addition posée", "Additions posées de nombres à trois chiffres avec retenue",
    "Additions posées avec retenue en colonnes", "Les additions posées", "Addition posée à quatre chiffres, sans retenue",
    "Additions posés", "Addition posé à deux chiffres sans retenues", "Additions posées de nombres",
    "Additions posées à trois chiffres avec retenue et sans retenue", "Additionsposées", "Additions posées, avec retenues",
    "Additions posées sans retenue", "Addition posées à quatre chiffres",
    "Soustraction posée", "Soustractions posées avec retenue", "Les soustractions posées sans retenue",
    "Soustraction posées", "Soustractions posée", "Soustractions posées avec et sans retenue",
    "Additions posées à trou",
    "Soustraction avec un nombre à un chiffre", "Addition à un chiffre", "Addition à trois chiffres",
    "Soustraction à plusieurs chiffres", "Addition avec un nombre à plusieurs chiffres",
    "Addition avec un nombre à deux chiffres", "Soustraction à trois chiffres",
    # 44 - 49
    "L'addition réitérée", "Addition réitérée jusqu'à 5", "Addition réitérée jusqu'à 100",
    "L'addition réitérée jusqu'à 2", "Addition réitérée jusqu'à 0", "Comprendre la multiplication",
    "Approche de la multiplication", "Comprendre l'addition et la soustraction", "Comprendre l'addition",
    "Comprendre la soustraction", "Trouver les additions correspondant à une somme",
    "Trouver les additions correspondant à une somme jusqu'à 20", "Trouver les additions correspondant à une somme jusqu'à 2",
    # 50 - 53
    "Additions à trou", "Soustractions à trou jusqu'à 50", "Additions et soustractions à trou",
    "Les additions à trou jusqu'à 100", "Les soustractions À TROU", "Addition et soustraction jusqu'à 100",
    "Additions et soustractions", "Additions jusqu'à 10", "Addition jusqu'à 100", "Additionner jusqu'à 1000",
    "Additions : nombres jusqu'à 20", "Additions jusqu'à 0", "Soustractions jusqu'à 10", "Soustraire jusqu'à 20",
    "Soustractions : nombres jusqu'à 100", "Soustractions simples", "Soustraction jusqu'à 0",
    # 54 - 56
    "Convertir des longueurs", "Convertir des longueur", "Convertir des unités de longueurs",
    "Convertir des unités de longueur", "Convertir des masses", "Convertir des masse", "Convertir des unités de masses",
    "Convertir des unités de masse", "Convertir des volumes", "Convertir des volume", "Convertir des unités de volumes",
    "Convertir des unités de volume", "Contenances", "Convertir des Longueurs",
    # 57 - 64
    "Les unités de temps", "Durées et dates", "Temps", "TEMPS", "Le temps", "Classification des triangles",
    "Les angles", "Les triangles", "Angles droits", "Reconnaître un angle droit", "L'aire du rectangle",
    "Périmètre du rectangle", "Le rectangle et le triangle", "Rectangles", "RECTANGLE", "Les rectangles et les angles",
    "Angle", "Le triangle rectangle", "Rectangle, carré, losange", "Les droites", "LES DROITES",
    "Droites parallèles et perpendiculaires", "Les droites graduées", "Le cercle", "Le Cercle", "La symétrie",
    "Symétrie axiale", "SYMÉTRIE", "SYME\u0301TRIE", "Les solides", "Empreintes des solides", "SOLİDE",
    "Les figures planes", "Côtés et sommets",
    # 65 - 70
    "Propriétés de l'addition", "La commutativité", "Propriété de la multiplication",
    "Propriétés de la multiplication", "Trouver les soustractions correspondant à une différence",
    "Trouver les soustractions correspondant à une différence jusqu'à 20",
    "Trouver les additions et soustractions correspondant à un résultat",
    "Trouver les additions et soustractions correspondant à un résultat jusqu'à 5",
    "Soustraire un nombre à un chiffre d'un nombre à deux chiffres",
    "Soustraire un nombre à un chiffre d'un nombre à deux chiffres avec retenue",
    "Soustraire des nombres à deux chiffres", "Soustraire des nombres à deux chiffres avec retenue",
    "Additionner et soustraire", "Additionner et soustraire jusqu'à 50",
    # 71 - 77
    "Multiplications à trou", "Multiplications à trou jusqu'à 5 × 5", "Les groupes égaux",
    "Partager en groupes égaux", "partager en groupes", "Nombres premiers et composés", "La valeur d'un chiffre",
    "Multiplication posée d'un nombre à 2 chiffres", "Multiplication posée d'un nombre à 3 chiffres",
    "Multiplication posée d'un nombre à 1 chiffres", "Multiplication posée d'un nombre à 2 chiffre",
    "Multiplication posée d'un nombre à 99999999999999999999 chiffres",
    "Additions, soustractions, multiplications et divisions", "Additionner, soustraire, multiplier et diviser",
    "Sens de la division", "Sens de la division : partage",
    # 78 - 86
    "Périmètre", "Périmètre du carré", "Périmètres", "Comparer des longueurs", "Comparer des masses",
    "Lire un thermomètre", "La température", "Le quadrillage", "Coordonnées", "Repère du plan",
    "Localiser un objet", "Situer un objet dans l'espace", "Une suite de dessins", "Mesurer des longueurs à l'aide d'objets",
    "Mesurer avec une règle", "Comparer des volumes", "Comparer des Volumes",
    # no test
    "", " ", "Bonjour", "Lire l'heure", "La conjugaison", "Les nombres jusqu'à 100",
]

HOSTILE_TITLES = [
    DIGITS_10K, "Table de " + DIGITS_10K, "Les tables de multiplication de " + DIGITS_10K,
    "Diviser par " + DIGITS_10K, "Diviser par 2 et " + DIGITS_10K, "Ajouter " + DIGITS_10K,
    "Soustraire " + DIGITS_10K, "Décomposer des nombres jusqu'à " + DIGITS_10K,
    "Compter de " + DIGITS_10K + " en " + DIGITS_10K, "Droites graduées jusqu'à " + DIGITS_10K,
    "Suites de nombres jusqu'à " + DIGITS_10K, "Les tables de multiplication jusqu'à " + DIGITS_10K,
    "Divisions avec un diviseur jusqu'à " + DIGITS_10K, "Compter jusqu'à " + DIGITS_10K,
    "Multiplication posée d'un nombre à " + DIGITS_10K + " chiffres",
    "Les tables de multiplication de " + "1, " * 3000, "Diviser par " + "2 et " * 2000 + "3",
    "Diviser par 0", "Diviser par 00", "Diviser par 0, 2 et 5", "Diviser par 2 et 0", "Diviser par 0 et 0",
    "Les tables de multiplication de 0 et 0",
    "Table de ٧", "Table de 7\u0000", "\ufeffTable de 7", "Table\u00a0de 7", "Les tables de multiplication de 2\u20283",
    "İ", "ΑΣ", "ΣΣΣΣΣ", "🍎🍎", "\u0301", "\u0301angle", "ANGLE\u0307", "Ordonner des nombres jusqu'à 2 ⭐",
    "\"quoted\" angle", "back\\slash angle", "tab\tangle", "Comparer des nombres jusqu'à 9\u00ad9",
    "Diviser par 0 et 5", "Diviser par 000 et 007", "Soustraire " + I64_MAX, "Soustraire 9223372036854775797",
    "Compter de " + I64_MAX + " en " + I64_MAX, "Les tables de multiplication de " + I64_MAX,
    "Diviser par " + I64_MAX, "Les tables de multiplication jusqu'à " + I64_MAX,
    "Divisions à trou avec un diviseur jusqu'à " + I64_MAX, "Multiplication posée d'un nombre à " + I64_MAX + " chiffres",
    "Ordonner des nombres jusqu'à 4", "Comparer et ranger des nombres jusqu'à 2",
    "Rectangle et angle droit", "TRIANGLE RECTANGLE", "Les rectangles", "rectangle", "Quadrilatères : le rectangle",
    "ÉTUDE DES SOLIDES", "Les Solides", "ı", "Symétrıe", "K\u212a", "Table de 7\u0301", "Ajouter 7\u20e3",
    "\U0001d413able de 7", "Les tables de multiplication de 2\u200b3", "Les tables de multiplication de \uff12",
    "Comparer des nombres jusqu'à 1\u00a0000\u00a0000", "Comparer des nombres jusqu'à 12\u0085 3",
    "Comparer des nombres jusqu'à 1\u180e0", "Droites graduées jusqu'à 10\u2029 0 0",
]


def content_titles(content_dir):
    if not content_dir:
        return []
    path = os.path.join(content_dir, "curriculum.json")
    if not os.path.exists(path):
        return []
    found = []

    def walk(v):
        if isinstance(v, dict):
            for k, x in v.items():
                if k == "title" and isinstance(x, str):
                    found.append(x)
                else:
                    walk(x)
        elif isinstance(v, list):
            for x in v:
                walk(x)
    with open(path, encoding="utf-8") as f:
        walk(json.load(f))
    return found


def unique(items):
    seen, out = set(), []
    for x in items:
        if x not in seen:
            seen.add(x)
            out.append(x)
    return out


INTEGER = re.compile(r"-?[0-9]+\Z")


def soundness(block):
    """What is wrong with one series printed by series_dump, or None."""
    lines = block.split("\n")
    if lines == ["NONE"]:
        return None
    if not 1 <= len(lines) <= 10:
        return "%d questions" % len(lines)
    prompts = set()
    for line in lines:
        q = json.loads(line)
        if sorted(q) != ["answer", "choices", "figure", "multiple_choice", "prompt"]:
            return "members " + ",".join(sorted(q))
        if q["prompt"] in prompts:
            return "prompt twice: " + q["prompt"]
        prompts.add(q["prompt"])
        if "÷ 0 " in q["prompt"] or q["prompt"].endswith("÷ 0"):
            return "division by zero: " + q["prompt"]
        if q["multiple_choice"] != (q["choices"] is not None):
            return "multiple_choice disagrees with choices: " + line
        if q["choices"] is not None:
            c = q["choices"]
            if not 1 <= len(c) <= 3 or len(set(c)) != len(c) or q["answer"] not in c:
                return "choices without one right answer: " + line
        elif not INTEGER.match(q["answer"]):
            return "typed answer is not an integer: " + line
    return None


def short(text, limit=160):
    text = text.replace("\n", "\\n")
    return text if len(text) <= limit else text[:limit] + "…"


def first_difference(expected, got):
    e, g = expected.split("\n"), got.split("\n")
    for i in range(max(len(e), len(g))):
        a = e[i] if i < len(e) else "(nothing)"
        b = g[i] if i < len(g) else "(nothing)"
        if a != b:
            return i, a, b
    return None


def check_part(part):
    """Compares one share of the requests: (compared, questions, undefined, findings)."""
    compared = questions = undefined = 0
    findings = []  # (title, seed, kind, detail)
    for (title, seed), got in part:
        bad = soundness(got)
        if bad:
            findings.append((title, seed, "unsound", bad))
        try:
            expected = families.series_text(families.build_series(title, seed))[:-2]
        except families.Undefined:
            undefined += 1
            continue
        compared += 1
        questions += 0 if expected == "NONE" else expected.count("\n") + 1
        if expected != got:
            findings.append((title, seed, "diff", (expected, got)))
    return compared, questions, undefined, findings


def check_all(items, pool, workers):
    if pool is None:
        return [check_part(items)]
    chunk = (len(items) + workers * 4 - 1) // (workers * 4)
    return pool.map(check_part, [items[i:i + chunk] for i in range(0, len(items), chunk)])


def program_texts(dump, requests):
    """The text series_dump prints for each request."""
    stdin = "".join(json.dumps(t, ensure_ascii=False) + "\t" + str(s) + "\n" for t, s in requests)
    run = subprocess.run([dump], input=stdin.encode("utf-8"), capture_output=True, timeout=600)
    if run.returncode != 0:
        raise SystemExit("series_dump failed (%d): %s" % (run.returncode, run.stderr.decode("utf-8", "replace")))
    blocks = run.stdout.decode("utf-8").split("\n\n")
    if blocks[-1] != "" or len(blocks) - 1 != len(requests):
        raise SystemExit("series_dump printed %d series for %d requests" % (len(blocks) - 1, len(requests)))
    return blocks[:-1]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dump", required=True, help="the series_dump program")
    ap.add_argument("--content", help="content folder whose curriculum titles are added")
    ap.add_argument("--seeds", type=int, default=200)
    ap.add_argument("--table", action="store_true", help="print the family each title reaches and stop")
    ap.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    args = ap.parse_args()

    families.self_check()
    titles = unique(MATCHER_TITLES + HOSTILE_TITLES + content_titles(args.content))
    if args.table:
        for t in titles:
            try:
                fam = families.family_for_title(t)
            except families.Undefined as e:
                fam = "undefined (%s)" % e
            print("%s\t%s" % (short(json.dumps(t, ensure_ascii=False), 90), short(str(fam), 120)))
        return 0

    seeds = list(range(args.seeds))
    requests = [(t, s) for t in titles for s in seeds]
    compared = questions = undefined = 0
    differences = {}  # title -> [count, first (seed, expected, got)]
    unsound = {}
    pool = None
    if args.jobs > 1:
        import multiprocessing
        pool = multiprocessing.Pool(args.jobs)
    batch = 20000
    for begin in range(0, len(requests), batch):
        part = requests[begin:begin + batch]
        items = list(zip(part, program_texts(args.dump, part)))
        for c, q, u, findings in check_all(items, pool, args.jobs):
            compared, questions, undefined = compared + c, questions + q, undefined + u
            for title, seed, kind, detail in findings:
                if kind == "unsound":
                    unsound.setdefault(title, (seed, detail))
                else:
                    entry = differences.setdefault(title, [0, (seed,) + detail])
                    entry[0] += 1
    if pool is not None:
        pool.close()

    print("titles %d, seeds %d, series compared %d (%d questions), left to the program %d (soundness only)"
          % (len(titles), len(seeds), compared, questions, undefined))
    for title, (count, (seed, expected, got)) in differences.items():
        i, a, b = first_difference(expected, got)
        print("DIFF %s: %d of %d seeds differ; seed %d, question %d\n  expected %s\n  got      %s"
              % (short(json.dumps(title, ensure_ascii=False), 100), count, len(seeds), seed, i + 1,
                 short(a), short(b)))
    for title, (seed, bad) in unsound.items():
        print("UNSOUND %s seed %d: %s" % (short(json.dumps(title, ensure_ascii=False), 100), seed, short(bad)))
    if differences or unsound:
        print("%d titles differ, %d titles unsound" % (len(differences), len(unsound)))
        return 1
    print("no difference")
    return 0


if __name__ == "__main__":
    sys.exit(main())
