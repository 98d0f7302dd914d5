"""The page bridge in the real web view, on the small test page of e2e_page.cpp."""
import os
import stat
import struct
import time
import unittest
import zlib

from webdriver import ENTER, PAUSES, SPACE, ProgramTest, hold_key, second_met_first, wait_for, xdotool


def tiny_png():
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0)
    rows = b"".join(b"\x00" + b"\x7c\x3a\xed" * 2 for _ in range(2))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


class BridgeFixture(ProgramTest):
    """The test page with a stand-in system opener and picture assets; no cases of its own."""

    def prepare(self, env):
        # A stand-in for the system's opener records what the program hands to it.
        bin_dir = os.path.join(self.home, "bin")
        os.makedirs(bin_dir)
        self.opened = os.path.join(self.home, "opened.txt")
        self.opener_gl = os.path.join(self.home, "opener-gl.txt")
        opener = os.path.join(bin_dir, "xdg-open")
        with open(opener, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s %s %s\\n" "${{GDK_GL-unset}}" "${{WEBKIT_DISABLE_COMPOSITING_MODE-unset}}"'
                    f' "${{WEBKIT_SKIA_ENABLE_CPU_RENDERING-unset}}" > "{self.opener_gl}"\n'
                    f'printf "%s\\n" "$@" >> "{self.opened}"\n')
        os.chmod(opener, stat.S_IRWXU)
        env["PATH"] = bin_dir + os.pathsep + env["PATH"]
        # What the window sets for its rendering is the program's alone.
        for name in ("GDK_GL", "WEBKIT_DISABLE_COMPOSITING_MODE", "WEBKIT_SKIA_ENABLE_CPU_RENDERING"):
            env.pop(name, None)
        assets = os.path.join(os.path.dirname(os.environ["VORLA_E2E_PROGRAM"]), "assets")
        os.makedirs(assets, exist_ok=True)
        for folder in (assets, self.home):
            picture = os.path.join(folder, "ostrel.png")
            with open(f"{picture}.{os.getpid()}", "wb") as f:
                f.write(tiny_png())
            os.replace(f"{picture}.{os.getpid()}", picture)
        # Links in the folder: one to a file of the folder, one to a file outside it.
        for name, target in (("dedans.png", "ostrel.png"), ("dehors.png", os.path.join(self.home, "ostrel.png"))):
            # Modules running side by side share the folder: each link is put in place whole.
            link = os.path.join(assets, name)
            fresh = f"{link}.{os.getpid()}"
            os.symlink(target, fresh)
            os.replace(fresh, link)

    def goto(self, path, ready):
        """Follows an internal link to path and waits for the element `ready` of that screen."""
        s = self.session
        s.wait_find("#titre")
        s.script("const a = document.createElement('a'); a.href = arguments[0]; document.body.appendChild(a);"
                 "a.click(); a.remove();", path)
        return s.wait_find(ready)

    def field(self):
        return self.session.wait_find("#champ")

    def echo(self):
        return self.session.text_of("#echo")


class LinksCase:
    """Links, in the mode of the class it is mixed in: the browser the window starts inherits none
    of what the window set for its own rendering."""

    def test_links_route_inside_or_open_in_the_system_browser(self):
        s = self.session
        s.click(s.wait_find("#dehors"))
        wait_for(lambda: os.path.exists(self.opened) and os.path.getsize(self.opened) > 0, what="the system browser")
        with open(self.opened) as f:
            self.assertEqual(f.read(), "https://example.org/page\n")
        with open(self.opener_gl) as f:
            self.assertEqual(f.read(), "unset unset unset\n", "the browser chooses its own rendering")
        self.assertEqual(s.cmd("GET", "/url"), "vorla://app/", "the view stayed on the program's page")
        s.click(s.find("#interne"))
        wait_for(lambda: s.text_of("#titre") == "Autre page", what="the internal link")
        self.assertEqual(s.cmd("GET", "/url"), "vorla://app/")


class SoftwareBridgeTest(LinksCase, BridgeFixture):
    """The window in the mode that sets GL aside for GTK and the view through the environment."""

    def prepare(self, env):
        super().prepare(env)
        env["VORLA_GL"] = "software"


