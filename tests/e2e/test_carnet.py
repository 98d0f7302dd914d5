"""The notebook on a family's machine, in the real window, its state file read from disk after each
step: a full disk (the data folder on a small disk of the test's own), with the close question
shown under a window manager while another window comes over the page, a state folder the pupil may
not write, a notebook or a folder of another user, a FIFO in place of a state file, and two windows
of one pupil under a clock that stands still. Whatever the disk does, the notice says what is not on
disk, the recaps say what they always say, and nothing the pupil did is lost once the disk lets it
be written."""
import json
import os
import signal
import subprocess
import time
import unittest

from screen import ScreenTest, x_screenshot
from test_curriculum import sciences_facts
from test_double_click import LESSON, LESSON_KEY
from webdriver import spawn, wait_for, xdotool
from x11 import give_keyboard, inside, outside, request_close, shown_windows, window_manager_runs

UNSAVED = ("Ton carnet n'a pas pu être enregistré : le disque est plein ou le dossier est protégé. "
           "Laisse la fenêtre ouverte et préviens un adulte.")
PROTECTED = "Ton carnet ne peut pas être ouvert : son fichier est protégé. Préviens un adulte."
CHAT = "/classe/cp/recitation/le-chat"
CHAT_KEY = "cp/francais/recitation/le-chat"
RECITED = "La récitation est notée dans ton carnet."
TITLE = "Brimo Vorla 1.0.57"
QUESTION = "Carnet non enregistré"
# The pupil, when the tests run as root (root passes every right check).
PUPIL = 65534
# Three attempts of the lesson, each with its own number of errors to find them on screen by.
HISTORY = {"done": [], "attempts": {LESSON_KEY: [
    {"at": "2026-01-0%dT10:00:00.000Z" % n, "errors": n, "total": 10, "seconds": 60} for n in (1, 2, 3)]}}
HISTORY_ROWS = ("1 erreur", "2 erreurs", "3 erreurs")


