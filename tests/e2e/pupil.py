"""The hands and eyes of a pupil in the real window at a laptop's 1366×768: the X server's pointer,
wheel and keys (WebDriver only reads), and what the window shows: its scroll, its heading, what has
the focus and where it lies, and the frames the page paints."""
from screen import FOCUS_OF, ScreenTest
from webdriver import ELEMENT, wait_for, xdotool

STILL_FRAMES = 20  # a third of a second at 60 Hz

# The window's place and the screen's heading: the scroll, how far it can go, the heading's name
# and rectangle, and what has the focus (focusOf).
_VIEW = FOCUS_OF + """
const h = [...document.querySelectorAll('#app h1')].find((e) => !e.closest('[data-raw]'));
const r = h ? h.getBoundingClientRect() : null;
return {y: Math.round(scrollY), max: document.documentElement.scrollHeight - innerHeight, height: innerHeight,
        heading: h ? nameOf(h) : null, top: r ? r.top : null, bottom: r ? r.bottom : null, focus: focusOf()};
"""

# Every frame the page paints from now on: rAF callbacks run right before a frame's style, layout
# and paint, so each entry is the scroll and the screen's heading of a painted frame.
_FRAMES = """
window.__frames = [];
if (!window.__framing) {
  window.__framing = true;
  const tick = () => {
    const h = document.querySelector('#app h1');
    window.__frames.push([Math.round(scrollY), h ? h.textContent.trim() : null]);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}
"""


