"""A pupil's double click in the real window, wherever its second press can land on what the first
one brought up: the knowledge test's start and its answers ("Je ne sais pas", a choice, "Valider"
before a question with choices), the lesson's start and its recap's "Leçon suivante", "Je le sais"
on passages of one length, and the class page's toggles. Each double click acts once, whatever the
pause between its presses, and the notebook file holds exactly the attempts of what was shown. The
page notes what lay under the pointer at each press (Session.watch_presses), so that each case
knows what the program may hear of the second one."""
import json
import os
import unittest

from screen import ScreenTest
from test_curriculum import TEST_KEY, sciences_facts, speed_answer
from webdriver import ELEMENT, ENTER, PAUSES, SOURCE, SPACE, second_met_first, wait_for

SUBJECT = "/classe/6e/sciences"
LESSON = "/classe/6e/sciences/lecon/6S-01"
LESSON_KEY = "6e/sciences/lesson/6S-01"


def sciences_lessons():
    """Prompt -> lesson code of every bank question of the sixième sciences; the speed questions
    are 6S-02's."""
    with open(os.path.join(SOURCE, "content", "collegeExercises.json"), encoding="utf-8") as f:
        banks = json.load(f)["SCIENCES_6E_BANKS"]
    codes = {"etats-eau": "6S-01", "melanges": "6S-03", "energie": "6S-04"}
    return {fact["prompt"]: codes[bank] for bank, facts in banks.items() for fact in facts}


