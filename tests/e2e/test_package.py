"""The Debian package made from the install, unpacked into a folder of its own (never installed on
this machine), and the program started from its desktop entry there; then daxo: links opened by
the desktop reach the installed program, which draws emoji with the font the package depends on.
The environment names the build folder (VORLA_BUILD_DIR) and the screenshot folder."""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

import test_glyphs
from screen import LAPTOP_VIEWS, ScreenTest
from webdriver import SOURCE, ProgramTest, spawn, wait_for

TITLE = "Brimo Vorla 1.0.57"


def run(*args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kwargs).stdout


def package_names(field):
    """The names of a control field's list of packages, without their versions."""
    return {re.sub(r"\s*\(.*\)", "", d).strip() for d in field.split(",")}


def depends(deb):
    """The names of the packages the package depends on."""
    return package_names(run("dpkg-deb", "-f", deb, "Depends"))


def desktop_entry(path):
    with open(path, encoding="utf-8") as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)


class Unpacked:
    """The package, made once for the module and unpacked into a temporary folder."""
    work = deb = root = program = entry = None


def setUpModule():
    u = Unpacked
    u.work = tempfile.mkdtemp(prefix="vorla-package-")
    build = os.environ["VORLA_BUILD_DIR"]
    run("cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", os.path.join(u.work, "out"))
    debs = [f for f in os.listdir(os.path.join(u.work, "out")) if f.endswith(".deb")]
    assert len(debs) == 1, debs
    u.deb = os.path.join(u.work, "out", debs[0])
    u.root = os.path.join(u.work, "root")
    run("dpkg-deb", "-x", u.deb, u.root)
    u.program = os.path.join(u.root, "usr", "bin", "vorla")
    u.entry = os.path.join(u.root, "usr", "share", "applications", "vorla.desktop")


def tearDownModule():
    shutil.rmtree(Unpacked.work, True)


