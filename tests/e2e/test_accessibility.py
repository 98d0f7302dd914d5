"""Every screen checked by axe-core in the real window, against the WCAG 2.0, 2.1 and 2.2 rules of
levels A and AA: the hall, the class page, the recitation, the assistant's dialog, the subject
page, a knowledge test and its board, a lesson's sheet, its questions and its recap, and the
waiting and error screens; also the long conversation with Ostrel reached and scrolled by keys.

The page allows no script of its own (script-src 'none'). The driver's scripts are evaluated by the
web view itself, in the page, not loaded by it, so the policy does not stop them: axe's source is
handed over that way for the test alone (axe needs no eval, which the policy still refuses), and
the test shows the policy in force around it. Each screen's violations are kept by rule; one fails
the test unless ALLOWED names its rule, screen and element with the reason it stays. What every
run found is written beside the screenshots (accessibility.json)."""
import json
import os
import urllib.request

import test_lecon
from screen import ScreenTest
from test_curriculum import sciences_facts, speed_answer
from webdriver import ELEMENT, ENTER, wait_for

AXE = os.environ.get("VORLA_AXE", "")
TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa"]
TAB = "\ue004"
UP = "\ue013"
LESSON = "/classe/cm1/maths/lecon/CM1M-08"
SUBJECT = "/classe/6e/sciences"
RECITATION = "Récitation — Le Corbeau et le Renard"

# What stays, as the screens must show it: (rule, screens, a piece of the markup of every element
# found, why). An element of another markup, or on another screen, still fails.
# Under the recap the page is inert, the sheet with it: a screen reader, and axe, meet the card alone.
SHEET = ("leçon, fiche", "leçon, séance en attente", "leçon, après une tentative")
ALLOWED = [
    ("label", SHEET, '<input type="checkbox"',
     "The lesson sheet's task list: the Markdown converter's own disabled checkboxes, whose HTML the "
     "sheet shows unchanged, with nothing added; the item's text follows each box."),
    ("color-contrast", ("hall", "classe"), "text-[11px] text-muted-foreground/70",
     "The version badge's classes (11-pixel text-muted-foreground/70) and the muted token (#5a687d) are "
     "the program's own look: 2.9:1. The same badge is on every screen; axe judges it only where "
     "nothing lies under it: on the hall and the class page."),
    ("color-contrast", ("leçon, réponse juste",), "✦ Juste !",
     "The outcome line of a right answer is green text-[#0E9F8E] on white: 3.3:1 for small text."),
    ("color-contrast", ("leçon, réponse fausse",), " opacity-40",
     "After a wrong answer the other choices fade with opacity-40, for the 900 ms before the next "
     "question; they stay buttons, never disabled."),
]

# Every screen's findings of this run: screen -> {"violations": {rule: [[target, markup]]}, "incomplete": ...}.
FOUND = {}


def tearDownModule():
    folder = os.environ.get("VORLA_SCREENSHOTS")
    if folder and FOUND:
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "accessibility.json"), "w", encoding="utf-8") as f:
            json.dump(FOUND, f, ensure_ascii=False, indent=1, sort_keys=True)


