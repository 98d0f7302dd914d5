#!/usr/bin/env python3
"""Holds the hall, the class page and the recitation against entree_reference.py over fixed and
random cases: curricula of random classes, stages, subjects, objectives and lessons (a lesson
listed under two chapters, subjects without lessons, icons outside the table, markup and blanks in
texts), households with and without their school, notebooks with some lessons done, texts
documents in both record forms with broken members, and click sequences on the recitation.

    python3 compare_entree.py --dump <entree_dump> [--cases N] [--seed S]

Exits 1 when any case differs."""

import argparse
import json
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import entree_reference as ref  # noqa: E402
from dump_cases import ask_dump, finish  # noqa: E402

WORDS = ["CM1", "Mme Laurent", "maîtresse", "Cycle 3", "9-10 ans", "<b>gras</b>", "l'été", "« guillemets »",
         "A & B", "  ", "", " espacé ", "\u00a0insécable", "ligne\u2028", "\"q\"", "é", "x"]
KEYS = ["cm1", "ce 2", "6e", "été", "a?b", "k#1", "Tle", "x"]
STAGES = ["primaire", "college", "lycee", "superieure", "autre"]
ICON_NAMES = ref.ICONS[:6] + ["home", "Home ", None, None]


def word(rng):
    return rng.choice(WORDS)


def words(rng, most=3):
    return [word(rng) for _ in range(rng.randint(0, most))]


def random_levels(rng):
    levels = []
    for _ in range(rng.randint(0, 6)):
        subjects = []
        for _ in range(rng.randint(0, 4)):
            subjects.append({"key": rng.choice(["maths", "francais", "histoire", "m 1", "sc"]), "title": word(rng),
                             "icon": rng.choice(ICON_NAMES), "note": rng.choice([None, None, word(rng)]),
                             "objectifs": words(rng, 4), "notions": words(rng), "activites": words(rng)})
        levels.append({"key": rng.choice(KEYS), "label": word(rng), "stage": rng.choice(STAGES), "cycle": word(rng),
                       "age": word(rng), "teacher": {"name": word(rng), "role": word(rng)},
                       "fresco": rng.choice(["f.png", "data:image/svg+xml,%3Csvg/%3E", "javascript:x()", ""]),
                       "subjects": subjects})
    return levels


def random_curricula(rng, levels):
    curricula = {}
    for l in levels:
        for s in l["subjects"]:
            if rng.random() < 0.25:
                continue
            codes = ["L1", "L2", "L3", "L 4"]
            curricula[l["key"] + "/" + s["key"]] = [
                {"title": word(rng), "chapters": [
                    {"code": "C%d" % c, "title": word(rng),
                     "lessons": [{"code": rng.choice(codes), "title": word(rng)} for _ in range(rng.randint(0, 3))]}
                    for c in range(rng.randint(0, 3))]}
                for _ in range(rng.randint(0, 2))]
    return curricula


def as_array_sometimes(rng, level):
    """A level written as the array of its members, now and then."""
    if rng.random() < 0.2:
        return [level[k] for k in ["key", "label", "stage", "cycle", "age", "teacher", "fresco", "subjects"]]
    return level


def curriculum_text(rng, levels, curricula):
    return json.dumps({"levels": [as_array_sometimes(rng, l) for l in levels], "lessons": {}, "curricula": curricula},
                      ensure_ascii=rng.random() < 0.5)


def random_household(rng, levels):
    if rng.random() < 0.3:
        return None
    pupils = [["e-%d" % i, word(rng), rng.choice([None, None, "u-%d" % i])] for i in range(rng.randint(0, 3))]
    schools = [[rng.choice(STAGES[:4]), rng.choice([None, "", "  ", " École des Tilleuls ", word(rng)]),
                rng.choice([None, "", " photo.png", "https://ecole.example/p.jpg"]),
                rng.choice([None, "", "  ", " 3 rue des Lilas "]),
                [[rng.choice(["", "   ", "Maîtresse", " CM1 "]), word(rng)] for _ in range(rng.randint(0, 3))],
                "s%d" % i] for i in range(rng.randint(0, 3))]
    keys = [l["key"] for l in levels] + ["zz"]
    enrolments = [[rng.choice(keys), "s%d" % rng.randint(0, 3)] for _ in range(rng.randint(0, 3))]
    return {"pupils": pupils, "selected": rng.choice([None, "e-0", "e-1", "e-9"]), "schools": schools,
            "enrolments": enrolments, "url": rng.choice([None, "https://foyer.example", "https://foyer.example/"])}