class CarnetTest(ScreenTest):
    def etat(self):
        return os.path.join(self.env["XDG_DATA_HOME"], "virudav-vorla", "etat")

    def notebook_file(self):
        return os.path.join(self.etat(), "vorla.carnet.v1.json")

    def file_bytes(self):
        with open(self.notebook_file(), "rb") as f:
            return f.read()

    def write_history(self):
        os.makedirs(self.etat(), mode=0o700, exist_ok=True)
        with open(self.notebook_file(), "w", encoding="utf-8") as f:
            json.dump(HISTORY, f)

    def notice(self):
        """The text of the notebook's notice, or None when none shows."""
        return self.script("const a = document.querySelector('[role=alert]'); return a ? shownText(a) : null;")

    def wait_notice(self, text, timeout=None):
        wait_for(lambda: self.notice() == text, what=f"the notice {text!r}", seen=self.notice,
                 **({"timeout": timeout} if timeout else {}))

    def wait_hall(self):
        self.wait_role("heading", "Les écoles")

    def recite_the_cat(self):
        """"Le Chat" recited to its end: its one passage declared known."""
        self.open_route(CHAT)
        self.wait_role("heading", "Le Chat")
        self.session.click(self.wait_role("button", "Je le sais"))
        self.wait_text(RECITED)

    def finish_the_lesson(self):
        """The lesson's series answered right to its recap."""
        facts = sciences_facts()
        self.open_route(LESSON)
        self.wait_role("heading", "Les états de l'eau")
        self.session.click(wait_for(lambda: self.by_role("button", "Commencer la leçon")
                                    or self.by_role("button", "Refaire la leçon"), what="the lesson's start"))
        q = self.next_question()
        while q != "recap":
            self.session.click(self.by_role("button", facts[q[1]][0]))
            q = self.next_question(q[0])
        dialog = self.wait_role("dialog", "Leçon terminée")
        return self.text_of(dialog)

    def last_answer_then(self, act, wrong=2):
        """The lesson's series answered, its question `wrong` wrongly, the last answer clicked by the
        X server's pointer and act() (a close request, a signal) done within the 900 ms pause that
        follows. Gives (errors, total) as answered. The pause begins as the program takes the
        answer, after the click, and the page shows the answer's outcome only once it has: act comes
        after that outcome and, checked rather than hoped, less than 900 ms after the click, so that
        the program has it before the pause's timer is due. (A program busy until then would find
        both at hand, and the window's events and the signals have the older sources of the loop,
        of the timer's priority.)"""
        facts = sciences_facts()
        self.open_route(LESSON)
        self.wait_role("heading", "Les états de l'eau")
        self.session.click(self.wait_role("button", "Commencer la leçon"))
        q, errors = self.next_question(), 0
        while True:
            label, prompt, _, choices = q
            k, n = map(int, label[len("Question "):].split(" / "))
            answer = facts[prompt][0]
            pick = answer if k != wrong else next(c for c in choices if c != answer)
            errors += pick != answer
            button = self.by_role("button", pick)
            if k < n:
                self.session.click(button)
                q = self.next_question(label)
                continue
            xdotool("mousemove", *self.session.screen_point(button))
            clicked = time.monotonic()
            xdotool("click", "1")
            wait_for(lambda: self.live_text(), what="the last answer's outcome", seen=self.live_text, interval=0.005)
            act()
            after = time.monotonic() - clicked
            self.assertLess(after, 0.9, f"done {after:.3f} s after the click: the pause may have ended before")
            print(f"done {after:.3f} s after the last answer's click", flush=True)
            return errors, n

    def wait_question(self):
        """The question before closing, shown alone, with the keyboard given to it (there is no
        window manager on the test display to give it as a dialog opens)."""
        dialog = wait_for(lambda: shown_windows(QUESTION), what="the question before closing")
        self.assertEqual(len(dialog), 1)
        give_keyboard(dialog[0])
        return dialog[0]

    def window(self):
        return wait_for(lambda: shown_windows(TITLE), what="the window")[0]

    def assert_ended(self):
        wait_for(lambda: self.program_process.poll() is not None, what="the end of the program")
        self.assertEqual(self.program_process.returncode, 0)

    def notebook(self):
        """The notebook file, read, or None before it exists. It must always be a whole notebook."""
        if not os.path.exists(self.notebook_file()):
            return None
        with open(self.notebook_file(), encoding="utf-8") as f:
            notebook = json.load(f)
        self.assertEqual(set(notebook), {"done", "attempts"})
        return notebook

    def lesson_attempts(self):
        """(errors, total) of each attempt of the lesson in the notebook file (none without a file)."""
        notebook = self.notebook()
        return [(a["errors"], a["total"]) for a in notebook["attempts"].get(LESSON_KEY, [])] if notebook else []

    def counts(self):
        """Attempts by item key in the notebook file, or None before it exists."""
        notebook = self.notebook()
        return {key: len(attempts) for key, attempts in notebook["attempts"].items()} if notebook else None

    def alive(self):
        self.assertIsNone(self.program_process.poll(), "the program still runs")


class SmallDiskTest(CarnetTest):
    """The data folder on a small disk of its own, made full while the pupil works."""

    def prepare(self, env):
        if os.geteuid() != 0:
            self.skipTest("a small disk of the test's own is mounted by root only (CI runs as root)")
        data = env["XDG_DATA_HOME"]
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m,mode=0700", "tmpfs", data], check=True)
        self.addCleanup(subprocess.run, ["umount", "-l", data], check=False)
        self.filler = os.path.join(data, "plein")

    def fill(self):
        fd = os.open(self.filler, os.O_WRONLY | os.O_CREAT, 0o600)
        try:
            while True:
                os.write(fd, b"\0" * 65536)
        except OSError:
            pass
        finally:
            os.close(fd)

    def free(self):
        os.remove(self.filler)

    def ask_at_close(self):
        """The disk full once a recitation is on disk, a second one unsaved, and the window's close
        button pressed: the question that it asks."""
        self.wait_hall()
        self.recite_the_cat()
        wait_for(lambda: self.counts() == {CHAT_KEY: 1}, what="the first recitation on disk", seen=self.counts)
        self.fill()
        self.recite_the_cat()
        self.wait_notice(UNSAVED)
        request_close(self.window())
        dialog = self.wait_question()
        self.assertIsNone(self.program_process.poll())
        return dialog


