"""The way in, in the real window: the hall and each of its schools, a class card, the class page
(its teacher's card turned over and back, a subject opened and its lessons reached), a recitation
card, every passage declared known (one out of order through its chip), the text done in the
notebook file, and back to the class page. Also an address that names no class, and class pictures
that the page's policy must never load."""
from screen import ScreenTest
from webdriver import ELEMENT, wait_for

CORBEAU = "cm1/francais/recitation/le-corbeau-et-le-renard"


class WayIn(ScreenTest):
    """The helpers of the way in."""

    def link_starting(self, text):
        return self.wait_starting("link", text)

    def teacher_card(self):
        return self.session.element_by_script("return document.querySelector('button[aria-pressed]');")

    def card_heading(self):
        return self.script("const h = document.querySelector('section h2'); return h ? nameOf(h) : null;")

    def figures(self):
        """The school card's figures: [value, label] three times."""
        return self.script("const ps = [...document.querySelectorAll('section .grid p')].map(nameOf);"
                           "return [[ps[0], ps[1]], [ps[2], ps[3]], [ps[4], ps[5]]];")

    def attribute(self, element, name):
        return self.session.script("return arguments[0].getAttribute(arguments[1]);",
                                   {ELEMENT: element}, name)

    def shot(self, name):
        # Bars and chevrons move by transitions: the picture shows where they end.
        wait_for(lambda: self.session.script("return document.getAnimations().every(a => a.playState !== 'running');"),
                 what="the transitions ended")
        self.settle_page()
        self.save_screenshot(name)


