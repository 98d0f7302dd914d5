"""The assistant Ostrel in the real window: its ticket on the screens, the dialog's states, a
conversation sent by Enter and kept across screens, the field's limits, Enter while Ostrel thinks,
plain-text messages, the asleep and unreachable replies, and the ticket hiding during a lesson's
series. The stand-in assistant of the development server answers."""
import json
import math
import re
import time
import urllib.request

from screen import ScreenTest
from webdriver import ELEMENT, ENTER, reserve_port, wait_for

TITLE = "Brimo Vorla 1.0.57"
LESSON = "/classe/cm1/maths/lecon/CM1M-08"
LESSON_TITLE = "L'aire du rectangle"
# The screens outside lessons, each with a text its screen shows once it is built (None while the
# screen shows nothing yet): the ticket waits on every one of them.
OUTSIDE = [
    ("hall", "/hall", "Les écoles"),
    ("classe", "/classe/cm1", "Classe de CM1"),
    ("matiere", "/classe/cm1/maths", "Mathématiques — les "),
    ("recitation", "/classe/cm1/recitation/le-corbeau-et-le-renard", "Le Corbeau et le Renard"),
]
INTRO = ("Ostrel est une intelligence artificielle, pas une personne. Une question sur ta leçon ? Demande-lui. "
         "Il ne te donnera pas la réponse des exercices — il t'aide à la trouver.")
STATUSES = ("Bonjour !", "Il t'écoute", "Il se réveille…")
CONTEXTS = ("Ouvre une leçon pour qu'il puisse t'aider dessus.", "Il regarde la leçon ouverte.",
            "Il regarde ta leçon : " + LESSON_TITLE)
ASLEEP = ("Ostrel se réveille — il dort la nuit et met quelques minutes à ouvrir les yeux. "
          "Réessaie dans un moment.")
UNREACHABLE = "Ostrel n'est pas joignable pour l'instant. Ta leçon, elle, t'attend."


def turn(transform):
    """(scale, degrees) of a computed 2D transform matrix, rounded."""
    a, b = (float(v) for v in re.fullmatch(r"matrix\(([-0-9.e]+), ([-0-9.e]+), .*\)", transform).groups())
    return round(math.hypot(a, b), 3), round(math.degrees(math.atan2(b, a)), 2)


class OstrelScreenTest(ScreenTest):
    """The dialog read as a pupil reads it, and the stand-in assistant's controls."""

    def control(self, what, body):
        request = urllib.request.Request(f"{self.base_url}/_devserver/{what}", data=json.dumps(body).encode(),
                                         method="POST", headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=10) as reply:
            reply.read()

    def assistant(self, mode):
        self.control("assistant", {"mode": mode})

    def asked(self):
        """The questions' bodies the server got, in order."""
        with urllib.request.urlopen(f"{self.base_url}/_devserver/log", timeout=10) as reply:
            log = json.loads(reply.read())
        return [json.loads(e["body"]) for e in log if e["method"] == "POST" and e["path"] == "/api/ostrel"]

    def ticket(self):
        """The ticket: the one button telling whether it expands something."""
        return self.session.element_by_script("return document.querySelector('button[aria-expanded][aria-label$=Ostrel]');")

    def ticket_name(self):
        return self.script("const t = document.querySelector('button[aria-expanded][aria-label$=Ostrel]'); return t ? nameOf(t) : null;")

    def dialog(self):
        return self.by_role("dialog", "Ostrel")

    def field(self):
        return self.by_label("Ta question à Ostrel")

    def paragraphs(self):
        dialog = self.dialog()
        return self.names("paragraph", dialog) if dialog else []

    def bubbles(self):
        """The messages shown, oldest first: [text as laid out, whether the bubble is dark]."""
        return self.script(
            "const d = byRole('dialog', 'Ostrel')[0]; if (!d) return null;"
            "const dark = (e) => { const [r, g, b] = getComputedStyle(e).backgroundColor.match(/\\d+/g).map(Number);"
            "  return 0.2126 * r + 0.7152 * g + 0.0722 * b < 128; };"
            "return [...d.querySelectorAll('div')].filter(e => e.children.length === 0)"
            "  .map(e => [e.innerText, dark(e)]);")

    def live(self):
        """The dialog's live paragraphs (Ostrel thinking, a failure), as a screen reader hears them."""
        dialog = self.dialog()
        return self.names("status", dialog) if dialog else []

    def field_value(self):
        return self.session.property(self.field(), "value")

    def send_enabled(self):
        return not self.session.property(self.by_role("button", "Envoyer"), "disabled")

    def open_dialog(self):
        wait_for(lambda: self.ticket_name() == "Demander à Ostrel", what="the closed ticket", seen=self.ticket_name)
        self.session.click(self.ticket())
        return self.wait_role("dialog", "Ostrel")

    def wait_status(self, status):
        wait_for(lambda: status in self.paragraphs(), what=f"the status {status!r}", seen=self.paragraphs)
        self.assertEqual([s for s in STATUSES if s in self.paragraphs()], [status])

    def wait_context(self, context):
        wait_for(lambda: context in self.paragraphs(), what=f"the context {context!r}", seen=self.paragraphs)
        self.assertEqual([c for c in CONTEXTS if c in self.paragraphs()], [context])

    def wait_bubbles(self, count):
        return wait_for(lambda: (lambda b: b if b is not None and len(b) == count else None)(self.bubbles()),
                        what=f"{count} messages", seen=self.bubbles)

    def wait_asked(self, count):
        return wait_for(lambda: (lambda a: a if len(a) == count else None)(self.asked()),
                        what=f"{count} questions at the server", seen=self.asked)

    def ask(self, text):
        self.session.type(self.field(), text + ENTER)

    def dot_colour(self):
        """The ticket dot's colour."""
        return self.session.script("return getComputedStyle(document.querySelector("
                                   "'button[aria-expanded][aria-label$=Ostrel] [aria-hidden=true]')).backgroundColor;")

    def shot(self, name):
        self.settle_page()
        self.save_screenshot(name)


