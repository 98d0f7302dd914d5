"""A pupil at the keyboard in the real window: keys of the X server only (xdotool key, type), the
focus read (document.activeElement) after each one. A lesson series whose first question has
choices and one where a figure comes and goes, each question taking the focus (its heading line or
its field), never the body or a link; the recap holding the keys (its heading first, Tab and
Shift+Tab within the card and the ticket above it, Enter on its buttons only) and handing the
focus to the lesson's heading or to the next screen's heading; the knowledge test
(its board taking the focus on its heading) and the recitation question by question and passage
by passage; the assistant's dialog opened and
closed by keys; and the focus ring measured at its pixels on the surfaces of the program."""
import math
import os
import unittest

from screen import LAPTOP_VIEWS, ScreenTest, pixels
from test_curriculum import speed_answer
from test_gestures import COMPARISONS, compare_answer
from webdriver import wait_for, xdotool

FIGURES = "/classe/cp/maths/lecon/CPM-09"
SUBJECT = "/classe/6e/sciences"
RECITATION = "/classe/6e/recitation/chanson-d-automne"

def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


class KeyboardTest(ScreenTest):
    # ---- keys and the focus ------------------------------------------------------------------

    def setUp(self):
        super().setUp()
        self.session.resize(*LAPTOP_VIEWS[-1])
        # The X server gives the keys to the window under the pointer: the pointer rests on its
        # left edge, over nothing that reacts to it.
        xdotool("mousemove", 2, 300)

    def assert_in_question(self, label, what):
        """The focus is in the question labelled `label`: on that label, or in its answer field."""
        f = self.wait_focus(f"the focus in {label} ({what})",
                            lambda f: f is not None and (f["name"] == label or f["name"] == "Votre réponse"))
        self.assertFalse(f["link"], what)
        q = self.question()
        self.assertEqual(q[0], label, what)
        self.assertEqual(f["name"], label if q[3] else "Votre réponse", f"{what}: a question with choices on its heading")
        return q

    def answer_by_keys(self, q, pick):
        """Answers the question in view by keys: Tab to the choice `pick` and Return, or the answer
        typed and Return. Gives the next question, or "recap"."""
        label, prompt, _, choices = q
        if choices:
            f = None
            for _ in range(len(choices)):
                f = self.key("Tab")
                self.assertIsNotNone(f, "Tab from the heading stays in the page")
                self.assertIn(f["name"], choices, "Tab goes from the heading to the choices")
                if f["name"] == pick:
                    break
            self.assertEqual(f["name"], pick)
        else:
            xdotool("type", pick)
        xdotool("key", "Return")
        wait_for(lambda: self.live_text() != "", what=f"the outcome of {label}", seen=self.live_text)
        return self.next_question(label)

    def series_by_keys(self, route, title, pick):
        """A whole series answered by keys from the start button; the focus checked in each question."""
        self.open_route(route)
        self.wait_role("heading", title)
        self.tab_to("Commencer la leçon")
        xdotool("key", "Return")
        q = self.next_question()
        asked = 0
        while q != "recap":
            asked += 1
            self.assert_in_question(q[0], f"question {asked}")
            if asked == 1:
                self.settle_page()
                self.save_screenshot("clavier-question")
            q = self.answer_by_keys(q, pick(q))
        return asked

    # ---- the lesson --------------------------------------------------------------------------

    def test_a_series_with_choices_answered_by_keys_and_its_recap_held_by_the_card(self):
        asked = self.series_by_keys(COMPARISONS, "Comparer des nombres jusqu'à 20", lambda q: compare_answer(q[1]))
        self.assertGreater(asked, 1)
        f = self.wait_focus("the recap's heading", lambda f: f is not None and f["dialog"] == "Leçon terminée")
        self.assertEqual(f["tag"], "h2")
        self.settle_page()
        self.save_screenshot("clavier-recapitulatif")
        # Enter on its heading does nothing.
        xdotool("key", "Return")
        self.assertEqual([self.key("Tab")["name"] for _ in range(1)], ["Revoir la leçon"])
        self.assertIsNotNone(self.by_role("dialog", "Leçon terminée"), "Enter on the heading left the card")
        # 12 Tabs and 12 Shift+Tabs stay in the card and on the ticket above it.
        met = []
        for key in ["Tab"] * 12 + ["shift+Tab"] * 12:
            f = self.key(key)
            self.assertTrue(f is not None and (f["dialog"] == "Leçon terminée" or f["over"]), f"{key} left the card: {f}")
            met.append(f["name"])
        self.assertEqual(set(met), {"Revoir la leçon", "Leçon suivante", "Demander à Ostrel"})
        self.assertIsNotNone(self.by_role("dialog", "Leçon terminée"))
        # Every control behind the card is inert.
        self.assertEqual(self.script("return [...document.querySelectorAll('#app a[href], #app button')]"
                                     ".filter((e) => !e.closest('[role=dialog], [data-over-modal], [inert]'))"
                                     ".map(nameOf);"), [])
        # Enter on its "Revoir la leçon": the card closes, the lesson's heading has the focus.
        while self.focus_info()["name"] != "Revoir la leçon":
            self.key("Tab")
        xdotool("key", "Return")
        wait_for(lambda: self.by_role("dialog") is None, what="the recap closed")
        f = self.wait_focus("the lesson's heading", lambda f: f is not None and f["name"] == "Comparer des nombres jusqu'à 20")
        self.assertEqual(f["tag"], "h1")

    def test_a_series_where_a_figure_comes_and_goes_and_the_recap_s_next_lesson_by_keys(self):
        # Any answer: the first choice, or 1 typed.
        asked = self.series_by_keys(FIGURES, "Les figures planes", lambda q: q[3][0] if q[3] else "1")
        self.assertGreater(asked, 1)
        self.wait_focus("the recap's heading", lambda f: f is not None and f["dialog"] == "Leçon terminée")
        self.tab_to("Leçon suivante", dialog="Leçon terminée")
        xdotool("key", "Return")
        self.wait_role("heading", "Continuer une suite de dessins")
        # The next screen's heading, never a link or a button.
        f = self.wait_focus("the next screen's heading", lambda f: f is not None and f["tag"] == "h1")
        self.assertEqual(f["name"], "Continuer une suite de dessins")
        wait_for(lambda: self.session.script("return window.scrollY;") == 0, what="the next lesson at the top")

    # ---- the knowledge test and the recitation -----------------------------------------------

    def test_a_knowledge_test_and_a_recitation_by_keys_question_by_question_and_passage_by_passage(self):
        self.open_route(SUBJECT)
        self.wait_role("button", "Test de connaissances")
        self.tab_to("Test de connaissances")
        xdotool("key", "Return")
        counter, asked = None, 0
        while (state := self.next_state(counter)) != "board":
            counter, prompt, choices = state
            asked += 1
            f = self.wait_focus(f"the focus in question {counter}",
                                lambda f: f is not None and f["name"] in (counter, "Votre réponse"))
            self.assertEqual(f["name"], counter if choices else "Votre réponse", f"question {counter}")
            if choices:
                self.assertIn(self.key("Tab")["name"], choices, "Tab from the counter reaches a choice")
            else:
                xdotool("type", speed_answer(prompt) or "1")
            xdotool("key", "Return")
        self.assertEqual(asked, 4)
        # The board takes the focus on its heading; Tab goes on to its first control.
        f = self.wait_focus("the board's heading", lambda f: f is not None and f["tag"] == "h2")
        self.assertIn("Résultat du test", self.page_text())
        self.assertEqual(f["name"], "Sciences et technologie — toute la matière")
        self.assertEqual(self.key("Tab")["tag"], "button")

        self.open_route(RECITATION)
        self.wait_text("0/3 passages")
        for k in (1, 2, 3):
            f = self.wait_focus(f"passage {k}'s heading",
                                lambda f: f is not None and f["name"].startswith(f"Passage {k} — "))
            self.assertEqual(f["tag"], "p")
            self.tab_to("Je le sais")
            xdotool("key", "Return")
            self.wait_text(f"{k}/3 passages")
        self.wait_text("✦ Tout le texte est à toi.")
        self.assertEqual(self.focus_info()["name"], "Je le sais", "the last passage stays")

    # ---- the assistant -----------------------------------------------------------------------

    def test_the_assistant_opened_by_enter_typed_into_and_closed_by_keys(self):
        self.open_route("/hall")
        self.wait_role("heading", "Les écoles")
        for closing in ("its button", "the ticket"):
            self.tab_to("Demander à Ostrel", over=True)
            xdotool("key", "Return")
            self.wait_focus("the question field", lambda f: f is not None and f["name"] == "Ta question à Ostrel")
            xdotool("type", "Comment on calcule une aire ?")
            wait_for(lambda: self.session.property(self.by_label("Ta question à Ostrel"), "value")
                     == "Comment on calcule une aire ?", what="the question typed")
            if closing == "its button":
                xdotool("key", "Return")
                self.wait_text("Tu demandes : « Comment on calcule une aire ? »")
                self.tab_to("Fermer Ostrel", dialog="Ostrel")
            else:
                self.tab_to("Fermer Ostrel", dialog=None)
            xdotool("key", "Return")
            wait_for(lambda: self.by_role("dialog", "Ostrel") is None, what=f"the dialog closed by {closing}")
            f = self.wait_focus("the ticket", lambda f: f is not None and f["name"] == "Demander à Ostrel")
            self.assertTrue(f["over"], f"closed by {closing}")

    # ---- the ring ----------------------------------------------------------------------------

    def ring(self, name, shot, **where):
        """The ring of the control `name`, focused by Tab, measured at its pixels against the same
        pixels without it, at each view of a laptop: at every point along the straight parts of
        the control's outline, the 6 px beyond its edge hold a pixel that the ring changed to one of
        at least 3:1 against what was there. Gives the weakest point's best contrast."""
        s = self.session
        weakest = math.inf
        for width, height in LAPTOP_VIEWS:
            s.resize(width, height)
            xdotool("mousemove", 2, height - 2)
            s.script("document.activeElement && document.activeElement.blur(); window.scrollTo(0, 0);")
            self.tab_to(name, **where)
            self.settle_page()
            box = self.script(
                "const e = document.activeElement, r = e.getBoundingClientRect(), c = getComputedStyle(e);"
                "return [Math.round(r.left), Math.round(r.top), Math.round(r.right), Math.round(r.bottom),"
                "        parseFloat(c.borderTopLeftRadius) || 0];")
            focused = self.save_screenshot(f"{shot}-anneau-{width}x{height}")
            s.script("document.activeElement.blur();")
            self.settle_page()
            bare = self.save_screenshot(f"{shot}-sans-anneau-{width}x{height}")
            left, top, right, bottom, radius = box
            band = 6
            crop = {"left": left - band, "top": top - band, "right": right + band, "bottom": bottom + band}
            self.assertGreaterEqual(min(crop["left"], crop["top"]), 0, f"{name!r} lies in view with room for its ring")
            cols = right - left + 2 * band
            on, off = pixels(focused, crop), pixels(bare, crop)

            def best(points):
                return max((contrast(on[y * cols + x], off[y * cols + x]) for x, y in points
                            if on[y * cols + x] != off[y * cols + x]), default=1.0)
            r = math.ceil(min(radius, (right - left) / 2, (bottom - top) / 2)) + 2
            w, h = right - left, bottom - top
            # Points along each side, each with the pixels from the edge outward.
            sides = [[[(band + x, band - 1 - d) for d in range(band)] for x in range(r, w - r)],
                     [[(band + x, band + h + d) for d in range(band)] for x in range(r, w - r)],
                     [[(band - 1 - d, band + y) for d in range(band)] for y in range(r, h - r)],
                     [[(band + w + d, band + y) for d in range(band)] for y in range(r, h - r)]]
            points = [best(line) for side in sides for line in side]
            self.assertGreater(len(points), 0)
            low = min(points)
            weakest = min(weakest, low)
            print(f"ring of {name!r} at {width}x{height}: weakest point {low:.2f}:1 over {len(points)} points")
            self.assertGreaterEqual(low, 3, f"the ring of {name!r} at {width}x{height}")
        return weakest

    def test_the_focus_ring_stands_out_on_the_navy_header_the_light_sky_and_white(self):
        self.open_route("/classe/cm1")
        self.wait_role("heading", "Classe de CM1")
        self.ring("CE2", "classe-onglet", link=True)
        # A subject's button fills its card, whose corners are rounded: the card does not clip it.
        self.ring("Mathématiques 0/23 leçons", "classe-matiere")
        self.open_route("/classe/cp")
        self.wait_role("heading", "Classe de CP")
        self.ring("Les écoles", "classe-cp-ecoles", link=True)
        self.open_route("/classe/cp/maths/lecon/CPM-04")
        self.wait_role("heading", "Comparer des nombres jusqu'à 20")
        self.ring("Commencer la leçon", "lecon-commencer")
        # After a pointer's click, the focus that the next question takes shows no ring.
        xdotool("mousemove", *self.session.screen_point(self.by_role("button", "Commencer la leçon")), "click", 1)
        f = self.wait_focus("the first question's heading", lambda f: f is not None and f["name"].startswith("Question 1 / "))
        self.assertFalse(self.session.script("return document.activeElement.matches(':focus-visible');"), f)


if __name__ == "__main__":
    unittest.main()
