"""The program itself, started by the driver as a user would start it, and once with a link for
another program of the family."""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from screen import ScreenTest
from webdriver import ProgramTest, wait_for

TITLE = "Brimo Vorla 1.0.57"
BADGE = "Brimo Vorla · 1.0.57"
PROGRAM = os.environ.get("VORLA_E2E_PROGRAM")
APPS = ("HKCU", "software", "brimo", "apps")


def registry_value(config_home, *key):
    """The default value file of a key in the registry stand-in's store, or None."""
    path = os.path.join(config_home, "Brimo", "registry", *key, "=")
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read().decode("utf-8", "replace")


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

    def test_a_normal_start_registers_the_program_and_claims_the_protocol(self):
        self.session.wait_find("#app")
        config = self.env["XDG_CONFIG_HOME"]
        exe = os.path.realpath(PROGRAM)
        self.assertEqual(registry_value(config, *APPS, "vorla"), "REG_SZ\n" + exe)
        self.assertEqual(registry_value(config, "HKCU", "software", "classes", "daxo"), "REG_SZ\nURL:Brimo")
        self.assertEqual(registry_value(config, "HKCU", "software", "classes", "daxo", "shell", "open", "command"),
                         f'REG_SZ\n"{exe}" "%1"')

    def test_the_page_head_gives_the_fonts_and_the_brand_colours(self):
        s = self.session
        s.wait_find("#app")
        # Probes outside the program's root, which the renders leave alone.
        s.script("const p = document.createElement('p'); p.id = 'sonde-texte'; p.textContent = 'Bonjour la classe';"
                 "const h = document.createElement('h1'); h.id = 'sonde-titre'; h.textContent = 'Les fractions';"
                 "const m = document.createElement('p'); m.id = 'sonde-main'; m.className = 'font-handwriting';"
                 "m.textContent = 'Écrit à la main';"
                 "const d = document.createElement('div'); d.id = 'sonde-nuit'; d.className = 'bg-nuit';"
                 "d.style.height = '48px'; document.body.prepend(p, h, m, d);")
        family = lambda id: s.script(f"return getComputedStyle(document.getElementById('{id}')).fontFamily")
        first = lambda id: family(id).split(",")[0].strip().strip('"')
        self.assertEqual(first("sonde-texte"), "Barlow")
        self.assertEqual(s.script("return getComputedStyle(document.body).fontFamily").split(",")[0].strip('"'),
                         "Barlow")
        self.assertEqual(first("sonde-titre"), "Barlow Condensed")
        self.assertEqual(first("sonde-main"), "Caveat")
        self.assertIn("cursive", family("sonde-main"))
        faces = s.script_async(
            "const done = arguments[arguments.length - 1];"
            "Promise.all([...document.fonts].map(f => f.load())).then("
            "  () => done([...document.fonts].map(f => f.family.replace(/\"/g, '') + ' ' + f.weight + ' ' + f.status)),"
            "  e => done(String(e)));")
        self.assertEqual(sorted(faces), sorted([
            "Barlow 400 loaded", "Barlow 500 loaded", "Barlow 600 loaded", "Barlow 700 loaded", "Barlow 800 loaded",
            "Barlow Condensed 600 loaded", "Barlow Condensed 700 loaded", "Caveat 400 700 loaded"]))
        self.assertTrue(s.script("return document.fonts.check('700 16px \"Barlow Condensed\"')"))
        self.assertEqual(s.script("return getComputedStyle(document.getElementById('sonde-nuit')).backgroundColor"),
                         "rgb(29, 58, 87)")
        # Nothing of the look came from disk or network.
        self.assertEqual(s.script("return performance.getEntriesByType('resource').map(e => e.name)"), [])
        s.settle()
        self.save_screenshot("vorla-page-head")


class ContentTest(ScreenTest):
    """The root component in the real window: the content from the server, or the error screen."""

    failing = None  # a content file the server answers with 500

    def prepare(self, env):
        if self.failing:
            self.devserver_mode(self.failing, "500")


class ContentLoadedTest(ContentTest):
    def test_the_hall_waits_for_the_programme_under_the_version_badge(self):
        s = self.session
        s.wait_find("#app")
        wait_for(lambda: BADGE in self.page_text() and "Chargement" not in self.page_text(),
                 what="the programme loaded", seen=self.page_text)
        self.assertNotIn("Le contenu n'a pas pu être chargé.", self.page_text())
        self.assertIsNotNone(self.by_role("paragraph", BADGE), "the version badge")


class ContentFailedTest(ContentTest):
    failing = "curriculum.json"

    def test_a_failed_programme_shows_the_error_screen_with_its_text(self):
        s = self.session
        s.wait_find("#app")
        wait_for(lambda: "Le contenu n'a pas pu être chargé." in self.page_text(), what="the error screen",
                 seen=self.page_text)
        text = self.page_text()
        self.assertIn("curriculum.json: HTTP 500 Internal Server Error", text)
        self.assertIn("Réessayer", text)
        self.assertIn(BADGE, text)
        s.settle()
        self.save_screenshot("vorla-panne")


class SiblingLinkTest(unittest.TestCase):
    """A link for another program of the family: the sibling starts with the whole link, and this
    start ends before any registration or window."""

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="vorla-e2e-")
        self.addCleanup(shutil.rmtree, self.home, True)
        env = dict(os.environ)
        for name in ("XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"):
            env[name] = os.path.join(self.home, name.lower())
            os.makedirs(env[name], mode=0o700)
        env["HOME"] = self.home
        self.env = env

    def test_the_sibling_gets_the_whole_link_and_no_window_opens(self):
        marker = os.path.join(self.home, "atlas-a-recu")
        sibling = os.path.join(self.home, "atlas")
        with open(sibling, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s|%s" "$#" "$1" > "{marker}"\n')
        os.chmod(sibling, 0o700)
        key = os.path.join(self.env["XDG_CONFIG_HOME"], "Brimo", "registry", *APPS, "atlas")
        os.makedirs(key)
        with open(os.path.join(key, "="), "w") as f:
            f.write("REG_SZ\n" + sibling)
        link = "daxo://atlas/carte/europe?zoom=2#fr"
        started = time.monotonic()
        done = subprocess.run([PROGRAM, link, "--automation"], env=self.env, timeout=30,
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertLess(time.monotonic() - started, 10)
        wait_for(lambda: os.path.exists(marker) and os.path.getsize(marker) > 0, what="the sibling")
        with open(marker) as f:
            self.assertEqual(f.read(), "1|" + link)
        # No window: the start ended before the registration that precedes it.
        self.assertIsNone(registry_value(self.env["XDG_CONFIG_HOME"], *APPS, "vorla"))
        windows = subprocess.run(["xprop", "-name", TITLE, "WM_NAME"], capture_output=True, text=True, env=self.env)
        self.assertNotEqual(windows.returncode, 0, "no window of the program exists")


if __name__ == "__main__":
    unittest.main()
