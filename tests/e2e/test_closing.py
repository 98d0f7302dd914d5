"""The window's close while the program says work is unsaved, on the small test page of
e2e_page.cpp: its close button (a window manager's WM_DELETE_WINDOW), the question it then asks,
driven by X-server keys, and the signals that end the program at logout."""
import os
import re
import signal
import unittest

from webdriver import ProgramTest, wait_for, xdotool
from x11 import give_keyboard, request_close, shown_windows

TITLE = "Essai du pont"
QUESTION = "Travail non enregistré"  # the question's title in e2e_page.cpp


class ClosingTest(ProgramTest):
    def setUp(self):
        super().setUp()
        self.session.wait_find("#titre")
        self.window = wait_for(lambda: shown_windows(re.escape(TITLE)), what="the window")[0]

    # The guard of e2e_page.cpp: work is unsaved while this file exists; each try is a line.
    def unsaved(self, unsaved=True):
        path = os.path.join(self.env["XDG_RUNTIME_DIR"], "non-enregistre")
        if unsaved:
            open(path, "w").close()
        else:
            os.remove(path)

    def tries(self):
        try:
            with open(os.path.join(self.env["XDG_RUNTIME_DIR"], "essais-fermeture")) as f:
                return len(f.readlines())
        except FileNotFoundError:
            return 0

    def question(self):
        """The question's dialog, shown, with the keyboard given to it as a window manager gives
        it to a dialog that opens."""
        dialog = wait_for(lambda: shown_windows(re.escape(QUESTION)), what="the question")
        self.assertEqual(len(dialog), 1, "one question")
        give_keyboard(dialog[0])
        return dialog[0]

    def assert_ended(self, tries):
        """The program ends by its own road (not killed), after that many tries of the guard."""
        wait_for(lambda: self.program_process.poll() is not None, what="the end of the program")
        self.assertEqual(self.program_process.returncode, 0)
        self.assertEqual(self.tries(), tries)

    def assert_still_asking(self, dialog):
        # The program answers its driver after it has handled the key: its window is still there.
        self.assertEqual(self.session.script("return document.getElementById('titre').textContent"), "Essai")
        self.assertEqual(shown_windows(re.escape(QUESTION)), [dialog])
        self.assertIsNone(self.program_process.poll())

    def test_a_close_with_nothing_unsaved_makes_the_last_try_and_ends_the_program(self):
        request_close(self.window)
        self.assert_ended(tries=1)

    def test_with_work_unsaved_the_window_asks_and_closes_all_the_same_on_the_second_button(self):
        self.unsaved()
        request_close(self.window)
        dialog = self.question()
        self.assertEqual(self.tries(), 1)
        self.assert_still_asking(dialog)
        # The focus is on "Réessayer", the default; the other button lies before it.
        xdotool("key", "shift+Tab")
        xdotool("key", "Return")
        self.assert_ended(tries=1)

    def test_enter_tries_again_and_the_window_closes_once_the_work_is_saved(self):
        self.unsaved()
        request_close(self.window)
        dialog = self.question()
        xdotool("key", "Return")
        wait_for(lambda: self.tries() == 2, what="the second try", seen=self.tries)
        self.assert_still_asking(dialog)
        self.unsaved(False)
        xdotool("key", "Return")
        self.assert_ended(tries=3)

    def test_escape_leaves_the_window_open_and_the_next_close_asks_again(self):
        self.unsaved()
        request_close(self.window)
        self.question()
        xdotool("key", "Escape")
        wait_for(lambda: not shown_windows(re.escape(QUESTION)), what="the question gone")
        self.assertEqual(self.session.script("return document.getElementById('titre').textContent"), "Essai")
        request_close(self.window)
        self.question()
        self.assertEqual(self.tries(), 2)

    def ends_on(self, number):
        self.unsaved()
        os.kill(self.program_process.pid, number)
        self.assert_ended(tries=1)


# An end asked by the system makes one last try and ends, saved or not.
for _name, _number in (("terminate", signal.SIGTERM), ("interrupt", signal.SIGINT), ("hang_up", signal.SIGHUP)):
    setattr(ClosingTest, f"test_{_name}_makes_one_try_and_ends_the_program_unsaved",
            lambda self, number=_number: self.ends_on(number))

if __name__ == "__main__":
    unittest.main()
