"""Holds the assistant's dialog against ostrel_reference.py over fixed and random props.

    python3 compare_ostrel.py --dump <ostrel_dump> [--random N] [--seed S]

The dialog's markup is read back by Python's own HTML parser into tokens, in document order: every
text as it reads, and every element that carries a meaning: its role, ARIA, type, disabled,
source, alternative, placeholder, value, length and tab-order attributes; its whole class when it
is a span, an svg or a div without child elements (a bubble), and for other divs and images the
classes the dialog's description names (place, print, header colour, avatar shape). Elements inside
an svg are the icon's drawing and left out. Exits 1 when any case differs."""

import argparse
import json
import random
import sys
from html.parser import HTMLParser
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import ostrel_reference as ref  # noqa: E402
from dump_cases import ask_dump, finish  # noqa: E402

MEANING = ("role", "aria-label", "aria-live", "aria-hidden", "type", "disabled", "src", "alt", "placeholder", "value",
           "maxlength", "tabindex")
NAMED = {"print:hidden", "right-4", "bottom-44", "bg-ostrel", "text-white", "size-8", "rounded-full"}
VOID = {"img", "input", "br", "hr", "meta", "link", "area", "base", "col", "embed", "source", "track", "wbr"}


class Tokens(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.out = []
        self.open = []  # [tag, token or None, has element children]
        self.svg = 0

    def handle_starttag(self, tag, attrs):
        if self.open:
            self.open[-1][2] = True
        if self.svg:
            if tag not in VOID:
                self.open.append([tag, None, True])
                self.svg += 1
            return
        a = dict(attrs)
        token = [tag, {k: (v if v is not None else "") for k, v in attrs if k in MEANING}, None]
        self.out.append(token)
        if tag in VOID:
            token[2] = self.classes(tag, a, leaf=True)
            return
        self.open.append([tag, token, False, a])
        if tag == "svg":
            self.svg = 1

    def handle_endtag(self, tag):
        entry = self.open.pop()
        assert entry[0] == tag, (entry[0], tag)
        if self.svg:
            self.svg -= 1
            if self.svg:
                return
        token, leaf, a = entry[1], not entry[2], entry[3]
        token[2] = self.classes(tag, a, leaf)

    @staticmethod
    def classes(tag, attrs, leaf):
        cls = attrs.get("class")
        if cls is None:
            return None
        if tag in ("span", "svg") or (tag == "div" and leaf):
            return cls
        if tag not in ("div", "img"):
            return None
        named = sorted(set(cls.split()) & NAMED)
        return named or None

    def handle_data(self, data):
        if not self.svg:
            self.out.append(["#text", data])

    def tokens(self):
        # Elements that carry nothing of meaning are layout; their texts stay.
        return [t for t in self.out if t[0] == "#text" or t[1] or t[2] is not None]


def read(markup):
    p = Tokens()
    p.feed(markup)
    p.close()
    return p.tokens()


WHITE = sorted(ref.WHITE_SPACE)
NOT_WHITE = ["\u200b", "\u180e", "\ufeff", "\u001c", "\u00ad", "\u2060"]
PIECES = ["a", "é", "Z", "7 × 8", " ", "\n", "😀", "𝔸", "<b>", "</b>", "<img src=x onerror=alert(1)>", "&amp;", "&",
          "\"", "'", "<!--", "-->", "<script>", "]]>", "{}", "\\", "…", "—", "ﬁ", "e\u0301"]


def random_text(rng, n):
    return "".join(rng.choice(PIECES + WHITE + NOT_WHITE) for _ in range(n))


def random_question(rng):
    kind = rng.randrange(6)
    if kind == 0:
        return ""
    if kind == 1:  # only white space, or white space around look-alikes
        q = "".join(rng.choice(WHITE) for _ in range(rng.randint(1, 8)))
        return q + (rng.choice(NOT_WHITE) + q if rng.random() < 0.5 else "")
    if kind == 2:  # around 600 characters
        n = rng.randint(597, 603)
        chars = [rng.choice(["a", "é", "😀", "𝔸", " "]) for _ in range(n)]
        if rng.random() < 0.3:
            chars[0] = chars[-1] = " "
        return "".join(chars)
    return random_text(rng, rng.randint(1, 30))


def random_case(rng):
    roles = ["user", "assistant", "assistant", "user", "système", "", "User", "user ", "assistant\n"]
    conversation = [[rng.choice(roles), random_text(rng, rng.randint(0, 12))] for _ in range(rng.randint(0, 6))]
    title = rng.choice([None, None, "", "L'aire du rectangle", random_text(rng, rng.randint(1, 10))])
    error = rng.choice([None, None, "", ref.INTRO, random_text(rng, rng.randint(1, 10)),
                        "Ostrel n'est pas joignable pour l'instant. Ta leçon, elle, t'attend."])
    return [conversation, random_question(rng), title, rng.random() < 0.5, error, rng.random() < 0.3,
            rng.randrange(3)]


FIXED = [
    [[], "", None, False, None, False, 2],
    [[], "a" * 600, None, False, None, False, 1],
    [[], "a" * 601, None, False, None, False, 1],
    [[], "😀" * 600, None, False, None, False, 1],
    [[], "😀" * 601, None, False, None, False, 1],
    [[], " " + "a" * 600, None, False, None, False, 1],
    [[], " \u2003\u00a0\t\n", "Les <b>grands</b> nombres", True, None, False, 0],
    [[], "\u200b", None, True, None, False, 0],
    [[["user", "<b>gras</b>"], ["assistant", "Ligne 1\nLigne 2\n"], ["assistant", ""]], "Q", None, True, "", True, 2],
    [[["robot", "?"]], "ok", "", False, "Ostrel se réveille — il dort la nuit et met quelques minutes à ouvrir les yeux. "
     "Réessaie dans un moment.", False, 0],
]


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
        mine, want = read(json.loads(got)), ref.dialog(*case)
        if mine != want:
            differ += 1
            if differ <= 10:
                at = next(i for i, (m, w) in enumerate(zip(mine + [None] * len(want), want + [None] * len(mine)))
                          if m != w)
                print(f"differs: {json.dumps(case, ensure_ascii=False)}\n  at token {at}: program {mine[at:at + 2]}"
                      f", reference {want[at:at + 2]}")
    disabled = sum(ref.send_disabled(c[1], c[5]) for c in cases)
    finish(len(cases), differ, note=f" ({disabled} with the send button disabled)")


if __name__ == "__main__":
    main()