def random_texts(rng, level_keys):
    texts = []
    for _ in range(rng.randint(0, 5)):
        passages = [{"title": word(rng), "lines": words(rng, 3)} for _ in range(rng.randint(0, 5))]
        t = {"key": rng.choice(["corbeau", "cigale", "le chat", "é", "k?"]), "title": word(rng), "author": word(rng),
             "level": rng.choice(level_keys + ["CM1"]), "passages": passages}
        form = rng.random()
        if form < 0.15:
            del t["passages"]
        elif form < 0.25:
            t["passages"] = None
        elif form < 0.35:
            t = [t["key"], t["title"], t["author"], t["level"], [[p["title"], p["lines"]] for p in passages]]
        elif form < 0.4:
            t = [t["key"], t["title"], t["author"], t["level"]]
        elif form < 0.45:
            t["extra"] = {"ignored": [1, 2]}
        texts.append(t)
    doc = {"texts": texts}
    broken = rng.random()
    src = json.dumps(doc, ensure_ascii=rng.random() < 0.5)
    if broken < 0.05:
        src = src.replace('"author"', '"autor"', 1)
    elif broken < 0.08:
        src = src.replace('"lines"', '"line"', 1)
    elif broken < 0.1:
        src = src[:-1]
    elif broken < 0.12:
        src = src.replace('{"key"', '{"key": "dup", "key"', 1)
    return src


def labels_of(levels):
    labels = {}
    for l in levels:
        labels.setdefault(l["key"], l["label"])
    return labels


def cases(rng, n):
    out = []
    for _ in range(n):
        kind = rng.choice(["hall", "classe", "recitation", "textes"])
        levels = random_levels(rng)
        curricula = random_curricula(rng, levels)
        doc = {"levels": levels, "curricula": curricula}
        if kind == "hall":
            school = rng.choice([r[0] for r in ref.CATALOGUE])
            household = random_household(rng, levels)
            out.append(({"op": "hall", "curriculum": curriculum_text(rng, levels, curricula), "school": school,
                         "household": household}, ("hall", levels, school, household)))
        elif kind == "classe":
            keys = [l["key"] for l in levels] + ["zz"]
            key = rng.choice(keys)
            every = [k for l in levels for s in l["subjects"] for k in ref.subject_keys(curricula, l["key"], s["key"])]
            done = sorted(set(rng.sample(every, rng.randint(0, len(every))))) if every else []
            done += rng.choice([[], ["x/y/lesson/z"], [key + "/francais/recitation/corbeau"]])
            texts = random_texts(rng, keys)
            out.append(({"op": "classe", "curriculum": curriculum_text(rng, levels, curricula), "level": key,
                         "done": done, "texts": texts}, ("classe", doc, key, done, texts)))
        elif kind == "recitation":
            keys = [l["key"] for l in levels] + ["cm1"]
            texts = random_texts(rng, keys)
            parsed = ref.read_textes(texts) or []
            level = rng.choice(keys)
            mine = [t["key"] for t in parsed if t["level"] == level]
            key = rng.choice(mine) if mine and rng.random() < 0.85 else rng.choice(["corbeau", "absent"])
            actions = [rng.choice(["know", "know", "know", "hide", 0, 1, 2, 3, 4]) for _ in range(rng.randint(0, 10))]
            cmd = {"op": "recitation", "texts": texts, "level": level, "texte": key, "actions": actions}
            with_programme = rng.random() < 0.7
            if with_programme:
                cmd["curriculum"] = curriculum_text(rng, levels, curricula)
            out.append((cmd, ("recitation", parsed if ref.read_textes(texts) is not None else None,
                              labels_of(levels) if with_programme else {}, level, key, actions, with_programme)))
        else:
            texts = random_texts(rng, ["cm1", "ce2"])
            out.append(({"op": "textes", "text": texts}, ("textes", texts)))
    return out