class DoubleClickTest(ScreenTest):
    def button(self, name):
        return lambda: self.by_role("button", name)

    def test_a_knowledge_test_double_clicked_hears_one_answer_per_question_shown(self):
        s = self.session
        facts, lessons = sciences_facts(), sciences_lessons()
        acquired, results = set(), []
        for run, pause in enumerate(PAUSES):
            self.open_route(SUBJECT)
            self.wait_role("button", "Test de connaissances")
            s.double_click(self.button("Test de connaissances"), pause)
            counter, right = None, []
            while (state := self.next_state(counter)) != "board":
                counter, prompt, choices = state
                self.assertEqual(counter, f"{len(right) + 1} / 4", f"a question answered unseen (pause {pause} ms)")
                typed = speed_answer(prompt)
                if typed is not None:
                    # Valider pressed on its upper right, where the next question's choices come.
                    self.wait_focused("the answer field focused")
                    s.type(self.by_label("Votre réponse"), typed)
                    wait_for(lambda: self.script("const b = byRole('button', 'Valider')[0];"
                                                 "return b && !b.disabled;"), what="Valider enabled")
                    s.double_click(self.button("Valider"), pause, x=20, y=-15)
                    right.append(("6S-02", True))
                elif run == len(PAUSES) - 1 and len(right) < 2:
                    # A keyboard pupil: each press of Enter, then of Space, on "Je ne sais pas".
                    self.script("byRole('button', 'Je ne sais pas')[0].focus();")
                    key = ENTER if not right else SPACE
                    s.keys(("down", key), ("up", key))
                    right.append((lessons[prompt], False))
                elif len(right) % 2 == 0:
                    s.double_click(self.button("Je ne sais pas"), pause)
                    right.append((lessons[prompt], False))
                else:
                    # The middle choice, under which the next question's middle choice comes.
                    answer, _ = facts[prompt]
                    middle = choices[len(choices) // 2]
                    s.double_click(self.button(middle), pause)
                    right.append((lessons[prompt], middle == answer))
            self.assertEqual(len(right), 4)
            good = sum(r for _, r in right)
            # From 10 out of 20 on, the lessons answered right are done.
            if good * 20 / 4 >= 10:
                acquired |= {code for code, r in right if r}
            results.append((4 - good, 4))
            board = wait_for(self.board_text, what="the board")
            s.click(self.by_role("button", "Revenir au programme"))
            self.assertIn(f"{good} bonne{'s' if good > 1 else ''} réponse{'s' if good > 1 else ''} sur 4", board)
            # Exactly the tests taken, and the lessons they made done.
            wanted = {"attempts": {TEST_KEY: results}, "done": {f"6e/sciences/lesson/{code}" for code in acquired}}
            wait_for(lambda: self.recorded() == wanted, what=f"test {run + 1} in the notebook file", seen=self.recorded)

    def recorded(self):
        """The notebook file's attempts, as (errors, total), and its done items, as a set."""
        notebook = self.notebook() or {"attempts": {}, "done": []}
        return {"attempts": {key: [(a["errors"], a["total"]) for a in attempts]
                             for key, attempts in notebook["attempts"].items()},
                "done": set(notebook["done"])}

    def test_a_lesson_started_and_its_recap_left_by_double_clicks_act_once(self):
        s = self.session
        facts = sciences_facts()
        results = []
        for run, pause in enumerate(PAUSES):
            self.open_route(LESSON)
            self.wait_role("heading", "Les états de l'eau")
            self.wait_role("button", "Commencer la leçon")
            presses = s.double_click(self.button("Commencer la leçon"), pause)
            label, prompt, _, choices = self.next_question()
            self.assertTrue(label.startswith("Question 1 / "), label)
            total = int(label.split(" / ")[1])
            # The pupil answers the first question, with what gives the other outcome than the
            # choice under the second press, had that press been heard.
            answer, _ = facts[prompt]
            under = presses[1]["under"] if len(presses) == 2 else None
            pick = next(c for c in choices if c != answer) if under == answer else answer
            s.click(self.by_role("button", pick))
            expected = "✦ Juste !" if pick == answer else "La bonne réponse était " + answer
            wait_for(lambda: self.live_text() == expected, what=f"the outcome {expected!r}", seen=self.live_text)
            while (q := self.next_question(label)) != "recap":
                label, prompt, _, choices = q
                s.click(self.by_role("button", facts[prompt][0]))
            results.append((int(pick != answer), total))
            recap = self.wait_role("dialog", "Leçon terminée")
            self.assertIn(f"sur {total} questions", self.text_of(recap))
            # Exactly the series made, with the answer the pupil gave to the first question.
            wait_for(lambda: self.recorded()["attempts"] == {LESSON_KEY: results},
                     what=f"series {run + 1} in the notebook file", seen=self.recorded)

            # The recap's next lesson opens once, and nothing there is started.
            s.double_click(lambda: self.by_role("button", "Leçon suivante", within=self.by_role("dialog")), pause)
            self.wait_role("heading", "Mélanges et solutions")
            self.assertIsNone(self.by_role("dialog"))
            self.assertEqual(self.question(), "none", "no series started on the next lesson")
            self.assertIsNotNone(self.by_role("button", "Commencer la leçon"))
            s.back()
            self.wait_role("heading", "Les états de l'eau")
        self.assertEqual(self.recorded()["attempts"], {LESSON_KEY: results}, "nothing else was recorded")

    def test_je_le_sais_double_clicked_declares_the_passage_shown_only(self):
        self.open_route("/classe/2de/recitation/l-albatros")
        self.wait_text("0/4 passages")
        extra = 0
        for known, pause in enumerate(PAUSES, 1):
            self.wait_text(f"Passage {known} — ")
            presses = self.session.double_click(self.button("Je le sais"), pause)
            self.wait_text(f"{known}/4 passages")
            # The last passage's second press on the same page records the text once more, as
            # each later "Je le sais" does; it declares no other passage.
            extra += known == 4 and second_met_first(presses)
        self.wait_text("✦ Tout le texte est à toi.")
        key = "2de/francais/recitation/l-albatros"
        wanted = {"attempts": {key: [(0, 4)] * (1 + extra)}, "done": {key}}
        wait_for(lambda: self.recorded() == wanted, what="the text known in the notebook file", seen=self.recorded)

    def test_the_class_page_s_subject_header_and_teacher_s_card_double_clicked_turn_once(self):
        self.open_route("/classe/cm1")
        self.wait_role("heading", "Classe de CM1")
        toggles = [
            (lambda: self.wait_starting("button", "Mathématiques"), "aria-expanded"),
            (lambda: self.session.element_by_script("return document.querySelector('button[aria-pressed]');"),
             "aria-pressed"),
        ]
        for find, state in toggles:
            turned = False
            for pause in PAUSES:
                self.session.double_click(find, pause)
                turned = not turned
                wait_for(lambda: self.session.script("return arguments[0].getAttribute(arguments[1]);",
                                                     {ELEMENT: find()}, state)
                         == ("true" if turned else "false"),
                         what=f"{state} turned once by a double click at {pause} ms")


if __name__ == "__main__":
    unittest.main()