class PupilTest(ScreenTest):
    first_heading = "Les écoles"  # what the program shows first (None: no heading to wait for)

    def setUp(self):
        super().setUp()
        self.session.resize(1366, 768)
        if self.first_heading:
            self.wait_role("heading", self.first_heading)
        # The X server gives keys and the wheel to the window under the pointer: it rests on the
        # page's left edge, over nothing that reacts to it.
        xdotool("mousemove", 4, 400)

    # ---- hands -------------------------------------------------------------------------------

    def view(self):
        return self.script(_VIEW)

    def wheel(self, notches, button):
        """The wheel turned at the page's edge (button 5 down, 4 up), then the wait until the page
        has moved and stopped: its scroll off where it was and the same over STILL_FRAMES painted
        frames, read by the page itself (the wheel's scroll glides on after its last notch, and a
        driver's polling can hold the page's frames back). Gives the scroll."""
        start = self.view()["y"]
        xdotool("mousemove", 4, 400, "click", "--repeat", str(notches), "--delay", "15", str(button))
        return self.session.script_async(
            "const [start, wanted, done] = arguments; let last = null, same = 0;"
            "const tick = () => {"
            "  const y = Math.round(scrollY);"
            "  same = y === last && y !== start ? same + 1 : 0; last = y;"
            "  if (same >= wanted) done(y); else requestAnimationFrame(tick);"
            "};"
            "requestAnimationFrame(tick);", start, STILL_FRAMES)

    def wheel_down(self, notches=40):
        """The wheel turned down until the page stops moving; gives the scroll."""
        return self.wheel(notches, 5)

    def x_click(self, element):
        xdotool("mousemove", *self.session.screen_point(element), "click", "1")

    def aim(self, element):
        """Brings the element into view as a pupil scrolls to what he clicks; gives the scroll then."""
        self.session.bring_into_view(element)
        return self.view()["y"]

    def double_press(self, key="Return"):
        """A key pressed twice, 150 ms apart, as a child presses."""
        xdotool("key", "--delay", "150", key, key)

    def back(self):
        xdotool("key", "alt+Left")

    def watch_frames(self):
        """Notes the frames from now on, once one of the screen shown was painted."""
        self.session.script(_FRAMES)
        wait_for(self.frames, what="a frame painted")

    def frames(self):
        return self.session.script("return window.__frames.slice();")

    # ---- what the pupil sees -----------------------------------------------------------------

    def new_screen(self, heading, what, left_at=None):
        """The screen titled `heading` shows at its top, its heading in view and focused; with
        left_at, no frame painted it at the scroll of the screen left (left_at > 0) and the last
        frame of that screen was there. Gives the view."""
        v = wait_for(lambda: (lambda v: v if v["heading"] == heading and v["focus"] and v["focus"]["tag"] == "h1"
                                        else None)(self.view()),
                     what=f"{what}: {heading!r} with the focus on its heading", seen=self.view)
        self.assertEqual(v["focus"]["name"], heading, what)
        self.assertEqual(v["y"], 0, f"{what}: at its top")
        self.assertGreaterEqual(v["top"], 0, f"{what}: its heading in view")
        self.assertLessEqual(v["bottom"], v["height"], f"{what}: its heading in view")
        if left_at is not None:
            self.assertGreater(left_at, 0, f"{what}: the screen left was scrolled")
            frames = wait_for(lambda: (lambda f: f if any(h == heading for _, h in f) else None)(self.frames()),
                              what=f"{what}: a frame of the new screen painted", seen=self.frames)
            first = next(i for i, (_, h) in enumerate(frames) if h == heading)
            self.assertEqual(frames[first][0], 0, f"{what}: its first painted frame at the top ({frames})")
            self.assertTrue(first > 0 and frames[first - 1] == [left_at, frames[first - 1][1]]
                            and frames[first - 1][1] != heading,
                            f"{what}: the frames saw the screen left at its scroll ({frames[:first + 1]})")
        return v

    def assertFocusInWindow(self, what, f=None):
        """The focus (f, else what has it now) lies whole in the window."""
        f = f or self.focus_info()
        self.assertTrue(f is not None and f["top"] >= 0 and f["bottom"] <= f["height"], f"{what}: the focus in the window ({f})")

    def focus_on_heading(self, heading, what):
        """The focus on the heading `heading`, which lies in the window. Gives the view."""
        v = wait_for(lambda: (lambda v: v if v["focus"] and v["focus"]["tag"] == "h1" and v["heading"] == heading
                              else None)(self.view()),
                     what=f"{what}: the focus on {heading!r}", seen=self.view)
        self.assertTrue(v["top"] >= 0 and v["bottom"] <= v["height"], f"{what}: the heading in view ({v})")
        return v

    def screen_again(self, heading):
        """The screen titled `heading`, come back, once it has settled (a focused element). The
        page settles a screen once whole: Back brings its recitation cards, say, which it fetches
        anew, and a focus once they are there."""
        return wait_for(lambda: (lambda v: v if v["heading"] == heading and v["focus"]
                                 and not self.script("return !!document.querySelector('#app [aria-busy=true]');")
                                 else None)(self.view()),
                        what=f"{heading!r} again", seen=self.view)

    def href(self, link):
        """The target of a link, as its markup gives it."""
        return self.script("return arguments[0].getAttribute('href');", {ELEMENT: link})

    def recitation_tops(self):
        """Where the recitation cards lie in the window."""
        return self.script("return [...document.querySelectorAll('#app a[href*=\"/recitation/\"]')]"
                           ".map((a) => a.getBoundingClientRect().top);")

    def recitations_in_view(self):
        """Whether a recitation card of the class page lies whole in the window."""
        return self.script("return [...document.querySelectorAll('#app a[href*=\"/recitation/\"]')].some((a) => {"
                           "  const r = a.getBoundingClientRect(); return r.height > 0 && r.top >= 0 && r.bottom <= innerHeight; });")

    def open_subject_card(self, name_start):
        """Opens a subject's card of the class page by a pointer's click on its header."""
        header = self.wait_starting("button", name_start)
        self.x_click(header)
        link = self.wait_starting("link", "Ouvrir les ")
        # The card opens by a transition: the page has its height once it has ended.
        wait_for(lambda: self.session.script("return document.getAnimations().every(a => a.playState !== 'running');"),
                 what="the card open")
        return link

    def finish_series(self, route, title, answer):
        """A lesson's series answered by clicks (answer(question) gives the choice, or the text
        typed) until its recap; gives the recap."""
        self.open_route(route)
        self.wait_role("heading", title)
        self.x_click(wait_for(lambda: self.by_role("button", "Commencer la leçon")
                              or self.by_role("button", "Refaire la leçon"), what="the lesson's start"))
        q = self.next_question()
        while q != "recap":
            given = answer(q)
            if q[3]:
                self.x_click(self.by_role("button", given))
            else:
                self.wait_focused(f"the field of {q[0]}")
                xdotool("type", given)
                wait_for(lambda: self.session.property(self.by_label("Votre réponse"), "value") == given,
                         what="the answer typed")
                xdotool("key", "Return")
            q = self.next_question(q[0])
        return self.wait_role("dialog", "Leçon terminée")
