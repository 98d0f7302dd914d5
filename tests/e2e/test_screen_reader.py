"""What a screen reader is told by the real window, keys of the X server only (xdotool). Each test
has a session bus of its own (as dbus-run-session gives) for the program, its driver and a
listener of the accessibility bus, which models a screen reader: it takes an object's name when it
first meets the object and changes it only when the web view says that the name changed, as a
reader that keeps what it was told, and notes every focus event in order. Through a lesson's
questions and a knowledge test's (under a wall clock that stands, so the same ones), each choice
reached by Tab is, to the reader, the choice the screen shows there, and a new question takes the
focus on its counter line or field with no choice focused on the way, neither on the bus nor in
the page; the recitation's "Je le cache" toggled by Space is, to the reader, what it now says.

The listener is this module run by Debian's own Python (LISTENER), which has the accessibility
bindings: `python3 test_screen_reader.py listen`."""
import json
import os
import subprocess
import sys
import threading
import unittest

from screen import LAPTOP_VIEWS, ScreenTest
from webdriver import spawn, wait_for, xdotool

LISTENER = "/usr/bin/python3"
# A lesson of choices only, a knowledge test whose questions have choices and fields.
LESSON = "/classe/cp/francais/lecon/CPF-01"
SUBJECT = "/classe/ce1/maths"
RECITATION = "/classe/6e/recitation/chanson-d-automne"
STANDING = "2026-03-02 10:00:01"  # the wall clock, which seeds the questions


def listen():
    """The listener: one JSON line on stdout for each focus event ("focus": the object, its role,
    text and name as modelled) and each name the web view says changed ("name"); "ready" once
    it is registered."""
    import pyatspi

    names = {}

    def note(record):
        print(json.dumps(record, ensure_ascii=False), flush=True)

    def on_event(event):
        acc = event.source
        key = [acc.app.bus_name if acc.app else None, acc.path]
        ident = tuple(key)
        if event.type == "object:property-change:accessible-name":
            names[ident] = str(event.any_data or "")
            note({"kind": "name", "id": key, "name": names[ident]})
            return
        if event.type.startswith("object:state-changed:focused") and event.detail1 != 1:
            return
        record = {"kind": "focus", "id": key}
        try:
            if ident not in names:
                acc.clear_cache()
                names[ident] = acc.name or ""
            record.update(name=names[ident], role=acc.getRoleName())
            try:
                record["text"] = acc.queryText().getText(0, -1)
            except NotImplementedError:
                record["text"] = None
        except Exception as error:  # the object went before it could be read
            record["error"] = repr(error)
        note(record)

    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:focused", "focus:",
                                           "object:property-change:accessible-name")
    note({"kind": "ready"})
    pyatspi.Registry.start()


class Listener:
    """The listener's process and the records it gave, read as they come."""

    def __init__(self, env, log):
        self.process = spawn([LISTENER, "-B", os.path.abspath(__file__), "listen"], stdout=subprocess.PIPE,
                             stderr=log, env=env, text=True)
        self.records = []
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        wait_for(lambda: self.since(0, "ready") or self.process.poll() is not None, what="the listener registered")
        if self.process.poll() is not None:
            raise AssertionError(f"the listener ended (exit {self.process.returncode})")

    def stop(self):
        # Its output is closed once read to its end: closing it under the reading thread would
        # wait on that thread.
        self.process.terminate()
        self.process.wait()
        self.reader.join()
        self.process.stdout.close()

    def _read(self):
        for line in self.process.stdout:
            record = json.loads(line)
            if "id" in record:
                record["id"] = tuple(record["id"])
            with self.lock:
                self.records.append(record)

    def mark(self):
        with self.lock:
            return len(self.records)

    def since(self, mark, kind="focus"):
        with self.lock:
            return [r for r in self.records[mark:] if r["kind"] == kind]

    def until(self, mark, target):
        """The focus events from the mark on up to the first that meets target, or None before it."""
        events = self.since(mark)
        at = next((i for i, r in enumerate(events) if target(r)), None)
        return None if at is None else events[:at + 1]

    def next_focus(self, mark, what):
        """The first focus event from the mark on, waited for."""
        return wait_for(lambda: (self.since(mark) or [None])[0], what=f"a focus event for {what}",
                        seen=lambda: self.since(mark))

    def name_of(self, ident):
        """The name the reader holds for the object."""
        with self.lock:
            return next((r["name"] for r in reversed(self.records) if r.get("id") == ident and "name" in r), None)

    def focused(self):
        """The object of the last focus event and the name the reader holds for it."""
        last = (self.since(0) or [None])[-1]
        return (last["id"], self.name_of(last["id"])) if last else (None, None)