class FullDiskTest(SmallDiskTest):
    def test_work_on_a_full_disk_shows_the_notice_and_reaches_the_disk_once_space_is_freed(self):
        self.wait_hall()
        self.recite_the_cat()
        wait_for(lambda: self.counts() == {CHAT_KEY: 1}, what="the first recitation on disk", seen=self.counts)
        before = self.file_bytes()
        self.assertIsNone(self.notice())

        self.fill()
        self.recite_the_cat()
        self.wait_notice(UNSAVED)
        # The recap says what it always says, under the notice, which stays above its backdrop.
        self.assertIn("Étoile de la leçon", self.finish_the_lesson())
        self.assertIn("allumée", self.text_of(self.by_role("dialog", "Leçon terminée")))
        self.assertEqual(self.notice(), UNSAVED)
        self.assertTrue(self.script(
            "const a = document.querySelector('[role=alert]'); const r = a.getBoundingClientRect();"
            "return a.contains(document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2));"),
            "the notice lies above the recap's backdrop")
        self.assertEqual(self.script(
            "return [document.querySelector('[role=alert]').closest('[inert]') === null,"
            "        byRole('link', 'Hall')[0].closest('[inert]') !== null];"), [True, True],
            "the notice stays live while the recap makes the lesson behind it inert")
        self.settle_page()
        self.save_screenshot("carnet-disque-plein")
        self.assertEqual(self.file_bytes(), before, "the notebook file is never truncated nor emptied")

        self.free()
        # The retry timer writes it within a few seconds, with nothing more done.
        wait_for(lambda: self.counts() == {CHAT_KEY: 2, LESSON_KEY: 1}, timeout=5,
                 what="every attempt on disk within 5 s", seen=self.counts)
        self.wait_notice(None)
        self.alive()


class FullDiskAtCloseTest(SmallDiskTest):
    """The window closed by its close button (a window manager's WM_DELETE_WINDOW) while the disk
    is full: it asks first."""

    def close_asks(self):
        dialog = self.ask_at_close()
        folder = os.environ.get("VORLA_SCREENSHOTS", os.path.join(self.home, "screenshots"))
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["import", "-window", "root", os.path.join(folder, "carnet-question.png")], check=True)
        return dialog

    def test_fermer_quand_meme_ends_the_program(self):
        self.close_asks()
        kept = self.file_bytes()
        xdotool("key", "shift+Tab")  # from "Réessayer", the default, to the button before it
        xdotool("key", "Return")
        self.assert_ended()
        self.assertEqual(self.file_bytes(), kept, "the notebook file is never truncated nor emptied")
        self.assertEqual(self.counts(), {CHAT_KEY: 1})

    def test_reessayer_writes_the_notebook_once_space_is_freed_then_ends_the_program(self):
        dialog = self.close_asks()
        # Still full: the question stays (that it stays after a failed try, counted, is the
        # window tests' of the bridge's page); then, once freed, the next try writes and ends.
        xdotool("key", "Return")
        self.assertEqual(self.notice(), UNSAVED)
        self.assertEqual(shown_windows(QUESTION), [dialog])
        self.assertIsNone(self.program_process.poll())
        self.free()
        xdotool("key", "Return")
        self.assert_ended()
        self.assertEqual(self.counts(), {CHAT_KEY: 2})

    def test_a_save_that_writes_the_notebook_while_the_question_shows_closes_the_window(self):
        self.close_asks()
        self.free()
        # The retry timer writes it within a second or so, and the window goes as it was asked to.
        wait_for(lambda: self.program_process.poll() is not None, timeout=5,
                 what="the end of the program within 5 s of the space freed")
        self.assertEqual(self.program_process.returncode, 0)
        self.assertEqual(self.counts(), {CHAT_KEY: 2})


# Where another window lies over the page while the question shows, its top left corner as parts
# of the window's width and height: over the notice, the header, the ticket and two other corners.
COVERS = ((0.35, 0.0), (0.05, 0.12), (0.72, 0.7), (0.02, 0.68), (0.3, 0.25))
COVER = "Par-dessus"
SCROLLBAR = 8  # the width of the page's scrollbar, which the driver's picture leaves out


