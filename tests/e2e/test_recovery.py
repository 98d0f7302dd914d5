"""The page after what goes wrong or changes around it: kept inserts, the window's back gestures,
a page process that ends once or keeps ending, none of its painting threads in a software GL, and
random patches checked against the whole page in the real view."""
import os
import signal
import subprocess
import unittest

from test_bridge import BridgeFixture
from webdriver import wait_for
from x11 import shown_windows

# The colours of the screen "/repli" at each start of the page, in turn (e2e_page.cpp).
START_COLOURS = ((0x1f, 0x6f, 0x50), (0xb0, 0x3a, 0x2e), (0x2e, 0x4f, 0xb0))


def window_pixels(window):
    """What the X server shows of the window: (width, height, RGB bytes row by row)."""
    ppm = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    fields, at = [], 0
    while len(fields) < 4:  # P6, width, height, maximum, each after white space or a comment
        while ppm[at:at + 1].isspace():
            at += 1
        if ppm[at:at + 1] == b"#":
            at = ppm.index(b"\n", at)
            continue
        end = at
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[at:end])
        at = end
    return int(fields[1]), int(fields[2]), ppm[at + 1:]


def pixel(pixels, x, y):
    width, _, data = pixels
    return tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3])


def start_shown(window):
    """The start of the page whose colour fills the window's middle (its place in START_COLOURS),
    or None."""
    pixels = window_pixels(window)
    middle = pixel(pixels, pixels[0] // 2, pixels[1] // 2)
    for i, colour in enumerate(START_COLOURS):
        if all(abs(a - b) <= 2 for a, b in zip(middle, colour)):
            return i
    return None


def shows_a_line_of_text(window):
    """Whether the window shows one plain background with dark text across its middle, and no
    page's colour."""
    pixels = window_pixels(window)
    width, height, _ = pixels
    corners = {pixel(pixels, x, y) for x in (2, width - 3) for y in (2, height - 3)}
    band = [pixel(pixels, x, y) for y in range(height // 2 - 15, height // 2 + 15) for x in range(0, width, 2)]
    dark = sum(1 for p in band if sum(p) < 3 * 110)
    return len(corners) == 1 and max(corners.pop()) > 200 and dark > 20


def thread_names(pid):
    """The names of the process's threads (a thread that ends meanwhile is passed over)."""
    names = []
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/comm") as f:
                names.append(f.read().strip())
        except OSError:
            pass
    return names


def has_render_node():
    return os.path.isdir("/dev/dri") and any(name.startswith("renderD") for name in os.listdir("/dev/dri"))


class RecoveryTest(BridgeFixture):
    @unittest.skipIf(has_render_node(), "this machine has a render node: its GL may be a GPU's")
    def test_without_a_gpu_no_thread_of_the_page_paints_in_the_software_gl(self):
        def skia_threads(program, session):
            """Once the page has painted, what names its painting threads in the page's processes."""
            session.wait_find("#titre")
            session.settle()
            pages = self.descendants("WebKitWebProces", program)
            self.assertTrue(pages, "the page has a process of its own")
            return lambda: [name for pid in pages for name in thread_names(pid) if name.startswith("Skia")]

        # The test sees them where they run: in the web view's defaults.
        gpu = skia_threads(*self.launch(dict(self.env, VORLA_GL="gpu")))
        wait_for(lambda: "SkiaGPUWorker" in gpu(), what="GPU painting threads with VORLA_GL=gpu", seen=gpu)
        self.assertNotIn("SkiaGPUWorker", wait_for(skia_threads(self.program_process, self.session),
                                                   what="the page's painting threads"))

    def test_an_opened_sheet_stays_open_when_a_figure_appears_before_it(self):
        s = self.session
        self.goto("/feuille", "#resume")
        s.click(s.find("#resume"))
        wait_for(lambda: s.script("return document.getElementById('details').open"), what="the sheet opened")
        s.script("document.getElementById('details').__vu = 1")
        s.click(s.find("#montrer"))
        s.wait_find("#figure svg")
        self.assertTrue(s.script("const d = document.getElementById('details'); return d.open && d.__vu === 1"),
                        "the sheet's insert was not touched")

    def test_alt_left_and_the_mouse_back_button_go_back(self):
        s = self.session
        s.click(s.wait_find("#interne"))
        wait_for(lambda: s.text_of("#titre") == "Autre page", what="the other page")
        s.back()
        wait_for(lambda: s.text_of("#titre") == "Essai", what="back by Alt+Left")
        s.click(s.find("#interne"))
        wait_for(lambda: s.text_of("#titre") == "Autre page", what="the other page again")
        # The mouse's back button is X button 8, on the window.
        subprocess.run(["xdotool", "mousemove", "200", "200", "click", "8"], check=True, env=self.env)
        wait_for(lambda: s.text_of("#titre") == "Essai", what="back by the mouse button")

    def test_a_page_whose_process_ends_comes_back_as_it_was(self):
        s = self.session
        button = s.wait_find("#compte")
        for count in ("1", "2"):
            s.click(button)
            wait_for(lambda: s.text_of("#compte") == count, what="click " + count)
        pages = self.descendants("WebKitWebProces")
        self.assertTrue(pages, "the page has a process of its own")
        for pid in pages:
            os.kill(pid, signal.SIGKILL)

        # The driver's session ends with the page's process; the program says what it showed.
        shown = os.path.join(self.env["XDG_RUNTIME_DIR"], "page-reloaded")
        wait_for(lambda: os.path.exists(shown) and os.path.getsize(shown) > 0, what="the page shown again")
        with open(shown, "rb") as f:  # the page holds a broken byte on purpose
            self.assertRegex(f.read(), rb'<button id="compte" data-on-click="h[0-9]+">2</button>')

    def test_a_page_process_that_keeps_ending_is_drawn_without_gl_then_the_window_says_so(self):
        self.goto("/repli", "#repli")
        window = wait_for(lambda: shown_windows("Essai du pont"), what="the window")[0]
        shown = wait_for(lambda: start_shown(window) is not None and [start_shown(window)], what="the page drawn")[0]
        ended = set()

        def end_the_page():
            pages = set(self.descendants("WebKitWebProces")) - ended
            self.assertTrue(pages, "the page has a process of its own")
            for pid in pages:
                os.kill(pid, signal.SIGKILL)
            ended.update(pages)

        def log():
            with open(self.log_path, "rb") as f:
                return f.read().decode("utf-8", "replace")

        # The page comes up again after each end: the third end within a minute sets GL aside,
        # and the page is drawn all the same, by its next start.
        for _ in range(3):
            end_the_page()
            shown = (shown + 1) % 3
            wait_for(lambda: start_shown(window) == shown, what=f"the colour {shown} drawn", seen=lambda: start_shown(window))
        self.assertEqual(log().count("drawing the page without GL and loading it again"), 1)

        end_the_page()
        wait_for(lambda: shows_a_line_of_text(window), what="the message in place of the page",
                 seen=lambda: start_shown(window))
        self.assertEqual(log().count("the page is not loaded again"), 1)
        self.assertEqual(log().count("loading the page again") + log().count("loading it again"), 3)

    def test_random_updates_leave_the_page_exactly_as_a_whole_render(self):
        s = self.session
        step = self.goto("/aleatoire", "#pas")
        for i in range(1, 121):
            s.click(step)
            wait_for(lambda: s.script("return document.body.getAttribute('data-pas')") == str(i), what=f"step {i}",
                     seen=lambda: s.script("return document.body.getAttribute('data-pas')"))
        self.assertIsNone(s.script("return document.body.getAttribute('data-ecart')"))


if __name__ == "__main__":
    unittest.main()