class AccessibilityTest(ScreenTest):
    """Runs axe on the screen in view and keeps what it finds."""

    def setUp(self):
        super().setUp()
        self.unexpected = {}  # screen -> [[rule, impact, [[target, markup, summary], ...]], ...]
        self.checked = []

    def axe(self, screen):
        """Runs axe over the whole page once nothing moves, and keeps its violations under screen."""
        s = self.session
        self.assertTrue(os.path.isfile(AXE), f"no axe-core at {AXE!r}: the build installs it (target vorla_npm)")
        if not s.script("return typeof window.axe === 'object';"):
            with open(AXE, encoding="utf-8") as f:
                s.script(f.read() + "\n;return typeof window.axe;")
        # Colours are read as they end: no transition of finite length still running.
        wait_for(lambda: s.script("return document.getAnimations().every(a => a.playState !== 'running'"
                                  " || a.effect.getComputedTiming().endTime === Infinity);"),
                 what="the transitions ended")
        self.settle_page()
        found = s.script_async(
            "const [tags, done] = arguments;"
            "axe.run(document, {runOnly: {type: 'tag', values: tags}, resultTypes: ['violations', 'incomplete']})"
            ".then(r => done([r.violations, r.incomplete].map(list => list.map(v => ["
            "    v.id, v.impact, v.nodes.map(n => [n.target.join(' '), n.html, n.failureSummary])]))),"
            "  e => done('axe: ' + e));", TAGS)
        self.assertIsInstance(found, list, found)
        violations, incomplete = found
        FOUND[screen] = {kind: {rule: [[target, html] for target, html, _ in nodes] for rule, _, nodes in results}
                         for kind, results in (("violations", violations), ("incomplete", incomplete))}
        self.checked.append(screen)
        left = []
        for rule, impact, nodes in violations:
            pieces = [piece for r, screens, piece, _ in ALLOWED if r == rule and screen in screens]
            nodes = [n for n in nodes if not any(piece in n[1] for piece in pieces)]
            if nodes:
                left.append([rule, impact, nodes])
        if left:
            self.unexpected[screen] = left

    def assert_clean(self):
        """Fails for every violation outside the allow-list, and for an allow-list entry of a
        screen checked here that no longer matches anything."""
        stale = [(rule, screen) for rule, screens, piece, _ in ALLOWED for screen in screens
                 if screen in self.checked
                 and not any(piece in html for _, html in FOUND[screen]["violations"].get(rule, []))]
        self.assertEqual(stale, [], "allow-list entries that match nothing any more")
        report = "\n".join(f"{screen}: {rule} ({impact})\n" + "\n".join(f"    {t}\n      {h}\n      {m}" for t, h, m in nodes)
                           for screen, found in self.unexpected.items() for rule, impact, nodes in found)
        self.assertEqual(self.unexpected, {}, "violations:\n" + report)

    def ask_ostrel(self, question, shows):
        """Sends a question by Enter once Ostrel is free, and waits for what it shows."""
        wait_for(lambda: "Ostrel réfléchit…" not in self.page_text(), what="Ostrel free to answer")
        self.session.type(self.by_label("Ta question à Ostrel"), question + ENTER)
        self.wait_text(shows)

    def control_assistant(self, mode):
        """Sets the stand-in assistant's mode."""
        request = urllib.request.Request(f"{self.base_url}/_devserver/assistant", method="POST",
                                         data=json.dumps({"mode": mode}).encode())
        urllib.request.urlopen(request, timeout=10).close()

    def wait_ready(self, heading):
        self.wait_role("heading", heading)
        wait_for(lambda: self.session.script("return [...document.images].every(i => i.complete)"
                                             " && document.fonts.status === 'loaded';"),
                 what="the pictures and fonts settled")


