"""The screens in the views of a family laptop's maximised window (1024×768, 1280×720, 1366×768):
the outcome line of every answer of a series with figures lies in the view for as long as it shows,
and at the end of every screen no link, button or field lies under the assistant's ticket or the
version badge, which keep their places."""
import json
import os
import re

import test_lecon
from screen import LAPTOP_VIEWS, ScreenTest
from test_ostrel import OUTSIDE
from webdriver import ELEMENT, ENTER, SOURCE, wait_for

BADGE = "Brimo Vorla · 1.0.57"


def groups_answer(prompt, figure):
    """The answer of a question of the equal groups lesson, read from its prompt and its figure."""
    rows, per_row = (int(n) for n in re.fullmatch(r"(\d+) rangées de (\d+)", figure).groups())
    return str(rows * per_row) if "en tout" in prompt else str(per_row)


with open(os.path.join(SOURCE, "content", "geo.json"), encoding="utf-8") as f:
    CAPITALS = json.load(f)["capitals"]


def capital_answer(prompt, figure):
    """The answer of a question of the world's capitals lesson, from the sample content's atlas."""
    m = re.fullmatch(r"Quelle est la capitale (.+) \?", prompt)
    if m:
        return next(c["capital"] for c in CAPITALS if c["countryOf"] == m[1])
    m = re.fullmatch(r"(.+) est la capitale…", prompt)
    return next(c["countryOf"] for c in CAPITALS if c["capital"] == m[1])


def area_answer(prompt, figure):
    """The answer of a question of the area lesson."""
    return test_lecon.LessonRoadTest.answer_of(prompt, figure)[0]


# Lessons with figures: (route, heading, the answer of a question from its prompt and its figure's
# label). The groups' figures are as high as the series draws them; the world map, under every
# question of its lesson, reaches below the edge of each view.
SERIES = [
    ("/classe/ce1/maths/lecon/CE1M-30", "Les groupes égaux", groups_answer),
    ("/classe/6e/geographie/lecon/6G-03", "Les capitales du monde", capital_answer),
]


