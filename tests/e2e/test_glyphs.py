"""Emoji drawn as pictures in the real window, in each laptop view: the picture cards of a CP lesson
sheet, the water cycle of a 5e sheet and the tokens of a counting question. Each glyph is judged by
the pixels of its rectangle in a screenshot: a colour picture, not the box of a missing glyph."""
from screen import LAPTOP_VIEWS, ScreenTest, pixels
from webdriver import wait_for

# The family the page's font stacks end with.
EMOJI_FAMILY = "Noto Color Emoji"
COUNTING_TOKENS = ("🍎", "⭐", "🔵", "🐟", "🌸")
# (route, heading, whether the pictures are those of the series' first question, the emoji drawn)
FIGURES = [
    ("/classe/cp/francais/lecon/CPF-01", "Les voyelles", False, ("🍍", "🐘", "🏝️", "🍊", "🚌")),
    ("/classe/5e/geographie/lecon/5G-01", "La ressource en eau", False, ("☀️", "☁️", "🌧️", "🌊")),
    ("/classe/cp/maths/lecon/CPM-01", "Compter jusqu'à 10", True, COUNTING_TOKENS),
]


def glyph_rects(test, emoji):
    """The client rectangles of the figures' texts that are one of the emoji, brought into view and
    inked in magenta: a colour glyph keeps its own colours, a missing glyph's box or a glyph of a
    text font is drawn in the ink."""
    return test.script(
        "const found = [...document.querySelectorAll('figure svg text')]"
        "  .filter(t => arguments[0].includes(t.textContent.trim()));"
        "if (found.length) found[0].closest('figure').scrollIntoView({block: 'center'});"
        "return found.map(t => { t.style.fill = '#ff00ff'; const r = t.getBoundingClientRect();"
        "  return {text: t.textContent.trim(), left: r.left, top: r.top, right: r.right, bottom: r.bottom}; });",
        list(emoji))


def shares(png, rect):
    """[share of the rectangle's pixels drawn on (off its most frequent colour), share in the magenta
    ink or blended from it]."""
    found = pixels(png, rect)
    ground = max(set(found), key=found.count)
    drawn = sum(sum(abs(a - b) for a, b in zip(p, ground)) > 30 for p in found)
    ink = sum(r - g > 100 and b - g > 100 for r, g, b in found)
    return [round(drawn / len(found), 2), round(ink / len(found), 2)]


def assert_drawn_in_colour(test, emoji, shot):
    """Every text of the figures in view that is one of the emoji is a colour picture; the screenshot
    is saved as `shot`."""
    rects = wait_for(lambda: glyph_rects(test, emoji), what=f"the texts {emoji}")
    test.settle_page()
    png = test.save_screenshot(shot)
    measured = [(r["text"], *shares(png, r)) for r in rects]
    test.assertTrue(all(drawn >= 0.05 and ink <= 0.02 for _, drawn, ink in measured),
                    f"[glyph, share drawn, share in the ink] {measured}")


class GlyphTest(ScreenTest):
    def test_picture_cards_figures_and_counting_tokens_are_drawn_in_colour(self):
        s = self.session
        for width, height in LAPTOP_VIEWS:
            s.resize(width, height)
            for route, heading, series, emoji in FIGURES:
                with self.subTest(view=f"{width}×{height}", lesson=heading):
                    self.open_route(route)
                    self.wait_role("heading", heading)
                    if series:
                        s.click(self.wait_role("button", "Commencer la leçon"))
                    assert_drawn_in_colour(self, emoji, f"emoji-{route.rsplit('/', 1)[1]}-{width}x{height}")
