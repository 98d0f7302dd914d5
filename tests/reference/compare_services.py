#!/usr/bin/env python3
"""Compares the learner services with the independent reading in services.py, byte for byte.

Usage: compare_services.py --dump PATH_TO_services_dump [--seeds N] [--cases M]

For each seed, M random inputs of every kind: notebook texts in both record forms, with unknown
members, nulls, hostile numbers and broken pieces; pairs of notebooks to merge; report and chat
bodies over texts full of quotes, control characters and non-ASCII letters; lesson indexes; and
curriculum views. The program's answer must equal the reading's, refusals included. The item keys
of a written notebook are compared in byte order, the order the program's map keeps. Exits 1 on
any difference.
"""

import argparse
import json
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import services  # noqa: E402

ALPHABET = ['a', 'b', 'Z', '0', '9', ' ', '/', '-', '"', '\\', '\b', '\t', '\n', '\f', '\r', '\x00', '\x01',
            '\x1f', '\x7f', 'é', 'ß', '☃', '😀', '\u00a0', '\u2028']
NUMBERS = ["0", "7", "-3", "42", "9223372036854775807", "-9223372036854775808", "9223372036854775808",
           "-9223372036854775809", "18446744073709551616", "1.0", "1e3", "1E400", "2.5", "-1", "true", "null",
           "\"4\""]


def rand_text(rng, n=8):
    return "".join(rng.choice(ALPHABET) for _ in range(rng.randint(0, n)))


def jtext(rng, s):
    """A JSON string of s, sometimes with escapes of its own for plain characters."""
    out = ['"']
    for ch in s:
        c = ord(ch)
        if ch in '"\\':
            out.append("\\" + ch)
        elif c < 0x20:
            out.append("\\u%04x" % c if rng.random() < 0.5 else json.dumps(ch)[1:-1])
        elif c < 0x10000 and not 0xD800 <= c < 0xE000 and rng.random() < 0.15:
            out.append("\\u%04X" % c)
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


def ws(rng):
    return rng.choice(["", "", "", " ", "\n", "\t ", "\r\n"])


def jobj(rng, members):
    """An object of (key text, value text) members, in the given order."""
    return "{" + ws(rng) + ",".join(ws(rng) + jtext(rng, k) + ws(rng) + ":" + ws(rng) + v + ws(rng)
                                    for k, v in members) + "}"


def jarr(rng, items):
    return "[" + ws(rng) + ",".join(ws(rng) + i + ws(rng) for i in items) + "]"


def number(rng, good=0.8):
    if rng.random() < good:
        return str(rng.choice([0, 1, 2, 5, 10, -1, rng.randint(-10 ** 18, 10 ** 18)]))
    return rng.choice(NUMBERS)


def attempt_text(rng, at=None):
    at = rand_text(rng) if at is None else at
    if rng.random() < 0.25:
        items = [jtext(rng, at), number(rng), number(rng)]
        if rng.random() < 0.6:
            items.append(rng.choice([number(rng), "null"]))
        if rng.random() < 0.03:
            items = items[:2]
        if rng.random() < 0.03:
            items.append("1")
        return jarr(rng, items)
    members = [("at", jtext(rng, at)), ("errors", number(rng)), ("total", number(rng))]
    if rng.random() < 0.5:
        members.append(("seconds", rng.choice([number(rng), "null"])))
    if rng.random() < 0.2:
        members.append((rng.choice(["extra", "note", "Seconds"]), rng.choice(["{\"x\":[1,{}]}", "null", "\"s\""])))
    if rng.random() < 0.03:
        members.append(("total", "1"))
    if rng.random() < 0.03:
        members.pop(rng.randrange(len(members)))
    rng.shuffle(members)
    return jobj(rng, members)


