"""The road of one lesson in the real window: a lesson opened by its route, its sheet read, a whole
series answered by click and by Enter, the recap, and the attempt found in the notebook file."""
import json
import math
import os
import re
import shutil
import time
import unittest

from webdriver import ELEMENT, SOURCE, ProgramTest, wait_for

AREA = "/classe/cm1/maths/lecon/CM1M-08"
SCALES = "/classe/5e/maths/lecon/D1-01"
ENTER = "\ue007"
# Content that must never run: a script and an event handler inside a lesson sheet.
HOSTILE = ('\n<script>document.body.dataset.ran = "script";</script>\n\n'
           '<img id="piege-fiche" src="/absent.png" onerror="document.body.dataset.ran = \'image\'">\n')


class LessonRoadTest(ProgramTest):
    def content_folder(self):
        folder = os.path.join(self.home, "contenu")
        shutil.copytree(os.path.join(SOURCE, "content"), folder)
        path = os.path.join(folder, "fiches.json")
        with open(path, encoding="utf-8") as f:
            sheets = json.load(f)
        sheets["cm1/maths"]["CM1M-08"]["markdown"] += HOSTILE
        with open(path, "w", encoding="utf-8") as f:
            json.dump(sheets, f, ensure_ascii=False)
        return folder

    # ---- helpers ------------------------------------------------------------------------------

    def open_route(self, path):
        """Follows an internal link, as a link of the program would."""
        self.session.wait_find("#app")
        self.session.script("const a = document.createElement('a'); a.href = arguments[0];"
                            "document.body.append(a); a.click(); a.remove();", path)

    def by_text(self, css, text):
        found = self.session.script(
            "return [...document.querySelectorAll(arguments[0])].find(e => e.textContent.trim() === arguments[1])"
            " || null;", css, text)
        return found[ELEMENT] if found else None

    def wait_text(self, css, text):
        return wait_for(lambda: self.by_text(css, text), what=f"{css} reading {text!r}",
                        seen=lambda: self.session.script(
                            "return [...document.querySelectorAll(arguments[0])].map(e => e.textContent.trim());",
                            css))

    def page_text(self, css):
        return self.session.script("const e = document.querySelector(arguments[0]);"
                                   "return e ? e.textContent.trim() : null;", css)

    def focused_field(self):
        return self.session.script("const e = document.activeElement;"
                                   "return e ? e.getAttribute('aria-label') : null;")

    def question(self):
        """[label, prompt, figure label, choices] of the question on screen, "recap" or "none"."""
        return self.session.script(
            "if (document.querySelector('div[role=dialog]')) return 'recap';"
            "const label = [...document.querySelectorAll('p')].find(p => p.textContent.startsWith('Question '));"
            "if (!label) return 'none';"
            "const card = label.closest('div.rounded-2xl');"
            "const svg = card.querySelector('figure svg');"
            "return [label.textContent, card.children[1].textContent,"
            "        svg ? svg.getAttribute('aria-label') : null,"
            "        [...card.querySelectorAll('button[type=button]')].map(b => b.textContent)];")

    def next_question(self, after=None):
        """Waits for the recap or a question other than the one labelled `after`."""
        def ready():
            q = self.question()
            return q if q == "recap" or (isinstance(q, list) and q[0] != after) else None
        return wait_for(ready, what="the next question or the recap", seen=self.question)

    def outcome(self):
        return self.page_text("p[aria-live=polite]")

    def notebook(self):
        path = os.path.join(self.env["XDG_DATA_HOME"], "virudav-vorla", "etat", "vorla.carnet.v1.json")
        if not os.path.exists(path):
            return None
        with open(path, encoding="utf-8") as f:
            return json.load(f)

    def settle_page(self):
        self.session.script_async("const done = arguments[0];"
                                  "requestAnimationFrame(() => requestAnimationFrame(() => done(1)));")

    # ---- the road -----------------------------------------------------------------------------

    def test_a_lesson_read_and_answered_to_its_recap_and_notebook(self):
        s = self.session
        self.open_route(AREA)
        self.wait_text("h1", "L'aire du rectangle")

        # The sheet: a table with its alignment, struck text, a task list and a figure.
        self.assertEqual(s.script("return [...document.querySelectorAll('article th')].map(t => t.style.textAlign);"),
                         ["", "center", "right"])
        self.assertEqual(self.page_text("article del"), "cm")
        self.assertEqual(s.script("return [...document.querySelectorAll('article input[type=checkbox]')]"
                                  ".map(c => (c.disabled ? 'd' : '-') + (c.checked ? 'x' : ' '));"),
                         ["dx", "dx", "d "])
        self.assertEqual(s.script("return document.querySelector('figure svg').getAttribute('aria-label');"),
                         "Rectangle de 5 cm sur 3 cm")
        self.assertEqual(self.page_text("figure figcaption"), "5 cm sur 3 cm : 15 carreaux")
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

        s.click(self.by_text("button", "Commencer la leçon"))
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
                button = self.by_text("button[type=button]", pick)
                s.click(button)
                s.click(button)  # a double click answers once
            else:
                typed_seen += 1
                wait_for(lambda: self.focused_field() == "Votre réponse", what="the answer field focused",
                         seen=self.focused_field)
                if typed_seen == 1:
                    # Re-reading the lesson and coming back gives a focused field again.
                    s.click(self.by_text("button", "Revoir la leçon"))
                    self.wait_text("button", "Reprendre les questions")
                    s.click(self.by_text("button", "Reprendre les questions"))
                    wait_for(lambda: self.focused_field() == "Votre réponse", what="the field focused after resuming",
                             seen=self.focused_field)
                    field = s.find("input[aria-label='Votre réponse']")
                    s.type(field, answer + ENTER + ENTER)  # a double Enter answers once
                else:
                    field = s.find("input[aria-label='Votre réponse']")
                    s.type(field, answer)
                    s.click(self.by_text("button", "Valider"))
            expected = "✦ Juste !" if right else "La bonne réponse était " + answer
            wait_for(lambda: self.outcome() == expected, what=f"the outcome {expected!r}", seen=self.outcome)
            if not shot and not choices:
                self.settle_page()
                self.save_screenshot("lecon-question")
                shot = True
            if choices and not right:
                self.settle_page()
                self.save_screenshot("lecon-erreur")

        self.assertTrue(wrong_given)
        self.assertEqual(typed_seen, 2)
        self.wait_text("div[role=dialog] p", "Leçon terminée")
        text = self.page_text("div[role=dialog]")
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
        s.click(self.by_text("div[role=dialog] button", "Revoir la leçon"))
        self.wait_text("span", f"{note}/20")
        s.script("window.scrollTo(0, document.body.scrollHeight);")
        wait_for(lambda: s.script("return window.scrollY;") > 0, what="the page scrolled down")
        s.click(self.by_text("a", "SuivanteLeçon suivante"))
        self.wait_text("h1", "Le périmètre")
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

    def test_typed_decimals_are_right_with_a_french_comma(self):
        s = self.session
        self.open_route(SCALES)
        self.wait_text("h1", "Les échelles")
        s.click(self.by_text("button", "Commencer la leçon"))
        asked = 0
        label = None
        while True:
            q = self.next_question(label)
            if q == "recap":
                break
            label, prompt, _, _ = q
            asked += 1
            m = re.search(r"1/(\d+), un mur mesure (\d+) cm", prompt)
            metres = int(m[1]) * int(m[2])
            answer = str(metres // 100) + ("," + f"{metres % 100:02d}".rstrip("0") if metres % 100 else "")
            wait_for(lambda: self.focused_field() == "Votre réponse", what="the answer field focused",
                     seen=self.focused_field)
            s.type(s.find("input[aria-label='Votre réponse']"), answer + ENTER)
            wait_for(lambda: self.outcome() == "✦ Juste !", what=f"{answer!r} judged right", seen=self.outcome)
        self.wait_text("div[role=dialog] p", "Leçon terminée")
        self.assertIn("20/20", s.text_of("div[role=dialog]"))
        attempts = wait_for(lambda: (self.notebook() or {}).get("attempts", {}).get("5e/maths/lesson/D1-01"),
                            what="the attempt in the notebook file")
        self.assertEqual((attempts[0]["errors"], attempts[0]["total"]), (0, asked))


if __name__ == "__main__":
    unittest.main()