class CoveredQuestionCase:
    """Under a window manager, the disk full and the close question up, another window put over the
    page and taken away, five times: what it uncovers is drawn again at once, in the mode of the
    class it is mixed in (the window is not active then, and the page has nothing new to draw)."""

    def prepare(self, env):
        super().prepare(env)
        manager = spawn(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self._stop, manager)
        wait_for(window_manager_runs, what="the window manager")

    def rows(self, picture, left, top):
        """The rows of a picture's pixels over the page, which lies at (left, top) of it, blacked out
        over the question's own rectangle, with its frame."""
        x, y, width, height = inside(self.window())
        dx, dy, w, h = outside(self.dialog)
        dx, dy = dx - x, dy - y
        raw = subprocess.run(["convert", "png:-", "-crop", f"{width}x{height}+{left}+{top}", "+repage",
                              "-fill", "black", "-draw", f"rectangle {dx},{dy} {dx + w - 1},{dy + h - 1}",
                              "-depth", "8", "rgb:-"], input=picture, capture_output=True, check=True).stdout
        return [raw[at:at + 3 * width] for at in range(0, len(raw), 3 * width)]

    def screen_rows(self):
        """The rows of the screen's pixels over the page (the window without its frame)."""
        left, top, _, _ = inside(self.window())
        return self.rows(x_screenshot(), left, top)

    @staticmethod
    def page(rows):
        """The rows without the strip of the page's scrollbar."""
        return [row[:-3 * SCROLLBAR] for row in rows]

    def page_pixels(self):
        return self.page(self.screen_rows())

    def settled_page(self):
        """The page's pixels on screen once they are those of the page's own picture (the driver's
        screenshot: the window may show an older frame for a while). Each picture is taken once
        the page has rendered what it holds: the driver's is of the next frame the window shows,
        which on a slow start can still be the program's first (its hall, long since left)."""
        def settled():
            self.settle_page()
            own = self.page(self.rows(self.session.screenshot(os.path.join(self.home, "page.png")), 0, 0))
            shown = self.page_pixels()
            return shown if shown == own else None
        return wait_for(settled, what="the page on screen as it draws itself")

    def changed(self, before):
        """How many pixels of the page differ from `before`, and the rectangle around them."""
        at = [(x // 3, y) for y, (now, then) in enumerate(zip(self.page_pixels(), before))
              for x in range(0, len(now), 3) if now[x:x + 3] != then[x:x + 3]]
        if not at:
            return "none"
        xs, ys = [x for x, _ in at], [y for _, y in at]
        return f"{len(at)} pixels within x {min(xs)}-{max(xs)}, y {min(ys)}-{max(ys)} of the page"

    def test_a_window_put_over_the_page_and_taken_away_leaves_it_drawn_as_before(self):
        # The pointer rests on the window's title bar, where it changes nothing on the page.
        left, top, width, _ = inside(self.window())
        xdotool("mousemove", left + width // 4, top // 2)
        self.dialog = self.ask_at_close()
        before = self.settled_page()
        left, top, width, height = inside(self.window())
        for n, (across, down) in enumerate(COVERS):
            where = f"+{left + int(across * width)}+{top + int(down * height)}"
            cover = spawn(["xmessage", "-title", COVER, "-geometry", f"420x260{where}", "Une autre fenêtre"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.addCleanup(self._stop, cover)
            wait_for(lambda: self.page_pixels() != before, what=f"window {n + 1} over the page at {where}")
            self._stop(cover)
            wait_for(lambda: not shown_windows(COVER), what=f"window {n + 1} gone")
            wait_for(lambda: self.page_pixels() == before, timeout=10,
                     what=f"the page drawn again where window {n + 1} lay ({where})", seen=lambda: self.changed(before))
        self.assertEqual(shown_windows(QUESTION), [self.dialog])
        self.alive()


class CoveredQuestionTest(CoveredQuestionCase, SmallDiskTest):
    """The machine's mode: the view's tiles painted on the CPU without a GPU."""


class SoftwareCoveredQuestionTest(CoveredQuestionCase, SmallDiskTest):
    """GTK and the view without GL."""

    def prepare(self, env):
        super().prepare(env)
        env["VORLA_GL"] = "software"


class FullDiskInThePauseTest(SmallDiskTest):
    """The window's close button pressed in the pause after a lesson's last answer, the disk full:
    the attempt is recorded first, so the notebook's last try fails and the window asks."""

    def close_in_the_pause(self):
        self.wait_hall()
        window = self.window()
        self.fill()
        made = self.last_answer_then(lambda: request_close(window))
        self.wait_question()
        self.alive()
        return made

    def test_reessayer_once_space_is_freed_ends_the_program_with_the_attempt_once(self):
        made = self.close_in_the_pause()
        self.free()
        xdotool("key", "Return")
        self.assert_ended()
        self.assertEqual(self.lesson_attempts(), [made])

    def test_escape_keeps_the_window_the_recap_shows_and_the_attempt_reaches_the_disk_once(self):
        made = self.close_in_the_pause()
        xdotool("key", "Escape")
        wait_for(lambda: not shown_windows(QUESTION), what="the question gone")
        recap = self.text_of(self.wait_role("dialog", "Leçon terminée"))
        self.assertIn(f"sur {made[1]} questions", recap)
        self.assertIn("Étoile de la leçon", recap)
        self.wait_notice(UNSAVED)
        self.free()
        wait_for(lambda: self.counts() == {LESSON_KEY: 1}, timeout=5, what="the attempt on disk within 5 s",
                 seen=self.counts)
        self.assertEqual(self.lesson_attempts(), [made])
        self.wait_notice(None)
        self.alive()


class EndInThePauseTest(CarnetTest):
    """The close button, or SIGTERM, in the pause after a lesson's last answer, the disk fine: the
    program ends at once, the attempt on disk."""

    def ends_with_the_attempt(self, act):
        self.wait_hall()
        made = self.last_answer_then(act)
        self.assert_ended()
        self.assertEqual(self.lesson_attempts(), [made])

    def test_the_close_button(self):
        window = self.window()
        self.ends_with_the_attempt(lambda: request_close(window))

    def test_sigterm(self):
        self.ends_with_the_attempt(lambda: os.kill(self.program_process.pid, signal.SIGTERM))


class RightsTest(CarnetTest):
    """The program run as an ordinary user (through setpriv when the tests run as root), its
    folders arranged before it starts."""

    needs_root = False  # the case makes a file or folder of another user

    def prepare(self, env):
        if self.needs_root and os.geteuid() != 0:
            self.skipTest("only root can make a file of another user (CI runs as root)")
        self.arrange()
        if os.geteuid() == 0:
            # The pupil's home is the pupil's; what the case gives another user stays root's.
            for folder, dirs, files in os.walk(self.home):
                for name in [folder] + [os.path.join(folder, n) for n in dirs + files]:
                    if not self.kept_by_root(name):
                        os.lchown(name, PUPIL, PUPIL)

    def arrange(self):
        """Hook: the folders before the program starts."""

    def kept_by_root(self, path):
        return False

    def program_command(self, binary):
        if os.geteuid() != 0:
            return super().program_command(binary)
        return ["setpriv", f"--reuid={PUPIL}", f"--regid={PUPIL}", "--clear-groups", "--", binary, "--automation"]


class FolderOfMode0500Test(RightsTest):
    def arrange(self):
        self.write_history()
        os.chmod(self.etat(), 0o500)
        self.addCleanup(os.chmod, self.etat(), 0o700)

    def test_a_state_folder_the_pupil_may_not_write_gives_the_save_notice(self):
        self.wait_hall()
        self.assertIsNone(self.notice())
        self.recite_the_cat()
        self.wait_notice(UNSAVED)
        self.assertEqual(self.counts(), {LESSON_KEY: 3})
        os.chmod(self.etat(), 0o700)
        wait_for(lambda: self.counts() == {LESSON_KEY: 3, CHAT_KEY: 1}, what="the recitation on disk", seen=self.counts)
        self.wait_notice(None)


class OfAnotherUserTest(RightsTest):
    """The history on disk in a file, or behind a folder, that another user keeps (root, as after
    one start of the program with sudo)."""

    needs_root = True

    def owned(self):
        """What another user keeps: the notebook file or a folder on the way to it."""
        raise NotImplementedError

    def arrange(self):
        self.write_history()
        os.chmod(self.owned(), 0o700 if os.path.isdir(self.owned()) else 0o600)
        self.history = self.file_bytes()

    def kept_by_root(self, path):
        return path == self.owned() or path.startswith(self.owned() + os.sep)

    def recite_under_the_notice(self):
        """The protected notice from the start, and "Le Chat" recited under it."""
        self.wait_hall()
        self.wait_notice(PROTECTED)
        self.recite_the_cat()


class EtatOfAnotherUserTest(OfAnotherUserTest):
    def owned(self):
        return self.etat()

    def test_a_state_folder_of_another_user_is_left_as_it_is(self):
        self.recite_under_the_notice()
        self.assertEqual(self.notice(), PROTECTED)
        self.settle_page()
        self.save_screenshot("carnet-protege")
        self.assertEqual(os.listdir(self.etat()), ["vorla.carnet.v1.json"], "nothing set aside, no file added")
        self.assertEqual(self.file_bytes(), self.history)
        self.alive()


class NotebookOfAnotherUserTest(OfAnotherUserTest):
    def owned(self):
        return self.notebook_file()

    def rows(self):
        return [row for row in HISTORY_ROWS if row in self.page_text()]

    def test_a_notebook_of_another_user_is_kept_and_merged_once_it_can_be_read(self):
        self.recite_under_the_notice()
        self.open_route(LESSON)
        self.wait_text("Aucune tentative pour l'instant.")
        self.assertEqual(self.notice(), PROTECTED)
        self.assertEqual(sorted(os.listdir(self.etat())), ["vorla.carnet.v1.json"], "nothing set aside")
        self.assertEqual(self.file_bytes(), self.history)

        # An adult mends its owner: the next try reads the history, shows it and adds this session's.
        os.chown(self.notebook_file(), PUPIL, PUPIL)
        wait_for(lambda: self.rows() == list(HISTORY_ROWS), what="the history on the lesson's screen", seen=self.rows)
        self.wait_notice(None)
        wait_for(lambda: self.counts() == {LESSON_KEY: 3, CHAT_KEY: 1}, what="the history and the recitation on disk",
                 seen=self.counts)


class FifoTest(CarnetTest):
    """A FIFO in place of a state file, or a link to one, would block its reader until a writer
    comes: the program never waits on it."""

    def prepare(self, env):
        os.makedirs(self.etat(), mode=0o700)
        os.mkfifo(os.path.join(self.etat(), "vorla.carnet.v1.json"))
        os.mkfifo(os.path.join(self.etat(), "fifo"))
        os.symlink("fifo", os.path.join(self.etat(), "vorla.eleve.v1.json"))
        self.started = time.monotonic()

    def test_a_fifo_as_each_state_file_never_blocks_the_start(self):
        self.wait_hall()
        print(f"the hall drawn {time.monotonic() - self.started:.1f} s after the start", flush=True)
        self.recite_the_cat()
        # The notebook's FIFO is no notebook: it is set aside as unreadable, never waited on.
        wait_for(lambda: self.counts() == {CHAT_KEY: 1}, what="the recitation on disk", seen=self.counts)
        self.assertTrue(any(n.startswith("vorla.carnet.v1.json.unreadable-") for n in os.listdir(self.etat())))
        self.alive()


class TwoWindowsTest(CarnetTest):
    """Two windows of one pupil, each from its own daxo: link, under a clock that stands still:
    every attempt carries the same time."""

    def prepare(self, env):
        self.stand_clock(env, "2026-03-02 10:00:00")

    def test_answers_alternated_in_two_windows_all_reach_the_disk(self):
        first = self.session
        _, second = self.launch(self.env)
        for n in range(10):
            self.session = (first, second)[n % 2]
            self.wait_hall()
            self.recite_the_cat()
            self.open_route("/hall")
        self.session = first
        wait_for(lambda: self.counts() == {CHAT_KEY: 10}, what="ten attempts on disk", seen=self.counts)
        ats = {a["at"] for a in self.notebook()["attempts"][CHAT_KEY]}
        self.assertEqual(ats, {"2026-03-02T10:00:00.000Z"}, "the clock stood still")


if __name__ == "__main__":
    unittest.main()
