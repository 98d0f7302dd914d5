"""A small WebDriver client for WebKitWebDriver driving the program, and the fixture that starts
the development server, the driver and the program for one test."""
import base64
import calendar
import ctypes
import fcntl
import json
import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"
# WebDriver's codes of the keys the tests press.
ENTER = "\ue007"
SPACE = "\ue00d"
ALT = "\ue00a"
LEFT = "\ue012"
# Pauses between the two presses of a double click: at 0 the second press can come before the page
# has changed; from 80 on (a hand's double click takes 100 to 400 ms) it comes after, on a quiet
# machine.
PAUSES = (0, 80, 150, 300)


def xdotool(*args):
    """Input from the X server, as a hand gives it: pointer presses, and keys that the server
    repeats while they are held (after 660 ms, 25 times a second). The window lies at the screen's
    origin and has the keyboard while the pointer is over it."""
    subprocess.run(["xdotool", *map(str, args)], check=True)


def hold_key(key, seconds=1.0):
    """A key (an X key name: Return, space, 7) held down for `seconds`."""
    xdotool("keydown", key)
    try:
        time.sleep(seconds)
    finally:
        xdotool("keyup", key)


class WebDriverError(Exception):
    def __init__(self, message, error=None):
        super().__init__(message)
        self.error = error  # the WebDriver error code, e.g. "stale element reference"


PORT_LOCKS = os.path.join(tempfile.gettempdir(), "vorla-e2e-ports")


def reserve_port():
    """A loopback port below the kernel's ephemeral range, held by a lock file until the returned
    file is closed. A port taken by binding to 0 and released for another process to bind can be
    handed out again in between (the driver did so for the program's inspector server, which then
    could not listen, and the session request hung); no ephemeral bind or connection takes a port
    below that range, and the lock keeps parallel tests apart."""
    with open("/proc/sys/net/ipv4/ip_local_port_range") as f:
        low = int(f.read().split()[0])
    first, last = max(1024, low - 12000), low - 1
    os.makedirs(PORT_LOCKS, exist_ok=True)
    for _ in range(200):
        port = random.randint(first, last)
        lock = open(os.path.join(PORT_LOCKS, str(port)), "w")
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            with socket.socket() as s:
                s.bind(("127.0.0.1", port))
            return port, lock
        except OSError:
            lock.close()
    raise RuntimeError("no free loopback port")


# Waits are bounded to catch what never happens, not to time the program: a loaded machine (a
# parallel build) slows every step several times over.
WAIT = 60.0


