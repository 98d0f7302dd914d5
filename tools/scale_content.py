#!/usr/bin/env python3
"""Writes a content folder N times the size of content/, to measure how the program's cost grows.

    scale_content.py N OUT_DIR [CONTENT_DIR]

Copy 1 is content/ itself; copy k (2..N) repeats every level with its subjects, lessons, bank
files, sheets and texts to recite under new names, so that every reference stays whole:

  level key "cm1" -> "cm1-k", label "CM1" -> "CM1 (k)", so group "cm1/maths" -> "cm1-k/maths";
  lesson and chapter codes "CM1M-08" -> "CM1M-08-k" (curriculum lessons, chapters, sheets);
  bank file "cm2Exercises.json" -> "cm2Exercises-k.json", its exports "X_BANKS" -> "X_BANKS_k"
  and bank keys "homophones" -> "homophones-k" (the lesson index follows them);
  texts to recite: key "le-chat" -> "le-chat-k", title "Le Chat" -> "Le Chat (k)", level renamed.

Lesson titles stay: the lesson index and the coded list name lessons by title within their group,
and the engine's families serve a title whatever its group. The tables of the code-served lessons
(conjugations, geo) and the sheet engines' groups are not content sets and stay as they are; the
engine's code tables name the sample's groups, so copies of code-served lessons draw no questions.
The output depends on N and content/ only.
"""

import json
import os
import sys

NAMED = {"lessons.json", "coded-registry.json", "conjugations.json", "geo.json", "curriculum.json",
         "fiches-engine.json", "fiches.json", "recitations.json"}


def read(folder, name):
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        return json.load(f)


def write(folder, name, doc):
    with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")


def renamed(k):
    """The renaming functions of copy k (copy 1 keeps every name)."""
    if k == 1:
        same = lambda s: s
        return same, same, same, same, same
    level = lambda key: f"{key}-{k}"
    group = lambda gid: level(gid.split("/", 1)[0]) + "/" + gid.split("/", 1)[1]
    code = lambda c: f"{c}-{k}"
    bank_file = lambda name: name[: -len(".json")] + f"-{k}.json"
    export = lambda e: f"{e}_{k}"
    return level, group, code, bank_file, export


def scale(n, source):
    """The scaled folder as {file name: document}."""
    banks = sorted(f for f in os.listdir(source) if f.endswith(".json") and f not in NAMED)
    curriculum = read(source, "curriculum.json")
    lessons = read(source, "lessons.json")
    coded = read(source, "coded-registry.json")
    fiches = read(source, "fiches.json")
    texts = read(source, "recitations.json")
    out = {name: read(source, name) for name in ("conjugations.json", "geo.json", "fiches-engine.json")}
    out_curriculum = {"levels": [], "lessons": {}, "curricula": {}}
    out_lessons, out_coded, out_fiches, out_texts = {}, {}, {}, {"texts": []}
    for k in range(1, n + 1):
        level, group, code, bank_file, export = renamed(k)
        bank_key = (lambda key: key) if k == 1 else (lambda key, k=k: f"{key}-{k}")
        for lv in curriculum["levels"]:
            copy = dict(lv, key=level(lv["key"]))
            if k > 1:
                copy["label"] = f"{lv['label']} ({k})"
            out_curriculum["levels"].append(copy)
        for gid, rows in curriculum["lessons"].items():
            out_curriculum["lessons"][group(gid)] = [dict(r, code=code(r["code"])) for r in rows]
        for gid, domains in curriculum["curricula"].items():
            out_curriculum["curricula"][group(gid)] = [
                dict(d, chapters=[dict(c, code=code(c["code"]),
                                       lessons=[dict(l, code=code(l["code"])) for l in c["lessons"]])
                                  for c in d["chapters"]])
                for d in domains]
        for gid, by_title in lessons.items():
            out_lessons[group(gid)] = {title: {"file": bank_file(ref["file"]), "export": export(ref["export"]),
                                               "lesson": bank_key(ref["lesson"])}
                                       for title, ref in by_title.items()}
        for gid, titles in coded.items():
            out_coded[group(gid)] = list(titles)
        for gid, by_code in fiches.items():
            out_fiches[group(gid)] = {code(c): sheet for c, sheet in by_code.items()}
        for t in texts["texts"]:
            copy = dict(t, level=level(t["level"]))
            if k > 1:
                copy.update(key=f"{t['key']}-{k}", title=f"{t['title']} ({k})")
            out_texts["texts"].append(copy)
        for name in banks:
            doc = read(source, name)
            out[bank_file(name)] = {export(e): {bank_key(key): facts for key, facts in by_key.items()}
                                    for e, by_key in doc.items()}
    out.update({"curriculum.json": out_curriculum, "lessons.json": out_lessons, "coded-registry.json": out_coded,
                "fiches.json": out_fiches, "recitations.json": out_texts})
    return out


def main(argv):
    if len(argv) not in (3, 4) or not argv[1].isdigit() or int(argv[1]) < 1:
        sys.exit("usage: scale_content.py N OUT_DIR [CONTENT_DIR]")
    source = argv[3] if len(argv) == 4 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
    os.makedirs(argv[2], exist_ok=True)
    for name, doc in scale(int(argv[1]), source).items():
        write(argv[2], name, doc)


if __name__ == "__main__":
    main(sys.argv)
