"""What every screen's test in the real window uses: open a route as a link of the program would,
find elements as a pupil (and a screen reader) does, by role, accessible name, label and text, never
by styling classes or child positions, wait for a text, read the question of a series or of a
knowledge test, and read the notebook file."""
import json
import math
import os
import shutil
import subprocess

from webdriver import ELEMENT, SOURCE, ProgramTest, wait_for

# The views of a family laptop's maximised window (Session.resize), smallest first.
LAPTOP_VIEWS = ((1024, 768), (1280, 720), (1366, 768))

# The page's elements of each role, and the accessible name a pupil reads on them: the aria-label,
# else the text shown, as written (without what the style sheet hides, such as the short labels of
# small screens, and without its upper-case transform).
_FIND = """
const roles = {
  button: 'button, input[type=submit], input[type=button], [role=button]',
  link: 'a[href]',
  heading: 'h1, h2, h3, h4, h5, h6',
  dialog: '[role=dialog]',
  paragraph: 'p',
  textbox: 'input:not([type]), input[type=text], input[type=search], textarea',
  status: '[aria-live]',
  img: 'img, [role=img]',
};
// The text of e as written (not as the style sheet transforms it), without what it hides.
const shownText = (e) => {
  const hidden = (node) => {
    for (let el = node.parentElement; el && el !== e.parentElement; el = el.parentElement)
      if (getComputedStyle(el).display === 'none') return true;
    return false;
  };
  const walker = document.createTreeWalker(e, NodeFilter.SHOW_TEXT);
  let text = '';
  for (let n = walker.nextNode(); n; n = walker.nextNode()) if (!hidden(n)) text += n.data;
  return text.replace(/\\s+/g, ' ').trim();
};
const nameOf = (e) => (e.getAttribute('aria-label') || '').trim() || shownText(e);
const byRole = (role, name, within) =>
  [...(within || document).querySelectorAll(roles[role])].filter((e) => name === null || nameOf(e) === name);
"""

# focusOf(): what has the focus: its accessible name and tag, whether it is a link or in a link, its
# link target, the dialog around it (its name), whether it lies in what stays live above a modal
# card, its rectangle in the window and whether it shows a ring; null on the body.
FOCUS_OF = """
const focusOf = () => {
  const e = document.activeElement;
  if (!e || e === document.body || !document.getElementById('app').contains(e)) return null;
  const dialog = e.closest('[role=dialog]');
  const r = e.getBoundingClientRect();
  return {name: nameOf(e), tag: e.tagName.toLowerCase(), link: !!e.closest('a[href]'), href: e.getAttribute('href'),
          dialog: dialog ? dialog.getAttribute('aria-label') : null, over: !!e.closest('[data-over-modal]'),
          top: r.top, bottom: r.bottom, height: innerHeight, ring: e.matches(':focus-visible')};
};
"""