def wait_for(predicate, timeout=WAIT, what="condition", seen=None, interval=0.05):
    """Polls predicate, every `interval` seconds, until it holds. `seen` (a callable) tells what was
    there instead, for the message when it never holds."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what + (f" (last seen: {seen()!r})" if seen else ""))
        time.sleep(interval)


def _die_with_parent():
    # The program, driver and display go when the test runner goes (killed on a time-out too).
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def spawn(args, **kwargs):
    return subprocess.Popen(args, preexec_fn=_die_with_parent, **kwargs)


class Session:
    def __init__(self, url, binary, args):
        self.url = url
        caps = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {"binary": binary, "args": args}}}}
        self.id = self._call("POST", "/session", caps)["sessionId"]

    def _call(self, method, path, body=None):
        data = json.dumps(body if body is not None else {}).encode() if method == "POST" else None
        request = urllib.request.Request(self.url + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=120) as reply:
                payload = json.loads(reply.read() or b"{}")
        except urllib.error.HTTPError as error:
            payload = json.loads(error.read() or b"{}")
            value = payload.get("value")
            code = value.get("error") if isinstance(value, dict) else None
            raise WebDriverError(f"{method} {path}: {value}", code) from None
        return payload.get("value")

    def cmd(self, method, path, body=None):
        return self._call(method, f"/session/{self.id}{path}", body)

    def quit(self):
        try:
            self._call("DELETE", f"/session/{self.id}")
        except (WebDriverError, OSError):
            pass

    def title(self):
        return self.cmd("GET", "/title")

    @staticmethod
    def _again_if_stale(step, what):
        # The driver calls an element stale when a render detached it between finding it and
        # using it, or while a lookup was building its answer: the step is simply made again.
        for _ in range(20):
            try:
                return step()
            except WebDriverError as error:
                if error.error != "stale element reference":
                    raise
        raise AssertionError(f"{what} was replaced at every try")

    def _lookup(self, path, css):
        return self._again_if_stale(lambda: self.cmd("POST", path, {"using": "css selector", "value": css}), css)

    def find(self, css):
        return self._lookup("/element", css)[ELEMENT]

    def find_all(self, css):
        return [e[ELEMENT] for e in self._lookup("/elements", css)]

    def wait_find(self, css, timeout=WAIT):
        return wait_for(lambda: (self.find_all(css) or [None])[0], timeout, "element " + css)

    def click(self, element):
        self.cmd("POST", f"/element/{element}/click")

    def type(self, element, text):
        self.cmd("POST", f"/element/{element}/value", {"text": text})

    def text(self, element):
        return self.cmd("GET", f"/element/{element}/text")

    def text_of(self, css):
        """The text of the first element matching css, looked up again if a render replaced it
        before it could be read."""
        return self._again_if_stale(lambda: self.text(self.find(css)), css)

    def property(self, element, name):
        return self.cmd("GET", f"/element/{element}/property/{name}")

    def script(self, source, *args):
        return self.cmd("POST", "/execute/sync", {"script": source, "args": list(args)})

    def element_by_script(self, source, *args):
        """The element a lookup script answers, or None. A lookup changes nothing, so it is simply
        made again when a render detached its element while the answer was being built."""
        found = self._again_if_stale(lambda: self.script(source, *args), "the element of a lookup script")
        return found[ELEMENT] if found else None

    def script_async(self, source, *args):
        """Runs source with a callback as its last argument; answers what the callback is given."""
        return self.cmd("POST", "/execute/async", {"script": source, "args": list(args)})

    # A press at the spot of the last one within this time (the toolkit's double-click time, 400 ms
    # by default) continues its sequence.
    SEQUENCE_GAP = 0.6

    def double_click(self, find, pause_ms, x=0, y=0):
        """A pointer's double click on the element find() gives, at (x, y) from its middle, as a
        pupil's hand makes it: two presses at one spot, pause_ms apart, the second landing on
        whatever the page shows there by then. The driver counts them as one sequence (the click's
        `detail` 1, then 2); it begins a sequence of its own, after the last one has ended. The
        element is looked up again when a render replaced it before the first press. Gives the
        clicks the page noted of it (watch_presses)."""
        self.watch_presses()
        self.presses()
        press = [{"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]
        time.sleep(max(0.0, getattr(self, "_sequence_end", 0.0) + self.SEQUENCE_GAP - time.monotonic()))

        def presses():
            element = find()
            self.bring_into_view(element)
            actions = [{"type": "pointerMove", "origin": {ELEMENT: element}, "x": x, "y": y, "duration": 0}, *press,
                       {"type": "pause", "duration": pause_ms}, *press]
            self.cmd("POST", "/actions", {"actions": [
                {"type": "pointer", "id": "souris", "parameters": {"pointerType": "mouse"}, "actions": actions}]})
        try:
            self._again_if_stale(presses, "the element double-clicked")
        finally:
            self._sequence_end = time.monotonic()
            self.cmd("DELETE", "/actions")
        return self.presses()

    def bring_into_view(self, element):
        """Scrolls the element into view when it is not, as a pupil scrolls to what he clicks."""
        self.script("const r = arguments[0].getBoundingClientRect();"
                    "if (r.top < 0 || r.bottom > innerHeight || r.left < 0 || r.right > innerWidth)"
                    "  arguments[0].scrollIntoView({block: 'center', inline: 'nearest'});", {ELEMENT: element})

    def screen_point(self, element, x=0, y=0):
        """The point of the screen at (x, y) from the element's middle, the element brought into view."""
        self.bring_into_view(element)
        return self.script("const r = arguments[0].getBoundingClientRect();"
                           "return [Math.round(window.screenX + r.x + r.width / 2 + arguments[1]),"
                           "        Math.round(window.screenY + r.y + r.height / 2 + arguments[2])];",
                           {ELEMENT: element}, x, y)

    def press_down(self, element, x=0, y=0):
        """The X server's pointer goes to the element and its button goes down (press_up lets go)."""
        xdotool("mousemove", *self.screen_point(element, x, y), "mousedown", 1)

    @staticmethod
    def press_up():
        xdotool("mouseup", 1)

    def watch_presses(self):
        """From now on the page notes each click before the program's page script hears it: its
        `detail`, the name of the control under the pointer, and for a later click of a sequence
        whether the page was still as at the sequence's first click."""
        self.script("if (window.__presses) return;"
                    "window.__presses = []; let first = null;"
                    "addEventListener('click', (e) => {"
                    "  const page = document.getElementById('app').innerHTML;"
                    "  if (e.detail === 1) first = page;"
                    "  const c = e.target.closest('button, a[href], input, summary');"
                    "  window.__presses.push({detail: e.detail, same: e.detail > 1 ? page === first : null,"
                    "    under: c ? (c.getAttribute('aria-label') || c.textContent.replace(/\\s+/g, ' ').trim()) : null});"
                    "}, true);")

    def presses(self):
        """The clicks noted since the last call (watch_presses); the driver answers an action once
        the page has handled its presses."""
        return self.script("return window.__presses.splice(0);")

    def back(self):
        """Alt+Left: the window's history back."""
        self.keys(("down", ALT), ("down", LEFT), ("up", LEFT), ("up", ALT))

    def key_moving_focus(self, key, seen=None):
        """One key of the X server, then the wait until the focus has moved (Tab always moves it);
        seen tells what the page shows meanwhile, for the message of a wait that times out."""
        self.script("window.__before = document.activeElement;")
        xdotool("key", key)
        wait_for(lambda: self.script("return document.activeElement !== window.__before;"),
                 what=f"the focus moved by {key}", seen=seen)

    def keys(self, *steps):
        """One keyboard action sequence: ("down", key) and ("up", key) steps."""
        actions = [{"type": "key" + kind.capitalize(), "value": key} for kind, key in steps]
        self.cmd("POST", "/actions", {"actions": [{"type": "key", "id": "clavier", "actions": actions}]})

    def resize(self, width, height):
        """Sizes the window so that its view is width × height, as a maximised window on a screen of
        that size. The virtual display has no window manager: no frame or panel takes a share. Until
        the page draws a frame in its new size, the display shows the window blank or as it first
        drew (the screenshots too): resize returns after that frame."""
        self.cmd("POST", "/window/rect", {"width": width, "height": height})
        wait_for(lambda: self.script("return [innerWidth, innerHeight];") == [width, height],
                 what=f"a view of {width}×{height}", seen=lambda: self.script("return [innerWidth, innerHeight];"))
        self.settle()

    def settle(self):
        """Waits two frames of the page, so that the window shows what was just rendered."""
        self.script_async("const done = arguments[0];"
                          "requestAnimationFrame(() => requestAnimationFrame(() => done(1)));")

    def screenshot(self, path):
        # Without compositing (VORLA_GL=software) the driver takes its picture at the page's next
        # paint, which a still page never makes: a transparent pixel moving at every frame keeps
        # the page painting until the picture is taken, in either mode, and leaves the picture as
        # it was.
        self.script("const d = document.createElement('div'); d.id = '__painting';"
                    "d.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none';"
                    "document.body.appendChild(d);"
                    "const step = () => { if (!d.isConnected) return;"
                    "  d.style.left = d.style.left === '0px' ? '1px' : '0px'; requestAnimationFrame(step); };"
                    "requestAnimationFrame(step);")
        try:
            data = base64.b64decode(self.cmd("GET", "/screenshot"))
        finally:
            self.script("const d = document.getElementById('__painting'); if (d) d.remove();")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return data


