"""The subject page and its knowledge tests in the real window: the listing with its done marks, a
lesson opened from its row and left with Back, a whole-subject test answered by click, double
click, Enter and "Je ne sais pas" to its board, the notebook file, the listing after the test, a
chapter test stopped, a review lesson, and an unknown subject key."""
import json
import os
import re
import unittest

from screen import ScreenTest
from webdriver import ENTER, SOURCE, wait_for

SCIENCES = ("Collège", "6e", "Sciences et technologie")
TEST_KEY = "6e/sciences/test/all"


def sciences_facts():
    """Prompt -> (answer, choices) of every bank question of the sixième sciences lessons."""
    with open(os.path.join(SOURCE, "content", "collegeExercises.json"), encoding="utf-8") as f:
        banks = json.load(f)["SCIENCES_6E_BANKS"]
    return {fact["prompt"]: (fact["answer"], fact["choices"]) for facts in banks.values() for fact in facts}


def speed_answer(prompt):
    """The answer of a speed question, read from its prompt, or None for another prompt."""
    m = re.fullmatch(r"Une voiture roule à (\d+) km/h pendant (\d+) h\. Quelle distance parcourt-elle, en km \?", prompt)
    if m:
        return str(int(m[1]) * int(m[2]))
    m = re.fullmatch(r"Une voiture parcourt (\d+) km en (\d+) h\. Quelle est sa vitesse, en km/h \?", prompt)
    return str(int(m[1]) // int(m[2])) if m else None


class SubjectRoadTest(ScreenTest):
    def prepare(self, env):
        # A notebook from an earlier day: one lesson of the subject already done.
        folder = os.path.join(env["XDG_DATA_HOME"], "virudav-vorla", "etat")
        os.makedirs(folder, mode=0o700)
        with open(os.path.join(folder, "vorla.carnet.v1.json"), "w", encoding="utf-8") as f:
            json.dump({"done": ["6e/sciences/lesson/6S-04"], "attempts": {}}, f)

    # ---- moving ------------------------------------------------------------------------------

    def enter_subject(self, school, label, title):
        """The subject page of a class, as a pupil reaches it: from the hall, the school's button,
        the class card, the subject's card opened, and its link to the lessons."""
        s = self.session
        self.wait_role("heading", "Les écoles")
        s.click(self.wait_starting("button", school))
        s.click(self.wait_starting("link", label + " "))
        self.wait_role("heading", "Classe de " + label)
        s.click(self.wait_starting("button", title))
        s.click(self.wait_starting("link", "Ouvrir les "))
        return self.wait_listing(title)

    def wait_listing(self, title):
        return wait_for(lambda: next((h for h in self.names("heading") if h.startswith(title + " — les ")), None),
                        what=f"the listing of {title}", seen=lambda: self.names("heading"))

    # ---- reading -----------------------------------------------------------------------------

    def rows(self):
        """[code and title as shown, whether the row shows its check mark] of every lesson row."""
        return self.script("return [...document.querySelectorAll('article a[href*=\"/lecon/\"]')]"
                           ".map(a => [nameOf(a), a.querySelector('svg') !== null]);")

    def clicks_at_once(self, name):
        """Two clicks on the button that both reach the program before it shows what follows."""
        self.script("const b = byRole('button', arguments[0])[0]; b.click(); b.click();", name)

    # ---- the road ----------------------------------------------------------------------------

    def test_a_subject_test_answered_to_its_board_marks_lessons_done(self):
        s = self.session
        school, label, title = SCIENCES
        heading = self.enter_subject(school, label, title)
        self.assertEqual(heading, f"{title} — les 4 leçons")
        self.assertIn("1/4", self.page_text())
        self.assertEqual(self.rows(), [["6S-01Les états de l'eau", False], ["6S-03Mélanges et solutions", False],
                                       ["6S-02Calculer une vitesse", False], ["6S-04Les sources d'énergie", True]])
        self.settle_page()
        self.save_screenshot("sujet-liste")

        # A row opens its lesson; Back returns to the listing.
        s.click(self.by_role("link", "6S-01Les états de l'eau"))
        self.wait_role("heading", "Les états de l'eau")
        self.session.back()
        self.wait_listing(title)

        # The whole-subject test: a typed answer by Enter, a choice double-clicked, one "Je ne sais
        # pas", one wrong choice.
        facts = sciences_facts()
        s.click(self.wait_role("button", "Test de connaissances"))
        counter, given, right_lessons = None, [], 0
        while True:
            state = self.next_state(counter)
            if state == "board":
                break
            counter, prompt, choices = state
            self.assertEqual(counter, f"{len(given) + 1} / 4")
            self.assertIsNotNone(self.by_role("button", "Arrêter le test"))
            if not given:
                self.settle_page()
                self.save_screenshot("test-question")
            typed = speed_answer(prompt)
            if typed is not None:
                self.assertEqual(choices, [])
                wait_for(lambda: self.focused_label() == "Votre réponse", what="the answer field focused",
                         seen=self.focused_label)
                s.type(self.by_label("Votre réponse"), typed)
                self.settle_page()
                self.save_screenshot("test-saisie")
                s.type(self.by_label("Votre réponse"), ENTER)
                given.append("typed")
                continue
            answer, offered = facts[prompt]
            self.assertEqual(choices, offered)
            if "double" not in given:
                self.clicks_at_once(answer)
                given.append("double")
            elif "skip" not in given:
                s.click(self.by_role("button", "Je ne sais pas"))
                given.append("skip")
            else:
                s.click(self.by_role("button", next(c for c in offered if c != answer)))
                given.append("wrong")
        self.assertEqual(sorted(given), ["double", "skip", "typed", "wrong"])

        board = self.board_text()
        self.assertIn("10/ 20", board)
        self.assertIn("2 bonnes réponses sur 4", board)
        self.assertIn("À revoir — 2 leçons", board)
        self.assertIn("Ce qui est acquis (2)", board)
        self.settle_page()
        self.save_screenshot("test-tableau")
        s.click(wait_for(lambda: self.element("return document.querySelector('summary');"), what="the disclosure"))
        self.settle_page()
        self.save_screenshot("test-tableau-acquis")

        notebook = wait_for(lambda: (self.notebook() or {}).get("attempts", {}).get(TEST_KEY) and self.notebook(),
                            what="the test's attempt in the notebook file")
        attempt, = notebook["attempts"][TEST_KEY]
        self.assertEqual((attempt["errors"], attempt["total"]), (2, 4))
        self.assertGreaterEqual(attempt["seconds"], 1)
        self.assertRegex(attempt["at"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$")
        done = notebook["done"]
        self.assertEqual(done[0], "6e/sciences/lesson/6S-04")
        self.assertNotIn(TEST_KEY, done)
        self.assertIn("6e/sciences/lesson/6S-02", done)  # the typed answer was right
        self.assertEqual(len(done), len(set(done)))

        # Back to the listing: the lessons answered right are done and the count raised.
        s.click(self.by_role("button", "Revenir au programme"))
        self.wait_listing(title)
        marked = {row[0][:5] for row in self.rows() if row[1]}
        self.assertEqual(marked, {key.rsplit("/", 1)[1] for key in done})
        self.assertIn(f"{len(done)}/4", self.page_text())
        self.settle_page()
        self.save_screenshot("sujet-apres-test")

        # A second test, nothing known: its review list opens a lesson, and coming back shows the
        # listing, not the old test.
        s.click(self.by_role("button", "Test de connaissances"))
        counter = None
        while (state := self.next_state(counter)) != "board":
            counter = state[0]
            s.click(self.by_role("button", "Je ne sais pas"))
        board = self.board_text()
        self.assertIn("0 bonne réponse sur 4", board)
        self.assertIn("À revoir — 4 leçons", board)
        s.click(self.by_role("button", "6S-03Mélanges et solutions"))
        self.wait_role("heading", "Mélanges et solutions")
        self.session.back()
        self.wait_listing(title)
        self.assertIsNone(self.board_text())
        attempts = wait_for(lambda: len(self.notebook()["attempts"][TEST_KEY]) == 2 and self.notebook()["attempts"][TEST_KEY],
                            what="the second attempt in the notebook file")
        self.assertEqual((attempts[1]["errors"], attempts[1]["total"]), (4, 4))

    def test_a_chapter_test_stopped_records_nothing_and_an_unknown_subject_leaves(self):
        s = self.session
        self.enter_subject("École primaire", "CM1", "Mathématiques")
        card = self.element("const h = byRole('heading', 'N2 · Fractions et décimaux')[0]; return h.closest('article');")
        # The buttons show once the exercises are read.
        button = wait_for(lambda: self.by_role("button", "Test", within=card), what="the chapter's Test button")
        self.settle_page()
        self.save_screenshot("sujet-chapitres")
        s.click(button)
        wait_for(lambda: "N2 · Fractions et décimaux" in self.page_text() and self.run_state(),
                 what="the chapter test", seen=self.page_text)
        # Two of the four questions carry a figure: one shows among the first three.
        counter = None
        for _ in range(3):
            counter = self.next_state(counter)[0]
            if self.script("return document.querySelector('figure svg') !== null;"):
                self.settle_page()
                self.save_screenshot("test-figure")
                break
            s.click(self.by_role("button", "Je ne sais pas"))
        else:
            self.fail("no question with a figure among the first three")
        s.click(self.by_role("button", "Arrêter le test"))
        self.wait_listing("Mathématiques")
        self.assertIsNone(self.run_state())
        self.assertEqual(self.notebook()["attempts"], {}, "nothing was recorded")

        # An unknown subject key: the class page takes its place, and one Back leaves it.
        self.open_route("/classe/cm1/inconnue")
        self.wait_role("heading", "Classe de CM1")
        self.assertFalse(any(h.startswith("Mathématiques — les ") for h in self.names("heading")))
        self.session.back()
        self.wait_listing("Mathématiques")


if __name__ == "__main__":
    unittest.main()