class BridgeTest(LinksCase, BridgeFixture):
    def test_typing_while_late_renders_arrive_keeps_every_character_and_the_caret(self):
        s = self.session
        field = self.field()
        self.assertTrue(s.script("return document.activeElement === document.getElementById('champ')"),
                        "the [autofocus] field has the focus")
        typed = "Le petit chat boit du lait, 1 2 3 : éàçœ !"
        s.type(field, typed)
        wait_for(lambda: self.echo() == typed, what="the echo of the typed text")
        time.sleep(0.1)  # the late renders of the last keys have arrived
        self.assertEqual(s.property(field, "value"), typed)
        # Typing in the middle: the caret stays where the user put it through the renders.
        s.script("document.getElementById('champ').setSelectionRange(2, 2)")
        s.type(field, "XYZ")
        expected = typed[:2] + "XYZ" + typed[2:]
        wait_for(lambda: self.echo() == expected, what="the echo of the inserted text")
        time.sleep(0.1)
        self.assertEqual(s.property(field, "value"), expected)
        self.assertEqual(s.property(field, "selectionStart"), 5)
        # A burst faster than any render can come back: every key but the first reaches the
        # program through a handler that the next render retires.
        burst = " vite"
        s.script("const f = document.getElementById('champ'); f.setSelectionRange(f.value.length, f.value.length);"
                 "for (const c of arguments[0]) { f.value += c; f.dispatchEvent(new Event('input', {bubbles: true})); }",
                 burst)
        wait_for(lambda: self.echo() == expected + burst, what="the echo of the burst")
        self.save_screenshot("bridge-typing")

    def test_raw_insert_is_markup_that_cannot_script_and_survives_renders(self):
        s = self.session
        mark = s.wait_find("#brut #marque")
        wait_for(lambda: s.script("const i = document.getElementById('piege'); return i.complete;"),
                 what="the broken image of the insert to fail")
        time.sleep(0.2)
        s.type(self.field(), "abc")
        wait_for(lambda: self.echo() == "abc", what="renders after typing")
        time.sleep(0.1)
        self.assertEqual(s.text(mark), "insert", "the insert's element is the one first set")
        self.assertEqual(s.text_of("#brise"), "a\ufffdb\ufffdc", "a broken byte does not lose the page")
        # The page head's style element is the program's, and applies.
        self.assertEqual(s.script("return document.head.querySelectorAll('style').length"), 1)
        self.assertEqual(s.script("return getComputedStyle(document.getElementById('brut')).borderTopStyle"), "solid")
        # Content cannot reload the page, nor take it elsewhere.
        for target in ("", ";url=https://example.org/"):
            s.script("window.__same = true; document.getElementById('brut').insertAdjacentHTML('beforeend',"
                     "'<meta http-equiv=\"refresh\" content=\"0' + arguments[0] + '\">')", target)
            time.sleep(1.0)
            self.assertTrue(s.script("return window.__same === true"), "the page stayed as it was")
            self.assertEqual(s.cmd("GET", "/url"), "vorla://app/")
        # A javascript: link is neither run nor followed.
        s.click(s.find("#script"))
        time.sleep(0.2)
        self.assertIsNone(s.script("return document.body.getAttribute('data-ran')"))
        self.assertEqual(s.text_of("#titre"), "Essai")

    def test_submit_sends_the_form_and_a_forced_value_replaces_the_focused_field(self):
        s = self.session
        field = self.field()
        s.type(field, "bonjour" + ENTER)
        wait_for(lambda: s.text_of("#recu") == "bonjour", what="the submitted word")
        wait_for(lambda: s.property(field, "value") == "", what="the field cleared by the program")
        self.assertTrue(s.script("return document.activeElement === document.getElementById('champ')"))
        self.assertEqual(s.cmd("GET", "/url"), "vorla://app/", "the submit did not navigate")

    def test_clicks_reach_live_handlers_only(self):
        s = self.session
        button = s.wait_find("#compte")
        # Raw markup naming the button's handler is content: the click goes to the placeholder's
        # own handler.
        s.script("const live = document.getElementById('compte').getAttribute('data-on-click');"
                 "document.getElementById('carte').innerHTML = '<span id=\"faux\" data-on-click=\"' + live + '\">Faux</span>';")
        for count in ("1", "2"):
            s.click(s.find("#faux"))
            wait_for(lambda: s.text_of("#cartes") == count, what="the card click " + count)
        self.assertEqual(s.text_of("#compte"), "0")
        self.assertEqual(s.text_of("#brut #marque"), "insert", "a look-alike placeholder takes no insert")
        self.assertEqual(s.script("return document.getElementById('leurre').innerHTML"), "")
        s.click(button)
        wait_for(lambda: s.text_of("#compte") == "1", what="the first click")
        self.assertEqual(s.script("return document.body.getAttribute('data-vu')"), "1",
                         "the update's script ran after the patch")
        # An element made to name a handler that no render has: the program drops it.
        s.script("document.getElementById('titre').setAttribute('data-on-click', 'ancien')")
        s.click(s.find("#titre"))
        s.click(s.find("#compte"))
        wait_for(lambda: s.text_of("#compte") == "2", what="the second click")

    def test_messages_with_missing_or_wrong_members_are_dropped(self):
        s = self.session
        s.wait_find("#compte")
        live = s.script("return document.getElementById('compte').getAttribute('data-on-click')")
        s.script("const post = (m) => window.webkit.messageHandlers.vorla.postMessage(m);"
                 "const h = arguments[0];"
                 "for (const m of [null, 7, 'click', [], {}, {kind: 7}, {kind: 'CLICK', handler: h}, {kind: 'click'},"
                 "  {kind: 'click', handler: [h]}, {kind: 'click', handler: 'ancien'}, {kind: 'link', href: 7},"
                 "  {kind: 'link', href: 'https://example.org/'}, {kind: 'link', href: '//example.org/'},"
                 "  {kind: 'submit', form: 'mot'}, {kind: 'input'},"
                 "  {kind: 'ready', seq: NaN}, {seq: -1}, {seq: Infinity}, {seq: 1e300}, {seq: 2.5}]) post(m);", live)
        s.click(s.find("#compte"))
        wait_for(lambda: s.text_of("#compte") == "1", what="the click after the odd messages")
        self.assertEqual(s.text_of("#titre"), "Essai", "no odd link was followed")
        self.assertFalse(os.path.exists(self.opened), "nothing was handed to the system")

    def test_assets_come_from_the_folder_beside_the_program(self):
        s = self.session
        s.wait_find("#avatar")
        wait_for(lambda: s.script("return document.getElementById('avatar').complete"), what="the picture")
        self.assertEqual(s.script("return document.getElementById('avatar').naturalWidth"), 2)
        # Nothing outside the folder is served, however the path is written.
        for path in ("/dedans.png", "/../e2e_page", "/%2e%2e/e2e_page", "/assets/../../e2e_page", "/dehors.png",
                     "vorla://app", "vorla:", "vorla:ostrel.png", "vorla://autre/ostrel.png", "vorla://app/ostrel.png/"):
            s.script("const i = document.createElement('img'); i.className = 'essai'; i.src = arguments[0];"
                     "document.body.appendChild(i);", path)
        wait_for(lambda: s.script("return [...document.querySelectorAll('img.essai')].every(i => i.complete)"),
                 what="the probes")
        self.assertEqual(s.script("return [...document.querySelectorAll('img.essai')].map(i => i.naturalWidth)"),
                         [2, 0, 0, 0, 0, 0, 0, 0, 0, 0])


