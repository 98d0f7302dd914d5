"""Where the focus lands as the screens change, read as a pupil at a laptop's 1366×768 sees it, by
the X server's keys, pointer and wheel only: after Back, on the very control left (never a
look-alike) or on what lies in the window, always in the window (mid-series, after a resize, onto a
shorter screen, after "Réessayer"); a screen come back while its cards still come settles within
its wait and its focus then stays put; the assistant's dialog keeps the focus and every typed key
through a screen change; Escape closes it after a click on its text; a held Alt+Left goes back
once; and a focus the program gives shows its ring only after a key."""
import time
import unittest

from pupil import PupilTest
from screen import FOCUS_OF, pixels
from webdriver import ELEMENT, hold_key, wait_for, xdotool

CM2 = "/classe/cm2"
CM2_CARD = "CM2 Cycle 3 · 10-11 ans 3 matières · 8 missions — Mme Moreau"
SHEET_LESSON = "/classe/cm1/maths/lecon/CM1M-08"
RECITATION = "/classe/6e/recitation/chanson-d-automne"
LESSON = "/classe/cp/maths/lecon/CPM-04"

# The focus (focusOf), and whether the screen still fills (something of it busy); None on the body.
_FOCUS = FOCUS_OF + """
const f = focusOf();
return f && {...f, busy: !!document.querySelector('#app [aria-busy=true]')};
"""


class FocusHands(PupilTest):
    def focused(self):
        return self.script(_FOCUS)

    def assert_left_or_seen(self, left, heading, what):
        """Once the screen titled `heading` has come back and settled (the screen left has a focus
        of its own until Back is applied): the focus lies in the window, on the control left (the
        same name and target) or, where that one is gone, on no other control with its target."""
        f = self.screen_again(heading)["focus"]
        self.assertFocusInWindow(what, f)
        if f["name"] == left["name"] and f["href"] == left["href"]:
            return f
        still = self.script("return [...document.querySelectorAll('#app a[href]')]"
                            ".some((a) => a.getAttribute('href') === arguments[0] && nameOf(a) === arguments[1]);",
                            left["href"], left["name"])
        self.assertFalse(still, f"{what}: the control left is there but the focus is elsewhere ({f})")
        self.assertNotEqual(f["href"], left["href"], f"{what}: a look-alike of the control left ({f})")
        return f