class TicketTest(OstrelScreenTest):
    def test_the_ticket_waits_on_every_screen_outside_lessons(self):
        s = self.session
        for name, path, shows in OUTSIDE:
            with self.subTest(screen=name):
                self.open_route(path)
                if shows:
                    self.wait_text(shows)
                wait_for(lambda: self.ticket_name() == "Demander à Ostrel", what="the ticket", seen=self.ticket_name)
                ticket = self.ticket()
                self.assertEqual(s.property(ticket, "title"), "Demander à Ostrel")
                self.assertEqual(s.script("return arguments[0].getAttribute('aria-expanded');", {ELEMENT: ticket}),
                                 "false")
                self.assertIn("Ostrel", self.text_of(ticket))
                width = s.script_async("const done = arguments[arguments.length - 1];"
                                       "const i = arguments[0].querySelector('img');"
                                       "const tell = () => done(i.naturalWidth);"
                                       "if (i.complete) tell(); else { i.onload = tell; i.onerror = tell; }",
                                       {ELEMENT: ticket})
                self.assertGreater(width, 0, "the avatar is loaded")
                self.shot(f"ostrel-ticket-{name}")
                self.open_dialog()
                self.wait_context(CONTEXTS[0])
                s.click(self.by_role("button", "Fermer Ostrel"))
                wait_for(lambda: self.dialog() is None, what="the dialog closed")

    def test_the_ticket_looks_as_the_style_sheet_says(self):
        s = self.session
        self.open_route("/hall")
        wait_for(self.ticket, what="the ticket")
        look = s.script(
            "const t = document.querySelector('button[aria-expanded][aria-label$=Ostrel]');"
            "const card = t.firstElementChild, name = card.firstElementChild, avatar = card.querySelector('img');"
            "const dot = t.querySelector('[aria-hidden=true]');"
            "const c = (e) => getComputedStyle(e);"
            # The rules for print, inside layers and media blocks.
            "const printed = (rules, inPrint, out) => { for (const r of rules) {"
            "  const p = inPrint || (r.media !== undefined && [...r.media].includes('print'));"
            "  if (r.selectorText !== undefined) { if (p) out.push(r); } else if (r.cssRules) printed(r.cssRules, p, out); }"
            "  return out; };"
            "const print = [...document.styleSheets].flatMap(sh => printed(sh.cssRules, false, []))"
            "  .some(r => t.matches(r.selectorText) && r.style.display === 'none');"
            "return {box: [c(t).position, c(t).right, c(t).bottom, t.offsetWidth, t.offsetHeight, c(t).zIndex, c(t).cursor],"
            "  filter: c(t).filter, transform: c(t).transform, transition: c(t).transition, print: print,"
            "  clip: c(card).clipPath !== 'none', mask: (c(card).webkitMaskImage || c(card).maskImage || 'none') !== 'none',"
            "  card: [c(card).backgroundColor, c(card).color, c(card).pointerEvents],"
            "  name: [c(name).fontSize, c(name).fontWeight, c(name).textAlign],"
            "  avatar: [c(avatar).objectFit, c(avatar).objectPosition, avatar.offsetWidth, avatar.offsetHeight],"
            "  dot: [dot.offsetWidth, dot.offsetHeight, c(dot).borderRadius, c(dot).backgroundColor, c(dot).borderTopWidth,"
            "        c(dot).borderTopColor, c(dot).top, c(dot).right]};")
        self.assertEqual(look["box"], ["fixed", "16px", "16px", 112, 160, "50", "pointer"])
        m = re.fullmatch(r"drop-shadow\(rgba\(0, 0, 0, ([0-9.]+)\) 6px 6px 14px\)", look["filter"])
        self.assertTrue(m and abs(float(m[1]) - 0.3) < 0.01, look["filter"])
        self.assertEqual(turn(look["transform"]), (1.0, 3.0))
        self.assertIn("0.15s ease-out", look["transition"])
        self.assertTrue(look["print"], "not printed")
        self.assertTrue(look["clip"] and look["mask"], "a ticket's torn outline and notches")
        self.assertEqual(look["card"], ["rgb(124, 58, 237)", "rgb(255, 255, 255)", "none"])
        self.assertEqual(look["name"], ["14px", "600", "center"])
        self.assertEqual(look["avatar"], ["contain", "50% 100%", 112, 160])
        self.assertEqual(look["dot"], [12, 12, "9999px", "rgb(126, 226, 168)", "2px", "rgb(255, 255, 255)", "8px", "8px"])

        # On hover it grows; on keyboard focus it gets the gold outline.
        def move(origin, x, y):
            s.cmd("POST", "/actions", {"actions": [{"type": "pointer", "id": "souris", "parameters": {"pointerType": "mouse"},
                                                    "actions": [{"type": "pointerMove", "origin": origin, "x": x, "y": y}]}]})
        transform = lambda: turn(s.script("return getComputedStyle(document.querySelector('button[aria-expanded][aria-label$=Ostrel]')).transform;"))
        move({ELEMENT: self.ticket()}, 0, 0)
        wait_for(lambda: transform() == (1.04, 3.0), what="the ticket grown on hover", seen=transform)
        move("viewport", 5, 5)
        wait_for(lambda: transform() == (1.0, 3.0), what="the ticket back to its size", seen=transform)
        s.script("document.activeElement && document.activeElement.blur();")
        for _ in range(10):
            s.keys(("down", "\ue004"), ("up", "\ue004"))  # Tab
            if s.script("return document.activeElement === document.querySelector('button[aria-expanded][aria-label$=Ostrel]');"):
                break
        outline = s.script("const c = getComputedStyle(document.querySelector('button[aria-expanded][aria-label$=Ostrel]'));"
                           "return [c.outlineStyle, c.outlineWidth, c.outlineColor, c.outlineOffset];")
        self.assertEqual(outline, ["solid", "2px", "rgb(232, 200, 122)", "4px"])
        self.shot("ostrel-ticket-focus")