class DoubleClickTest(BridgeFixture):
    """A pointer's double click on the pages of e2e_page.cpp whose control, once clicked, gives way
    to another under the pointer: the second press acts only while the page shows what the first
    press was made on. Each case notes what lay under the pointer at each press (before the page's
    own listener hears it), so that it knows which of the two the program must hear."""

    def double_click(self, css, pause):
        """Double-clicks the element; gives how many of its presses the program must hear: the
        first, and the second only when it met the page the first one was made on."""
        s = self.session
        presses = s.double_click(lambda: s.find(css), pause)
        # A second press can go down on one page and up on the next, which clicks nothing.
        self.assertEqual([p["detail"] for p in presses], [1, 2] if pause else [1, 2][:max(1, len(presses))],
                         f"one sequence of clicks at {pause} ms")
        return 1 + second_met_first(presses)

    def count(self, css, expected, what):
        wait_for(lambda: self.session.text_of(css) == str(expected), what=what,
                 seen=lambda: self.session.text_of(css))

    def test_a_toggle_double_clicked_toggles_once_and_keys_act_at_each_press(self):
        s = self.session
        self.goto("/double/bascule", "#bascule")
        heard = 0
        for pause in PAUSES:
            heard += self.double_click("#bascule", pause)
            self.count("#tours", heard, f"the toggles heard after a double click at {pause} ms")
        # The presses of the X server, as a hand gives them.
        time.sleep(s.SEQUENCE_GAP)
        xdotool("mousemove", *s.screen_point(s.find("#bascule")), "click", "--repeat", 2, "--delay", 150, 1)
        presses = wait_for(lambda: len(s.script("return window.__presses;")) >= 2 and s.presses(),
                           what="the two presses of the X server")
        self.assertEqual([p["detail"] for p in presses], [1, 2])
        heard += 1 + second_met_first(presses)
        self.count("#tours", heard, "the toggles heard after the X server's double click")
        # Enter and Space on the focused toggle act at each press.
        s.script("document.getElementById('bascule').focus();")
        for key in (ENTER, ENTER, SPACE, SPACE):
            s.keys(("down", key), ("up", key))
            heard += 1
            self.count("#tours", heard, "the toggle pressed by key")

    def test_a_control_that_changes_nothing_hears_both_clicks(self):
        s = self.session
        self.goto("/double/rien", "#rien")
        for i, pause in enumerate(PAUSES):
            self.assertEqual(self.double_click("#rien", pause), 2, "the page stayed as it was")
            s.click(s.find("#voir"))
            self.count("#entendu", 2 * (i + 1), f"both clicks at {pause} ms")

    def test_a_link_double_clicked_never_reaches_the_button_the_next_page_puts_there(self):
        s = self.session
        self.goto("/double/lien", "#lien")
        for pause in PAUSES:
            # Whether the second press met the link again or the next page's button, the program
            # opens the page once and the button is never pressed.
            self.double_click("#lien", pause)
            self.count("#ici", "Ici 0", f"the page opened by a double click at {pause} ms")
            s.back()
            s.wait_find("#lien")
        s.back()
        wait_for(lambda: s.text_of("#titre") == "Essai", what="one entry in the history per page opened")

    def test_a_submit_double_clicked_sends_once_and_never_the_form_that_replaced_it(self):
        s = self.session
        self.goto("/double/envoi", "#envoi-0")
        sent = 0
        for pause in PAUSES:
            sent += self.double_click(f"#envoi-{sent} button", pause)
            self.count("#envois", sent, f"the forms sent by a double click at {pause} ms")


