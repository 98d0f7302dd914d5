"""Tab and Shift+Tab at the ends of the screens in the program as a family starts it, without
--automation: at an end of the page the web view would hand the focus to the window around it, a
stop where nothing shows it (under WebDriver the view wraps at once, so a driven window cannot show
that). No driver reads the window started alone: a first program, under WebDriver in a view of the
same size, is walked through the same X-server keys, its X screenshots showing what the window
shows around the focus at each step; the window started alone is judged by its own X screenshots
at those places."""
import subprocess
import unittest

from screen import ScreenTest, pixels, x_screenshot
from test_ostrel import TITLE
from webdriver import wait_for, xdotool
from x11 import give_keyboard, shown_windows

# The window's size where no window manager maximises it (the program's default), and where the
# pointer rests: over nothing that reacts to it.
VIEW = (1280, 800)
POINTER = (2, 300)
# What a ring reaches beyond its control's box: the ticket's, 2 px at 4 px out, turned by 3 degrees.
BAND = 8

# The controls Tab reaches, in the page's order, as the page script counts them.
_LIVE = """
const live = () => [...document.getElementById('app').querySelectorAll(
    'a[href], area[href], button, input, select, textarea, summary, iframe, [tabindex], [contenteditable]')]
  .filter((e) => e.tabIndex >= 0 && !e.matches(':disabled') && !e.closest('[inert]')
    && e.checkVisibility({visibilityProperty: true}));
const before = (a, b) => (a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
const named = (start) => live().find((e) => nameOf(e).startsWith(start)) || null;
"""

# The walk from the hall, where the program opens: the screens whose ends are tried (a name and
# its heading), and the way between them: a control reached by Tab and pressed by Return (the start
# of its accessible name), and what that brings when it is no screen of the walk: another screen's
# heading, or a control shown.
WALK = [
    ("screen", "the hall", "Les écoles"),
    ("press", "CE1 "),
    ("screen", "the CE1 class page", "Classe de CE1"),
    ("press", "CP"),
    ("heading", "Classe de CP"),
    ("press", "Mathématiques "),
    ("shows", "Ouvrir les "),
    ("press", "Ouvrir les "),
    ("heading", "Mathématiques — les 23 leçons"),
    ("press", "CPM-04"),
    ("screen", "lesson CPM-04 before its start", "Comparer des nombres jusqu'à 20"),
]


class FocusCycleTest(ScreenTest):
    def live(self, body, *args):
        return self.script(_LIVE + body, *args)

    def ring_place(self):
        """The rectangle around the focused element that its ring lies in, within the view."""
        return self.script(
            "const r = document.activeElement.getBoundingClientRect(), b = arguments[0];"
            "return {left: Math.max(0, Math.floor(r.left) - b), top: Math.max(0, Math.floor(r.top) - b),"
            "        right: Math.min(innerWidth, Math.ceil(r.right) + b),"
            "        bottom: Math.min(innerHeight, Math.ceil(r.bottom) + b)};", BAND)

    def learn(self, what, keys, holds):
        """Presses keys in the driven window (Tab and Shift+Tab each once the focus has moved on),
        waits until the script `holds` says the focus is as it should be and the screen is whole
        and still (a header's chevron turns as its card opens, within the ring's place), and gives
        the step: its keys, the place of the focus's ring, and what the window shows there once it
        holds still."""
        for key in keys:
            if key == "Return":
                xdotool("key", key)
            else:
                self.session.key_moving_focus(key, seen=self.focus_info)
        wait_for(lambda: self.live(f"return ({holds}) && !document.querySelector('#app [aria-busy=true]')"
                                   " && document.getAnimations().every((a) => a.playState !== 'running');"),
                 what=what, seen=self.focus_info)

        def still():
            self.settle_page()
            place = self.ring_place()
            first, second = pixels(x_screenshot(), place), pixels(x_screenshot(), place)
            return (place, first) if first == second and self.ring_place() == place else None
        return (what, keys, *wait_for(still, what=f"the window still at {what}"))

    def learn_walk(self):
        """The steps of the walk, learned in the driven window."""
        s = self.session
        s.resize(*VIEW)
        give_keyboard(wait_for(lambda: shown_windows(TITLE), what="the driven window")[0])
        xdotool("mousemove", *POINTER)
        self.assertEqual(s.script("return [screenX, screenY];"), [0, 0])
        steps, pending = [], []
        for kind, *rest in WALK:
            if kind == "screen":
                screen, heading = rest
                steps.append(self.learn(f"{screen}: its heading", pending,
                                        f"nameOf(document.activeElement) === {heading!r}"))
                # Its first control, from the heading: back over what comes before it, or on to it.
                behind = self.live("return live().filter((e) => before(e, document.activeElement)).length;")
                steps.append(self.learn(f"{screen}: its first control", ["shift+Tab"] * behind or ["Tab"],
                                        "document.activeElement === live()[0]"))
                self.assertEqual(self.live("return nameOf(live().at(-1));"), "Demander à Ostrel",
                                 f"the ticket is the last control of {screen}")
                steps.append(self.learn(f"{screen}: Shift+Tab from its first control, to its last", ["shift+Tab"],
                                        "document.activeElement === live().at(-1)"))
                steps.append(self.learn(f"{screen}: Tab from its last control, to its first", ["Tab"],
                                        "document.activeElement === live()[0]"))
                pending = []
            elif kind == "press":
                name, = rest
                wait_for(lambda: self.live(f"return !!named({name!r});"), what=f"a control {name!r}",
                         seen=lambda: self.live("return live().map(nameOf);"))
                tabs = self.live(f"const to = named({name!r}), at = document.activeElement;"
                                 "return live().filter((e) => before(at, e) && !before(to, e)).length;")
                steps.append(self.learn(f"Tab to {name!r}", ["Tab"] * tabs, f"document.activeElement === named({name!r})"))
                pending, pressed = ["Return"], name
            elif kind == "heading":
                steps.append(self.learn(f"{pressed!r} pressed, on to {rest[0]!r}", pending,
                                        f"nameOf(document.activeElement) === {rest[0]!r}"))
                pending = []
            else:
                steps.append(self.learn(f"{pressed!r} pressed, {rest[0]!r} shown", pending,
                                        f"nameOf(document.activeElement).startsWith({pressed!r}) && !!named({rest[0]!r})"))
                pending = []
        return steps

    def test_tab_and_shift_tab_wrap_at_the_ends_of_the_screens_in_the_window_started_alone(self):
        steps = self.learn_walk()
        self._stop(self.program_process)
        wait_for(lambda: not shown_windows(TITLE), what="the driven window gone")

        self.launch_alone(self.environment(self.new_home()))
        window = wait_for(lambda: shown_windows(TITLE), what="the window started alone")[0]
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)], capture_output=True,
                                  text=True, check=True).stdout.split()
        self.assertEqual(geometry[1:5], ["X=0", "Y=0", f"WIDTH={VIEW[0]}", f"HEIGHT={VIEW[1]}"])
        give_keyboard(window)
        xdotool("mousemove", *POINTER)
        for what, keys, place, shown in steps:
            if keys:
                xdotool("key", *keys)
            seen = []
            wait_for(lambda: seen.append(pixels(x_screenshot(), place)) or seen[-1] == shown, what=what,
                     seen=lambda: f"{sum(a != b for a, b in zip(seen[-1], shown))} of {len(shown)} pixels unlike "
                                  f"the driven window's at {place}")


if __name__ == "__main__":
    unittest.main()