class ConversationTest(OstrelScreenTest):
    def test_a_conversation_from_the_hall_to_a_lesson_and_its_series(self):
        s = self.session
        self.open_route("/hall")
        # The wake check waits: the first status is the greeting.
        self.assistant("hold")
        dialog = self.open_dialog()
        self.wait_status("Bonjour !")
        self.wait_context(CONTEXTS[0])
        self.assertIn(INTRO, self.paragraphs())
        self.assertEqual(self.ticket_name(), "Fermer Ostrel")
        self.assertFalse(self.send_enabled(), "nothing typed")
        self.shot("ostrel-bonjour")
        self.assistant("awake")
        self.wait_status("Il t'écoute")

        # A question sent by Enter: the pupil's bubble, Ostrel thinking, then the answer's lines.
        self.assistant("hold")
        self.ask("  Comment on calcule une aire ?  ")
        self.assertEqual(self.wait_bubbles(1), [["Comment on calcule une aire ?", True]])
        wait_for(lambda: self.live() == ["Ostrel réfléchit…"], what="Ostrel thinking", seen=self.live)
        self.assertNotIn(INTRO, self.paragraphs())
        self.assertEqual(self.field_value(), "", "the question taken from the field")
        # Enter while Ostrel thinks keeps the typed question and sends nothing.
        self.ask("Et le périmètre ?")
        s.click(self.by_role("button", "Envoyer"))  # disabled: nothing either
        self.shot("ostrel-reflechit")
        time.sleep(0.5)
        self.assertEqual(len(self.wait_asked(1)), 1)
        self.assertEqual(self.field_value(), "Et le périmètre ?")
        self.assistant("awake")
        bubbles = self.wait_bubbles(2)
        self.assertEqual(bubbles[1], ["Bonne question ! Tu demandes : « Comment on calcule une aire ? ».\n"
                                      "Un indice : <b>découpe</b> le problème en petites étapes.", False])
        self.shot("ostrel-reponse")
        # Once Ostrel has answered, the kept question goes with the same Enter.
        wait_for(self.send_enabled, what="the send button enabled for the kept question")
        self.session.type(self.field(), ENTER)
        asked = self.wait_asked(2)
        self.assertEqual(asked[1]["messages"][-1], {"role": "user", "text": "Et le périmètre ?"})
        self.assertEqual(len(asked[1]["messages"]), 3)
        self.wait_bubbles(4)
        self.assertNotIn(INTRO, self.paragraphs())

        # Messages are plain text: the markup shows as characters and runs nothing.
        hostile = "<img src=x onerror=\"document.title='pris'\"><b>gras</b>"
        self.ask(hostile)
        bubbles = self.wait_bubbles(6)
        self.assertEqual(bubbles[4], [hostile, True])
        self.assertIn(hostile, bubbles[5][0])
        time.sleep(0.3)
        self.assertEqual(s.title(), TITLE)
        self.assertEqual(s.script("return arguments[0].querySelectorAll('img, b').length;", {ELEMENT: dialog}), 1,
                         "the avatar only")
        self.shot("ostrel-texte-brut")

        # The field stops at 600 characters, and those 600 go; blanks do not.
        self.session.type(self.field(), "a" * 605)
        self.assertEqual(len(self.field_value()), 600)
        wait_for(self.send_enabled, what="600 characters can be sent")
        self.session.type(self.field(), ENTER)
        self.assertEqual(self.wait_asked(4)[3]["messages"][-1]["text"], "a" * 600)
        self.wait_bubbles(8)
        # The end of the newest message is in view as the conversation grows.
        self.assertTrue(s.script(
            "const area = [...arguments[0].querySelectorAll('div')].find(e => getComputedStyle(e).overflowY === 'auto');"
            "const last = [...area.querySelectorAll('div')].filter(e => e.children.length === 0).pop();"
            "const a = area.getBoundingClientRect(), b = last.getBoundingClientRect();"
            "return area.scrollHeight > area.clientHeight && b.bottom <= a.bottom && b.bottom > a.bottom - 40;",
            {ELEMENT: dialog}), "the end of the last answer in view")
        # A word longer than a bubble breaks within it: the messages never scroll sideways.
        self.assertEqual(s.script("return [...arguments[0].querySelectorAll('div')]"
                                  ".filter(e => getComputedStyle(e).overflowY === 'auto')"
                                  ".map(e => e.scrollWidth <= e.clientWidth);", {ELEMENT: dialog}), [True])
        self.shot("ostrel-600")
        # The field counts UTF-16 units: 400 emoji stop at 300, which the button lets go whole. The
        # driver types no emoji: they come as an emoji picker or a paste gives them, inserted text.
        s.script("arguments[0].focus(); document.execCommand('insertText', false, arguments[1]);",
                 {ELEMENT: self.field()}, "😀" * 400)
        self.assertEqual(self.field_value(), "😀" * 300)
        wait_for(self.send_enabled, what="300 emoji can be sent")
        self.session.type(self.field(), ENTER)
        self.assertEqual(self.wait_asked(5)[4]["messages"][-1]["text"], "😀" * 300)
        self.wait_bubbles(10)
        self.session.type(self.field(), "   ")
        time.sleep(0.3)
        self.assertFalse(self.send_enabled())
        self.session.type(self.field(), ENTER)
        time.sleep(0.5)
        self.assertEqual(len(self.asked()), 5)
        self.assertEqual(self.field_value(), "   ")
        s.script("arguments[0].select();", {ELEMENT: self.field()})
        self.session.type(self.field(), "\ue003")  # Backspace

        # The conversation is there on the lesson, which Ostrel now looks at.
        self.open_route(LESSON)
        self.wait_role("heading", LESSON_TITLE)
        self.wait_context(CONTEXTS[2])
        self.assertEqual(len(self.bubbles()), 10)
        self.ask("Pourquoi longueur × largeur ?")
        asked = self.wait_asked(6)[5]
        self.assertEqual(list(asked), ["code", "level", "messages", "subject"])
        self.assertEqual((asked["code"], asked["level"], asked["subject"]), ("CM1M-08", "cm1", "maths"))
        self.assertIn("Regardons ensemble la leçon CM1M-08.", self.wait_bubbles(12)[11][0].split("\n"))
        self.shot("ostrel-lecon")

        # While the series is on screen, neither ticket nor dialog; after it the dialog stays closed.
        s.click(self.by_role("button", "Commencer la leçon"))
        wait_for(lambda: self.ticket() is None and self.dialog() is None, what="the ticket and dialog gone")
        self.wait_text("Question 1 / ")
        self.shot("ostrel-serie")
        s.click(self.by_role("button", "Revoir la leçon"))
        wait_for(lambda: self.ticket_name() == "Demander à Ostrel", what="the ticket back, closed", seen=self.ticket_name)
        self.assertIsNone(self.dialog())
        self.open_dialog()
        self.wait_bubbles(12)

        # An asleep reply: the dot goes grey and the status says he wakes up, for good.
        self.assertEqual(self.dot_colour(), "rgb(126, 226, 168)")
        self.assistant("asleep")
        self.ask("Tu dors ?")
        wait_for(lambda: self.live() == [ASLEEP], what="the asleep text", seen=self.live)
        self.wait_status("Il se réveille…")
        self.assertEqual(self.dot_colour(), "rgb(154, 164, 178)")
        self.shot("ostrel-endormi")
        self.assistant("awake")
        self.ask("Et maintenant ?")
        self.wait_bubbles(15)
        self.wait_status("Il se réveille…")
        self.assertEqual(self.dot_colour(), "rgb(154, 164, 178)")

        # Back on the hall the conversation is still there.
        self.open_route("/hall")
        self.wait_context(CONTEXTS[0])
        self.assertEqual(len(self.bubbles()), 15)