class GestureTest(BridgeFixture):
    """Gestures of a hand through the X server: a press acts only on the control it was made on,
    as it was then, whatever else the page changed meanwhile, and a held key acts once."""

    def watch(self):
        """From now on the page notes, before its own listeners, the texts of #cible, #ligne and
        #loin at each press and release, and each key's press with its repeat flag."""
        self.session.script(
            "window.__notes = [];"
            "const texts = () => ['cible', 'ligne', 'loin'].map((id) => {"
            "  const e = document.getElementById(id); return e ? e.textContent : null; });"
            "for (const kind of ['mousedown', 'mouseup']) addEventListener(kind, () => window.__notes.push([kind, texts()]), true);"
            "addEventListener('keydown', (e) => window.__notes.push(['key', e.key, e.repeat]), true);")

    def notes(self):
        return self.session.script("return window.__notes.splice(0);")

    def texts(self):
        return self.session.script("return ['cible', 'ligne', 'loin'].map((id) => document.getElementById(id).textContent);")

    def handled(self):
        """Waits until the program has handled the X server's presses sent so far and the page shows
        what came of them: a click of the X server on "Ici", after them, changes the line 300 ms
        later."""
        s = self.session
        line = s.text_of("#ligne")
        xdotool("mousemove", *s.screen_point(s.find("#ici")), "click", 1)
        wait_for(lambda: s.text_of("#ligne") != line, what="the line changed after the presses before it")

    def press_notes(self):
        """The texts at the press and at the release of the last press, once the page has noted both."""
        notes = []

        def both():
            notes.extend(texts for kind, texts in self.notes() if kind in ("mousedown", "mouseup"))
            return len(notes) >= 2
        wait_for(both, what="the press and its release noted")
        return notes[-2:]

    def test_a_press_acts_on_the_control_as_it_was_when_pressed_and_a_slid_one_on_nothing(self):
        s = self.session
        self.goto("/geste", "#cible")
        self.watch()
        heard = 0
        cases = [
            (None, 1, "a press and its release"),
            ("#changer", 0, "the control changed under the press"),
            ("#ailleurs", 1, "another component changed meanwhile"),
            ("#ici", 1, "its own component changed elsewhere, leaving it as it was"),
        ]
        for trigger, acts, what in cases:
            before = self.texts()
            if trigger:
                s.click(s.find(trigger))
            s.press_down(s.find("#cible"))
            if trigger:
                # The change comes 300 ms after the trigger: released once the page shows it.
                wait_for(lambda: self.texts() != before, what=f"{what}: the change", seen=self.texts)
            s.press_up()
            down, up = self.press_notes()
            self.assertEqual(down != up, trigger is not None, f"{what}: the page changed during the press")
            heard += acts
            self.handled()
            self.assertEqual(s.text_of("#entendu"), str(heard), what)
        # Slid off before the release, onto the page or onto another control: nothing acts.
        for onto in ("#entendu", "#changer"):
            s.press_down(s.find("#cible"))
            xdotool("mousemove", *s.screen_point(s.find(onto)))
            s.press_up()
            self.handled()
            self.assertEqual(s.text_of("#entendu"), str(heard), f"a press slid onto {onto}")
            self.assertEqual(s.text_of("#cible"), "Cible 1", "the control slid onto was not clicked")

    def test_a_held_key_acts_once_and_two_presses_twice_while_typing_repeats(self):
        s = self.session
        self.goto("/double/bascule", "#bascule")
        self.watch()
        s.script("document.getElementById('bascule').focus();")
        turned = 0
        for key, presses in (("Return", [1.0]), ("space", [1.0]), ("Return", [0.05, 0.05]), ("space", [0.05, 0.05])):
            for held in presses:
                hold_key(key, held)
                time.sleep(0.3)
            turned += len(presses)
            self.assertEqual(s.text_of("#tours"), str(turned), f"{key} held for {presses} s")
        repeats = [n for n in self.notes() if n[0] == "key" and n[2]]
        self.assertGreaterEqual(len(repeats), 2 * 5, "the X server repeated each held key")
        # A held Enter in a text field submits once; a held letter types on.
        s.back()
        self.goto("/saisie", "#saisie")
        field = s.find("#saisie")
        s.type(field, "mot")
        wait_for(lambda: s.script("return !document.getElementById('valider').disabled;"), what="Valider enabled")
        hold_key("Return")
        time.sleep(0.3)
        self.assertEqual(s.text_of("#soumis"), "1", "the submits of a held Enter")
        self.assertEqual(s.text_of("#valide"), "mot")
        hold_key("s")
        value = s.property(field, "value")
        self.assertRegex(value, "^mots{6,}$", "a held letter repeats in the field")
        wait_for(lambda: s.text_of("#soumis") == "1" and s.property(s.find("#saisie"), "value") == value,
                 what="the field as typed, no submit more")


