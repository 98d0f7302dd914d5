"""A child's hands through the X server, on the screens where a gesture can outlast what it was
made on: Enter held on a lesson choice, on "Je ne sais pas", on "Je le sais", on the teacher's card
and in a typed answer; a press begun in the lesson's pause and let go once the next question is
painted. Each acts once, and the notebook file holds exactly the attempts of what was shown. What
must stay: two presses are two gestures, a press slid off its button does nothing, a click on a
choice and one on another control 200 ms later both act, slow clicks on a toggle turn it each time,
and a held digit types on in an answer field. The page notes each press, release and key before
its own listeners hear them, so that each case knows what lay under the pointer and when."""
import time
import unittest

from screen import ScreenTest
from test_curriculum import TEST_KEY, sciences_facts, speed_answer
from test_double_click import LESSON, LESSON_KEY, SUBJECT, sciences_lessons
from webdriver import ELEMENT, hold_key, wait_for, xdotool

# What the page notes: for a press, a release and a click, the time, the question or passage shown
# and the control under the pointer; for a key, whether it was the server's repeat, and its
# release (which reaches the page after every repeat); each change of a toggle's state.
_WATCH = """
if (window.__notes) return;
window.__notes = [];
const shown = () => {
  const label = [...document.querySelectorAll('p')].map((p) => p.textContent.trim())
    .find((t) => /^Question \\d+ \\/ \\d+$/.test(t) || /^\\d+ \\/ \\d+$/.test(t) || /^Passage \\d+ — /.test(t));
  return label || null;
};
const under = (e) => {
  const c = e.target.closest && e.target.closest('button, a[href], input');
  return c ? (c.getAttribute('aria-label') || c.textContent.replace(/\\s+/g, ' ').trim()) : null;
};
for (const kind of ['mousedown', 'mouseup', 'click'])
  addEventListener(kind, (e) => window.__notes.push({kind, at: Date.now(), shown: shown(), under: under(e)}), true);
addEventListener('keydown', (e) => window.__notes.push({kind: 'key', repeat: e.repeat}), true);
addEventListener('keyup', (e) => window.__notes.push({kind: 'up', key: e.key}), true);
new MutationObserver((records) => {
  for (const r of records)
    if (r.oldValue !== r.target.getAttribute(r.attributeName)) window.__notes.push({kind: 'turn', name: r.attributeName});
}).observe(document.body, {subtree: true, attributes: true, attributeOldValue: true,
                           attributeFilter: ['aria-pressed', 'aria-expanded']});
"""

PAUSE = 0.9  # after an answer in a lesson series
COMPARISONS = "/classe/cp/maths/lecon/CPM-04"
COMPARISONS_KEY = "cp/maths/lesson/CPM-04"


def compare_answer(prompt):
    """The sign of a comparison "a … b"."""
    a, b = (int(n) for n in prompt.split(" … "))
    return "<" if a < b else ">" if a > b else "="