class WayInRoadTest(WayIn):
    def test_from_the_hall_to_a_recitation_known_by_heart_and_back(self):
        s = self.session
        self.wait_role("heading", "Les écoles")
        wait_for(lambda: self.card_heading() == "École primaire", what="the primary school shown first",
                 seen=self.card_heading)
        classes = [n for n in self.names("link") if n.split(" ")[0] in ("CP", "CE1", "CE2", "CM1", "CM2")]
        self.assertEqual(len(classes), 5, classes)
        self.assertEqual(self.figures()[0], ["CP → CM2", "5 classes"])
        # Every class picture is a picture, drawn.
        wait_for(lambda: self.script("return [...document.querySelectorAll('main a img')]"
                                     ".every(i => i.complete && i.naturalWidth > 0);"),
                 what="the class pictures drawn")
        self.shot("hall-primaire")

        for title, heading, first in [("Collège Le temps des disciplines", "Collège", ["6e → 3e", "2 classes"]),
                                      ("Lycée Le chemin du bac", "Lycée", ["2de → Tle", "3 classes"]),
                                      ("École supérieure Après le bac", "École supérieure", ["Bac +", "filières"])]:
            s.click(self.by_role("button", title))
            wait_for(lambda: self.card_heading() == heading, what=f"the card of {heading}", seen=self.card_heading)
            self.assertEqual(self.figures()[0], first)
        self.wait_text("Le programme de l'école supérieure arrive.")
        self.assertEqual(self.figures()[2], ["Bientôt", "missions"])
        self.shot("hall-superieure")
        s.click(self.by_role("button", "École primaire Les fondations"))
        wait_for(lambda: self.card_heading() == "École primaire", what="the primary school again")

        # A class card opens the class page.
        s.click(self.link_starting("CM1 "))
        self.wait_role("heading", "Classe de CM1")
        self.wait_text("Cycle 3 · 9-10 ans — votre maître : M. Roche")
        wait_for(lambda: self.script("const i = document.querySelector('section img');"
                                     "return i.complete && i.naturalWidth > 0;"), what="the class picture drawn")
        self.shot("classe-cm1")

        # The teacher's card, turned over and back.
        card = self.teacher_card()
        self.assertEqual(self.attribute(card, "aria-pressed"), "false")
        s.click(card)
        wait_for(lambda: "La classe en chiffres" in self.page_text(), what="the back of the card")
        card = self.teacher_card()
        self.assertEqual(self.attribute(card, "aria-pressed"), "true")
        self.assertIn("Matières 3", self.text_of(card))
        self.shot("classe-carte-retournee")
        s.click(card)
        wait_for(lambda: "Cliquer pour retourner la carte" in self.page_text(), what="the front of the card again")

        # A subject opened, and its lessons reached.
        maths = self.wait_starting("button", "Mathématiques")
        self.assertEqual(self.attribute(maths, "aria-expanded"), "false")
        s.click(maths)
        self.wait_text("Ce qu'on vise cette année")
        maths = self.wait_starting("button", "Mathématiques")
        self.assertEqual(self.attribute(maths, "aria-expanded"), "true")
        others = self.script("return [...document.querySelectorAll('button[aria-expanded]')]"
                             ".map(b => b.getAttribute('aria-expanded'));")
        self.assertEqual(others.count("true"), 1)
        open_link = self.link_starting("Ouvrir les ")
        lessons = self.text_of(open_link)
        self.assertRegex(lessons, r"^Ouvrir les \d+ leçons$")
        s.script("arguments[0].scrollIntoView({block: 'center'});", {ELEMENT: maths})
        self.shot("classe-matiere-ouverte")
        s.click(open_link)
        wait_for(lambda: self.by_role("heading", "Classe de CM1") is None, what="the subject route in place of the class")
        self.session.back()
        self.wait_role("heading", "Classe de CM1")

        # A recitation card opens the text.
        s.click(self.link_starting("Récitation — Le Corbeau et le Renard"))
        self.wait_role("heading", "Le Corbeau et le Renard")
        self.wait_text("0/4 passages")
        self.wait_text("Passage 1 — Le fromage")
        self.shot("recitation-depart")
        s.click(self.by_role("button", "Je le cache"))
        self.wait_role("button", "Le revoir")
        wait_for(lambda: "blur" in self.script("return getComputedStyle(document.querySelector('section .text-lg'))"
                                               ".filter;"), what="the passage blurred")
        self.shot("recitation-cache")
        s.click(self.by_role("button", "Le revoir"))
        self.wait_role("button", "Je le cache")

        # Passage 4 first through its chip, then 1, 2 and 3 in order.
        s.click(self.by_role("button", "4"))
        self.wait_text("Passage 4 — La morale")
        s.click(self.by_role("button", "Je le sais"))
        self.wait_text("1/4 passages")
        self.wait_text("Passage 4 — La morale")
        s.click(self.by_role("button", "1"))
        self.wait_text("Passage 1 — Le fromage")
        for shown, known in [("Passage 2 — La flatterie", "2/4 passages"), ("Passage 3 — La chute", "3/4 passages"),
                             ("Passage 4 — La morale", "4/4 passages")]:
            s.click(self.by_role("button", "Je le sais"))
            self.wait_text(known)
            self.wait_text(shown)
        self.wait_text("✦ Tout le texte est à toi.")
        self.wait_text("La récitation est notée dans ton carnet.")
        s.script("window.scrollTo(0, document.body.scrollHeight);")
        self.shot("recitation-a-toi")

        notebook = wait_for(lambda: self.notebook(), what="the notebook file")
        self.assertEqual(notebook["done"], [CORBEAU])
        [attempt] = notebook["attempts"][CORBEAU]
        self.assertEqual((attempt["errors"], attempt["total"]), (0, 4))
        self.assertNotIn("seconds", attempt)
        self.assertRegex(attempt["at"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$")

        s.click(self.by_role("link", "Classe de CM1"))
        self.wait_role("heading", "Classe de CM1")
        self.shot("classe-retour")

    def test_an_address_naming_no_class_gives_the_hall_and_back_skips_it(self):
        s = self.session
        self.wait_role("heading", "Les écoles")
        s.click(self.link_starting("CE1 "))
        self.wait_role("heading", "Classe de CE1")
        self.open_route("/classe/cm9")
        self.wait_role("heading", "Les écoles")
        self.shot("classe-inconnue-hall")
        # The unknown class left no entry: back returns to the class shown before it.
        self.session.back()
        self.wait_role("heading", "Classe de CE1")


class HostilePicturesTest(WayIn):
    """Class pictures whose addresses are a script and a local file: the page never loads them."""

    def content_folder(self):
        def hostile(curriculum):
            for level in curriculum["levels"]:
                if level["key"] == "cp":
                    level["fresco"] = "javascript:document.body.dataset.ran='fresque'"
                elif level["key"] == "ce1":
                    level["fresco"] = "file:///etc/hostname"
        return self.sample_content_with("curriculum.json", hostile)

    def test_script_and_file_pictures_are_never_loaded(self):
        s = self.session
        self.wait_role("heading", "Les écoles")
        for prefix in ("CP ", "CE1 "):
            self.link_starting(prefix)

        def settled():
            return s.script("const imgs = [...document.querySelectorAll('main a img')];"
                            "return imgs.length === 5 && imgs.every(i => i.complete) ? "
                            "imgs.map(i => [i.getAttribute('src').split(':')[0], i.naturalWidth > 0]) : null;")
        loaded = wait_for(settled, what="the class pictures settled")
        self.assertEqual(loaded[0], ["javascript", False])
        self.assertEqual(loaded[1], ["file", False])
        self.assertTrue(all(drawn for _, drawn in loaded[2:]), loaded)
        s.click(self.link_starting("CP "))
        self.wait_role("heading", "Classe de CP")
        wait_for(lambda: s.script("return document.querySelector('section img').complete;"), what="the banner picture")
        self.assertFalse(s.script("return document.querySelector('section img').naturalWidth > 0;"))
        self.assertIsNone(s.script("return document.body.dataset.ran || null;"))