def carnet_text(rng, keys, ats):
    done = [rng.choice(keys) for _ in range(rng.randint(0, 4))]
    attempts = []
    for _ in range(rng.randint(0, 4)):
        attempts.append((rng.choice(keys), jarr(rng, [attempt_text(rng, rng.choice(ats))
                                                       for _ in range(rng.randint(0, 4))])))
    done_text = jarr(rng, [jtext(rng, k) for k in done])
    attempts_text = jobj(rng, attempts)
    if rng.random() < 0.2:
        return ws(rng) + jarr(rng, [done_text, attempts_text]) + ws(rng)
    members = [("done", done_text), ("attempts", attempts_text)]
    if rng.random() < 0.2:
        members.append(("membre", "\"x\""))
    if rng.random() < 0.04:
        members.pop(rng.randrange(len(members)))
    rng.shuffle(members)
    text = ws(rng) + jobj(rng, members) + ws(rng)
    if rng.random() < 0.03:
        text += rng.choice(["x", "{}", ","])
    if rng.random() < 0.02:
        text = text[:rng.randrange(len(text) + 1)]
    return text


def lessons_text(rng):
    names = ["b.json", "Zeta.json", "fiches-z.json", "geo.json", "a b.json", "é.json", "A.json"]
    groups = []
    for _ in range(rng.randint(0, 3)):
        entries = []
        for _ in range(rng.randint(0, 3)):
            name = rng.choice(names)
            if rng.random() < 0.2:
                entry = jarr(rng, [jtext(rng, name)])
            else:
                members = [("file", jtext(rng, name)), ("export", "\"E\""), ("lesson", "\"k\"")]
                if rng.random() < 0.05:
                    members = members[1:]
                if rng.random() < 0.05:
                    members[0] = ("file", "3")
                rng.shuffle(members)
                entry = jobj(rng, members)
            entries.append((rand_text(rng, 4), entry))
        groups.append((rand_text(rng, 4), jobj(rng, entries)))
    return jobj(rng, groups)


def curriculum_text(rng, groups):
    def lesson():
        return jobj(rng, [("code", jtext(rng, rng.choice(["a", "b", "c", rand_text(rng, 3)]))),
                          ("title", jtext(rng, rand_text(rng)))])

    def chapter():
        return jobj(rng, [("code", jtext(rng, rand_text(rng, 3))), ("title", jtext(rng, rand_text(rng))),
                          ("lessons", jarr(rng, [lesson() for _ in range(rng.randint(0, 3))]))])

    def domain():
        if rng.random() < 0.2:
            return jarr(rng, [jtext(rng, rand_text(rng)), jarr(rng, [chapter() for _ in range(rng.randint(0, 2))])])
        return jobj(rng, [("title", jtext(rng, rand_text(rng))),
                          ("chapters", jarr(rng, [chapter() for _ in range(rng.randint(0, 3))]))])

    subject = jobj(rng, [("key", "\"maths\""), ("title", "\"M\""), ("icon", rng.choice(["null", "\"X\""])),
                         ("objectifs", "[]"), ("notions", "[\"n\"]"), ("activites", "[]")])
    level = jobj(rng, [("key", "\"cm1\""), ("label", "\"CM1\""), ("stage", "\"primaire\""), ("cycle", "\"c\""),
                       ("age", "\"9\""), ("teacher", "{\"name\":\"n\",\"role\":\"r\"}"), ("fresco", "\"f\""),
                       ("subjects", jarr(rng, [subject]))])
    curricula = [(rng.choice(groups), jarr(rng, [domain() for _ in range(rng.randint(0, 3))]))
                 for _ in range(rng.randint(0, 4))]
    members = [("levels", jarr(rng, [level])), ("curricula", jobj(rng, curricula)), ("lessons", "{}")]
    rng.shuffle(members)
    return jobj(rng, members)


def byte_order(keys):
    return sorted(keys, key=lambda k: k.encode("utf-8"))


def encoded(result):
    return "ERR" if result is None else json.dumps(result, ensure_ascii=False)


