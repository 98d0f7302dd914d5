"""The whole road against a failing server, in the real window: the development server's failure
modes at start without a cache (each one the text of the error screen, tried again by "Réessayer"),
at start with a cache (the content from it), the server down then up, and mid-run (a recitation
file that fails, the assistant down or asleep). The program's time-outs are lowered (the time-out
setting), so a hanging server is met within seconds; the program never hangs past them, never
ends, and keeps every notebook entry."""
import json
import os
import shutil
import subprocess
import sys
import urllib.request

from screen import ScreenTest
from test_ostrel import ASLEEP, UNREACHABLE
from webdriver import SOURCE, reserve_port, spawn, wait_for

PANNE = "Le contenu n'a pas pu être chargé."
CORBEAU = "cm1/francais/recitation/le-corbeau-et-le-renard"
CLASSES = ("CP", "CE1", "CE2", "CM1", "CM2")
LESSON = "/classe/cm1/maths/lecon/CM1M-08"
LESSON_TITLE = "L'aire du rectangle"
# Content 30 s / 15 = 2 s, assistant 60 s / 15 = 4 s.
DIVISOR = "15"


class FaultTest(ScreenTest):
    def prepare(self, env):
        env["VORLA_TIMEOUT_DIVISOR"] = DIVISOR

    def control(self, what, body):
        request = urllib.request.Request(f"{self.base_url}/_devserver/{what}", data=json.dumps(body).encode(),
                                         method="POST", headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=10) as reply:
            reply.read()

    def mode(self, file, mode, delay_ms=0):
        self.control("mode", {"file": file, "mode": mode, "delay_ms": delay_ms})

    def url(self, name):
        return f"{self.base_url}/api/contenu/{name}"

    def panne_text(self):
        """The error screen's text, or None when it is not shown."""
        return self.script("const ps = byRole('paragraph', null).map(nameOf);"
                           "const i = ps.indexOf(arguments[0]); return i < 0 ? null : ps[i + 1];", PANNE)

    def wait_panne(self, text):
        wait_for(lambda: self.panne_text() == text, what=f"the error screen saying {text!r}", seen=self.panne_text)

    def retry(self):
        self.session.click(self.wait_role("link", "Réessayer"))

    def wait_hall(self):
        self.wait_role("heading", "Les écoles")
        wait_for(lambda: len(self.class_links()) == 5, what="the five classes", seen=self.class_links)
        self.assertIsNone(self.panne_text())

    def class_links(self):
        return [n for n in self.names("link") if n.split(" ")[0] in CLASSES]

    def alive(self):
        self.assertIsNone(self.program_process.poll(), "the program still runs")

    def shot(self, name):
        self.settle_page()
        self.save_screenshot(name)


class ServerDownThenUpTest(FaultTest):
    """Nothing listens at the base URL when the program starts; the server comes up later."""

    def prepare(self, env):
        super().prepare(env)
        self.port, lock = reserve_port()
        lock.close()  # the server started later takes it
        env["VORLA_BASE_URL"] = f"http://127.0.0.1:{self.port}"
        self.base_url = env["VORLA_BASE_URL"]

    def test_reessayer_after_the_server_comes_up_gives_the_hall_with_its_classes(self):
        self.wait_panne(f"curriculum.json: error sending request for url ({self.url('curriculum.json')})")
        self.shot("panne-serveur-absent")
        server = spawn([sys.executable, os.path.join(SOURCE, "tools", "devserver", "devserver.py"), str(self.port)],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=self.env)
        self.addCleanup(self._stop, server)
        self.assertEqual(int(server.stdout.readline()), self.port)
        self.retry()
        self.wait_hall()
        self.shot("reessayer-hall")
        # The exercise content came with it: a lesson opens.
        self.open_route(LESSON)
        self.wait_role("heading", LESSON_TITLE)
        self.alive()


class StartWithoutCacheTest(FaultTest):
    """Each failure mode of the programme's file, the first at start and each next one tried again
    by "Réessayer"; then the exercise content failing on its own; then the whole road."""

    def prepare(self, env):
        super().prepare(env)
        self.mode("curriculum.json", "500")
        self.mode("fiches.json", "cut")

    def test_each_failure_gives_its_text_and_reessayer_tries_again(self):
        self.wait_panne("curriculum.json: HTTP 500 Internal Server Error")
        url = self.url("curriculum.json")
        with open(os.path.join(SOURCE, "content", "curriculum.json"), encoding="utf-8") as f:
            lines = f.read().split("\n")
        for mode, text in [
            ("599", "curriculum.json: HTTP 599 <unknown status code>"),
            ("hang", f"curriculum.json: error sending request for url ({url})"),
            ("cut", f"curriculum.json: request or response body error for url ({url})"),
            ("redirect-loop", f"curriculum.json: error following redirect for url ({url})"),
            ("redirect-file", "curriculum.json: error following redirect for url (file:///etc/passwd)"),
            ("404", "curriculum.json: HTTP 404 Not Found"),
            # Read as text with U+FFFD, then refused by the reader. The reply was a success, so it
            # is the cache from now on.
            ("bad-utf8", None),
        ]:
            with self.subTest(mode=mode):
                self.mode("curriculum.json", mode)
                before = self.panne_text()
                self.retry()
                if text is None:
                    wait_for(lambda: self.panne_text() not in (None, before), what="a new error text",
                             seen=self.panne_text)
                    self.assertTrue(self.panne_text().startswith("curriculum.json: "), self.panne_text())
                    self.assertIn(f"line {len(lines)}", self.panne_text())
                else:
                    self.wait_panne(text)
                if mode == "hang":
                    self.shot("panne-serveur-muet")
        # A slow reply within the time-out arrives; the exercise content, failing since the start,
        # shows its own text on the lesson, and is tried again there.
        self.mode("curriculum.json", "slow", 800)
        self.retry()
        self.wait_hall()
        self.open_route(LESSON)
        self.wait_panne(f"fiches.json: request or response body error for url ({self.url('fiches.json')})")
        self.mode("fiches.json", "normal")
        self.retry()
        self.wait_hall()
        self.open_route(LESSON)
        self.wait_role("heading", LESSON_TITLE)
        self.alive()