class ScreenTest(ProgramTest):
    """A program test that reads the screens as a pupil does."""

    # ---- moving ------------------------------------------------------------------------------

    def open_route(self, path):
        """Follows an internal link to path, as a link of the program would."""
        self.session.wait_find("#app")
        self.session.script("const a = document.createElement('a'); a.href = arguments[0];"
                            "document.body.append(a); a.click(); a.remove();", path)

    # ---- keys and the focus ------------------------------------------------------------------

    def focus_info(self):
        """What has the focus (FOCUS_OF), or None on the body."""
        return self.script(FOCUS_OF + "return focusOf();")

    def key(self, key):
        """One key of the X server; the focus once it has moved (it always does for Tab)."""
        self.session.key_moving_focus(key, seen=self.focus_info)
        return self.focus_info()

    def tab_to(self, name, limit=80, **where):
        """Tab until the control named `name` (and lying where `where` says) has the focus."""
        for _ in range(limit):
            f = self.key("Tab")
            if f and f["name"] == name and all(f[k] == v for k, v in where.items()):
                return f
        raise AssertionError(f"Tab never reached {name!r}")

    def wait_focus(self, what, check):
        """Waits for the focus to satisfy check (given the focus, None on the body)."""
        return wait_for(lambda: (lambda f: f if check(f) else None)(self.focus_info()), what=what,
                        seen=self.focus_info)

    # ---- finding -----------------------------------------------------------------------------

    def script(self, body, *args):
        """Runs body with the role helpers (byRole, nameOf) in scope."""
        return self.session.script(_FIND + body, *args)

    def script_async(self, body, *args):
        """The same, the script answering through the callback given as its last argument."""
        return self.session.script_async(_FIND + body, *args)

    def by_role(self, role, name=None, within=None):
        """The first element of the role (button, link, heading, dialog, paragraph, textbox, status,
        img) whose accessible name is `name` (any when None), inside `within` when given; or None."""
        return self.element("const within = arguments[2] || null;"
                            "return byRole(arguments[0], arguments[1], within)[0] || null;",
                            role, name, {ELEMENT: within} if within else None)

    def element(self, body, *args):
        """The element a lookup body answers (the role helpers in scope), or None."""
        return self.session.element_by_script(_FIND + body, *args)

    def names(self, role, within=None):
        """The accessible names of the elements of the role, in page order."""
        return self.script("return byRole(arguments[0], null, arguments[1] || null).map(nameOf);", role,
                           {ELEMENT: within} if within else None)

    def by_label(self, label):
        """The field or control labelled `label` (its aria-label)."""
        return self.element("return [...document.querySelectorAll('[aria-label]')]"
                            ".find((e) => e.getAttribute('aria-label') === arguments[0]) || null;", label)

    def text_of(self, element):
        """The text an element shows, as written."""
        return self.script("return shownText(arguments[0]);", {ELEMENT: element})

    def wait_role(self, role, name):
        """Waits for an element of the role named `name`, and gives it."""
        return wait_for(lambda: self.by_role(role, name), what=f"{role} {name!r}", seen=lambda: self.names(role))

    def wait_starting(self, role, prefix):
        """Waits for the first element of the role whose accessible name starts with prefix."""
        return wait_for(lambda: self.element("return byRole(arguments[0], null)"
                                             ".find(e => nameOf(e).startsWith(arguments[1])) || null;", role, prefix),
                        what=f"a {role} starting {prefix!r}", seen=lambda: self.names(role))

    def wait_text(self, text):
        """Waits for the text to be shown anywhere on the screen."""
        return wait_for(lambda: text in self.page_text(), what=f"the text {text!r}", seen=self.page_text)

    def page_text(self):
        """The text the screen shows, as written."""
        return self.script("return shownText(document.body);")

    def focused_label(self):
        """The aria-label of what has the focus, or None."""
        return self.session.script("const e = document.activeElement;"
                                   "return e ? e.getAttribute('aria-label') : null;")

    def live_text(self):
        """The text of the screen's live region (what a screen reader announces), or None."""
        return self.script("const e = byRole('status', null)[0]; return e ? shownText(e) : null;")

    # ---- the series and the knowledge test -------------------------------------------------

    def question(self):
        """[label, prompt, figure label, choices] of the question on screen, "recap" or "none": the
        prompt is the first paragraph after the label "Question k / n", the figure and the choices
        (plain buttons) come between the label and the outcome line."""
        return self.script(
            "if (byRole('dialog', null).length) return 'recap';"
            "const label = byRole('paragraph', null).find(p => /^Question \\d+ \\/ \\d+$/.test(nameOf(p)));"
            "if (!label) return 'none';"
            "const outcome = byRole('status', null)[0];"
            "const between = (e) => (label.compareDocumentPosition(e) & Node.DOCUMENT_POSITION_FOLLOWING)"
            "  && (!outcome || (e.compareDocumentPosition(outcome) & Node.DOCUMENT_POSITION_FOLLOWING));"
            "const prompt = byRole('paragraph', null).find(p => between(p) && nameOf(p) !== '');"
            "const figure = byRole('img', null).find(between);"
            "return [nameOf(label), prompt ? nameOf(prompt) : null, figure ? figure.getAttribute('aria-label') : null,"
            "        byRole('button', null).filter(b => between(b) && b.type === 'button').map(nameOf)];")

    def next_question(self, after=None):
        """Waits for the recap or a question other than the one labelled `after`."""
        def ready():
            q = self.question()
            return q if q == "recap" or (isinstance(q, list) and q[0] != after) else None
        return wait_for(ready, what="the next question or the recap", seen=self.question)

    def wait_focused(self, what):
        """Waits for the answer field to have the focus."""
        wait_for(lambda: self.focused_label() == "Votre réponse", what=what, seen=self.focused_label)

    def run_state(self):
        """[counter "k / n", prompt, choices] of the question on screen, "board", or None: the
        prompt is the paragraph after the counter, the choices the buttons between the prompt and
        "Arrêter le test"."""
        return self.script(
            "const texts = byRole('paragraph', null);"
            "if (texts.some(p => nameOf(p) === 'Résultat du test')) return 'board';"
            "const at = texts.findIndex(p => /^\\d+ \\/ \\d+$/.test(nameOf(p)));"
            "const stop = byRole('button', 'Arrêter le test')[0];"
            "if (at < 0 || !stop || !texts[at + 1]) return null;"
            "const prompt = texts[at + 1];"
            "const between = (e) => (prompt.compareDocumentPosition(e) & Node.DOCUMENT_POSITION_FOLLOWING)"
            "  && (e.compareDocumentPosition(stop) & Node.DOCUMENT_POSITION_FOLLOWING);"
            "return [nameOf(texts[at]), nameOf(prompt),"
            "        byRole('button', null).filter(b => between(b) && b.type === 'button').map(nameOf)];")

    def next_state(self, after):
        """Waits for the board or a question whose counter is other than `after`."""
        def ready():
            state = self.run_state()
            return state if state == "board" or (isinstance(state, list) and state[0] != after) else None
        return wait_for(ready, what="the next question or the board", seen=self.run_state)

    def board_text(self):
        """What the result board shows (the test layout shows nothing else), or None."""
        text = self.page_text()
        return text if "Résultat du test" in text else None

    # ---- the program's files -----------------------------------------------------------------

    def notebook(self):
        """The progress notebook as the program saved it, or None before its first save."""
        path = os.path.join(self.env["XDG_DATA_HOME"], "virudav-vorla", "etat", "vorla.carnet.v1.json")
        if not os.path.exists(path):
            return None
        with open(path, encoding="utf-8") as f:
            return json.load(f)

    def sample_content_with(self, name, change):
        """A folder of this test's own holding the sample content, its JSON file `name` changed
        in place by change(document); for content_folder."""
        folder = os.path.join(self.home, "contenu")
        shutil.copytree(os.path.join(SOURCE, "content"), folder)
        path = os.path.join(folder, name)
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
        change(document)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(document, f, ensure_ascii=False)
        return folder

    # ---- pictures ----------------------------------------------------------------------------

    def settle_page(self):
        """Waits two frames, so that a screenshot shows what was just rendered."""
        self.session.settle()


def pixels(png, rect):
    """The (r, g, b) pixels of a PNG picture inside rect, a dictionary with left, top, right and
    bottom in the picture's pixels (a page's client rectangle, the screenshot being of the view),
    row by row; the rectangle is widened to whole pixels."""
    left, top = math.floor(rect["left"]), math.floor(rect["top"])
    width, height = math.ceil(rect["right"]) - left, math.ceil(rect["bottom"]) - top
    raw = subprocess.run(["convert", "png:-", "-crop", f"{width}x{height}+{left}+{top}", "+repage", "-depth", "8",
                          "rgb:-"], input=png, capture_output=True, check=True).stdout
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]


def x_screenshot():
    """The whole X screen as a PNG picture, the window's scrollbars in it (the driver's picture of
    the view leaves them out); the window lies at the screen's origin."""
    return subprocess.run(["import", "-window", "root", "png:-"], capture_output=True, check=True).stdout