class FocusInViewTest(FocusHands):
    # ---- after Back --------------------------------------------------------------------------

    def test_after_back_the_focus_is_on_the_control_left_or_on_what_the_pupil_sees_in_the_window(self):
        # Mid-series: the lesson comes back without its series, the chapter track's link to the
        # next lesson coming before "Leçon suivante".
        self.open_route(SHEET_LESSON)
        self.wait_role("heading", "L'aire du rectangle")
        self.tab_to("Commencer la leçon")
        xdotool("key", "Return")
        self.next_question()
        left = self.tab_to("Leçon suivante", link=True) | {"href": self.focused()["href"]}
        xdotool("key", "Return")
        self.wait_focus("the next lesson", lambda f: f is not None and f["tag"] == "h1" and f["name"] != left["name"])
        self.back()
        f = self.assert_left_or_seen(left, "L'aire du rectangle", "back to the lesson left mid-series")
        self.assertEqual((f["name"], f["href"]), (left["name"], left["href"]), "the very link left")

        # The hall left at its CM2 card by keys, the window made small meanwhile.
        self.open_route("/hall")
        self.wait_role("heading", "Les écoles")
        left = self.tab_to(CM2_CARD, link=True) | {"href": CM2}
        xdotool("key", "Return")
        self.new_screen("Classe de CM2", "the CM2 card by Enter")
        self.session.resize(700, 500)
        self.back()
        f = self.assert_left_or_seen(left, "Les écoles", "the hall come back in a smaller window")
        self.assertEqual(f["href"], CM2, "the card left")
        self.session.resize(1366, 768)

        # A class page that comes back shorter: its recitation cards, where the pupil left it,
        # fail to come.
        self.x_click(self.wait_starting("link", "CM2 "))
        self.new_screen("Classe de CM2", "the class page")
        self.wait_starting("link", "Récitation — ")
        link = self.open_subject_card("Géographie")
        self.wheel_down()
        self.aim(link)
        left = {"name": self.text_of(link), "href": self.href(link)}
        self.devserver_mode("recitations.json", "500")
        self.x_click(link)
        self.new_screen("Géographie — les 2 leçons", "the subject page")
        self.back()
        self.assert_left_or_seen(left, "Classe de CM2", "the class page come back shorter")

    # ---- a screen that still fills ---------------------------------------------------------

    def test_back_onto_a_class_page_whose_recitations_come_late_settles_and_stays_put(self):
        for mode in ("slow", "hang"):
            self.devserver_mode("recitations.json", "normal")
            self.open_route("/hall")
            self.new_screen("Les écoles", f"the hall ({mode})")
            self.open_route(CM2)
            self.new_screen("Classe de CM2", f"the class page ({mode})")
            self.wait_starting("link", "Récitation — ")
            link = self.open_subject_card("Mathématiques")
            subject = self.href(link)
            self.wheel_down()
            self.aim(link)
            self.devserver_mode("recitations.json", mode, 3000)
            self.x_click(link)
            self.wait_focus("the subject page", lambda f: f is not None and f["tag"] == "h1"
                            and f["name"].startswith("Mathématiques — "))
            # What lies above the focus grows within the frame it is given in, as a picture come
            # just then does: its place as given is read before that.
            self.session.script(
                "window.__back = performance.now(); window.__given = null;"
                "addEventListener('focusin', (event) => {"
                "  window.__given = performance.now();"
                "  queueMicrotask(() => {"
                "    window.__givenTop = event.target.getBoundingClientRect().top;"
                "    document.querySelector('#app > *').style.paddingTop = '120px';"
                "  });"
                "}, {once: true});")
            self.back()
            f = wait_for(lambda: (lambda f: f if f and self.view()["heading"] == "Classe de CM2" else None)(
                self.focused()), what=f"a focus on the class page ({mode})", seen=self.focused)
            waited, given = self.session.script("return [window.__given - window.__back, window.__givenTop];")
            print(f"Back onto the class page, recitations {mode}: the focus after {waited:.0f} ms")
            self.assertTrue(f["busy"], f"the focus given while the cards are still on their way ({mode}, {waited} ms)")
            self.assertNotEqual(f["href"], subject, "no look-alike of the link left")
            self.settle_page()
            f = self.focused()
            self.assertAlmostEqual(f["top"], given, delta=2, msg=f"the focus stays as the page grows in its first frame ({mode})")
            self.assertFocusInWindow(f"back onto the class page ({mode})", f)
            # It grows again later, then the cards come: the focus stays where it lies in the window.
            self.session.script("document.querySelector('#app > *').style.paddingTop = '240px';")
            self.settle_page()
            grown = self.focused()
            self.assertAlmostEqual(grown["top"], f["top"], delta=2, msg=f"the focus stays as the page grows ({mode})")
            if mode == "slow":
                wait_for(lambda: not self.focused()["busy"], what="the recitation cards", seen=self.focused)
                self.wait_starting("link", "Récitation — ")
                self.settle_page()
                after = self.focused()
                self.assertEqual((after["name"], after["href"]), (f["name"], f["href"]), "the focus stays")
                self.assertAlmostEqual(after["top"], f["top"], delta=2, msg="the focus stays where it lies")
            self.session.script("document.querySelector('#app > *').style.paddingTop = '';")

    # ---- the assistant's dialog --------------------------------------------------------------

    def field_value(self):
        return self.script("const e = document.querySelector('#app input[aria-label=\"Ta question à Ostrel\"]');"
                           "return e ? e.value : null;")

    def test_the_assistant_s_dialog_keeps_the_focus_and_every_key_through_a_screen_change(self):
        self.devserver_mode("recitations.json", "slow", 3000)
        self.open_route(RECITATION)
        self.wait_text("Chargement")
        self.x_click(self.wait_role("button", "Demander à Ostrel"))
        self.wait_focus("the question field", lambda f: f is not None and f["name"] == "Ta question à Ostrel")
        xdotool("type", "abc")
        wait_for(lambda: self.field_value() == "abc", what="abc typed", seen=self.field_value)
        self.wait_text("0/3 passages")  # the recitation shows, its first passage to take the focus
        xdotool("type", "def")
        wait_for(lambda: self.field_value() == "abcdef", what="def typed", seen=self.field_value)
        self.assertEqual(self.focused()["name"], "Ta question à Ostrel", "the focus stays in the field")
        # Alt+Left from the field: the screen before, the field still typed into.
        self.back()
        self.wait_role("heading", "Les écoles")
        xdotool("type", "ghi")
        wait_for(lambda: self.field_value() == "abcdefghi", what="ghi typed", seen=self.field_value)
        f = self.focused()
        self.assertEqual((f["name"], f["dialog"]), ("Ta question à Ostrel", "Ostrel"))
        # Leaving the dialog puts the focus where the pupil's action does: Escape, the ticket.
        xdotool("key", "Escape")
        self.wait_focus("the ticket", lambda f: f is not None and f["name"] == "Demander à Ostrel")

    def test_escape_closes_the_assistant_s_dialog_after_a_click_on_its_text(self):
        self.open_route(LESSON)
        self.wait_role("heading", "Comparer des nombres jusqu'à 20")
        self.x_click(self.wait_role("button", "Demander à Ostrel"))
        dialog = self.wait_role("dialog", "Ostrel")
        self.wait_focus("the question field", lambda f: f is not None and f["name"] == "Ta question à Ostrel")
        self.x_click(self.element("return arguments[0].querySelector('p.font-bold');", {ELEMENT: dialog}))
        f = self.wait_focus("the dialog itself", lambda f: f is not None and f["name"] == "Ostrel")
        self.assertFalse(f["ring"], "a click shows no ring")
        self.assertEqual(f["tag"], "div")
        xdotool("key", "Escape")
        wait_for(lambda: self.by_role("dialog", "Ostrel") is None, what="the dialog closed by Escape")
        self.wait_focus("the ticket", lambda f: f is not None and f["name"] == "Demander à Ostrel")

    # ---- keys held and rings ---------------------------------------------------------------

    def test_alt_left_held_goes_back_one_screen(self):
        for route, heading in (("/classe/cm1", "Classe de CM1"), (CM2, "Classe de CM2"), ("/classe/ce1", "Classe de CE1")):
            self.open_route(route)
            self.new_screen(heading, route)
        self.session.script("window.__repeats = 0; window.__letGo = false; addEventListener('keydown',"
                            " (e) => { if (e.key === 'ArrowLeft' && e.repeat) window.__repeats++; }, true);"
                            "addEventListener('keyup', (e) => { if (e.key === 'ArrowLeft') window.__letGo = true; }, true);")
        hold_key("alt+Left", 1.2)
        # Its release reaches the page after every repeat.
        wait_for(lambda: self.session.script("return window.__letGo;"), what="Alt+Left let go")
        self.assertGreaterEqual(self.session.script("return window.__repeats;"), 5, "the X server repeated the key")
        self.wait_role("heading", "Classe de CM2")
        time.sleep(0.5)  # any later Back shows by now
        self.assertEqual(self.view()["heading"], "Classe de CM2", "one screen back")

    def heading_band(self, png, h):
        """The pixels of the 6 px around the heading's rectangle h."""
        band = 6
        return pixels(png, {"left": h["left"] - band, "top": h["top"] - band,
                            "right": h["right"] + band, "bottom": h["bottom"] + band})

    def heading_rect(self):
        return self.script("const r = document.querySelector('#app h1').getBoundingClientRect();"
                           "return {left: Math.round(r.left), top: Math.round(r.top),"
                           "        right: Math.round(r.right), bottom: Math.round(r.bottom)};")

    def ring_on_heading(self, shot):
        """Whether the focused heading is drawn with a ring: its surroundings against a frame with
        the focus elsewhere; and whether it matches :focus-visible. Both frames are of the screen
        whole, its pictures drawn: one that came between them would tell them apart as a ring."""
        wait_for(lambda: self.session.script("return !document.querySelector('#app [aria-busy=true]');"),
                 what="the screen whole")
        # Only those in the window show, and a lazy one further down is not loaded until scrolled to.
        self.session.script_async("const done = arguments[0];"
                                  "const shown = [...document.images].filter((i) => {"
                                  "  const r = i.getBoundingClientRect(); return r.bottom > 0 && r.top < innerHeight; });"
                                  "Promise.all(shown.map((i) => i.decode().catch(() => {}))).then(() => done(1));")
        self.settle_page()
        h = self.heading_rect()
        with_focus = self.save_screenshot(shot)
        visible = self.focused()["ring"]
        self.session.script("window.__was = document.activeElement; document.activeElement.blur();")
        self.settle_page()
        bare = self.save_screenshot(shot + "-sans")
        self.session.script("window.__was.focus({preventScroll: true, focusVisible: arguments[0]});", visible)
        return self.heading_band(with_focus, h) != self.heading_band(bare, h), visible

    def test_the_first_screen_s_heading_shows_no_ring_and_one_after_a_key(self):
        f = self.wait_focus("the hall's heading", lambda f: f is not None and f["tag"] == "h1")
        self.assertEqual(f["name"], "Les écoles")
        self.assertEqual(self.ring_on_heading("depart-titre"), (False, False), "no ring before any input")
        self.tab_to(CM2_CARD, link=True)
        xdotool("key", "Return")
        self.new_screen("Classe de CM2", "the CM2 card by Enter")
        self.assertEqual(self.ring_on_heading("classe-titre-par-touche"), (True, True), "a ring after Enter")
        # The mouse's back button is a pointer's action: the card come back shows none.
        xdotool("click", "8")
        f = self.wait_focus("the card again", lambda f: f is not None and f["link"] and f["name"] == CM2_CARD)
        self.assertFalse(f["ring"], "no ring after the mouse's back button")


class ReessayerTest(FocusHands):
    """The program started while the curriculum fails to come: every screen shows the failure one."""

    first_heading = None

    def prepare(self, env):
        self.devserver_mode("curriculum.json", "500")

    def test_after_reessayer_back_never_lands_on_another_link_to_the_hall(self):
        # The class route's failure screen looks as the hall's: the page takes the focus from the
        # link focused here as it shows another screen.
        self.session.script("arguments[0].focus();", {ELEMENT: self.wait_role("link", "Réessayer")})
        self.open_route(CM2)
        wait_for(lambda: self.script("const e = document.activeElement; return !e || e === document.body;"),
                 what="the class route's screen", seen=self.focused)
        reessayer = self.wait_role("link", "Réessayer")
        self.devserver_mode("curriculum.json", "normal")
        self.x_click(reessayer)
        self.new_screen("Les écoles", "Réessayer")
        self.back()
        self.assert_left_or_seen({"name": "Réessayer", "href": "/hall"}, "Classe de CM2", "the class page after Réessayer")


if __name__ == "__main__":
    unittest.main()