class GestureTest(ScreenTest):
    # ---- the page's notes --------------------------------------------------------------------

    def watch(self):
        self.session.script(_WATCH)
        self._notes = []

    def notes(self, kind):
        """The notes of one kind (mousedown, mouseup, click, key, up, turn) since the last call for
        it."""
        self._notes += self.session.script("return window.__notes.splice(0);")
        taken = [n for n in self._notes if n["kind"] == kind]
        self._notes = [n for n in self._notes if n["kind"] != kind]
        return taken

    # ---- hands -------------------------------------------------------------------------------

    def focus(self, element):
        self.session.script("arguments[0].focus();", {ELEMENT: element})

    def hold_enter_on(self, element, what):
        """Enter held for a second on the focused element; the X server repeats it some nine
        times."""
        self.focus(element)
        self.notes("key")
        self.notes("up")
        hold_key("Return")
        self.let_go("Enter", f"Enter on {what}")
        repeats = sum(1 for n in self.notes("key") if n["repeat"])
        self.assertGreaterEqual(repeats, 5, f"Enter repeated while held on {what}")

    def let_go(self, key, what):
        """Waits for the release of the held key (its name in the page) to reach the page: every
        repeat has come before it."""
        wait_for(lambda: any(n["key"] == key for n in self.notes("up")), what=f"{what} let go")

    def turn_each(self, acts, what, pace):
        """Each act done once the page shows the turn of the one before, and no sooner than `pace`
        seconds after its end (a hand's pace, slower than a double press): the turns they made."""
        turns = []
        for act in acts:
            act()
            done = time.monotonic()
            turns += wait_for(lambda: self.notes("turn"), what=f"{what}: its turn")
            time.sleep(max(0.0, done + pace - time.monotonic()))
        return turns + self.notes("turn")

    def x_click(self, element):
        xdotool("mousemove", *self.session.screen_point(element), "click", 1)

    def button(self, name):
        return self.by_role("button", name)

    # ---- the series --------------------------------------------------------------------------

    def start_series(self, route=LESSON, title="Les états de l'eau"):
        self.open_route(route)
        self.wait_role("heading", title)
        start = wait_for(lambda: self.button("Commencer la leçon") or self.button("Refaire la leçon"),
                         what="the lesson's start", seen=lambda: self.names("button"))
        self.session.click(start)
        return self.next_question()

    def still(self, label, what):
        """Question `label` stays shown and unanswered past a pause: nothing answered it unseen."""
        time.sleep(PAUSE + 0.3)
        self.assertEqual(self.question()[0], label, what)
        self.assertEqual(self.live_text(), "", what)

    def answered(self, label, what):
        """The right outcome of question `label` shows, then the next question or the recap."""
        wait_for(lambda: self.live_text() == "✦ Juste !", what=f"the outcome of {label} ({what})",
                 seen=self.live_text)
        return self.next_question(label)

    def press_through_the_pause(self, q, held_ms):
        """Question q of the comparisons answered by a click; then a press on its first choice
        begun in the pause and let go over the next question's first choice once it is painted,
        lasting held_ms or until then. Gives the next question."""
        s = self.session
        label, prompt, _, choices = q
        self.notes("click")
        s.click(self.button(compare_answer(prompt)))
        answered_at = self.notes("click")[0]["at"] / 1000
        self.notes("mousedown")
        self.notes("mouseup")
        point = s.screen_point(self.button(choices[0]))
        time.sleep(max(0.0, answered_at + PAUSE - held_ms / 1000 - time.time()))
        xdotool("mousemove", *point, "mousedown", 1)
        pressed = time.time()
        nxt = self.next_question(label)
        self.settle_page()
        time.sleep(max(0.0, pressed + held_ms / 1000 - time.time()))
        under = self.script("const e = document.elementFromPoint(arguments[0] - screenX, arguments[1] - screenY);"
                            "const c = e && e.closest('button'); return c ? nameOf(c) : null;", *point)
        self.assertIn(under, nxt[3], "the pointer over one of the next question's choices")
        s.press_up()
        # A click would come in the same turn of the page as the release.
        wait_for(lambda: self.notes("mouseup"), what=f"the {held_ms} ms press let go")
        down, click = self.notes("mousedown")[-1], self.notes("click")
        self.assertEqual(down["shown"], label, f"the {held_ms} ms press began in the pause")
        # The choice pressed went with its question: the one in its place is the next question's
        # own element, and a release there clicks nothing.
        self.assertEqual(click, [], f"the {held_ms} ms press let go on the next question")
        self.still(nxt[0], f"the {held_ms} ms press begun in the pause answered nothing")
        return nxt

    def finish(self, q, answer=lambda prompt: sciences_facts()[prompt][0]):
        """Answers the series right by click to its recap."""
        while q != "recap":
            self.session.click(self.button(answer(q[1])))
            q = self.answered(q[0], "by click")

    def wait_series(self, results, key=LESSON_KEY):
        """The notebook file holds exactly the series made, as (errors, total)."""
        wait_for(lambda: self.attempts() == {key: results}, what="the series in the notebook file",
                 seen=self.attempts)

    def test_enter_held_on_a_lesson_choice_answers_its_question_only(self):
        self.watch()
        q = self.start_series()
        total = int(q[0].split(" / ")[1])
        self.hold_enter_on(self.button(sciences_facts()[q[1]][0]), "a choice")
        q = self.next_question(q[0])
        self.still(q[0], "Enter held answered the next question")
        self.finish(q)
        self.wait_series([(0, total)])

    def test_a_press_begun_in_the_pause_and_let_go_on_the_next_question_answers_nothing(self):
        # Comparisons: every question is laid out as the last, so that the press lets go on the
        # next question's choice in the place of the one it went down on.
        s = self.session
        self.watch()
        q = self.start_series(COMPARISONS, "Comparer des nombres jusqu'à 20")
        total = int(q[0].split(" / ")[1])
        self.finish(self.press_through_the_pause(q, 150), compare_answer)
        s.click(self.by_role("button", "Revoir la leçon", within=self.wait_role("dialog", "Leçon terminée")))
        wait_for(lambda: self.by_role("dialog") is None, what="the recap closed")
        q = self.start_series(COMPARISONS, "Comparer des nombres jusqu'à 20")
        self.finish(self.press_through_the_pause(q, 500), compare_answer)
        self.wait_series([(0, total), (0, total)], COMPARISONS_KEY)

    def test_presses_apart_a_slid_press_and_a_second_control_act_as_a_hand_means_them(self):
        s, facts = self.session, sciences_facts()
        self.watch()
        q = self.start_series()
        total = int(q[0].split(" / ")[1])
        # Enter pressed twice: the second press falls in the pause.
        self.focus(self.button(facts[q[1]][0]))
        for _ in range(2):
            xdotool("key", "Return")
            time.sleep(0.2)
        q = self.next_question(q[0])
        self.still(q[0], "the second press of Enter answered the next question")

        # A press slid off its choice does nothing; a click then answers.
        s.press_down(self.button(q[3][0]))
        xdotool("mousemove", *s.screen_point(self.by_role("paragraph", q[1])))
        s.press_up()
        time.sleep(0.3)
        self.assertEqual(self.live_text(), "", "a press slid off its choice")
        s.click(self.button(facts[q[1]][0]))
        q = self.answered(q[0], "by click")

        # A choice, then 200 ms later another control: both act.
        self.x_click(self.button(facts[q[1]][0]))
        time.sleep(0.2)
        self.x_click(self.button("Revoir la leçon"))
        # The series waits, its question answered: the pause brought on the next one.
        k = int(q[0].split()[1])
        self.wait_text(f"Ta séance t'attend — question {k + 1} sur {total}.")
        s.click(self.button("Reprendre les questions"))
        q = self.next_question(q[0])
        self.assertEqual(q[0], f"Question {k + 1} / {total}")
        self.assertEqual(self.live_text(), "")
        self.finish(q)
        self.wait_series([(0, total)])

    def attempts(self):
        notebook = self.notebook() or {"attempts": {}}
        return {key: [(a["errors"], a["total"]) for a in attempts] for key, attempts in notebook["attempts"].items()}

    def test_a_knowledge_test_hears_one_answer_per_question_from_a_held_enter(self):
        s, facts, lessons = self.session, sciences_facts(), sciences_lessons()
        self.watch()
        self.open_route(SUBJECT)
        s.click(self.wait_role("button", "Test de connaissances"))
        # Enter held at every question: in the answer field, on the right choice of the first
        # question with choices and on "Je ne sais pas" at the others. Two of the three questions
        # with choices follow one another, whatever the order: the focus stays on a button of the
        # second while the key repeats.
        counter, given = None, []
        while (state := self.next_state(counter)) != "board":
            counter, prompt, choices = state
            self.assertEqual(counter, f"{len(given) + 1} / 4", "a question answered unseen")
            typed = speed_answer(prompt)
            if typed is not None:
                field = self.by_label("Votre réponse")
                s.type(field, typed)
                wait_for(lambda: self.script("const b = byRole('button', 'Valider')[0]; return b && !b.disabled;"),
                         what="Valider enabled")
                self.hold_enter_on(field, "the answer field")
                given.append(("6S-02", True))
            elif all(code == "6S-02" for code, _ in given):
                self.hold_enter_on(self.button(facts[prompt][0]), "a choice")
                given.append((lessons[prompt], True))
            else:
                self.hold_enter_on(self.button("Je ne sais pas"), "Je ne sais pas")
                given.append((lessons[prompt], False))
        self.assertEqual(len(given), 4, "the board came once every question was shown")
        board = wait_for(self.board_text, what="the board")
        good = sum(right for _, right in given)
        self.assertIn(f"{good} bonne{'s' if good > 1 else ''} réponse{'s' if good > 1 else ''} sur 4", board)
        wait_for(lambda: self.attempts() == {TEST_KEY: [(4 - good, 4)]}, what="the test in the notebook file",
                 seen=self.attempts)

    def test_a_typed_answer_takes_a_held_digit_and_enter_held_answers_it_once(self):
        s = self.session
        self.open_route("/classe/6e/sciences/lecon/6S-02")
        self.wait_role("heading", "Calculer une vitesse")
        s.click(self.wait_role("button", "Commencer la leçon"))
        self.watch()
        label, prompt, _, _ = q = self.next_question()
        total = int(label.split(" / ")[1])
        field = self.by_label("Votre réponse")
        self.wait_focused("the answer field focused")
        hold_key("7")
        self.let_go("7", "7")
        value = s.property(field, "value")
        self.assertRegex(value, "^7{6,}$", "a held digit types on")
        xdotool("key", "ctrl+a", "BackSpace")
        wait_for(lambda: s.property(field, "value") == "", what="the field emptied")
        while q != "recap":
            # Enter held in the answer field, the right answer typed.
            self.wait_focused("the answer field focused")
            s.type(self.by_label("Votre réponse"), speed_answer(q[1]))
            self.hold_enter_on(self.by_label("Votre réponse"), "the answer field")
            q = self.next_question(q[0])
            if q != "recap":
                self.assertEqual(self.live_text(), "", "Enter held answered the next question")
        self.wait_series([(0, total)], "6e/sciences/lesson/6S-02")

    def test_je_le_sais_held_declares_the_passage_shown_only(self):
        s = self.session
        self.open_route("/classe/6e/recitation/chanson-d-automne")
        self.wait_text("0/3 passages")
        self.watch()
        self.hold_enter_on(self.button("Je le sais"), "Je le sais")
        self.wait_text("1/3 passages")
        time.sleep(0.5)
        self.assertIn("Passage 2 — ", self.page_text())
        self.assertIn("1/3 passages", self.page_text(), "the next passages declared unseen")
        self.assertEqual(self.attempts(), {}, "nothing recorded before the whole text is known")
        for known in (2, 3):
            time.sleep(0.7)
            s.click(self.button("Je le sais"))
            self.wait_text(f"{known}/3 passages")
        self.wait_text("✦ Tout le texte est à toi.")
        key = "6e/francais/recitation/chanson-d-automne"
        wait_for(lambda: self.attempts() == {key: [(0, 3)]}, what="the text in the notebook file", seen=self.attempts)
        self.assertEqual(self.notebook()["done"], [key])

    def test_the_class_page_s_toggles_turn_once_per_gesture(self):
        self.open_route("/classe/cm1")
        self.wait_role("heading", "Classe de CM1")
        self.watch()
        card = self.session.element_by_script("return document.querySelector('button[aria-pressed]');")
        turns = self.turn_each([lambda: self.hold_enter_on(card, "the teacher's card")], "Enter held on the card", 0.3)
        self.assertEqual(len(turns), 1, "the card turned once by Enter held")
        # Two presses are two gestures.
        presses = [lambda key=key: xdotool("key", key) for key in ("Return", "Return", "space", "space")]
        self.assertEqual(len(self.turn_each(presses, "a press on the card", 0.3)), 4, "the card turned by each press")
        # Slow clicks on a subject header turn it at each one.
        header = self.wait_starting("button", "Mathématiques")
        turns = self.turn_each([lambda: self.x_click(header)] * 3, "a click on the header", 0.7)
        self.assertEqual([n["name"] for n in turns], ["aria-expanded"] * 3, "a header turned by each click")


if __name__ == "__main__":
    unittest.main()
