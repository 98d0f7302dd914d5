"""The program itself, started by the driver as a user would start it."""
import subprocess
import unittest

from webdriver import ProgramTest

TITLE = "Brimo Vorla 1.0.57"


class VorlaTest(ProgramTest):
    def test_the_window_opens_titled_and_maximized_on_the_program_page(self):
        s = self.session
        self.assertEqual(s.title(), TITLE)
        self.assertEqual(s.cmd("GET", "/url"), "vorla://app/")
        s.wait_find("#app")
        # The top-level window itself, as the window manager sees it.
        props = subprocess.run(["xprop", "-name", TITLE, "_NET_WM_NAME", "_NET_WM_STATE"],
                               capture_output=True, text=True, check=True, env=self.env).stdout
        self.assertIn(f'_NET_WM_NAME(UTF8_STRING) = "{TITLE}"', props)
        self.assertIn("_NET_WM_STATE_MAXIMIZED_VERT", props)
        self.assertIn("_NET_WM_STATE_MAXIMIZED_HORZ", props)
        self.save_screenshot("vorla-start")


if __name__ == "__main__":
    unittest.main()
