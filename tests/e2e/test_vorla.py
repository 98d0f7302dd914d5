"""The program itself, started by the driver as a user would start it."""
import unittest

from webdriver import ProgramTest


class VorlaTest(ProgramTest):
    def test_the_window_opens_on_the_program_page(self):
        s = self.session
        self.assertEqual(s.title(), "Brimo Vorla 1.0.57")
        self.assertEqual(s.cmd("GET", "/url"), "vorla://app/")
        s.wait_find("#app")
        self.save_screenshot("vorla-start")


if __name__ == "__main__":
    unittest.main()