class LayoutTest(ScreenTest):
    def answer_series(self, answer_of, answered):
        """Answers the series on screen to its recap, the odd questions right and the even ones wrong;
        after each answer, answered(question number, right) runs."""
        s = self.session
        label, asked = None, 0
        while (q := self.next_question(label)) != "recap":
            label, prompt, figure, choices = q
            asked += 1
            right = asked % 2 == 1
            answer = answer_of(prompt, figure)
            if choices:
                s.click(self.by_role("button", answer if right else next(c for c in choices if c != answer)))
            else:
                self.wait_focused("the answer field focused")
                s.type(self.by_label("Votre réponse"), (answer if right else "?") + ENTER)
            answered(asked, right)

    def outcome_readings(self, shot=None):
        """Each reading of the outcome line while it shows, from the answer until the next question
        or the recap replaces it: [text, its rectangle's left, top, right, bottom, the view's width
        and height]. The screenshot `shot` is taken once it shows."""
        readings = []

        def gone():
            found = self.script("const e = byRole('status', null)[0]; if (!e) return null;"
                                "const r = e.getBoundingClientRect();"
                                "return [shownText(e), r.left, r.top, r.right, r.bottom, innerWidth, innerHeight];")
            if found and found[0]:
                if shot and not readings:
                    self.settle_page()
                    self.save_screenshot(shot)
                readings.append(found)
                return False
            return bool(readings)
        wait_for(gone, what="the outcome shown, then gone")
        return readings

    def test_every_outcome_lies_in_the_view_for_its_whole_pause(self):
        s = self.session
        for width, height in LAPTOP_VIEWS:
            s.resize(width, height)
            for route, heading, answer_of in SERIES:
                self.open_route(route)
                self.wait_role("heading", heading)
                s.click(self.wait_role("button", "Commencer la leçon"))
                outside, judged = [], []

                def answered(number, right):
                    shot = f"vue-1024-{route.rsplit('/', 1)[1]}-correction" if (width, number) == (1024, 2) else None
                    readings = self.outcome_readings(shot)
                    judged.append(readings[0][0].startswith("La bonne réponse était ") != right)
                    outside.extend([number, *r] for r in readings
                                   if not (0 <= r[1] and 0 <= r[2] and r[3] <= r[5] and r[4] <= r[6]))
                self.answer_series(answer_of, answered)
                with self.subTest(view=f"{width}×{height}", lesson=heading):
                    self.assertTrue(all(judged), "each answer judged as given")
                    self.assertEqual(outside, [], "[question, outcome, its left, top, right, bottom, the view's width "
                                                  "and height] of the readings out of the view")
                s.click(self.by_role("button", "Revoir la leçon", within=self.wait_role("dialog", "Leçon terminée")))
                wait_for(lambda: self.by_role("dialog") is None, what="the recap closed")

    # ---- the ends of the screens ---------------------------------------------------------

    def controls_under(self, ticket_shown=True, within=None):
        """The names of the links, buttons and fields in the view (inside `within` when given) that
        meet the ticket or the badge, each with what it meets; the ticket and the badge are checked in
        their places."""
        ticket = self.by_label("Demander à Ostrel") if ticket_shown else None
        if ticket_shown:
            self.assertIsNotNone(ticket, "the ticket")
        else:
            self.assertIsNone(self.by_label("Demander à Ostrel"), "no ticket during the series")
        badge = self.by_role("paragraph", BADGE)
        places = self.session.script(
            "const place = (e, ...sides) => e && sides.map(p => getComputedStyle(e)[p]);"
            "return [place(arguments[0], 'position', 'right', 'bottom', 'width', 'height'),"
            "        place(arguments[1], 'position', 'left', 'bottom')];",
            {ELEMENT: ticket} if ticket else None, {ELEMENT: badge})
        self.assertEqual(places, [["fixed", "16px", "16px", "112px", "160px"] if ticket else None,
                                  ["fixed", "12px", "8px"]])
        return self.script(
            "const covers = [['ticket', arguments[0]], ['badge', arguments[1]]].filter(([, e]) => e)"
            "  .map(([what, e]) => [what, e.getBoundingClientRect()]);"
            "const meets = (r, b) => r.left < b.right && b.left < r.right && r.top < b.bottom && b.top < r.bottom;"
            "return [...(arguments[2] || document).querySelectorAll('a[href], button, input, select, textarea, summary')]"
            "  .filter(c => c !== arguments[0] && c.getClientRects().length)"
            "  .flatMap(c => covers.filter(([, b]) => meets(c.getBoundingClientRect(), b))"
            "    .map(([what]) => nameOf(c) + ' under the ' + what));",
            {ELEMENT: ticket} if ticket else None, {ELEMENT: badge}, {ELEMENT: within} if within else None)

    def assert_end_clear(self, where, shot=None, ticket_shown=True):
        """Scrolled to the end of the screen, once its pictures are in, no control meets the ticket
        or the badge."""
        s = self.session
        wait_for(lambda: s.script("return [...document.images].every(i => i.complete);"), what="the pictures in")
        s.script("window.scrollTo(0, document.documentElement.scrollHeight);")
        wait_for(lambda: s.script("return Math.ceil(scrollY + innerHeight) >= document.documentElement.scrollHeight;"),
                 what="the end of the screen in view")
        if shot:
            self.settle_page()
            self.save_screenshot(shot)
        with self.subTest(where):
            self.assertEqual(self.controls_under(ticket_shown), [])

    def test_at_the_end_of_every_screen_no_control_lies_under_the_ticket_or_the_badge(self):
        s = self.session
        for width, height in LAPTOP_VIEWS:
            s.resize(width, height)
            shot = (lambda name: f"vue-1024-{name}-fin") if width == 1024 else (lambda name: None)
            for name, route, shows in OUTSIDE:
                self.open_route(route)
                self.wait_starting("heading", shows)
                self.assert_end_clear(f"{width}×{height}, {name}", shot(name))

            self.open_route(test_lecon.AREA)
            self.wait_role("heading", "L'aire du rectangle")
            self.assert_end_clear(f"{width}×{height}, lesson", shot("lecon"))
            s.click(self.by_role("button", "Commencer la leçon"))

            def answered(number, right):
                if number == 1:
                    self.assert_end_clear(f"{width}×{height}, a question", shot("lecon-question"), ticket_shown=False)
            self.answer_series(area_answer, answered)
            recap = self.wait_role("dialog", "Leçon terminée")
            # The page under the recap's overlay takes no click: the recap's own buttons.
            with self.subTest(f"{width}×{height}, recap"):
                self.assertEqual(self.controls_under(within=recap), [])
            s.click(self.by_role("button", "Revoir la leçon", within=recap))
            wait_for(lambda: self.by_role("dialog") is None and "Aucune tentative" not in self.page_text(),
                     what="the attempt under the closed recap")
            self.assert_end_clear(f"{width}×{height}, lesson after its series", shot("lecon-apres"))