def second_met_first(presses):
    """Whether the second press of a double click (Session.double_click) clicked on the page its
    first one was made on. A second press can also go down on one page and up on the next, which
    clicks nothing."""
    return len(presses) == 2 and presses[1]["same"]


class ProgramTest(unittest.TestCase):
    """Each test gets its own development server, its own XDG folders and its own driver and
    program. The environment names the program (VORLA_E2E_PROGRAM) and the screenshot folder."""

    program = None  # overridden by VORLA_E2E_PROGRAM when set

    def setUp(self):
        self.home = self.new_home()
        self.env = env = self.environment(self.home)
        self.base_url = env["VORLA_BASE_URL"]
        self.prepare(env)

        # Their output goes to one log, shown when the test fails.
        self.log = open(self.log_path, "wb")
        self.addCleanup(self.log.close)
        self.program_process, self.session = self.launch(env)

    def new_home(self):
        """An empty folder of the test's own, removed after it."""
        home = tempfile.mkdtemp(prefix="vorla-e2e-")
        self.addCleanup(shutil.rmtree, home, True)
        return home

    def environment(self, home):
        """The environment to start a program in: home, XDG folders in it, and a development server
        of its own (content_folder's)."""
        env = dict(os.environ)
        for name in ("XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"):
            path = os.path.join(home, name.lower())
            os.makedirs(path, mode=0o700)
            env[name] = path
        env["HOME"] = home

        content = self.content_folder()
        server = spawn([sys.executable, os.path.join(SOURCE, "tools", "devserver", "devserver.py"), "0"]
                       + ([content] if content else []),
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
        self.addCleanup(self._stop, server)
        port = int(server.stdout.readline())
        env["VORLA_BASE_URL"] = f"http://127.0.0.1:{port}"
        return env

    def launch(self, env):
        """Starts the program, its inspector server on a reserved port, and a driver attached to
        it: gives the program's process and the driver's session. A test may start a second
        window this way, over the same folders."""
        inspector_port, inspector_lock = reserve_port()
        self.addCleanup(inspector_lock.close)
        driver_port, driver_lock = reserve_port()
        self.addCleanup(driver_lock.close)
        binary = os.environ.get("VORLA_E2E_PROGRAM", self.program)
        program_env = dict(env, WEBKIT_INSPECTOR_SERVER=f"127.0.0.1:{inspector_port}")
        process = spawn(self.program_command(binary), stdout=self.log, stderr=subprocess.STDOUT, env=program_env)
        self.addCleanup(self._stop, process)
        self._wait_listening(inspector_port, process, "the program's inspector server")
        driver = spawn(["WebKitWebDriver", f"--port={driver_port}", "--host=127.0.0.1",
                        f"--target=127.0.0.1:{inspector_port}"],
                       stdout=self.log, stderr=subprocess.STDOUT, env=env)
        self.addCleanup(self._stop, driver)
        self._wait_listening(driver_port, driver, "WebKitWebDriver")
        session = Session(f"http://127.0.0.1:{driver_port}", binary, ["--automation"])
        self.addCleanup(session.quit)
        return process, session

    def launch_alone(self, env):
        """Starts the program as a family starts it, without --automation, its inspector server or
        a driver: gives its process. Nothing reads its page; its output goes to the test's log."""
        process = spawn([os.environ.get("VORLA_E2E_PROGRAM", self.program)], stdout=self.log,
                        stderr=subprocess.STDOUT, env=env)
        self.addCleanup(self._stop, process)
        return process

    def program_command(self, binary):
        """Hook for a test case to start the program otherwise (as another user, say)."""
        return [binary, "--automation"]

    def _wait_listening(self, port, process, what):
        def ready():
            if process.poll() is not None:
                raise AssertionError(f"{what} ended before listening (exit {process.returncode})")
            return self._listening(port)
        wait_for(ready, what=what)

    def run(self, result=None):
        fd, self.log_path = tempfile.mkstemp(prefix="vorla-e2e-", suffix=".log")
        os.close(fd)
        failures = len(result.failures) + len(result.errors) if result else 0
        try:
            return super().run(result)
        finally:
            if result and len(result.failures) + len(result.errors) > failures:
                # At once: a runner stopped later (a time-out of the whole module) prints nothing.
                for _, trace in (result.failures + result.errors)[failures:]:
                    sys.stderr.write(f"--- {self.id()} failed:\n{trace}\n")
                with open(self.log_path, "rb") as f:
                    sys.stderr.write(f"--- output of the driver and program of {self.id()}:\n")
                    sys.stderr.write(f.read().decode("utf-8", "replace")[-20000:] + "\n")
            os.remove(self.log_path)

    def descendants(self, name, program=None):
        """Processes under the program of this test (or another it launched) whose command name
        starts with `name`."""
        children = {}
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    stat = f.read()
            except OSError:
                continue
            comm = stat[stat.index("(") + 1:stat.rindex(")")]
            ppid = int(stat[stat.rindex(")") + 2:].split()[1])
            children.setdefault(ppid, []).append((int(entry), comm))
        found, todo = [], [(program or self.program_process).pid]
        while todo:
            for pid, comm in children.get(todo.pop(), []):
                todo.append(pid)
                if comm.startswith(name):
                    found.append(pid)
        return found

    def devserver_mode(self, file, mode, delay_ms=None):
        """Switches the development server's mode for a content file ("*" for all)."""
        body = {"file": file, "mode": mode} | ({"delay_ms": delay_ms} if delay_ms is not None else {})
        urllib.request.urlopen(urllib.request.Request(self.base_url + "/_devserver/mode", json.dumps(body).encode(),
                                                      method="POST")).close()

    def stand_clock(self, env, at):
        """The program's wall clock stands at `at` ("YYYY-MM-DD hh:mm:ss", UTC) in what env
        starts (standing_clock.c); every other clock runs on."""
        library = os.environ.get("VORLA_STANDING_CLOCK", "")
        self.assertTrue(os.path.exists(library), "the standing clock is built (VORLA_STANDING_CLOCK)")
        env.update(LD_PRELOAD=library, STANDING_CLOCK=str(calendar.timegm(time.strptime(at, "%Y-%m-%d %H:%M:%S"))))

    def content_folder(self):
        """Hook for a test case to serve another content folder than the sample content."""
        return None

    def prepare(self, env):
        """Hook for a test case to adjust the program's environment before it starts."""

    @staticmethod
    def _listening(port):
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.2):
                return True
        except OSError:
            return False

    @staticmethod
    def _stop(process):
        if process.stdout:
            process.stdout.close()
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

    def save_screenshot(self, name):
        folder = os.environ.get("VORLA_SCREENSHOTS", os.path.join(self.home, "screenshots"))
        data = self.session.screenshot(os.path.join(folder, name + ".png"))
        self.assertTrue(data.startswith(b"\x89PNG"), "the screenshot is a PNG picture")
        return data
