"""Between two screens in the real window, by the X server's pointer, wheel and keys only: a new
screen opens at its top from its first painted frame, the focus on its heading (never a link or a
button, so that a second Enter or Space acts on nothing, and without a ring after a pointer's
click); Back (Alt+Left) brings a screen back at the place and with the focused control it was left
with, once it is whole, or at its top when nothing of what the pupil came through or saw there is
on it; a screen that changes its layout in place gives the focus to its heading in view; Escape
closes the assistant's dialog, never the recap; and the end of a recitation comes in a status
region that was there, empty, from the start."""
import time
import unittest

from pupil import PupilTest
from test_gestures import COMPARISONS, compare_answer
from webdriver import ELEMENT, wait_for, xdotool

CM2 = "/classe/cm2"
SHEET_LESSON = "/classe/cm1/maths/lecon/CM1M-08"  # a lesson with a sheet
SUBJECT = "/classe/6e/sciences"  # with a knowledge test
RECITATION = "/classe/6e/recitation/chanson-d-automne"


class NavigationTest(PupilTest):
    # ---- a new screen ------------------------------------------------------------------------

    def test_by_the_pointer_each_new_screen_opens_at_its_top_from_its_first_frame(self):
        # The hall wheeled to its bottom, its last class card.
        self.wheel_down()
        card = self.wait_starting("link", "CM2 ")
        y = self.aim(card)
        self.watch_frames()
        self.x_click(card)
        v = self.new_screen("Classe de CM2", "hall → class page", left_at=y)
        self.assertFalse(v["focus"]["ring"], "a pointer's click shows no ring on the heading")

        # The class page wheeled down, a subject's lessons.
        link = self.open_subject_card("Mathématiques")
        self.wheel_down()
        y = self.aim(link)
        self.watch_frames()
        self.x_click(link)
        self.new_screen("Mathématiques — les 11 leçons", "class page → subject page", left_at=y)

        # The subject page wheeled down, a lesson of its middle.
        self.wheel_down()
        lessons = self.script("return [...document.querySelectorAll('#app a[href*=\"/lecon/\"]')].map((a) => nameOf(a));")
        self.assertGreater(len(lessons), 2)
        lesson = self.by_role("link", lessons[len(lessons) // 2])
        y = self.aim(lesson)
        self.watch_frames()
        self.x_click(lesson)
        title = wait_for(lambda: (lambda v: v["heading"] if v["heading"] and "leçons" not in v["heading"] else None)(
            self.view()), what="the lesson's screen")
        self.new_screen(title, "subject page → lesson", left_at=y)

        # The lesson wheeled to its bottom, its "Leçon suivante".
        self.wheel_down()
        y = self.aim(self.by_role("link", "Leçon suivante"))
        self.watch_frames()
        self.x_click(self.by_role("link", "Leçon suivante"))
        following = wait_for(lambda: (lambda v: v["heading"] if v["heading"] not in (None, title) else None)(self.view()),
                             what="the next lesson")
        self.new_screen(following, "lesson → next lesson", left_at=y)

        # A link from outside the screens' own (as a deep link opens a screen), the page scrolled.
        y = self.wheel_down()
        self.watch_frames()
        self.open_route("/classe/cp")
        self.new_screen("Classe de CP", "a deep link", left_at=y)

    # ---- a second press ----------------------------------------------------------------------

    def test_a_second_enter_or_space_on_each_control_that_changes_the_screen_acts_on_nothing(self):
        def twice(name, what, key="Return", **where):
            """The key twice on the control named `name`: one new screen, at its top, its heading
            focused, and nothing more once the second press has come."""
            before = self.view()["heading"]
            self.tab_to(name, **where)
            self.double_press(key)
            heading = wait_for(lambda: (lambda h: h if h not in (None, before) else None)(self.view()["heading"]),
                               what=f"{what}: the next screen", seen=self.view)
            self.new_screen(heading, what)
            time.sleep(0.5)  # any effect of the second press shows by now
            v = self.view()
            self.assertEqual((v["heading"], v["focus"]["tag"], v["y"]), (heading, "h1", 0), f"{what}: the second {key}")

        twice("CM2 Cycle 3 · 10-11 ans 3 matières · 8 missions — Mme Moreau", "a class card", link=True)
        link = self.open_subject_card("Mathématiques")
        twice(self.script("return nameOf(arguments[0]);", {ELEMENT: link}), "Ouvrir les … leçons")
        twice(self.script("return nameOf(document.querySelector('#app a[href*=\"/lecon/\"]'));"), "a lesson link")
        twice("Leçon suivante", "the lesson's Leçon suivante")

        # A button acts by Space too, at its release: the second press comes on the heading, where
        # Space would scroll the page. The knowledge test left by "Arrêter le test": the listing,
        # the focus on its heading, which the second press leaves in view.
        self.open_route(SUBJECT)
        listing = self.text_of(self.wait_starting("heading", "Sciences"))
        for key in ("Return", "space"):
            self.x_click(self.wait_role("button", "Test de connaissances"))
            self.next_state(None)
            self.tab_to("Arrêter le test")
            self.double_press(key)
            v = self.focus_on_heading(listing, f"Arrêter le test by {key}")
            time.sleep(0.5)
            self.assertIsNone(self.run_state(), f"the second {key} started nothing")
            self.assertEqual(self.view(), v, f"the second {key} left the listing as it was")

        # The recap's two buttons.
        title = "Comparer des nombres jusqu'à 20"
        self.finish_series(COMPARISONS, title, lambda q: compare_answer(q[1]))
        self.tab_to("Revoir la leçon", dialog="Leçon terminée")
        self.double_press()
        self.focus_on_heading(title, "the recap's Revoir la leçon")
        time.sleep(0.5)
        self.assertIsNone(self.by_role("dialog"), "the recap closed")
        self.assertEqual(self.question(), "none", "the second Enter started no series")
        self.assertEqual(self.view()["focus"]["tag"], "h1")
        for key in ("Return", "space"):
            self.finish_series(COMPARISONS, title, lambda q: compare_answer(q[1]))
            self.wait_focus("the recap's heading", lambda f: f is not None and f["dialog"] == "Leçon terminée")
            twice("Leçon suivante", "the recap's Leçon suivante", key, dialog="Leçon terminée")

    # ---- back --------------------------------------------------------------------------------

    def test_back_brings_each_screen_back_at_its_scroll_with_the_control_the_pupil_came_through(self):
        # By keys: the hall's CM2 card; Alt+Left from its class page.
        self.tab_to("CM2 Cycle 3 · 10-11 ans 3 matières · 8 missions — Mme Moreau", link=True)
        left_at = self.view()["y"]
        self.assertGreater(left_at, 0, "Tab brought the card into view")
        xdotool("key", "Return")
        self.new_screen("Classe de CM2", "the CM2 card by Enter")
        self.back()
        v = self.screen_again("Les écoles")
        self.assertEqual((v["y"], v["focus"]["href"]), (left_at, CM2), "the card the pupil came through")
        # Wheeled a little up, the card keeping the focus, its bottom now out of the window: that
        # place, moved the least that shows the card whole again.
        wheeled = self.wheel(3, 4)
        self.assertLess(wheeled, left_at, "the hall wheeled up")
        out = self.focus_info()["bottom"] - self.view()["height"]
        self.assertGreater(out, 0, "the card's bottom out of the window")
        xdotool("key", "Return")
        self.new_screen("Classe de CM2", "the card again")
        self.back()
        v = self.screen_again("Les écoles")
        self.assertEqual(v["focus"]["href"], CM2)
        self.assertAlmostEqual(v["y"], wheeled + out, delta=1)
        self.assertFocusInWindow("the card come back")

        # The class page left scrolled to its recitation cards, which it fetches anew at each
        # visit (slowly here, within the page's wait for them): its place once they are there,
        # not the short page before them.
        self.x_click(self.wait_starting("link", "CM2 "))
        self.new_screen("Classe de CM2", "the card by click")
        self.wait_starting("link", "Récitation — ")  # the page as the pupil wheels it: whole
        link = self.open_subject_card("Géographie")
        subject = self.href(link)
        self.wheel_down()
        self.assertTrue(self.recitations_in_view(), "the recitation cards in view")
        cards_at = self.recitation_tops()
        self.devserver_mode("recitations.json", "slow", 600)
        self.x_click(link)
        self.new_screen("Géographie — les 2 leçons", "the subject page")
        self.back()
        v = self.screen_again("Classe de CM2")
        self.assertIsNotNone(self.wait_starting("link", "Récitation — "))
        # Where the pupil saw them, though the subject's card above them shows closed again.
        for at, was in zip(self.recitation_tops(), cards_at, strict=True):
            self.assertAlmostEqual(at, was, delta=1, msg="the recitation cards where they were")
        # Without the link he came through: the first control lying in the window, never another
        # link to that subject page.
        self.assertFocusInWindow("the class page come back")
        self.assertNotEqual(v["focus"]["href"], subject)

        # The hall starts on its primary school at each visit: Back from a collège class, the
        # hall left wheeled down, finds neither the 6e card nor what showed there, and gets the
        # hall's top and its heading.
        self.x_click(self.by_role("link", "Les écoles"))
        self.new_screen("Les écoles", "the hall")
        self.x_click(self.by_role("button", "Collège Le temps des disciplines"))
        card = self.wait_starting("link", "6e ")
        self.wheel_down()
        self.assertGreater(self.aim(card), 0, "the hall left wheeled down")
        self.x_click(card)
        self.new_screen("Classe de 6e", "a collège class")
        self.back()
        v = self.screen_again("Les écoles")
        self.assertEqual((v["y"], v["focus"]["tag"]), (0, "h1"))
        self.assertEqual(self.names("link")[0].split(" ")[0], "CP", "the primary school's cards")


    # ---- in place ----------------------------------------------------------------------------

    def test_revoir_la_lecon_gives_the_lesson_with_a_sheet_from_its_top_the_focus_on_its_heading(self):
        title = "L'aire du rectangle"
        self.finish_series(SHEET_LESSON, title, lambda q: q[3][0] if q[3] else "1")
        self.wait_focus("the recap's heading", lambda f: f is not None and f["dialog"] == "Leçon terminée")
        self.tab_to("Revoir la leçon", dialog="Leçon terminée")
        xdotool("key", "Return")
        v = self.focus_on_heading(title, "Revoir la leçon")
        self.assertEqual(v["y"], 0)
        self.assertIsNotNone(self.by_role("button", "Refaire la leçon") or self.by_role("button", "Commencer la leçon"))

    # ---- the assistant's dialog and the recap ----------------------------------------------

    def test_escape_closes_the_assistant_s_dialog_over_a_lesson_and_over_the_recap_but_never_the_recap(self):
        def closed_by_escape(within, what):
            xdotool("key", "Escape")
            wait_for(lambda: self.by_role("dialog", "Ostrel") is None, what=f"the dialog closed by Escape {within}")
            f = self.wait_focus(f"the ticket ({what})", lambda f: f is not None and f["name"] == "Demander à Ostrel")
            self.assertTrue(f["over"])

        self.open_route(COMPARISONS)
        self.wait_role("heading", "Comparer des nombres jusqu'à 20")
        self.tab_to("Demander à Ostrel", over=True)
        xdotool("key", "Return")
        self.wait_focus("the question field", lambda f: f is not None and f["name"] == "Ta question à Ostrel")
        closed_by_escape("in its field", "over a lesson")
        xdotool("key", "Return")
        self.wait_focus("the question field", lambda f: f is not None and f["name"] == "Ta question à Ostrel")
        self.tab_to("Fermer Ostrel", dialog="Ostrel")
        closed_by_escape("on its close button", "over a lesson")

        self.finish_series(COMPARISONS, "Comparer des nombres jusqu'à 20", lambda q: compare_answer(q[1]))
        self.wait_focus("the recap's heading", lambda f: f is not None and f["dialog"] == "Leçon terminée")
        xdotool("key", "Escape")
        self.tab_to("Revoir la leçon", dialog="Leçon terminée")
        xdotool("key", "Escape")
        time.sleep(0.5)
        self.assertIsNotNone(self.by_role("dialog", "Leçon terminée"), "Escape closed the recap")
        self.tab_to("Demander à Ostrel", over=True)
        xdotool("key", "Return")
        self.wait_focus("the question field", lambda f: f is not None and f["name"] == "Ta question à Ostrel")
        closed_by_escape("over the recap", "over the recap")
        self.assertIsNotNone(self.by_role("dialog", "Leçon terminée"), "the recap stays")

    # ---- the recitation ----------------------------------------------------------------------

    def test_the_end_of_a_recitation_comes_in_a_status_region_there_empty_from_the_start(self):
        def region():
            return self.element("return document.querySelector('#app [role=status]');")

        self.open_route(RECITATION)
        self.wait_text("0/3 passages")
        first = region()
        self.assertIsNotNone(first, "the region is there from the first passage")
        for k in (1, 2, 3):
            self.assertEqual(region(), first, "one region, never inserted anew")
            self.assertEqual(self.text_of(first), "", f"empty before passage {k} is declared")
            self.tab_to("Je le sais")
            xdotool("key", "Return")
            self.wait_text(f"{k}/3 passages")
        wait_for(lambda: self.text_of(first) != "", what="the end in the region", seen=lambda: self.text_of(first))
        self.assertEqual(region(), first)
        self.assertEqual(self.text_of(first), "✦ Tout le texte est à toi.La récitation est notée dans ton carnet.")


if __name__ == "__main__":
    unittest.main()