def cases(rng, n):
    keys = [rand_text(rng, 5) for _ in range(4)]
    ats = ["2024-01-0%dT00:00:00.000Z" % d for d in range(1, 5)] + [rand_text(rng, 4)]
    for _ in range(n):
        kind = rng.randrange(7)
        if kind == 0:
            t = carnet_text(rng, keys, ats)
            c = services.read_carnet(t)
            yield {"op": "carnet", "text": t}, None if c is None else services.write_carnet(c, byte_order)
        elif kind == 1:
            a, b = carnet_text(rng, keys, ats), carnet_text(rng, keys, ats)
            ca, cb = services.read_carnet(a), services.read_carnet(b)
            expected = None if ca is None or cb is None else services.write_carnet(services.merge(ca, cb), byte_order)
            yield {"op": "merge", "local": a, "pulled": b}, expected
        elif kind == 2:
            at = attempt_text(rng)
            key, member, flag = rand_text(rng), rand_text(rng), rng.random() < 0.5
            c = services.read_carnet('{"done":[],"attempts":{"k":[' + at + ']}}')
            expected = None if c is None else services.attempt_report(key, c["attempts"]["k"][0], flag, member)
            yield {"op": "attempt_report", "key": key, "attempt": at, "mark_done": flag, "member": member}, expected
        elif kind == 3:
            ks, member = [rng.choice(keys) for _ in range(rng.randint(0, 4))], rand_text(rng)
            yield {"op": "acquis_report", "keys": ks, "member": member}, services.acquis_report(ks, member)
        elif kind == 4:
            talk = [[rng.choice(["user", "assistant", rand_text(rng, 3)]), rand_text(rng, 20)]
                    for _ in range(rng.randint(0, 4))]
            lesson = None if rng.random() < 0.5 else [rand_text(rng, 4), rand_text(rng, 4), rand_text(rng, 4)]
            member = None if rng.random() < 0.6 else rand_text(rng, 4)
            yield ({"op": "chat_body", "conversation": talk, "lesson": lesson, "member": member},
                   services.chat_body(talk, lesson, member))
        elif kind == 5:
            t = lessons_text(rng)
            names = services.fetch_list(t)
            yield {"op": "fetch_list", "lessons": t}, None if names is None else json.dumps(names, ensure_ascii=False,
                                                                                                 separators=(",", ":"))
        else:
            groups = ["cm1/maths", "cm1/Maths", "cm2/maths", rand_text(rng, 3)]
            t = curriculum_text(rng, groups)
            g = rng.choice(groups)
            cur = services.read_curriculum(t)
            rows = None if cur is None else services.subject_lessons(cur, g)
            yield ({"op": "subject_lessons", "curriculum": t, "group": g},
                   None if rows is None else json.dumps(rows, ensure_ascii=False, separators=(",", ":")))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dump", required=True)
    ap.add_argument("--seeds", type=int, default=40)
    ap.add_argument("--cases", type=int, default=250)
    args = ap.parse_args()
    commands, expected = [], []
    for seed in range(args.seeds):
        for cmd, exp in cases(random.Random(seed), args.cases):
            commands.append(json.dumps(cmd, ensure_ascii=False))
            expected.append(encoded(exp) if exp is None else json.dumps(exp, ensure_ascii=False))
    run = subprocess.run([args.dump], input="\n".join(commands) + "\n", capture_output=True, text=True,
                         encoding="utf-8", errors="surrogateescape", check=True)
    got = run.stdout.split("\n")[:-1]
    differences = 0
    refused = sum(1 for e in expected if e == "ERR")
    for k, (cmd, exp, out) in enumerate(zip(commands, expected, got)):
        if exp != out:
            differences += 1
            if differences <= 10:
                print("difference at case %d:\n  input    %s\n  reading  %s\n  program  %s" % (k, cmd, exp, out))
    if len(got) != len(expected):
        print("the program answered %d of %d cases" % (len(got), len(expected)))
        differences += 1
    print("%d cases (%d refused by both readings), %d differences" % (len(expected), refused, differences))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