class StartWithCacheTest(FaultTest):
    """A cache from an earlier run, and every file failing its own way: the content from the cache."""

    def prepare(self, env):
        super().prepare(env)
        cache = os.path.join(env["XDG_CACHE_HOME"], "virudav-vorla", "contenu")
        shutil.copytree(os.path.join(SOURCE, "content"), cache)
        for file, mode in [("curriculum.json", "hang"), ("lessons.json", "500"), ("fiches.json", "cut"),
                           ("geo.json", "redirect-loop"), ("conjugations.json", "599"),
                           ("coded-registry.json", "redirect-file"), ("fiches-engine.json", "404"),
                           ("recitations.json", "hang"), ("*", "slow")]:
            self.mode(file, mode, 300 if mode == "slow" else 0)

    def test_the_content_comes_from_the_cache(self):
        self.wait_hall()
        self.open_route(LESSON)
        self.wait_role("heading", LESSON_TITLE)
        self.open_route("/classe/cm1")
        self.wait_role("heading", "Classe de CM1")
        self.wait_starting("link", "Récitation — Le Corbeau et le Renard")
        self.shot("cache-classe")
        self.alive()


class MidRunTest(FaultTest):
    """The content loaded, then the recitation file and the assistant failing while the pupil works:
    no cards while the file fails and no cache holds it, the cards from the cache later, the
    assistant's texts, and every recitation recorded."""

    def recite(self):
        self.session.click(self.wait_starting("link", "Récitation — Le Corbeau et le Renard"))
        self.wait_role("heading", "Le Corbeau et le Renard")
        self.wait_text("0/4 passages")
        for known in ("1/4 passages", "2/4 passages", "3/4 passages", "4/4 passages"):
            self.session.click(self.wait_role("button", "Je le sais"))
            self.wait_text(known)
        self.wait_text("La récitation est notée dans ton carnet.")

    def attempts(self):
        notebook = self.notebook() or {"attempts": {}}
        return len(notebook["attempts"].get(CORBEAU, []))

    def ask(self, text, shows):
        wait_for(lambda: self.by_role("button", "Demander à Ostrel"), what="the closed ticket")
        self.session.click(self.by_role("button", "Demander à Ostrel"))
        dialog = self.wait_role("dialog", "Ostrel")
        self.session.type(self.by_label("Ta question à Ostrel"), text + "\ue007")
        wait_for(lambda: shows in self.names("status", dialog), what=repr(shows),
                 seen=lambda: self.names("status", dialog))
        self.session.click(self.wait_role("button", "Fermer Ostrel"))

    def test_a_failing_recitation_file_and_assistant_lose_nothing(self):
        self.wait_hall()
        self.mode("recitations.json", "500")
        self.open_route("/classe/cm1")
        self.wait_role("heading", "Classe de CM1")
        self.wait_starting("button", "Mathématiques")
        self.assertEqual([n for n in self.names("link") if n.startswith("Récitation")], [])
        self.shot("recitation-sans-cartes")

        self.mode("recitations.json", "normal")
        self.open_route("/hall")
        self.wait_hall()
        self.open_route("/classe/cm1")
        self.recite()
        wait_for(lambda: self.attempts() == 1, what="the first recitation in the notebook")

        # The assistant down, then asleep, then hanging past its limit; and the recitation file
        # hanging (the cards from the cache after the time-out): each recitation recorded.
        for assistant, shows in [("500", UNREACHABLE), ("asleep", ASLEEP), ("hang", UNREACHABLE)]:
            with self.subTest(assistant=assistant):
                self.control("assistant", {"mode": assistant})
                self.mode("recitations.json", "hang")
                self.open_route("/hall")
                self.wait_hall()
                self.ask("Tu es là ?", shows)
                self.open_route("/classe/cm1")
                self.wait_role("heading", "Classe de CM1")
                self.recite()
        wait_for(lambda: self.attempts() == 4, what="four recitations in the notebook", seen=self.attempts)
        self.alive()


if __name__ == "__main__":
    import unittest
    unittest.main()