def fixed():
    """The cases the description names."""
    three = [{"key": "maths", "title": "Maths", "icon": None, "note": None, "objectifs": ["a", "b", "c", "d"],
              "notions": [], "activites": []},
             {"key": "fr", "title": "Français", "icon": None, "note": None, "objectifs": [], "notions": [],
              "activites": []},
             {"key": "sc", "title": "Sciences", "icon": "Atom", "note": "Une note", "objectifs": ["e", "f"],
              "notions": ["n"], "activites": ["a"]}]
    cm1 = {"key": "cm1", "label": "CM1", "stage": "primaire", "cycle": "Cycle 3", "age": "9-10 ans",
           "teacher": {"name": "Mme A", "role": "maîtresse"}, "fresco": "f.png", "subjects": three}
    alone = dict(cm1, key="6e", label="6e", stage="college", subjects=[])
    curricula = {"cm1/maths": [{"title": "D", "chapters": [
        {"code": "C1", "title": "t", "lessons": [{"code": "a", "title": "A"}, {"code": "b", "title": "B"}]},
        {"code": "C2", "title": "t", "lessons": [{"code": "a", "title": "A"}]}]}]}
    levels = [cm1, alone]
    doc = {"levels": levels, "curricula": curricula}
    text = json.dumps({"levels": levels, "lessons": {}, "curricula": curricula})
    texts = json.dumps({"texts": [
        {"key": "un", "title": "Un", "author": "A", "level": "cm1", "passages": [{"title": "P", "lines": ["l"]}]},
        {"key": "trois", "title": "Trois", "author": "B", "level": "cm1",
         "passages": [{"title": "P%d" % i, "lines": ["l%d" % i]} for i in range(3)]},
        {"key": "vide", "title": "Vide", "author": "C", "level": "cm1"}]})
    out = []
    for school in [r[0] for r in ref.CATALOGUE]:
        out.append(({"op": "hall", "curriculum": text, "school": school, "household": None},
                    ("hall", levels, school, None)))
    for done in [[], ["cm1/maths/lesson/a"], ["cm1/maths/lesson/a", "cm1/maths/lesson/b"]]:
        for key in ["cm1", "6e", "cm9"]:
            out.append(({"op": "classe", "curriculum": text, "level": key, "done": done, "texts": texts},
                        ("classe", doc, key, done, texts)))
    for key, actions in [("trois", ["know", "know", "know"]), ("trois", [2, "know", 0, "know", "know"]),
                         ("un", ["know", "know"]), ("vide", ["know"]), ("trois", ["hide", "hide", "hide", 1, "know"])]:
        out.append(({"op": "recitation", "texts": texts, "curriculum": text, "level": "cm1", "texte": key,
                     "actions": actions},
                    ("recitation", ref.read_textes(texts), {"cm1": "CM1", "6e": "6e"}, "cm1", key, actions)))
    return out


def expected(spec):
    kind = spec[0]
    if kind == "hall":
        return ref.hall(spec[1], spec[2], spec[3])
    if kind == "classe":
        _, doc, key, done, texts = spec
        return ref.classe(doc, key, set(done), ref.read_textes(texts) or [])
    if kind == "recitation":
        return ref.recitation(*spec[1:])
    parsed = ref.read_textes(spec[1])
    if parsed is None:
        return "ERR"
    return [[t["key"], t["title"], t["author"], t["level"], [[p["title"], p["lines"]] for p in t["passages"]]]
            for t in parsed]


def program_view(case, got):
    """What of the program's answer the description fixes."""
    if case[0] == "classe" and "links" in got:
        got["hero"] = got["hero"]
        got["links"] = got["links"][1:]  # the first is the hall's own link
    if case[0] == "recitation" and got.get("steps") is not None and "/recitation/" not in got["path"]:
        got["steps"] = None
    return got


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dump", required=True)
    parser.add_argument("--cases", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    all_cases = fixed() + cases(rng, args.cases)
    answers = ask_dump(args.dump, [c for c, _ in all_cases])
    differ = 0
    kinds = {}
    for (cmd, spec), line in zip(all_cases, answers):
        kinds[spec[0]] = kinds.get(spec[0], 0) + 1
        want = expected(spec)
        got = program_view(spec, json.loads(line)) if not line.startswith("ERR ") else line
        if spec[0] == "recitation" and isinstance(got, dict):
            got = {"path": got["path"], "steps": got["steps"]}
        if got != want:
            differ += 1
            if differ <= 10:
                print(f"differs: {json.dumps(cmd, ensure_ascii=False)[:400]}\n  program   {json.dumps(got, ensure_ascii=False)[:1500]}"
                      f"\n  reference {json.dumps(want, ensure_ascii=False)[:1500]}")
    finish(len(all_cases), differ, sorted(kinds.items()))


if __name__ == "__main__":
    main()