class RoadTest(AccessibilityTest):
    def test_every_screen_of_the_pupil_s_road(self):
        s = self.session
        self.wait_ready("Les écoles")

        # The checker itself: a control without a name, planted outside the program's root, is
        # found; and the page's policy still refuses an inline script once axe is in the page.
        self.axe("hall")
        s.script("const b = document.createElement('button'); b.id = 'temoin-axe'; document.body.append(b);")
        self.axe("témoin")
        self.assertIn("button-name", FOUND["témoin"]["violations"])
        self.assertEqual(FOUND["témoin"]["violations"]["button-name"], [["#temoin-axe", '<button id="temoin-axe"></button>']])
        del FOUND["témoin"], self.unexpected["témoin"]
        self.checked.remove("témoin")
        blocked = s.script_async(
            "const done = arguments[0];"
            "document.getElementById('temoin-axe').remove();"
            "document.addEventListener('securitypolicyviolation', (e) => done(e.effectiveDirective), {once: true});"
            "const script = document.createElement('script');"
            "script.textContent = 'document.body.dataset.ran = 1'; document.body.append(script); script.remove();")
        self.assertEqual(blocked, "script-src-elem")
        self.assertIsNone(s.script("return document.body.dataset.ran || null;"))

        s.click(self.by_role("button", "École supérieure Après le bac"))
        self.wait_text("Le programme de l'école supérieure arrive.")
        self.axe("hall, école supérieure")

        # The assistant's dialog, opened from the hall: empty, Ostrel thinking, a conversation long
        # enough to scroll, and a failed question.
        s.click(wait_for(lambda: self.by_label("Demander à Ostrel"), what="the ticket"))
        dialog = self.wait_role("dialog", "Ostrel")
        wait_for(lambda: "Il t'écoute" in self.names("paragraph", dialog), what="Ostrel awake")
        self.axe("dialogue d'Ostrel")
        self.control_assistant("hold")
        self.ask_ostrel("Comment on calcule une aire ?", "Ostrel réfléchit…")
        self.axe("dialogue d'Ostrel, Ostrel réfléchit")
        self.control_assistant("awake")
        self.wait_text("Un indice")
        self.axe("dialogue d'Ostrel, conversation")
        for question in ("Et le périmètre ?", "Et un carré ?", "Et un triangle ?"):
            self.ask_ostrel(question, "Tu demandes : « " + question + " »")
        self.assertTrue(s.script("return [...arguments[0].querySelectorAll('div')]"
                                 ".some(d => d.scrollHeight > d.clientHeight + 1);", {ELEMENT: dialog}),
                        "the conversation scrolls")
        self.axe("dialogue d'Ostrel, longue conversation")
        # The keyboard reaches the conversation by Tab and scrolls it back with the arrow keys.
        s.script("document.activeElement.blur();")
        area = lambda: s.script("const e = document.activeElement;"
                                "return e && e.getAttribute('aria-label') === 'Conversation avec Ostrel';")
        for _ in range(40):
            s.keys(("down", TAB), ("up", TAB))
            if area():
                break
        self.assertTrue(area(), "the conversation takes the focus")
        for _ in range(3):
            s.keys(("down", UP), ("up", UP))
        # The column is reversed: its newest end is at 0, older messages above it.
        wait_for(lambda: s.script("return document.activeElement.scrollTop;") < 0, what="the conversation scrolled back")
        self.settle_page()
        self.save_screenshot("accessibilite-conversation-au-clavier")
        self.control_assistant("500")
        self.ask_ostrel("Et un cercle ?", "Ostrel n'est pas joignable pour l'instant.")
        self.axe("dialogue d'Ostrel, en échec")
        s.click(self.by_label("Fermer Ostrel"))
        wait_for(lambda: self.by_role("dialog", "Ostrel") is None, what="the dialog closed")

        # The class page, its teacher's card turned and a subject opened.
        s.click(self.by_role("button", "École primaire Les fondations"))
        s.click(self.wait_starting("link", "CM1 "))
        self.wait_ready("Classe de CM1")
        self.axe("classe")
        s.click(s.element_by_script("return document.querySelector('button[aria-pressed]');"))
        self.wait_text("La classe en chiffres")
        s.click(self.wait_starting("button", "Mathématiques"))
        self.wait_text("Ce qu'on vise cette année")
        self.axe("classe, carte retournée et matière ouverte")

        # The recitation: a passage, hidden, then the whole text known.
        s.click(self.wait_starting("link", RECITATION))
        self.wait_ready("Le Corbeau et le Renard")
        self.axe("récitation")
        s.click(self.by_role("button", "Je le cache"))
        self.wait_role("button", "Le revoir")
        self.axe("récitation, passage caché")
        for known in ("1/4", "2/4", "3/4", "4/4"):
            s.click(self.by_role("button", "Je le sais"))
            self.wait_text(known + " passages")
        self.wait_text("✦ Tout le texte est à toi.")
        self.axe("récitation, texte su")

        # The subject page, and its whole-subject test: a choice question, a typed one, the board
        # with its acquired lessons shown.
        self.open_route(SUBJECT)
        wait_for(lambda: any(h.startswith("Sciences et technologie — les ") for h in self.names("heading")),
                 what="the subject page", seen=lambda: self.names("heading"))
        self.wait_role("button", "Test de connaissances")
        self.axe("matière")
        s.click(self.by_role("button", "Test de connaissances"))
        facts, seen, counter = sciences_facts(), set(), None
        while True:
            state = wait_for(lambda: self.quiz_state(counter), what="the next question or the board")
            if state == "board":
                break
            counter, prompt = state
            typed = speed_answer(prompt)
            kind = "saisie" if typed is not None else "choix"
            if kind not in seen:
                seen.add(kind)
                self.axe("test, question à " + kind)
            # The first not known, the others right: the board lists both.
            if counter.startswith("1 "):
                s.click(self.by_role("button", "Je ne sais pas"))
            elif typed is not None:
                s.type(self.by_label("Votre réponse"), typed + ENTER)
            else:
                s.click(self.by_role("button", facts[prompt][0]))
        self.axe("tableau du test")
        summary = self.element("return document.querySelector('summary');")
        if summary:
            s.click(summary)
            wait_for(lambda: s.script("return document.querySelector('details').open;"), what="the disclosure open")
            self.axe("tableau du test, acquis ouverts")

        # A chapter test whose question shows a figure (two of its four questions have one).
        s.click(self.by_role("button", "Revenir au programme"))
        self.open_route("/classe/cm1/maths")
        card = wait_for(lambda: self.element("const h = byRole('heading', 'N2 · Fractions et décimaux')[0];"
                                             "return h ? h.closest('article') : null;"), what="the chapter card")
        s.click(wait_for(lambda: self.by_role("button", "Test", within=card), what="the chapter's Test button"))
        counter = None
        for _ in range(3):
            counter, _ = wait_for(lambda: self.quiz_state(counter), what="the next question")
            if s.script("return document.querySelector('figure svg') !== null;"):
                self.axe("test, question avec figure")
                break
            s.click(self.by_role("button", "Je ne sais pas"))
        else:
            self.fail("no question with a figure among the first three")
        s.click(self.by_role("button", "Arrêter le test"))

        # A lesson: its sheet, its questions (choice, typed, a right and a wrong answer), reviewing
        # during the series, the recap, and the sheet again with the attempt.
        self.open_route(LESSON)
        self.wait_ready("L'aire du rectangle")
        self.axe("leçon, fiche")
        s.click(self.by_role("button", "Commencer la leçon"))
        seen, label = set(), None
        while True:
            state = wait_for(lambda: self.lesson_state(label), what="the next question or the recap")
            if state == "recap":
                break
            label, prompt, figure, choices = state
            kind = "choix" if choices else "saisie"
            if kind not in seen:
                seen.add(kind)
                self.axe("leçon, question à " + kind)
            if label.startswith("Question 2 "):
                s.click(self.by_role("button", "Revoir la leçon"))
                self.wait_role("button", "Reprendre les questions")
                self.axe("leçon, séance en attente")
                s.click(self.by_role("button", "Reprendre les questions"))
                wait_for(lambda: self.lesson_state(None), what="the question again")
            # The first typed answer right, every other answer wrong: the outcome line gives the
            # right one, and the other choices fade.
            answer, _ = test_lecon.LessonRoadTest.answer_of(prompt, figure)
            if choices:
                s.click(self.by_role("button", next(c for c in choices if c != answer)))
                outcome = "réponse fausse"
            else:
                s.type(self.by_label("Votre réponse"), (answer if "réponse juste" not in seen else "?") + ENTER)
                outcome = "réponse juste" if "réponse juste" not in seen else None
            wait_for(lambda: self.live_text(), what="the answer judged", seen=self.live_text)
            if outcome and outcome not in seen:
                seen.add(outcome)
                self.axe("leçon, " + outcome)
        self.assertEqual(seen, {"choix", "saisie", "réponse juste", "réponse fausse"})
        recap = self.wait_role("dialog", "Leçon terminée")
        self.axe("leçon, récapitulatif")
        s.click(self.by_role("button", "Revoir la leçon", within=recap))
        wait_for(lambda: self.by_role("dialog") is None and "Aucune tentative" not in self.page_text(),
                 what="the attempt under the closed recap")
        self.axe("leçon, après une tentative")
        self.assert_clean()

    # ---- reading -----------------------------------------------------------------------------

    def quiz_state(self, after):
        """"board", or [counter, prompt] of a test question other than the one counted `after`."""
        return self.script(
            "const texts = byRole('paragraph', null);"
            "if (texts.some(p => nameOf(p) === 'Résultat du test')) return 'board';"
            "const at = texts.findIndex(p => /^\\d+ \\/ \\d+$/.test(nameOf(p)));"
            "if (at < 0 || !texts[at + 1] || nameOf(texts[at]) === arguments[0]) return null;"
            "return [nameOf(texts[at]), nameOf(texts[at + 1])];", after)

    def lesson_state(self, after):
        """"recap", or [label, prompt, figure label, choices] of a lesson question other than the one labelled `after`,
        once its outcome line is empty."""
        return self.script(
            "if (byRole('dialog', 'Leçon terminée').length) return 'recap';"
            "const label = byRole('paragraph', null).find(p => /^Question \\d+ \\/ \\d+$/.test(nameOf(p)));"
            "const outcome = byRole('status', null)[0];"
            "if (!label || !outcome || nameOf(label) === arguments[0] || shownText(outcome) !== '') return null;"
            "const between = (e) => (label.compareDocumentPosition(e) & Node.DOCUMENT_POSITION_FOLLOWING)"
            "  && (e.compareDocumentPosition(outcome) & Node.DOCUMENT_POSITION_FOLLOWING);"
            "const prompt = byRole('paragraph', null).find(p => between(p) && nameOf(p) !== '');"
            "const figure = byRole('img', null).find(between);"
            "return [nameOf(label), prompt ? nameOf(prompt) : null, figure ? figure.getAttribute('aria-label') : null,"
            "        byRole('button', null).filter(b => between(b) && b.type === 'button').map(nameOf)];",
            after)


class ContentTest(AccessibilityTest):
    """The screens the program shows for its content: waiting for it, and after it failed."""

    mode = None

    def prepare(self, env):
        self.devserver_mode("curriculum.json", self.mode)


class FailedContentTest(ContentTest):
    mode = "500"

    def test_the_error_screen(self):
        self.wait_text("Le contenu n'a pas pu être chargé.")
        self.axe("panne")
        self.assert_clean()


class WaitingContentTest(ContentTest):
    mode = "hang"

    def test_the_waiting_screen(self):
        self.wait_text("Chargement — le programme…")
        self.axe("patience")
        self.assert_clean()