# The accessible name of the focused element, or None while the focus is on the body (or off the page).
_FOCUSED = ("const e = document.activeElement;"
            "if (!e || e === document.body || !document.getElementById('app').contains(e)) return null;"
            "return e.getAttribute('aria-label') || e.textContent.trim();")


class FocusTest(BridgeFixture):
    """The keyboard's focus through the X server's keys on the pages of focus_pages.h, read after
    each key: a control that an update keeps keeps the focus, one that it removes, hides or
    disables hands it on from its place; a modal card makes the page behind inert, also through an
    update made while it shows, and Tab wraps within it and what stays live above it."""

    def focused(self):
        return self.session.script(_FOCUSED)

    def open(self, path, heading):
        """Follows an internal link to path and waits for its heading (or its list of cases)."""
        s = self.session
        s.wait_find("h1, #cas")
        s.script("const a = document.createElement('a'); a.href = arguments[0]; document.body.appendChild(a);"
                 "a.click(); a.remove();", path)
        wait_for(lambda: s.script("const h = document.querySelector('h1');"
                                  "return h ? h.textContent : document.getElementById('cas') && 'cas';") == heading,
                 what=f"the page {path}")

    def key(self, key):
        """One key of the X server; gives the focused element's name once the focus has moved."""
        self.session.key_moving_focus(key, seen=self.focused)
        return self.focused()

    def tab_to(self, name):
        """Tab until `name` has the focus, never on the body on the way inside the page."""
        for _ in range(30):
            if self.key("Tab") == name:
                return
        raise AssertionError(f"Tab never reached {name!r}")

    def press_return(self, then):
        """Return on the focused control; waits for the focus on `then`."""
        xdotool("key", "Return")
        wait_for(lambda: self.focused() == then, what=f"the focus on {then!r}", seen=self.focused)

    def test_a_control_that_stays_keeps_the_focus_and_one_that_goes_hands_it_on_from_its_place(self):
        s = self.session
        self.open("/focus", "cas")
        cases = s.script("return [...document.querySelectorAll('#cas li')]"
                         ".map((li) => [li.textContent, li.dataset.pressed, li.dataset.then]);")
        self.assertEqual(len(cases), 6)
        for name, pressed, then in cases:
            self.open("/focus/" + name, "Cas " + name)
            self.tab_to(pressed)
            s.script("window.__pressed = document.activeElement;")
            self.press_return(then)
            if name == "reste":
                self.assertTrue(s.script("return document.activeElement === window.__pressed;"), "the very element")

    def test_a_modal_card_makes_the_page_behind_inert_and_tab_wraps_within_what_stays_live(self):
        s = self.session
        self.open("/modal", "Derrière")
        self.tab_to("Ouvrir 0")
        self.press_return("La carte")
        live = ["Changer derrière", "Fermer", "Avis", "Ticket"]
        self.assertEqual([self.key("Tab") for _ in range(12)], live * 3)
        self.assertEqual([self.key("shift+Tab") for _ in range(12)], (live[-2::-1] + live[-1:]) * 3)
        # The X server's presses and keys on the page behind reach nothing: the focus stays, the
        # field takes no text, the button no click. A press on the notice then counts, after them.
        behind = s.find("[data-changes]")
        field = s.find("input[aria-label='Champ derrière']")
        for element in (behind, field):
            s.press_down(element)
            s.press_up()
        xdotool("type", "abc")
        # From the ticket, not from the body: the presses left the focus where it was.
        self.assertEqual(self.key("shift+Tab"), "Avis")
        xdotool("key", "Return")
        wait_for(lambda: s.text_of("[data-heard]") == "Entendu 2", what="the notice's click after the presses behind",
                 seen=lambda: s.text_of("[data-heard]"))
        self.assertEqual(s.property(field, "value"), "")
        # An update of the page behind while the card shows: still inert.
        self.assertEqual(self.key("Tab"), "Ticket")
        self.assertEqual(self.key("Tab"), "Changer derrière")
        xdotool("key", "Return")
        wait_for(lambda: s.text_of("[data-changes]") == "Ouvrir 1", what="the page behind changed")
        self.assertTrue(s.script("return !!document.querySelector('[data-changes]').closest('[inert]');"))
        self.assertEqual(self.focused(), "Changer derrière")
        self.assertEqual([self.key("Tab") for _ in range(4)], live[1:] + live[:1])
        s.press_down(s.find("[data-changes]"))
        s.press_up()
        # Closed, the card hands the focus on and the page behind takes the keys again.
        self.assertEqual(self.key("Tab"), "Fermer", "the press behind left the focus where it was")
        self.press_return("Avis")
        self.assertIsNone(s.script("return document.querySelector('[inert]');"))
        self.assertEqual(self.key("shift+Tab"), "Ouvrir 1")
        self.assertEqual(s.text_of("[data-heard]"), "Entendu 2")
        xdotool("key", "Return")
        wait_for(lambda: s.text_of("[data-heard]") == "Entendu 3", what="the page behind live again")


if __name__ == "__main__":
    unittest.main()