class PackageTest(unittest.TestCase):
    def setUp(self):
        self.work, self.deb, self.root = Unpacked.work, Unpacked.deb, Unpacked.root
        self.program, self.entry = Unpacked.program, Unpacked.entry

    def test_the_package_holds_the_install_and_depends_on_what_the_program_links(self):
        fields = run("dpkg-deb", "-f", self.deb, "Package", "Version")
        self.assertIn("Package: vorla\n", fields)
        self.assertIn(f"Version: {TITLE.split()[-1]}\n", fields, "the version of the window title")
        needs = depends(self.deb)
        self.assertIn("glib-networking", needs, "TLS for the https server")
        self.assertIn("fonts-noto-color-emoji", needs, "the colour emoji of the figures")
        # Every library the program names itself comes from a package it depends on.
        needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+)\]", run("readelf", "-d", self.program))
        resolved = dict(re.findall(r"^\s*(\S+) => (/\S+)", run("ldd", self.program), re.M))
        self.assertTrue(needed)
        for library in needed:
            # Packages name their files under /lib or /usr/lib, one a link to the other.
            paths = (resolved[library], os.path.join(os.path.realpath(os.path.dirname(resolved[library])), library))
            owners = [subprocess.run(["dpkg-query", "-S", p], capture_output=True, text=True).stdout for p in paths]
            owner = next(o for o in owners if o).split(":")[0]
            provides = package_names(run("dpkg-query", "-W", "-f=${Provides}", owner))
            self.assertTrue(needs & ({owner} | provides), f"{library} of {owner}")

        self.assertTrue(os.access(self.program, os.X_OK))
        installed_assets = os.path.join(self.root, "usr", "share", "vorla", "assets")
        source_assets = os.path.join(SOURCE, "web", "assets")
        for folder, _, files in os.walk(source_assets):
            for name in files:
                relative = os.path.relpath(os.path.join(folder, name), source_assets)
                self.assertTrue(os.path.isfile(os.path.join(installed_assets, relative)), relative)
        # The assistant's avatar, drawn by the build.
        with open(os.path.join(installed_assets, "ostrel.png"), "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")

        run("desktop-file-validate", self.entry)
        entry = desktop_entry(self.entry)
        self.assertEqual(entry["Name"], "Brimo Vorla")
        self.assertEqual(entry["Exec"], "vorla")
        self.assertIn("Education", entry["Categories"].split(";"))
        icons = os.path.join(self.root, "usr", "share", "icons", "hicolor")
        with open(os.path.join(icons, "scalable", "apps", entry["Icon"] + ".svg"), encoding="utf-8") as f:
            self.assertIn("<svg", f.read())
        with open(os.path.join(icons, "256x256", "apps", entry["Icon"] + ".png"), "rb") as f:
            head = f.read(24)
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", head[16:24]), (256, 256))

    def test_started_from_its_desktop_entry_and_reached_by_daxo_links(self):
        home = os.path.join(self.work, "home")
        env = dict(os.environ, HOME=home, PATH=os.path.join(self.root, "usr", "bin") + ":" + os.environ["PATH"],
                   # The unpacked data folder first, as if it were the system's own.
                   XDG_DATA_DIRS=os.path.join(self.root, "usr", "share") + ":/usr/local/share:/usr/share",
                   XDG_CONFIG_DIRS=os.path.join(home, "system-config"),
                   # No session bus, and none started for the test.
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(home, "no-bus"))
        for name in ("XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"):
            env[name] = os.path.join(home, name.lower())
            os.makedirs(env[name], mode=0o700)
        for name in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"):
            env.pop(name, None)
        server = spawn([sys.executable, os.path.join(SOURCE, "tools", "devserver", "devserver.py"), "0"],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
        self.addCleanup(self._stop, server)
        env["VORLA_BASE_URL"] = f"http://127.0.0.1:{int(server.stdout.readline())}"

        # The desktop's launcher starts the program; it is no child of this test. The program's
        # output goes to the log, never to a pipe that a launcher would wait on.
        log = open(os.path.join(self.work, "program.log"), "wb")
        self.addCleanup(log.close)
        subprocess.run(["gio", "launch", self.entry], env=env, stdout=log, stderr=log, check=True, timeout=60)
        first = wait_for(lambda: self._installed_programs(), what="the installed program")[0]
        self.addCleanup(self._end, first)
        window = wait_for(lambda: self._windows(env), what="its window")
        self.assertEqual(len(window), 1)
        self.assertEqual(run("xdotool", "getwindowname", window[0], env=env).strip(), TITLE)
        self._screenshot(env, "package-start")

        # The start registered the program and made it the desktop's handler of daxo: links.
        self.assertEqual(run("xdg-mime", "query", "default", "x-scheme-handler/daxo", env=env), "brimo-daxo.desktop\n")
        handler = desktop_entry(os.path.join(env["XDG_DATA_HOME"], "applications", "brimo-daxo.desktop"))
        self.assertEqual(handler["Exec"], self.program + " %u")
        with open(os.path.join(env["XDG_CONFIG_HOME"], "Brimo", "registry", "HKCU", "software", "brimo", "apps",
                               "vorla", "=")) as f:
            self.assertEqual(f.read(), "REG_SZ\n" + self.program)

        # A link opened by either of the desktop's openers starts the installed program with it
        # (xdg-open of a desktop without its own opener waits for the program it started).
        for opener in (["gio", "open"], ["xdg-open"]):
            link = f"daxo://vorla/classe/cm1?par={opener[0]}"
            process = spawn(opener + [link], env=env, stdout=log, stderr=log)
            self.addCleanup(process.wait, 10)
            started = wait_for(lambda: [p for p in self._installed_programs() if self._argv(p)[1:] == [link]],
                               what=f"the program started by {opener[0]}")
            self.addCleanup(self._end, started[0])
        wait_for(lambda: len(self._windows(env)) == 3, what="three windows")

    # ---- helpers ----------------------------------------------------------------------------

    def _installed_programs(self):
        """The processes running the unpacked program (the folder is this test's own)."""
        found = []
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    if os.readlink(f"/proc/{entry}/exe") == self.program:
                        found.append(int(entry))
                except OSError:
                    pass
        return found

    @staticmethod
    def _argv(pid):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                return [a.decode("utf-8", "replace") for a in f.read().split(b"\0")[:-1]]
        except OSError:
            return []

    @staticmethod
    def _windows(env):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(TITLE) + "$"],
                               env=env, capture_output=True, text=True)
        return found.stdout.split()

    def _screenshot(self, env, name):
        folder = os.environ.get("VORLA_SCREENSHOTS", os.path.join(self.work, "screenshots"))
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name + ".png")
        # The page is drawn once the window shows more than the empty view's one colour.
        def drawn():
            run("import", "-window", "root", path, env=env)
            return int(run("identify", "-format", "%k", path)) > 50
        wait_for(drawn, what="the page drawn in the window")
        time.sleep(1)
        run("import", "-window", "root", path, env=env)

    @staticmethod
    def _end(pid):
        try:
            os.kill(pid, 15)
        except ProcessLookupError:
            return
        for _ in range(100):
            try:
                with open(f"/proc/{pid}/stat") as f:
                    if f.read().split(") ")[1][0] == "Z":
                        return
            except OSError:
                return
            time.sleep(0.05)
        os.kill(pid, 9)

    @staticmethod
    def _stop(process):
        process.stdout.close()
        process.terminate()
        process.wait(5)


class InstalledGlyphsTest(ScreenTest):
    """The unpacked program draws the picture cards' emoji in colour, with the font of the package
    that its control file names."""

    def setUp(self):
        self.program = Unpacked.program
        super().setUp()

    def test_the_picture_cards_are_drawn_with_the_font_the_package_depends_on(self):
        font = run("fc-match", "-f", "%{file}", test_glyphs.EMOJI_FAMILY)
        owner = run("dpkg-query", "-S", font).split(":")[0]
        self.assertIn(owner, depends(Unpacked.deb), f"{font} of {owner}")
        self.session.resize(*LAPTOP_VIEWS[0])
        route, heading, _, emoji = test_glyphs.FIGURES[0]
        self.open_route(route)
        self.wait_role("heading", heading)
        test_glyphs.assert_drawn_in_colour(self, emoji, "package-emoji")


class InstalledAssetsTest(ProgramTest):
    """The unpacked program serves the files of the installed assets folder, away from itself."""

    def setUp(self):
        self.program = Unpacked.program
        folder = os.path.join(Unpacked.root, "usr", "share", "vorla", "assets")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "sonde.svg"), "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="7" height="5"/>')
        super().setUp()

    def test_a_file_of_the_installed_assets_folder_is_served(self):
        s = self.session
        s.wait_find("body")
        width = lambda path: s.script_async("const done = arguments[arguments.length - 1]; const i = new Image();"
                                            "i.onload = () => done(i.naturalWidth); i.onerror = () => done(-1);"
                                            "i.src = arguments[0];", path)
        self.assertEqual(width("/sonde.svg"), 7)
        self.assertEqual(width("/ostrel.png"), 512, "the assistant's avatar")


if __name__ == "__main__":
    unittest.main()
