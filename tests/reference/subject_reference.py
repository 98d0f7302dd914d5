"""A second reading of the subject page and the knowledge test, written from the description of
the screens alone: how a run's answers are judged and noted, the run's seconds, the lesson titles
of the board, the board's text, the run's counter and progress strip, and the subject listing's
counts, headings and done marks.

A typed answer is right when it equals the expected text, or when the expected text is a decimal
number written with a point and the answer is the same text with a comma in place of the point; a
choice is right only when it is the expected text itself; no answer is never right."""

import math
import re

DECIMAL = re.compile(r"-?[0-9]+\.[0-9]+")
DONE_SEGMENT = "h-1.5 flex-1 rounded-full bg-[#6c5ce7]"
TO_COME_SEGMENT = "h-1.5 flex-1 rounded-full bg-muted"
PROMPT_WITH_FIGURE = "mt-4 text-center font-semibold text-nuit text-xl dark:text-ciel"
PROMPT_ALONE = "mt-8 text-center font-semibold text-2xl text-nuit dark:text-ciel"


def typed_right(given, expected):
    if given == expected:
        return True
    return DECIMAL.fullmatch(expected) is not None and given == expected.replace(".", ",")


def note(good, total):
    return 0 if total == 0 else math.floor(good / total * 20 + 0.5)


def result(questions, given):
    """questions: [answer, multiple_choice, lesson]; given: an answer or None per question."""
    acquired, review = [], []
    for (answer, choice, lesson), g in zip(questions, given):
        right = g is not None and (g == answer if choice else typed_right(g, answer))
        (acquired if right else review).append(lesson)
    return [acquired, review, len(acquired), len(questions), note(len(acquired), len(questions))]


def seconds(started, now):
    return max(1, (now - started) // 1000) if now > started else 1


def titled(codes, table):
    out = []
    for code in codes:
        out.append([code, next((t for c, t in table if c == code), "")])
    return out


def board(label, review, acquired, note_value, good, total):
    """[what the board says, in reading order, as one text; whether the acquired list is open]."""
    parts = ["Résultat du test", label, str(note_value), "/ 20",
             f"{good} bonne réponse sur {total}" if good < 2 else f"{good} bonnes réponses sur {total}"]
    if not review:
        parts.append("Tout est su. Il n'y a rien à revoir — passe à la suite.")
    else:
        parts.append("À revoir — 1 leçon" if len(review) == 1 else f"À revoir — {len(review)} leçons")
        parts.append("Clique sur une leçon pour rouvrir son cours.")
        parts += [code + title for code, title in review]
        if acquired:
            parts.append(f"Ce qui est acquis ({len(acquired)})")
            parts += [title for _, title in acquired]
    parts.append("Revenir au programme")
    return ["".join(parts), False]


def run(n, k, label, figure):
    return [f"{k + 1} / {n}", [DONE_SEGMENT if i < k else TO_COME_SEGMENT for i in range(n)],
            PROMPT_WITH_FIGURE if figure else PROMPT_ALONE]


def bar_width(count, maximum):
    if maximum == 0:
        return "width: 0%"
    x = count / maximum * 100
    return f"width: {math.floor(x + 0.5)}%"


def listing(level_label, subject_title, domains, done_codes):
    """domains: [title, [[code, title, [[code, title]...]]...]] in curriculum order."""
    rows = [lesson for _, chapters in domains for _, _, lessons in chapters for lesson in lessons]
    done = set(done_codes)
    count = sum(1 for code, _ in rows if code in done)
    return [f"Classe de {level_label}", f"{subject_title} — les {len(rows)} leçons", f"{count}/{len(rows)}",
            bar_width(count, len(rows)), [title for title, _ in domains],
            [f"{code} · {title}" for _, chapters in domains for code, title, _ in chapters],
            [[code + title, code in done, code in done] for code, title in rows]]
