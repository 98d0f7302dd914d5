"""The road of one lesson in the real window: a lesson opened by its route, its sheet read, a whole
series answered by click and by Enter, the recap, and the attempt found in the notebook file."""
import math
import re
import time
import unittest

from screen import ScreenTest
from webdriver import ENTER, wait_for

AREA = "/classe/cm1/maths/lecon/CM1M-08"
SCALES = "/classe/5e/maths/lecon/D1-01"
# Content that must never run: a script and an event handler inside a lesson sheet.
HOSTILE = ('\n<script>document.body.dataset.ran = "script";</script>\n\n'
           '<img id="piege-fiche" src="/absent.png" onerror="document.body.dataset.ran = \'image\'">\n')


class LessonRoadTest(ScreenTest):
    def content_folder(self):
        def hostile(sheets):
            sheets["cm1/maths"]["CM1M-08"]["markdown"] += HOSTILE
        return self.sample_content_with("fiches.json", hostile)

    # ---- the road -----------------------------------------------------------------------------

    def test_a_lesson_read_and_answered_to_its_recap_and_notebook(self):
        s = self.session
        self.open_route(AREA)
        self.wait_role("heading", "L'aire du rectangle")

        # The sheet: a table with its alignment, struck text, a task list and a figure.
        self.assertEqual(s.script("return [...document.querySelectorAll('article th')].map(t => t.style.textAlign);"),
                         ["", "center", "right"])
        self.assertEqual(s.script("return document.querySelector('article del').textContent;"), "cm")
        self.assertEqual(s.script("return [...document.querySelectorAll('article input[type=checkbox]')]"
                                  ".map(c => (c.disabled ? 'd' : '-') + (c.checked ? 'x' : ' '));"),
                         ["dx", "dx", "d "])
        self.assertEqual(s.script("return document.querySelector('figure svg').getAttribute('aria-label');"),
                         "Rectangle de 5 cm sur 3 cm")
        self.assertEqual(s.script("return document.querySelector('figure figcaption').textContent.trim();"),
                         "5 cm sur 3 cm : 15 carreaux")
        # Neither the script nor the handler of the sheet ran.
        wait_for(lambda: s.script("const i = document.getElementById('piege-fiche'); return i && i.complete;"),
                 what="the sheet's broken image")
        time.sleep(0.3)
        self.assertIsNone(s.script("return document.body.dataset.ran || null;"))
        self.settle_page()
        self.save_screenshot("lecon-fiche")
        # The start card with the chapter track, and the file panel under it.
        s.script("document.querySelector('a[aria-current=step]').scrollIntoView({block: 'start'});")
        self.settle_page()
        self.save_screenshot("lecon-depart")

        s.click(self.by_role("button", "Commencer la leçon"))
        label = None
        wrong_given = False
        typed_seen = 0
        shot = False
        asked = 0
        while True:
            q = self.next_question(label)
            if q == "recap":
                break
            label, prompt, figure, choices = q
            asked += 1
            self.assertEqual(label.split(" / ")[0], f"Question {asked}")
            answer, right = self.answer_of(prompt, figure)
            if choices:
                if prompt.startswith("Dans quelle unité") and not wrong_given:
                    pick = next(c for c in choices if c != answer)
                    right = False
                    wrong_given = True
                else:
                    pick = answer
                button = self.by_role("button", pick)
                s.click(button)
                s.click(button)  # a double click answers once
            else:
                typed_seen += 1
                self.wait_focused("the answer field focused")
                if typed_seen == 1:
                    # Re-reading the lesson and coming back gives a focused field again.
                    s.click(self.by_role("button", "Revoir la leçon"))
                    s.click(self.wait_role("button", "Reprendre les questions"))
                    self.wait_focused("the field focused after resuming")
                    s.type(self.by_label("Votre réponse"), answer + ENTER + ENTER)  # a double Enter answers once
                else:
                    s.type(self.by_label("Votre réponse"), answer)
                    s.click(self.by_role("button", "Valider"))
            expected = "✦ Juste !" if right else "La bonne réponse était " + answer
            wait_for(lambda: self.live_text() == expected, what=f"the outcome {expected!r}", seen=self.live_text)
            if not shot and not choices:
                self.settle_page()
                self.save_screenshot("lecon-question")
                shot = True
            if choices and not right:
                self.settle_page()
                self.save_screenshot("lecon-erreur")

        self.assertTrue(wrong_given)
        self.assertEqual(typed_seen, 2)
        recap = self.wait_role("dialog", "Leçon terminée")
        text = self.text_of(recap)
        self.assertIn(f"sur {asked} questions", text)
        note = math.floor((asked - 1) / asked * 20 + 0.5)
        self.assertIn(f"{note}/20", text)
        self.settle_page()
        self.save_screenshot("lecon-recap")

        attempts = wait_for(lambda: (self.notebook() or {}).get("attempts", {}).get("cm1/maths/lesson/CM1M-08"),
                            what="the attempt in the notebook file")
        self.assertEqual(len(attempts), 1)
        self.assertEqual((attempts[0]["errors"], attempts[0]["total"]), (1, asked))
        self.assertGreaterEqual(attempts[0]["seconds"], 1)
        self.assertRegex(attempts[0]["at"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$")
        self.assertEqual(self.notebook()["done"], [])

        # Back to the lesson: its attempt line; then the next lesson opens at the top of the page.
        s.click(self.by_role("button", "Revoir la leçon", within=recap))
        wait_for(lambda: self.by_role("dialog") is None and f"{note}/20" in self.page_text(),
                 what="the attempt line under the closed recap", seen=self.page_text)
        s.script("window.scrollTo(0, document.body.scrollHeight);")
        wait_for(lambda: s.script("return window.scrollY;") > 0, what="the page scrolled down")
        s.click(self.by_role("link", "Leçon suivante"))
        self.wait_role("heading", "Le périmètre")
        wait_for(lambda: s.script("return window.scrollY;") == 0, what="the next lesson at the top",
                 seen=lambda: s.script("return window.scrollY;"))

    @staticmethod
    def answer_of(prompt, figure):
        """The expected answer of a question of the area lesson, read from its prompt or figure."""
        if prompt.startswith("Quelle est l'aire"):
            m = re.fullmatch(r"Rectangle de (\d+) cm sur (\d+) cm", figure or "")
            if m:
                return str(int(m[1]) * int(m[2])), True
            m = re.fullmatch(r"Carré de (\d+) cm de côté", figure or "")
            return str(int(m[1]) ** 2), True
        m = re.fullmatch(r"Un rectangle de (\d+) cm sur (\d+) cm a une aire de…", prompt)
        if m:
            return f"{int(m[1]) * int(m[2])} cm²", True
        m = re.fullmatch(r"Un carré de côté (\d+) cm a une aire de…", prompt)
        if m:
            return f"{int(m[1]) ** 2} cm²", True
        return {"L'aire d'un rectangle se calcule par…": "longueur × largeur",
                "Dans quelle unité peut-on donner une aire ?": "cm²"}[prompt], True

    @staticmethod
    def scales_answer(prompt):
        """The answer of a question of the scales lesson, in metres with a French comma."""
        m = re.search(r"1/(\d+), un mur mesure (\d+) cm", prompt)
        metres = int(m[1]) * int(m[2])
        return str(metres // 100) + ("," + f"{metres % 100:02d}".rstrip("0") if metres % 100 else "")

    def test_reviewing_and_resuming_during_the_pause_after_a_typed_answer_brings_the_next_question(self):
        s = self.session
        self.open_route(SCALES)
        self.wait_role("heading", "Les échelles")
        s.click(self.by_role("button", "Commencer la leçon"))
        label, prompt, _, _ = self.next_question()
        self.wait_focused("the answer field focused")
        # Quick hands, within the 900 ms pause: the answer and Enter, "Revoir la leçon", then
        # "Reprendre les questions" as soon as it shows.
        elapsed = self.script_async(
            "const [answer, done] = arguments; const field = document.activeElement;"
            "field.value = answer; field.dispatchEvent(new Event('input', {bubbles: true}));"
            "field.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true, cancelable: true}));"
            "const start = performance.now();"
            "byRole('button', 'Revoir la leçon')[0].click();"
            "const resume = () => {"
            "  const b = byRole('button', 'Reprendre les questions')[0];"
            "  if (!b) return false;"
            "  b.click(); done(performance.now() - start); return true;"
            "};"
            "if (!resume()) { const o = new MutationObserver(() => { if (resume()) o.disconnect(); });"
            "  o.observe(document.getElementById('app'), {childList: true, subtree: true, attributes: true}); }",
            self.scales_answer(prompt))
        self.assertLess(elapsed, 900, "the pupil came back while the pause ran")
        q = self.next_question(label)
        self.assertEqual(q[0].split(" / ")[0], "Question 2")
        self.assertEqual(self.live_text(), "")
        self.wait_focused("the next question's field focused")
        s.type(self.by_label("Votre réponse"), self.scales_answer(q[1]) + ENTER)
        wait_for(lambda: self.live_text() == "✦ Juste !", what="the second answer judged", seen=self.live_text)

    def test_typed_decimals_are_right_with_a_french_comma(self):
        s = self.session
        self.open_route(SCALES)
        self.wait_role("heading", "Les échelles")
        s.click(self.by_role("button", "Commencer la leçon"))
        asked = 0
        label = None
        while True:
            q = self.next_question(label)
            if q == "recap":
                break
            label, prompt, _, _ = q
            asked += 1
            answer = self.scales_answer(prompt)
            self.wait_focused("the answer field focused")
            s.type(self.by_label("Votre réponse"), answer + ENTER)
            wait_for(lambda: self.live_text() == "✦ Juste !", what=f"{answer!r} judged right", seen=self.live_text)
        self.assertIn("20/20", self.text_of(self.wait_role("dialog", "Leçon terminée")))
        attempts = wait_for(lambda: (self.notebook() or {}).get("attempts", {}).get("5e/maths/lesson/D1-01"),
                            what="the attempt in the notebook file")
        self.assertEqual((attempts[0]["errors"], attempts[0]["total"]), (0, asked))


if __name__ == "__main__":
    unittest.main()
