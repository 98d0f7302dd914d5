"""The bridge under real timing, on the screens of e2e_page.cpp that re-render, switch questions
or hold content that acts like the program: no pupil action lost or misrouted."""
import time
import unittest

from test_bridge import BridgeFixture
from webdriver import ENTER, wait_for


class PressureTest(BridgeFixture):
    def test_every_click_arrives_while_the_screen_re_renders_every_10_ms(self):
        s = self.session
        button = self.goto("/pression", "#clic")
        wait_for(lambda: int(s.text_of("#ticks")) > 5, what="the ticks")
        for _ in range(60):
            s.click(button)
        wait_for(lambda: s.text_of("#clics") == "60", what="all 60 clicks", seen=lambda: s.text_of("#clics"))

    def test_choices_hold_against_renders_made_before_the_program_heard_them(self):
        s = self.session
        self.goto("/pression", "#choix")
        # Each choice is watched for 25 ms while renders arrive every 10 ms.
        reverted = s.script_async("""
            const done = arguments[arguments.length - 1];
            const select = document.getElementById('choix'), box = document.getElementById('case');
            let reverted = 0, i = 0;
            const step = () => {
              if (i === 40) return done(reverted);
              i++;
              select.value = 'o' + (i % 40);
              select.dispatchEvent(new Event('input', {bubbles: true}));
              select.dispatchEvent(new Event('change', {bubbles: true}));
              box.click();
              const value = select.value, checked = box.checked, until = performance.now() + 25;
              let lost = false;
              const watch = () => {
                if (select.value !== value || box.checked !== checked) lost = true;
                if (performance.now() < until) return setTimeout(watch, 1);
                if (lost) reverted++;
                step();
              };
              watch();
            };
            step();""")
        self.assertEqual(reverted, 0, "choices reverted by a render")
        wait_for(lambda: s.text_of("#entendus") == "80", what="every choice heard",
                 seen=lambda: s.text_of("#entendus"))
        self.assertEqual(s.text_of("#choisi"), "o0")
        self.assertEqual(s.property(s.find("#choix"), "value"), "o0")

    def test_keys_typed_for_a_question_stay_with_it(self):
        s = self.session
        self.goto("/questions", "#reponse")
        # One task: the click goes out; the page holds its thread a second while the program
        # renders question 2; then a key lands in the field the page still shows.
        s.script("document.getElementById('suivante').click(); const f = document.getElementById('reponse');"
                 "const until = performance.now() + 1000; while (performance.now() < until) {}"
                 "f.value = 'x'; f.dispatchEvent(new Event('input', {bubbles: true}));")
        wait_for(lambda: s.text_of("#numero") == "Question 2", what="question 2")
        wait_for(lambda: s.text_of("#reponses") == "x|", what="question 1's answer")
        time.sleep(0.2)
        self.assertEqual(s.text_of("#reponses"), "x|", "nothing went to question 2")
        s.script("const f = document.getElementById('reponse'); f.value = '7';"
                 "f.dispatchEvent(new Event('input', {bubbles: true}));")
        wait_for(lambda: s.text_of("#reponses") == "x|7", what="question 2's answer")

    def test_enter_submits_while_valider_still_waits_for_the_answer(self):
        s = self.session
        field = self.goto("/saisie", "#saisie")
        # "7" and Enter at once: the render enabling "Valider" cannot have arrived.
        s.script("const f = document.getElementById('saisie'); f.focus(); f.value = '7';"
                 "f.dispatchEvent(new Event('input', {bubbles: true}));"
                 "f.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true, cancelable: true}));")
        wait_for(lambda: s.text_of("#valide") == "7", what="the answer validated")
        self.assertEqual(s.text_of("#entrees"), "mot=7", "no content field among the entries")
        s.type(field, "8" + ENTER)
        wait_for(lambda: s.text_of("#valide") == "78", what="the answer typed and entered")

    def test_content_cannot_submit_the_programs_form(self):
        s = self.session
        self.goto("/saisie", "#intrus")
        s.click(s.find("#intrus"))
        time.sleep(0.3)
        self.assertEqual(s.text_of("#entrees"), "", "a content button submitted the program's form")
        s.type(s.find("#saisie"), "5")
        wait_for(lambda: s.property(s.find("#valider"), "disabled") is False, what="Valider enabled")
        s.click(s.find("#valider"))
        wait_for(lambda: s.text_of("#entrees") != "", what="the program's own submit")
        self.assertEqual(s.text_of("#entrees"), "mot=5 bouton=valider")


if __name__ == "__main__":
    unittest.main()