class ScreenReaderTest(ScreenTest):
    def prepare(self, env):
        # The toolkit's and the web view's accessibility go to the bus unless told otherwise.
        for name in ("NO_AT_BRIDGE", "GTK_A11Y", "AT_SPI_BUS_ADDRESS"):
            env.pop(name, None)
        # The session bus of dbus-run-session, started here so that it goes with the test even when
        # the test is killed; the accessibility bus launched on it ends with it.
        bus = spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                    stderr=subprocess.DEVNULL, env=env, text=True)
        self.addCleanup(self._stop, bus)
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        self.listener_log = open(os.path.join(self.home, "listener.log"), "w")
        self.addCleanup(self.listener_log.close)
        self.listener = Listener(env, self.listener_log)
        self.addCleanup(self.listener.stop)
        # The wall clock stands, so that each run asks the same questions (the clock seeds them).
        self.stand_clock(env, STANDING)

    def setUp(self):
        super().setUp()
        self.session.resize(*LAPTOP_VIEWS[-1])
        # The X server gives the keys to the window under the pointer: it rests on the window's
        # left edge, over nothing that reacts to it.
        xdotool("mousemove", 2, 300)

    def wait_reader_on(self, name):
        """Waits for the reader's focus to be on an object it holds named `name`."""
        wait_for(lambda: self.listener.focused()[1] == name, what=f"the reader on {name!r}", seen=self.listener.focused)

    def watch_page_focus(self):
        """From now on the page notes what takes its focus (page_focus)."""
        self.script("if (!window.__focused) { window.__focused = [];"
                    "  document.addEventListener('focusin', (e) => window.__focused.push("
                    "    {name: nameOf(e.target), tag: e.target.tagName.toLowerCase()}), true); }"
                    "window.__focused.length = 0;")

    def page_focus(self):
        """What took the page's focus since watch_page_focus, in order."""
        return self.session.script("return window.__focused;")

    def tab(self):
        """Tab, then the focus in the page and the focus event the reader got for it."""
        mark = self.listener.mark()
        f = self.key("Tab")
        return f, self.listener.next_focus(mark, f"Tab to {f['name'] if f else None!r}")

    # ---- questions ---------------------------------------------------------------------------

    def lesson_question(self):
        q = self.question()
        return (q[0], q[3]) if isinstance(q, list) else None

    def run_question(self):
        state = self.run_state()
        return (state[0], state[2]) if isinstance(state, list) else None

    def questions(self, route, first, count, counted):
        """Walks `count` questions by keys, from Enter on the start button `first` of the screen
        at `route`: counted() tells the counter line of the question shown and its choices. In
        each, the focus comes to its counter line or field with no choice focused on the way; Tab
        goes over every choice, each one the choice shown there to the reader, and Enter answers
        on the last (a field is answered 1)."""
        self.open_route(route)
        self.wait_role("button", first)
        self.tab_to(first)
        self.wait_reader_on(first)
        mark = self.listener.mark()
        self.watch_page_focus()
        xdotool("key", "Return")
        after = None
        for asked in range(1, count + 1):
            def next_one():
                shown = counted()
                return shown if shown and shown[0] != after else None
            counter, choices = wait_for(next_one, what=f"question {asked}", seen=counted)
            where = f"question {asked} ({counter}, {choices})"
            # The question's own place: its counter line, or its field.
            if choices:
                def target(r):
                    return r.get("role") == "paragraph" and (r.get("text") or "").casefold() == counter.casefold()
            else:
                def target(r):
                    return r.get("role") == "entry" and r.get("name") == "Votre réponse"
            way = wait_for(lambda: self.listener.until(mark, target),
                           what=f"the focus event of {where}'s counter line or field", seen=lambda: self.listener.since(mark))
            self.assertEqual([r for r in way if r.get("role") == "push button"], [],
                             f"choices focused on the way to {where}")
            self.wait_focus(where, lambda f: f is not None and f["name"] in (counter, "Votre réponse"))
            # The web view tells the bus only where the focus is once the page has done its work,
            # so the page's own focus events show a stop on the way that a reader may be told of.
            self.assertEqual([f for f in self.page_focus() if f["tag"] == "button"], [],
                             f"buttons focused in the page on the way to {where}")
            if choices:
                for shown in choices:
                    f, event = self.tab()
                    self.assertEqual(f["name"], shown, f"Tab in {where}")
                    self.assertEqual((event.get("role"), event.get("name")), ("push button", shown),
                                     f"the reader's choice where the screen shows {shown!r}, {where}")
            else:
                xdotool("type", "1")
            mark = self.listener.mark()
            self.watch_page_focus()
            xdotool("key", "Return")
            after = counter

    def test_a_lesson_s_choices_are_to_the_reader_the_choices_shown(self):
        self.questions(LESSON, "Commencer la leçon", 5, self.lesson_question)

    def test_a_knowledge_test_s_choices_are_to_the_reader_the_choices_shown(self):
        self.questions(SUBJECT, "Test de connaissances", 3, self.run_question)

    # ---- a button that says what it does next ------------------------------------------------

    def test_the_recitation_s_toggle_is_to_the_reader_what_it_says(self):
        self.open_route(RECITATION)
        self.wait_text("0/3 passages")
        self.tab_to("Je le cache")
        self.wait_reader_on("Je le cache")
        for now in ("Le revoir", "Je le cache"):
            xdotool("key", "space")
            self.wait_focus(f"the toggle saying {now!r}", lambda f: f is not None and f["name"] == now)
            self.wait_reader_on(now)


if __name__ == "__main__":
    if sys.argv[1:] == ["listen"]:
        listen()
    else:
        unittest.main()
