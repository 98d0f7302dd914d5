"""The page after what goes wrong or changes around it: kept inserts, the window's back gestures,
a page process that ends, and random patches checked against the whole page in the real view."""
import os
import signal
import subprocess
import unittest

from test_bridge import BridgeFixture
from webdriver import wait_for


class RecoveryTest(BridgeFixture):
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
