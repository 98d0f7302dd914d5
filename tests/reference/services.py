"""A second reading of the learner services' texts, written from their description alone: the
notebook document (reading, compact writing, the merge of a pulled notebook), the two notebook
reports, the assistant's chat request body, the content loader's fetch list and a subject's flat
lesson list. Python 3 standard library only.

Every reader answers None for a text the program must refuse.
"""

import json

I64_MIN, I64_MAX = -(2 ** 63), 2 ** 63 - 1
NAMED_FILES = ["coded-registry.json", "conjugations.json", "geo.json", "curriculum.json",
               "fiches-engine.json", "fiches.json"]


class Refused(Exception):
    pass


class Pairs(list):
    """An object as written: its members in order, repeated keys kept."""


def load(text):
    """One JSON value with only white space around it, objects kept as Pairs; or Refused."""
    def no_constant(name):
        raise Refused(name)
    try:
        return json.loads(text, object_pairs_hook=Pairs, parse_constant=no_constant)
    except (ValueError, RecursionError):
        raise Refused("not JSON")


# ---- records ----------------------------------------------------------------------------------

def record(value, fields, optional=(), may_end=()):
    """A record's members by name: an object (any order, unknown members skipped, a known one at
    most once, the required ones present; an optional member null or absent is None) or an array
    of exactly its values in order (an optional member at the end may be left out)."""
    out = {}
    if isinstance(value, Pairs):
        for key, v in value:
            if key in fields:
                if key in out:
                    raise Refused("duplicate " + key)
                out[key] = v
        for f in fields:
            if f not in out:
                if f not in optional:
                    raise Refused("missing " + f)
                out[f] = None
        return out
    if isinstance(value, list):
        if len(value) > len(fields):
            raise Refused("too long")
        for k, f in enumerate(fields):
            if k < len(value):
                out[f] = value[k]
            elif f in may_end:
                out[f] = None
            else:
                raise Refused("too short")
        return out
    raise Refused("not a record")


def text(v):
    if not isinstance(v, str):
        raise Refused("not a text")
    return v


def i64(v):
    if isinstance(v, bool) or not isinstance(v, int) or not I64_MIN <= v <= I64_MAX:
        raise Refused("not an i64")
    return v


def seq(v):
    if not isinstance(v, list):
        raise Refused("not a list")
    return v


def obj(v, read=lambda x: x):
    """A map: every member's value read in order, a later value replacing an earlier one of the
    same key (the earlier one is still read, and may refuse the whole text)."""
    if not isinstance(v, Pairs):
        raise Refused("not a map")
    out = {}
    for key, value in v:
        value = read(value)
        out.pop(key, None)
        out[key] = value
    return out


# ---- the notebook -----------------------------------------------------------------------------

def read_attempt(v):
    r = record(v, ["at", "errors", "total", "seconds"], optional=("seconds",), may_end=("seconds",))
    seconds = None if r["seconds"] is None else i64(r["seconds"])
    return {"at": text(r["at"]), "errors": i64(r["errors"]), "total": i64(r["total"]), "seconds": seconds}


def read_carnet(src):
    """The notebook: done (list of keys) and attempts (key -> list of attempts), or None."""
    try:
        r = record(load(src), ["done", "attempts"])
        done = [text(k) for k in seq(r["done"])]
        attempts = obj(r["attempts"], lambda lst: [read_attempt(a) for a in seq(lst)])
        return {"done": done, "attempts": attempts}
    except Refused:
        return None


def write_text(s):
    out = ['"']
    for ch in s:
        c = ord(ch)
        if ch == '"':
            out.append('\\"')
        elif ch == "\\":
            out.append("\\\\")
        elif ch in "\b\t\n\f\r":
            out.append({"\b": "\\b", "\t": "\\t", "\n": "\\n", "\f": "\\f", "\r": "\\r"}[ch])
        elif c < 0x20:
            out.append("\\u%04x" % c)
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


def write_attempt(a):
    s = '{"at":' + write_text(a["at"]) + ',"errors":' + str(a["errors"]) + ',"total":' + str(a["total"])
    if a["seconds"] is not None:
        s += ',"seconds":' + str(a["seconds"])
    return s + "}"


