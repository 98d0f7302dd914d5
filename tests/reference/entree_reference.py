"""A second reading of the way in, written from the description of the screens alone: the hall
(catalogue, card figures, household school, pupil banner, class cards), the class page (counts
against the notebook, links of the school, the teacher's card, the subject cards) and the
recitation (its texts document, the cards, and the screen through a sequence of clicks).
Python 3 standard library only.

Texts are compared as the page's runs of text: every text the page shows, in page order,
leaving out those made of blanks only.
"""

import math

from services import Pairs, Refused, load, record, seq, text

CATALOGUE = [
    ('primaire', 'École primaire', 'Les fondations', "Cinq classes, du CP au CM2 : lire, écrire, compter, se situer dans le temps et l'espace — tout le socle, mené à la maison au rythme de l'enfant.", 'CP → CM2', '6', True),
    ('college', 'Collège', 'Le temps des disciplines', "De la 6e à la 3e : chaque matière prend son autonomie — la 6e achève le cycle du primaire, puis physique-chimie, SVT et technologie se séparent et une deuxième langue vivante commence, jusqu'au brevet.", '6e → 3e', '8 à 10', True),
    ('lycee', 'Lycée', 'Le chemin du bac', 'Seconde, première, terminale : le tronc commun pour tous, puis trois enseignements de spécialité choisis en première, deux conservés en terminale — et le grand oral au bout.', '2de → Tle', '6 à 10', True),
    ('superieure', 'École supérieure', 'Après le bac', "Études supérieures : méthodes, filières et repères pour s'orienter. Le programme arrive.", 'Bac +', '—', False),
]

BUTTON_SHOWN = "rounded-2xl border-2 border-or bg-or/10 p-4 text-left"
BUTTON_OTHER = "rounded-2xl border bg-card p-4 text-left hover:bg-muted/40"
NOTICE = ("Cette école n'a pas encore de nom ici — le sien, sa photo, ses professeurs se renseignent dans "
          "votre espace, sur la fiche de votre enfant.")

LINK_SHOWN = "rounded-full bg-white px-3 py-1.5 text-nuit text-sm hover:bg-white/90"
LINK_OTHER = ("rounded-full border border-white/25 bg-white/10 px-3 py-1.5 text-sm text-white backdrop-blur-sm "
              "hover:bg-white/20")
TILE_DONE = "grid size-10 flex-none place-items-center rounded-xl bg-or/20 text-or-sombre-survol"
TILE = "grid size-10 flex-none place-items-center rounded-xl bg-nuit/10 text-nuit dark:bg-ciel/10 dark:text-ciel"
CHEVRON_OPEN = "size-4 flex-none rotate-180 text-muted-foreground transition-transform"
ICONS = ["ArrowLeft", "ArrowRight", "Atom", "BookOpen", "Brain", "Calculator", "ChartLine", "Check", "ChevronDown",
         "Compass", "Cpu", "Dna", "Earth", "FlaskConical", "GraduationCap", "Home", "Landmark", "Languages", "Lock",
         "Palette", "RotateCcw", "Scale", "Sparkles", "Speech", "Wrench", "X"]

CHIP_VIEW = "h-8 rounded-full border border-or bg-or/15 px-2.5 font-medium text-xs"
CHIP_KNOWN = "h-8 rounded-full border border-or/50 bg-or/5 px-2.5 font-medium text-xs"
CHIP = "h-8 rounded-full border border-border bg-card px-2.5 font-medium text-muted-foreground text-xs"
LINES = "mt-4 flex flex-col gap-1.5 text-lg leading-relaxed"
LINES_HIDDEN = "mt-4 flex flex-col gap-1.5 text-lg leading-relaxed blur-sm select-none"
CLOSING = ("Dire le texte à voix haute à Ostrel arrive bientôt — en attendant, cache le passage et récite-le "
           "pour toi.")

# The Unicode White_Space property.
WHITE = set(map(chr, [*range(0x09, 0x0E), 0x20, 0x85, 0xA0, 0x1680, *range(0x2000, 0x200B), 0x2028, 0x2029,
                      0x202F, 0x205F, 0x3000]))


def trim(s):
    return s.strip("".join(WHITE))


def runs(texts):
    """The texts the page shows as runs: those with something besides blanks."""
    return [t for t in texts if t.strip(" \t\n\r\f")]


def encode(segment):
    """A route parameter as written in a path."""
    out = []
    for b in segment.encode("utf-8"):
        if b < 0x20 or b >= 0x7F or chr(b) in ' "#<>?^`{}':
            out.append("%%%02X" % b)
        else:
            out.append(chr(b))
    return "".join(out)


