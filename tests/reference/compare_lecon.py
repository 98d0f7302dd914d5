"""Holds the lesson screen's texts against lecon_reference.py over fixed and random cases.

    python3 compare_lecon.py --dump <lecon_dump> [--random N] [--seed S] [--zone Europe/Paris]

Exits 1 when any case differs."""

import argparse
import json
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import lecon_reference as ref  # noqa: E402
from dump_cases import ask_dump, finish  # noqa: E402

I64 = [ref.I64_MIN, ref.I64_MIN + 1, -1, 0, 1, 2, ref.I64_MAX - 1, ref.I64_MAX]

FIXED = [
    ["date", "2026-12-14T13:05:09.000Z"], ["date", "2026-07-01T22:30:00Z"], ["date", "2026-03-29T01:30:00Z"],
    ["date", "2026-10-25T00:59:59.999z"], ["date", "2026-10-25t01:00:00+00:00"], ["date", "2024-02-29 23:00:00Z"],
    ["date", "2026-06-30T23:59:60Z"], ["date", "2026-02-29T12:00:00Z"], ["date", "2026-13-01T00:00:00Z"],
    ["date", "2026-12-14T13:05:09"], ["date", "2026-12-14T13:05:09.Z"], ["date", "2026-12-14T13:05:09+01"],
    ["date", "2026-12-14T13:05:09+24:00"], ["date", "2026-12-14T13:05:09-23:59"], ["date", ""], ["date", "hier"],
    ["date", "２026-12-14T13:05:09Z"], ["date", "2026-12-14T13:05:09Zz"], ["date", "2026-12-14x13:05:09Z"],
    ["note", 3, 10], ["note", 0, 10], ["note", 1, 8], ["note", 0, 0], ["note", 1, 3], ["note", 2, 3],
    ["recap", 3, 10, 59], ["recap", 1, 3, 60], ["recap", 1, 8, 75], ["recap", 0, 1, 600], ["recap", 10, 10, 1],
    ["answer", "7,5", "7.5"], ["answer", "7.5", "7.5"], ["answer", "-0,25", "-0.25"], ["answer", "7,50", "7.5"],
    ["answer", ",5", ".5"], ["answer", "7,", "7."], ["answer", "3,5 cm", "3.5 cm"], ["answer", "7.5", "7,5"],
]


def random_date(rng):
    y = rng.choice([rng.randint(1900, 2200), rng.randint(1970, 2040), 2026])
    mo, d = rng.randint(1, 12), rng.randint(1, 31)
    h, mi, s = rng.randint(0, 23), rng.randint(0, 59), rng.choice([rng.randint(0, 59), 60])
    sep = rng.choice("TTTt ")
    frac = rng.choice(["", "", ".0", ".123", "." + "9" * rng.randint(1, 12)])
    zone = rng.choice(["Z", "Z", "z", f"{rng.choice('+-')}{rng.randint(0, 23):02d}:{rng.randint(0, 59):02d}"])
    text = f"{y:04d}-{mo:02d}-{d:02d}{sep}{h:02d}:{mi:02d}:{s:02d}{frac}{zone}"
    if rng.random() < 0.15:  # a broken one
        i = rng.randrange(len(text))
        text = text[:i] + rng.choice(["", "x", "9", ":", "-", " "]) + text[i + 1:]
    return text


def random_case(rng):
    kind = rng.choice(["date", "date", "note", "recap", "answer"])
    if kind == "date":
        return ["date", random_date(rng)]
    if kind == "note":
        pick = lambda: rng.choice(I64 + [rng.randint(-50, 50), rng.randint(0, 10 ** 18)])
        return ["note", pick(), pick()]
    if kind == "recap":
        total = rng.randint(1, 10)
        return ["recap", rng.randint(0, total), total, rng.randint(1, 100000)]
    number = f"{rng.choice(['', '-'])}{rng.randint(0, 999)}.{rng.randint(0, 99)}"
    given = rng.choice([number, number.replace(".", ","), number.replace(".", ",") + "0", number + " ",
                        number.replace(".", ";"), str(rng.randint(0, 9))])
    return ["answer", given, rng.choice([number, number + " m", str(rng.randint(0, 9))])]


def expected(case, zone):
    kind = case[0]
    if kind == "date":
        return ref.date_text(case[1], zone)
    if kind == "note":
        return list(ref.note(case[1], case[2]))
    if kind == "recap":
        return list(ref.recap(case[1], case[2], case[3]))
    return ref.same_answer(case[1], case[2])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dump", required=True)
    parser.add_argument("--random", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--zone", default="Europe/Paris")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    cases = FIXED + [random_case(rng) for _ in range(args.random)]
    out = ask_dump(args.dump, cases, {"TZ": args.zone})
    differ = 0
    for case, got in zip(cases, out):
        want = expected(case, args.zone)
        if json.loads(got) != want:
            differ += 1
            if differ <= 20:
                print(f"differs: {case!r}: program {got}, reference {json.dumps(want, ensure_ascii=False)}")
    kinds = {k: sum(1 for c in cases if c[0] == k) for k in ("date", "note", "recap", "answer")}
    finish(len(cases), differ, kinds.items())


if __name__ == "__main__":
    main()
