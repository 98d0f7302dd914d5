"""The page bridge in the real web view, on the small test page of e2e_page.cpp."""
import os
import shutil
import signal
import stat
import struct
import subprocess
import time
import unittest
import zlib

from webdriver import ProgramTest, wait_for

ENTER = "\ue007"
ALT = "\ue00a"
LEFT = "\ue012"


def tiny_png():
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0)
    rows = b"".join(b"\x00" + b"\x7c\x3a\xed" * 2 for _ in range(2))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


class BridgeTest(ProgramTest):
    def prepare(self, env):
        # A stand-in for the system's opener records what the program hands to it.
        bin_dir = os.path.join(self.home, "bin")
        os.makedirs(bin_dir)
        self.opened = os.path.join(self.home, "opened.txt")
        opener = os.path.join(bin_dir, "xdg-open")
        with open(opener, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$@" >> "{self.opened}"\n')
        os.chmod(opener, stat.S_IRWXU)
        env["PATH"] = bin_dir + os.pathsep + env["PATH"]
        assets = os.path.join(os.path.dirname(os.environ["VORLA_E2E_PROGRAM"]), "assets")
        os.makedirs(assets, exist_ok=True)
        for folder in (assets, self.home):
            with open(os.path.join(folder, "ostrel.png"), "wb") as f:
                f.write(tiny_png())
        # Links in the folder: one to a file of the folder, one to a file outside it.
        for name, target in (("dedans.png", "ostrel.png"), ("dehors.png", os.path.join(self.home, "ostrel.png"))):
            link = os.path.join(assets, name)
            if os.path.lexists(link):
                os.remove(link)
            os.symlink(target, link)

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
        return self.session.text(self.session.find("#echo"))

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
        self.assertEqual(s.text(s.find("#brise")), "a\ufffdb\ufffdc", "a broken byte does not lose the page")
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
        self.assertEqual(s.text(s.find("#titre")), "Essai")

    def test_submit_sends_the_form_and_a_forced_value_replaces_the_focused_field(self):
        s = self.session
        field = self.field()
        s.type(field, "bonjour" + ENTER)
        wait_for(lambda: s.text(s.find("#recu")) == "bonjour", what="the submitted word")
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
            wait_for(lambda: s.text(s.find("#cartes")) == count, what="the card click " + count)
        self.assertEqual(s.text(s.find("#compte")), "0")
        self.assertEqual(s.text(s.find("#brut #marque")), "insert", "a look-alike placeholder takes no insert")
        self.assertEqual(s.script("return document.getElementById('leurre').innerHTML"), "")
        s.click(button)
        wait_for(lambda: s.text(s.find("#compte")) == "1", what="the first click")
        self.assertEqual(s.script("return document.body.getAttribute('data-vu')"), "1",
                         "the update's script ran after the patch")
        # An element made to name a handler that no render has: the program drops it.
        s.script("document.getElementById('titre').setAttribute('data-on-click', 'ancien')")
        s.click(s.find("#titre"))
        s.click(s.find("#compte"))
        wait_for(lambda: s.text(s.find("#compte")) == "2", what="the second click")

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
        wait_for(lambda: s.text(s.find("#compte")) == "1", what="the click after the odd messages")
        self.assertEqual(s.text(s.find("#titre")), "Essai", "no odd link was followed")
        self.assertFalse(os.path.exists(self.opened), "nothing was handed to the system")

    def test_links_route_inside_or_open_in_the_system_browser(self):
        s = self.session
        s.click(s.wait_find("#dehors"))
        wait_for(lambda: os.path.exists(self.opened), what="the system browser")
        with open(self.opened) as f:
            self.assertEqual(f.read(), "https://example.org/page\n")
        self.assertEqual(s.cmd("GET", "/url"), "vorla://app/", "the view stayed on the program's page")
        s.click(s.find("#interne"))
        wait_for(lambda: s.text(s.find("#titre")) == "Autre page", what="the internal link")
        self.assertEqual(s.cmd("GET", "/url"), "vorla://app/")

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


    def test_every_click_arrives_while_the_screen_re_renders_every_10_ms(self):
        s = self.session
        button = self.goto("/pression", "#clic")
        wait_for(lambda: int(s.text(s.find("#ticks"))) > 5, what="the ticks")
        for _ in range(60):
            s.click(button)
        wait_for(lambda: s.text(s.find("#clics")) == "60", what="all 60 clicks")

    def test_choices_hold_against_renders_made_before_the_program_heard_them(self):
        s = self.session
        self.goto("/pression", "#choix")
        # Each choice is watched for 25 ms while renders arrive every 10 ms.
        reverted = s.script_async("""
            const done = arguments[arguments.length - 1];
            const select = document.getElementById('choix'), box = document.getElementById('case');
            let reverted = 0, i = 0;
            const step = () => {
              if (i === 40) return done(reverted);
              i++;
              select.value = 'o' + (i % 40);
              select.dispatchEvent(new Event('input', {bubbles: true}));
              select.dispatchEvent(new Event('change', {bubbles: true}));
              box.click();
              const value = select.value, checked = box.checked, until = performance.now() + 25;
              let lost = false;
              const watch = () => {
                if (select.value !== value || box.checked !== checked) lost = true;
                if (performance.now() < until) return setTimeout(watch, 1);
                if (lost) reverted++;
                step();
              };
              watch();
            };
            step();""")
        self.assertEqual(reverted, 0, "choices reverted by a render")
        wait_for(lambda: s.text(s.find("#entendus")) == "80", what="every choice heard")
        self.assertEqual(s.text(s.find("#choisi")), "o0")
        self.assertEqual(s.property(s.find("#choix"), "value"), "o0")

    def test_keys_typed_for_a_question_stay_with_it(self):
        s = self.session
        self.goto("/questions", "#reponse")
        # One task: the click goes out, then a key lands in the field the page still shows.
        s.script("document.getElementById('suivante').click(); const f = document.getElementById('reponse');"
                 "f.value = 'x'; f.dispatchEvent(new Event('input', {bubbles: true}));")
        wait_for(lambda: s.text(s.find("#numero")) == "Question 2", what="question 2")
        wait_for(lambda: s.text(s.find("#reponses")) == "x|", what="question 1's answer")
        time.sleep(0.2)
        self.assertEqual(s.text(s.find("#reponses")), "x|", "nothing went to question 2")
        s.script("const f = document.getElementById('reponse'); f.value = '7';"
                 "f.dispatchEvent(new Event('input', {bubbles: true}));")
        wait_for(lambda: s.text(s.find("#reponses")) == "x|7", what="question 2's answer")

    def test_enter_submits_while_valider_still_waits_for_the_answer(self):
        s = self.session
        field = self.goto("/saisie", "#saisie")
        # "7" and Enter at once: the render enabling "Valider" cannot have arrived.
        s.script("const f = document.getElementById('saisie'); f.focus(); f.value = '7';"
                 "f.dispatchEvent(new Event('input', {bubbles: true}));"
                 "f.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true, cancelable: true}));")
        wait_for(lambda: s.text(s.find("#valide")) == "7", what="the answer validated")
        self.assertEqual(s.text(s.find("#entrees")), "mot=7", "no content field among the entries")
        s.type(field, "8" + ENTER)
        wait_for(lambda: s.text(s.find("#valide")) == "78", what="the answer typed and entered")

    def test_content_cannot_submit_the_programs_form(self):
        s = self.session
        self.goto("/saisie", "#intrus")
        s.click(s.find("#intrus"))
        time.sleep(0.3)
        self.assertEqual(s.text(s.find("#entrees")), "", "a content button submitted the program's form")
        s.type(s.find("#saisie"), "5")
        wait_for(lambda: s.property(s.find("#valider"), "disabled") is False, what="Valider enabled")
        s.click(s.find("#valider"))
        wait_for(lambda: s.text(s.find("#entrees")) != "", what="the program's own submit")
        self.assertEqual(s.text(s.find("#entrees")), "mot=5 bouton=valider")

    def test_an_opened_sheet_stays_open_when_a_figure_appears_before_it(self):
        s = self.session
        self.goto("/feuille", "#resume")
        s.click(s.find("#resume"))
        wait_for(lambda: s.script("return document.getElementById('details').open"), what="the sheet opened")
        s.script("document.getElementById('details').__vu = 1")
        s.click(s.find("#montrer"))
        s.wait_find("#figure svg")
        self.assertTrue(s.script("const d = document.getElementById('details'); return d.open && d.__vu === 1"),
                        "the sheet's insert was not touched")

    def test_alt_left_and_the_mouse_back_button_go_back(self):
        s = self.session
        s.click(s.wait_find("#interne"))
        wait_for(lambda: s.text(s.find("#titre")) == "Autre page", what="the other page")
        s.keys(("down", ALT), ("down", LEFT), ("up", LEFT), ("up", ALT))
        wait_for(lambda: s.text(s.find("#titre")) == "Essai", what="back by Alt+Left")
        s.click(s.find("#interne"))
        wait_for(lambda: s.text(s.find("#titre")) == "Autre page", what="the other page again")
        # The mouse's back button is X button 8, on the window.
        subprocess.run(["xdotool", "mousemove", "200", "200", "click", "8"], check=True, env=self.env)
        wait_for(lambda: s.text(s.find("#titre")) == "Essai", what="back by the mouse button")

    def test_a_page_whose_process_ends_comes_back_as_it_was(self):
        s = self.session
        button = s.wait_find("#compte")
        for count in ("1", "2"):
            s.click(button)
            wait_for(lambda: s.text(s.find("#compte")) == count, what="click " + count)
        pages = self.descendants("WebKitWebProces")
        self.assertTrue(pages, "the page has a process of its own")
        for pid in pages:
            os.kill(pid, signal.SIGKILL)

        # The driver's session ends with the page's process; the program says what it showed.
        shown = os.path.join(self.env["XDG_RUNTIME_DIR"], "page-reloaded")
        wait_for(lambda: os.path.exists(shown) and os.path.getsize(shown) > 0, timeout=20, what="the page shown again")
        with open(shown, "rb") as f:  # the page holds a broken byte on purpose
            self.assertRegex(f.read(), rb'<button id="compte" data-on-click="h[0-9]+">2</button>')

    def test_random_updates_leave_the_page_exactly_as_a_whole_render(self):
        s = self.session
        step = self.goto("/aleatoire", "#pas")
        for i in range(1, 121):
            s.click(step)
            wait_for(lambda: s.script("return document.body.getAttribute('data-pas')") == str(i), what=f"step {i}")
        self.assertIsNone(s.script("return document.body.getAttribute('data-ecart')"))


if __name__ == "__main__":
    unittest.main()