def percent(count, most):
    if most == 0:
        return "width: 0%"
    x = count / most * 100
    return "width: %d%%" % math.floor(x + 0.5)


# ---- The hall ---------------------------------------------------------------------------------

def missions(level):
    return sum(len(s["objectifs"]) for s in level["subjects"])


def school_for_stage(household, stage, keys):
    schools, enrolments = household["schools"], household["enrolments"]
    for key in reversed(keys):
        hit = next((e for e in enrolments if e[0] == key), None)
        if hit is not None:
            school = next((s for s in schools if s[5] == hit[1]), None)
            if school is not None:
                return school
            break
    return next((s for s in schools if s[0] == stage), None)


def current_member(household):
    return household["selected"] if household is not None else None


def hall(levels, school, household):
    record_ = next((r for r in CATALOGUE if r[0] == school), CATALOGUE[0])
    rid, title, subtitle, description, class_range, subject_count, available = record_
    classes = [l for l in levels if l["stage"] == rid]
    keys = [l["key"] for l in classes]
    found = school_for_stage(household, rid, keys) if household is not None else None
    name = picture = address = None
    teachers = []
    notice = False
    if found is None:
        notice = current_member(household) is not None
    else:
        if found[1] is not None and trim(found[1]):
            name = trim(found[1])
        if found[2]:
            picture = found[2]
        if found[3] is not None and trim(found[3]):
            address = trim(found[3])
        teachers = found[4]
    card = [name if name is not None else title, f"{title} · {subtitle}" if name is not None else subtitle]
    card += [f"{label} — {who}" if trim(label) else who for label, who in teachers]
    card += [description, class_range, f"{len(classes)} classes" if available else "filières", subject_count,
             "matières", str(sum(missions(l) for l in classes)) if available else "Bientôt", "missions"]
    if address is not None:
        card.append(address)
    link = None
    if notice:
        card.append(NOTICE)
        if household["url"] is not None:
            link = [household["url"] + "/fr", "_blank", "noreferrer"]
            card.append("Ouvrir mon espace Brimo")
    buttons = [[[r[1], r[2]], BUTTON_SHOWN if r[0] == rid else BUTTON_OTHER] for r in CATALOGUE]
    cards = []
    if available:
        for l in classes:
            line = f"{len(l['subjects'])} matières · {missions(l)} missions — {l['teacher']['name']}"
            cards.append(["/classe/" + encode(l["key"]), runs([l["label"], f"{l['cycle']} · {l['age']}", line]),
                          l["fresco"]])
    banner = []
    member = current_member(household)
    if member is not None:
        pupils = household["pupils"]
        pupil = next((p for p in pupils if p[0] == member), None)
        if pupil is not None:
            banner = ["Parcours de " + pupil[1]]
            if len(pupils) >= 2 and all(p[2] is None for p in pupils):
                banner.append("Changer d'enfant")
    return {"buttons": buttons, "card": runs(card), "picture": picture, "link": link, "classes": cards,
            "under": [] if available else ["Le programme de l'école supérieure arrive."], "banner": runs(banner)}


# ---- The class page ---------------------------------------------------------------------------

def subject_keys(curricula, level, subject):
    keys = []
    for domain in curricula.get(level + "/" + subject, []):
        for chapter in domain["chapters"]:
            for lesson in chapter["lessons"]:
                keys.append(f"{level}/{subject}/lesson/{lesson['code']}")
    return keys