class LoadingTest(OstrelScreenTest):
    """The curriculum never comes: on a lesson route Ostrel looks at the open lesson."""

    def prepare(self, env):
        self.control("mode", {"file": "curriculum.json", "mode": "hang"})

    def test_while_the_curriculum_loads_ostrel_looks_at_the_open_lesson(self):
        self.open_route(LESSON)
        self.wait_text("Chargement — le programme…")
        self.open_dialog()
        self.wait_context(CONTEXTS[1])
        self.shot("ostrel-lecon-en-chargement")


class ServerDownTest(OstrelScreenTest):
    """No server at the base URL: content fails, and Ostrel cannot be reached."""

    def prepare(self, env):
        port, lock = reserve_port()  # held, and nothing listens on it
        self.addCleanup(lock.close)
        env["VORLA_BASE_URL"] = f"http://127.0.0.1:{port}"

    def test_a_server_down_gives_the_unreachable_text(self):
        self.open_route("/hall")
        self.open_dialog()
        # The wake check failed: asleep.
        self.wait_status("Il se réveille…")
        self.ask("Il y a quelqu'un ?")
        wait_for(lambda: self.live() == [UNREACHABLE], what="the unreachable text", seen=self.live)
        self.assertEqual(self.wait_bubbles(1), [["Il y a quelqu'un ?", True]])
        self.shot("ostrel-injoignable")


if __name__ == "__main__":
    import unittest
    unittest.main()
