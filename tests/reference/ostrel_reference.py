"""A second reading of the assistant's chat dialog: what it shows for given props, in document order,
as tokens (see compare_ostrel.py): the texts, the attributes that carry meaning, the classes that
carry the dialog's state."""

# Unicode White_Space: what is removed from both ends of a question before it counts as blank.
WHITE_SPACE = set(map(chr, [*range(0x09, 0x0E), 0x20, 0x85, 0xA0, 0x1680, *range(0x2000, 0x200B), 0x2028, 0x2029,
                            0x202F, 0x205F, 0x3000]))

STATUS = {
    0: ("Il se réveille…", "size-1.5 rounded-full bg-white/50"),
    1: ("Il t'écoute", "size-1.5 rounded-full bg-[#7ee2a8]"),
    2: ("Bonjour !", "size-1.5 rounded-full bg-[#7ee2a8]"),
}
INTRO = ("Ostrel est une intelligence artificielle, pas une personne. Une question sur ta leçon ? Demande-lui. "
         "Il ne te donnera pas la réponse des exercices — il t'aide à la trouver.")
PUPIL = "mb-3 ml-8 rounded-2xl rounded-br-sm bg-nuit px-3 py-2 text-sm text-white"
OSTREL = "mb-3 mr-8 whitespace-pre-wrap rounded-2xl rounded-bl-sm bg-muted px-3 py-2 text-sm leading-relaxed"
AVATAR = "/ostrel.png"


def blank(text):
    start, end = 0, len(text)
    while start < end and text[start] in WHITE_SPACE:
        start += 1
    while end > start and text[end - 1] in WHITE_SPACE:
        end -= 1
    return start == end


def send_disabled(question, busy):
    return busy or len(question) > 600 or blank(question)


def text(t):
    return [["#text", t]] if t else []


def dialog(conversation, question, lesson_title, lesson_open, error_text, busy, status):
    # The dialog holds the focus after a click on its text (tabindex -1), so that Escape closes it.
    out = [["div", {"role": "dialog", "aria-label": "Ostrel", "tabindex": "-1"}, ["bottom-44", "print:hidden", "right-4"]],
           ["div", {}, ["bg-ostrel", "text-white"]],
           ["img", {"src": AVATAR, "alt": ""}, ["rounded-full", "size-8"]],
           ["#text", "Ostrel"]]
    status_text, dot = STATUS[status]
    out += [["span", {}, dot], ["#text", status_text],
            ["button", {"aria-label": "Fermer Ostrel", "type": "button"}, None],
            ["svg", {"aria-hidden": "true"}, "size-4"]]
    if lesson_title is not None:
        out += [["#text", "Il regarde ta leçon : "], ["span", {}, "font-semibold text-foreground"]] + text(lesson_title)
    elif lesson_open:
        out += [["#text", "Il regarde la leçon ouverte."]]
    else:
        out += [["#text", "Ouvre une leçon pour qu'il puisse t'aider dessus."]]
    # The message area, named and focusable: it scrolls once the conversation is long.
    out += [["div", {"role": "region", "aria-label": "Conversation avec Ostrel", "tabindex": "0"}, None]]
    if not conversation:
        out += [["#text", INTRO]]
    for role, said in conversation:
        out += [["div", {}, PUPIL if role == "user" else OSTREL]] + text(said)
    if busy:
        out += [["p", {"aria-live": "polite"}, None], ["#text", "Ostrel réfléchit…"]]
    if error_text is not None:
        out += [["p", {"aria-live": "polite"}, None]] + text(error_text)
    out += [["input", {"aria-label": "Ta question à Ostrel", "placeholder": "Qu'est-ce que tu ne comprends pas ?",
                       "value": question, "maxlength": "600"}, None]]
    send = {"aria-label": "Envoyer", "type": "submit"}
    if send_disabled(question, busy):
        send["disabled"] = ""
    out += [["button", send, None], ["svg", {"aria-hidden": "true"}, "size-4"]]
    return out