def write_carnet(c, key_order):
    """Compact; the item keys in the order given (the map's own order is the program's)."""
    parts = ",".join(write_text(k) + ":[" + ",".join(write_attempt(a) for a in c["attempts"][k]) + "]"
                     for k in key_order(c["attempts"]))
    return '{"done":[' + ",".join(write_text(k) for k in c["done"]) + '],"attempts":{' + parts + "}}"


def merge(local, pulled):
    for key in pulled["done"]:
        if key not in local["done"]:
            local["done"].append(key)
    for key, lst in pulled["attempts"].items():
        mine = local["attempts"].setdefault(key, [])
        for a in lst:
            if not any(b["at"] == a["at"] for b in mine):
                mine.append(a)
        if len(mine) >= 2:
            # Stable, by the UTF-8 bytes of the time text.
            mine.sort(key=lambda b: b["at"].encode("utf-8"))
    return local


def attempt_report(key, attempt, mark_done, member):
    seconds = "null" if attempt["seconds"] is None else str(attempt["seconds"])
    return ('{"errors":' + str(attempt["errors"]) + ',"itemKey":' + write_text(key) + ',"markDone":' +
            ("true" if mark_done else "false") + ',"membre":' + write_text(member) + ',"seconds":' + seconds +
            ',"total":' + str(attempt["total"]) + "}")


def acquis_report(keys, member):
    return '{"itemKeys":[' + ",".join(write_text(k) for k in keys) + '],"membre":' + write_text(member) + "}"


# ---- the assistant ----------------------------------------------------------------------------

def chat_body(conversation, lesson, member):
    members = []
    if lesson is not None:
        members.append(("code", write_text(lesson[2])))
        members.append(("level", write_text(lesson[0])))
    if member is not None:
        members.append(("membre", write_text(member)))
    members.append(("messages", "[" + ",".join('{"role":' + write_text(r) + ',"text":' + write_text(t) + "}"
                                               for r, t in conversation) + "]"))
    if lesson is not None:
        members.append(("subject", write_text(lesson[1])))
    members.sort(key=lambda m: m[0].encode("utf-8"))
    return "{" + ",".join(write_text(k) + ":" + v for k, v in members) + "}"


# ---- content loading --------------------------------------------------------------------------

def fetch_list(lessons_text):
    """The names fetched after lessons.json, in the order handed to the builder, or None."""
    try:
        names = set(NAMED_FILES)
        index = obj(load(lessons_text), lambda group: obj(group, lambda entry: text(record(entry, ["file"])["file"])))
        for group in index.values():
            names.update(group.values())
        return sorted(names, key=lambda n: n.encode("utf-8"))
    except Refused:
        return None


def read_curriculum(src):
    """The curriculum view's curricula member (group id -> domains), checking every record."""
    try:
        doc = record(load(src), ["levels", "curricula"])
        for level in seq(doc["levels"]):
            lv = record(level, ["key", "label", "stage", "cycle", "age", "teacher", "fresco", "subjects"])
            for f in ("key", "label", "stage", "cycle", "age", "fresco"):
                text(lv[f])
            t = record(lv["teacher"], ["name", "role"])
            text(t["name"]), text(t["role"])
            for subject in seq(lv["subjects"]):
                s = record(subject, ["key", "title", "icon", "note", "objectifs", "notions", "activites"],
                           optional=("icon", "note"))
                text(s["key"]), text(s["title"])
                for f in ("icon", "note"):
                    if s[f] is not None:
                        text(s[f])
                for f in ("objectifs", "notions", "activites"):
                    [text(x) for x in seq(s[f])]
        def domains_of(domains):
            out = []
            for d in seq(domains):
                dr = record(d, ["title", "chapters"])
                chapters = []
                for c in seq(dr["chapters"]):
                    cr = record(c, ["code", "title", "lessons"])
                    lessons = []
                    for l in seq(cr["lessons"]):
                        lr = record(l, ["code", "title"])
                        lessons.append((text(lr["code"]), text(lr["title"])))
                    chapters.append((text(cr["code"]), text(cr["title"]), lessons))
                out.append((text(dr["title"]), chapters))
            return out
        return obj(doc["curricula"], domains_of)
    except Refused:
        return None


def subject_lessons(curricula, group):
    rows = []
    for title, chapters in curricula.get(group, []):
        for code, _, lessons in chapters:
            for lesson_code, lesson_title in lessons:
                rows.append([lesson_code, lesson_title, title, code, [c for c, _ in lessons]])
    return rows
