"""Holds the subject page's and the knowledge test's texts and figures against subject_reference.py
over fixed and random cases.

    python3 compare_subject.py --dump <subject_dump> [--random N] [--seed S]

Exits 1 when any case differs."""

import argparse
import json
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import subject_reference as ref  # noqa: E402
from dump_cases import ask_dump, finish  # noqa: E402

U64_MAX = 2 ** 64 - 1

# The notes table and the board's singular and plural, among others.
FIXED = [
    ["result", [["a", True, f"L{i}"] for i in range(t)], ["a"] * g + [None] * (t - g)]
    for g, t in [(2, 4), (2, 5), (3, 5), (7, 15), (8, 15), (5, 10), (0, 4), (1, 4), (4, 4), (0, 0), (1, 3), (2, 3)]
] + [
    ["result", [["7.5", False, "A"], ["7.5", True, "B"], ["Paris", False, "C"], ["-0.25", False, "D"]],
     ["7,5", "7,5", "paris", "-0,25"]],
    ["result", [["12", False, "A"], ["élève", False, "B"], ["1.5", False, "C"], ["3.5 cm", False, "D"]],
     ["12", "eleve", "1,50", "3,5 cm"]],
    ["seconds", 1000, 1000], ["seconds", 1000, 1999], ["seconds", 1000, 2000], ["seconds", 5000, 1000],
    ["seconds", 0, U64_MAX], ["seconds", U64_MAX, 0], ["seconds", 1797000000000, 1797000061500],
    ["titled", ["a", "b", "a", "z"], [["a", "A"], ["b", "B"], ["a", "autre"]]], ["titled", [], []],
    ["board", "Tout", [], [["a", "A"]], 20, 1, 1],
    ["board", "Un", [["a", "A"]], [["b", "B"], ["c", "C"]], 13, 2, 3],
    ["board", "Rien", [["a", "A"], ["b", ""]], [], 0, 0, 2],
    ["board", "<b>x</b>", [["<i>", "&amp;"]], [["q\"", "'"]], 10, 1, 2],
    ["run", 4, 0, "Test", False], ["run", 4, 3, "Test", True], ["run", 15, 7, "Long", False], ["run", 1, 0, "", True],
    ["listing", "CM1", "Maths", [], []],
    ["listing", "CM1", "Maths", [["D1", [["C1", "Un", [["a", "A"], ["b", "B"]]], ["C2", "Deux", [["c", "C"]]]]],
                                 ["D2", [["C3", "Trois", [["d", "D"], ["a", "A"]]]]]], ["a", "c", "zz"]],
    ["listing", "6e", "Sciences", [["Vide", []], ["Pleine", [["X", "Sans", []]]]], ["x"]],
]

WORDS = ["leçon", "Nombres", "<b>", "&amp;", "\"q\"", "l'été", "a b", "Ω", "—", "x", "10 KB"]


def text(rng):
    return "".join(rng.choice(WORDS) for _ in range(rng.randint(1, 3)))


def random_case(rng):
    kind = rng.choice(["result", "result", "seconds", "titled", "board", "run", "listing", "listing"])
    if kind == "result":
        n = rng.randint(0, 15)
        questions, given = [], []
        for i in range(n):
            choice = rng.random() < 0.5
            answer = rng.choice(["a", "7.5", "-0.25", "12", "Été", f"{rng.randint(0, 99)}.{rng.randint(0, 9)}"])
            questions.append([answer, choice, f"L{rng.randint(0, 5)}"])
            given.append(rng.choice([None, answer, answer.replace(".", ","), answer.lower(), " " + answer, "b"]))
        return ["result", questions, given]
    if kind == "seconds":
        base = rng.choice([0, 1797000000000, U64_MAX - 10 ** 7])
        return ["seconds", base, min(U64_MAX, max(0, base + rng.randint(-10 ** 7, 10 ** 7)))]
    if kind == "titled":
        table = [[rng.choice("abcd"), text(rng)] for _ in range(rng.randint(0, 5))]
        return ["titled", [rng.choice("abcde") for _ in range(rng.randint(0, 6))], table]
    if kind == "board":
        total = rng.randint(0, 15)
        good = rng.randint(0, total)
        pair = lambda: [rng.choice(["A1", "<b>", "q\"", ""]), rng.choice([text(rng), ""])]
        return ["board", text(rng), [pair() for _ in range(total - good)], [pair() for _ in range(good)],
                ref.note(good, total), good, total]
    if kind == "run":
        n = rng.randint(1, 15)
        return ["run", n, rng.randrange(n), text(rng), rng.random() < 0.5]
    codes = [f"L{i}" for i in range(6)]
    domains = [[text(rng), [[f"C{rng.randint(0, 9)}", text(rng),
                             [[c, text(rng)] for c in rng.sample(codes, rng.randint(0, 4))]]
                            for _ in range(rng.randint(0, 3))]] for _ in range(rng.randint(0, 3))]
    return ["listing", text(rng), text(rng), domains, rng.sample(codes + ["autre"], rng.randint(0, 5))]


def expected(case):
    kind = case[0]
    if kind == "result":
        return ref.result(case[1], case[2])
    if kind == "seconds":
        return ref.seconds(case[1], case[2])
    if kind == "titled":
        return ref.titled(case[1], case[2])
    if kind == "board":
        return ref.board(*case[1:])
    if kind == "run":
        return ref.run(*case[1:])
    return ref.listing(*case[1:])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dump", required=True)
    parser.add_argument("--random", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    cases = FIXED + [random_case(rng) for _ in range(args.random)]
    out = ask_dump(args.dump, cases)
    differ = 0
    for case, got in zip(cases, out):
        want = expected(case)
        if json.loads(got) != want:
            differ += 1
            if differ <= 20:
                print(f"differs: {json.dumps(case, ensure_ascii=False)}\n  program   {got}\n  reference "
                      f"{json.dumps(want, ensure_ascii=False)}")
    kinds = {}
    for c in cases:
        kinds[c[0]] = kinds.get(c[0], 0) + 1
    finish(len(cases), differ, sorted(kinds.items()))


if __name__ == "__main__":
    main()