def classe(doc, key, done, texts):
    level = next((l for l in doc["levels"] if l["key"] == key), None)
    if level is None:
        return {"path": "/hall"}
    count = lambda keys: sum(1 for k in keys if k in done)
    per_subject = [subject_keys(doc["curricula"], key, s["key"]) for s in level["subjects"]]
    every = [k for keys in per_subject for k in keys]
    d, t = count(every), len(every)
    school = [l for l in doc["levels"] if l["stage"] == level["stage"]]
    teacher = level["teacher"]
    hero = ["Les écoles", "Classe de " + level["label"], f"{level['cycle']} · {level['age']} — votre {teacher['role']} : ",
            teacher["name"], f"{d}/{t} leçons"] + [l["label"] for l in school]
    links = [[runs([l["label"]]), "/classe/" + encode(l["key"]), LINK_SHOWN if l["key"] == key else LINK_OTHER]
             for l in school]
    subjects, bars = [], []
    for s, keys in zip(level["subjects"], per_subject):
        sd, st = count(keys), len(keys)
        bars.append(percent(sd, st))
        shown = [s["title"], f"{sd}/{st} leçons"]
        if s["note"] is not None:
            shown.append(s["note"])
        shown += ["Ce qu'on vise cette année", *s["objectifs"], "Notions travaillées", *s["notions"],
                  "Activités à la maison", *s["activites"]]
        if st > 0:
            shown.append(f"Ouvrir les {st} leçons")
        icon = s["icon"] if s["icon"] is not None else "BookOpen"
        subjects.append([runs(shown), TILE_DONE if st > 0 and sd == st else TILE, icon in ICONS, CHEVRON_OPEN,
                         f"/classe/{encode(key)}/{encode(s['key'])}" if st > 0 else None, "true"])
    cards = [[f"/classe/{encode(key)}/recitation/{encode(x['key'])}",
              runs(["Récitation — " + x["title"], f"{x['author']} · {len(x['passages'])} passages, à apprendre par cœur"])]
             for x in texts if x["level"] == key]
    stage = f"{level['cycle']} · {level['age']}"
    return {
        "path": "/classe/" + encode(key),
        "hero": runs(hero),
        "links": links,
        "bars": [percent(d, t)] + bars,
        "front": runs([teacher["name"], f"{teacher['role']} de {level['label']}", level["label"], stage,
                       "Cliquer pour retourner la carte"]),
        "back": runs([teacher["name"], "La classe en chiffres", "Matières", str(len(level["subjects"])),
                      "Missions faites", f"{d}/{t}", "Cycle", stage]),
        "subjects": subjects,
        "open_bars": [percent(d, t), percent(d, t)] + bars,
        "recitations": cards,
    }


# ---- The texts to recite ----------------------------------------------------------------------

def read_passage(v):
    p = record(v, ["title", "lines"])
    return {"title": text(p["title"]), "lines": [text(line) for line in seq(p["lines"])]}


def read_texte(v):
    t = record(v, ["key", "title", "author", "level", "passages"], optional=("passages",), may_end=("passages",))
    passages = [] if t["passages"] is None else [read_passage(p) for p in seq(t["passages"])]
    return {"key": text(t["key"]), "title": text(t["title"]), "author": text(t["author"]),
            "level": text(t["level"]), "passages": passages}


def read_textes(src):
    """The texts of a document, or None when the program must refuse it."""
    try:
        doc = record(load(src), ["texts"])
        return [read_texte(t) for t in seq(doc["texts"])]
    except Refused:
        return None


def recitation(texts, labels, level, key, actions, programme=True):
    """What the screen shows after opening and after each click, or the page it leaves for: the
    class page, which itself leaves for the hall when the programme has no such class."""
    found = next((t for t in (texts or []) if t["level"] == level and t["key"] == key), None)
    if found is None:
        return {"path": "/classe/" + encode(level) if level in labels or not programme else "/hall", "steps": None}
    n = len(found["passages"])
    label = labels.get(level, level)
    item = f"{level}/francais/recitation/{key}"
    index, hidden, known = 0, False, []
    attempts, done = [], []

    def state(scrolled):
        shown = ["Classe de " + label, "Récitation", found["title"], found["author"]]
        chips, lines, bars = [], None, []
        if n > 0:
            passage = found["passages"][index]
            shown += [f"{len(known)}/{n} passages", f"Passage {index + 1} — {passage['title']}", *passage["lines"],
                      "Le revoir" if hidden else "Je le cache", "Je le sais", *[str(j + 1) for j in range(n)]]
            if len(known) == n:
                shown += ["✦ Tout le texte est à toi.", "La récitation est notée dans ton carnet."]
            shown.append(CLOSING)
            chips = [[p["title"], CHIP_VIEW if j == index else CHIP_KNOWN if j in known else CHIP]
                     for j, p in enumerate(found["passages"])]
            lines = LINES_HIDDEN if hidden else LINES
            bars = [percent(len(known), n)]
        return {"runs": runs(shown), "chips": chips, "lines": lines, "bars": bars, "scrolled": scrolled,
                "attempts": [list(a) for a in attempts], "done": list(done)}

    steps = [state(0)]
    for action in actions:
        scrolled = 0
        if n > 0:
            if action == "know":
                v = index
                if v not in known:
                    known.append(v)
                if len(known) == n:
                    attempts.append(("2026-12-11T14:40:00.000Z", 0, n, None))
                    if item not in done:
                        done.append(item)
                if v + 1 < n:
                    index, hidden = v + 1, False
                    scrolled = 1
            elif action == "hide":
                hidden = not hidden
            elif 0 <= action < n:
                index, hidden = action, False
        steps.append(state(scrolled))
    return {"path": f"/classe/{encode(level)}/recitation/{encode(key)}", "steps": steps}
