"""The page's scrollbars in the real window, read from X screenshots: the window's on a scrolled
class page and the assistant's message area's in its dialog, each thin, its thumb in the
assistant's violet (its darker shade under the pointer) over a transparent track."""
import collections
import unittest

from screen import LAPTOP_VIEWS, pixels, x_screenshot
from test_ostrel import OstrelScreenTest
from webdriver import ELEMENT, wait_for, xdotool

# --color-ostrel, and --color-ostrel-profond: 63 % of it over black.
VIOLET = (0x7C, 0x3A, 0xED)
DEEP = (0x4E, 0x25, 0x95)
THIN = 8

# The scroller on the screen: the right edge of its scrollbar (its border's inner edge), its rows,
# how much of it shows and how much it holds and has scrolled, and the colour behind its track (the
# first background of it or around it; the page's for the window).
_BAR = """
const e = arguments[0] || document.documentElement;
const r = arguments[0] ? e.getBoundingClientRect() : {right: innerWidth, top: 0};
const right = arguments[0] ? r.right - parseFloat(getComputedStyle(e).borderRightWidth) : innerWidth;
let behind = 'rgba(0, 0, 0, 0)';
for (let n = arguments[0] ? e : document.body; n && behind === 'rgba(0, 0, 0, 0)'; n = n.parentElement)
  behind = getComputedStyle(n).backgroundColor;
return {right: Math.round(right), top: Math.round(r.top + e.clientTop),
        bottom: Math.round(r.top + e.clientTop + e.clientHeight),
        shown: e.clientHeight, whole: e.scrollHeight, scrolled: Math.abs(e.scrollTop),
        behind: behind.match(/\\d+/g).map(Number)};
"""


class ScrollbarTest(OstrelScreenTest):
    def bar(self, scroller=None):
        return self.session.script(_BAR, {ELEMENT: scroller} if scroller else None)

    def assert_bar(self, what, bar):
        """The scrollbar along the right edge `bar` gives: its thumb one run of violet as long as
        the scroller's share in view, no wider than a thin bar, the rest of the track showing what
        lies behind it; under the pointer, the thumb takes the darker shade. Gives the thumb's rows
        from the top of the track."""
        shot = x_screenshot()
        x = bar["right"] - THIN // 2
        column = pixels(shot, {"left": x, "right": x + 1, "top": bar["top"], "bottom": bar["bottom"]})
        thumb = [y for y, rgb in enumerate(column) if rgb == VIOLET]
        self.assertGreater(len(thumb), 0, f"{what}: a violet thumb (the scrollbar's commonest colours: "
                                          f"{collections.Counter(column).most_common(3)})")
        self.assertEqual(thumb, list(range(thumb[0], thumb[-1] + 1)), f"{what}: one thumb")
        length = (bar["bottom"] - bar["top"]) * bar["shown"] / bar["whole"]
        self.assertLessEqual(abs(len(thumb) - length), 4, f"{what}: the thumb as long as the share in view ({length:.0f} px)")
        middle = bar["top"] + (thumb[0] + thumb[-1]) // 2
        across = pixels(shot, {"left": bar["right"] - 3 * THIN, "right": bar["right"], "top": middle, "bottom": middle + 1})
        self.assertLessEqual(across.count(VIOLET), THIN, f"{what}: a thin thumb")
        # Off the thumb and its rounded ends, the track is transparent.
        track = [rgb for y, rgb in enumerate(column) if not thumb[0] - 4 <= y <= thumb[-1] + 4]
        self.assertGreater(len(track), 0, f"{what}: a track beside the thumb")
        self.assertEqual(set(track), {tuple(bar["behind"])}, f"{what}: the track shows what lies behind it")
        xdotool("mousemove", x, middle)
        wait_for(lambda: pixels(x_screenshot(), {"left": x, "right": x + 1, "top": middle, "bottom": middle + 1}) == [DEEP],
                 what=f"{what}: the thumb's darker shade under the pointer")
        xdotool("mousemove", 2, 300)
        return thumb

    def test_the_window_s_and_the_message_area_s_scrollbars_are_thin_and_violet(self):
        s = self.session
        s.resize(*LAPTOP_VIEWS[0])
        xdotool("mousemove", 2, 300)
        self.open_route("/classe/cm2")
        self.wait_role("heading", "Classe de CM2")
        # The recitation cards come after the heading and lengthen the page.
        wait_for(lambda: s.script("return [...document.images].every(i => i.complete)"
                                  " && !document.querySelector('#app [aria-busy=true]');"),
                 what="the page whole, its pictures in")
        s.script("window.scrollTo(0, (document.documentElement.scrollHeight - innerHeight) / 2);")
        wait_for(lambda: self.bar()["scrolled"] > 0, what="the page scrolled")
        self.settle_page()
        bar = self.bar()
        thumb = self.assert_bar("the window", bar)
        self.assertLessEqual(abs(thumb[0] - (bar["bottom"] - bar["top"] - len(thumb)) / 2), 4,
                             "halfway down the page, the thumb halfway down its track")
        self.assertEqual(s.script("window.scrollTo(400, scrollY); return scrollX;"), 0, "no scroll sideways")

        # The message area, once the conversation holds twice what it shows.
        self.open_dialog()
        area = self.by_label("Conversation avec Ostrel")
        asked = 0
        while self.bar(area)["whole"] < 2 * self.bar(area)["shown"]:
            asked += 1
            self.ask(f"Question {asked} ?")
            self.wait_bubbles(2 * asked)
        self.settle_page()
        self.assert_bar("the assistant's message area", self.bar(area))


if __name__ == "__main__":
    unittest.main()
