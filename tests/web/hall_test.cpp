// The hall through the router: the school catalogue and its card's figures for each school, the
// class cards, the household's own school and the pupil banner with a household set ready.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "class_content.h"
#include "screen_fixture.h"
#include "web/screens/hall/hall.h"

namespace vorla {
namespace {

using framework::testing::Found;
using testing::LevelSpec;
using testing::ScreenHarness;
using testing::SubjectSpec;

// Primaire: three classes (the first with subjects of 4, 0 and 2 objectives); collège: one class;
// lycée: none; supérieure: one class that the hall never shows.
std::string hall_curriculum() {
    // The objectives give the mission figures: the primary school has 4 + 0 + 2 from CP, 1 from
    // CE1 and none from CM1, so 7. The collège class sits between the primary ones, so that a list
    // by school has to skip it and still keep the order. Levels without a cycle or an age show the
    // defaults, Cycle 3 and 9-10 ans.
    return testing::curriculum_json({
        LevelSpec{"cp", "CP", "primaire",
                  {SubjectSpec{"maths", "Maths", {"o1", "o2", "o3", "o4"}}, SubjectSpec{"francais", "Français"},
                   SubjectSpec{"monde", "Monde", {"o5", "o6"}}},
                  "Mme Laurent", "maîtresse", "data:image/svg+xml,%3Csvg/%3E", "Cycle 2", "6-7 ans"},
        LevelSpec{"6e", "6e", "college", {SubjectSpec{"maths", "Maths", {"o"}}}, "M. Roux", "professeur"},
        LevelSpec{"ce1", "CE1", "primaire", {SubjectSpec{"maths", "Maths", {"o"}}}, "M. Girard"},
        LevelSpec{"cm1", "CM1", "primaire", {}, "Mme Petit"},
        LevelSpec{"bts", "BTS", "superieure", {SubjectSpec{"gestion", "Gestion", {"o", "o"}}}},
    });
}

// Kept apart from the test fixture so that table tests can build a new hall for each case, with no
// household or chosen school left from the case before.
struct HallHarness : ScreenHarness {
    HallHarness() {
        load_curriculum(hall_curriculum());
        // The page has to render the loaded curriculum before a test looks for cards or buttons,
        // as until then the screen shows only its loading line.
        d.run_until_idle();
    }
    // The texts of the school card, in page order.
    std::vector<std::string> card() {
        std::vector<std::string> out;
        for (const Found& el : d.find_all("section h2")) out.push_back(el.text);
        for (const Found& el : d.find_all("section p")) out.push_back(el.text);
        return out;
    }
    std::vector<std::string> class_cards() {
        std::vector<std::string> out;
        // Target and text are joined so that one comparison catches a card that shows one class
        // and leads to another.
        for (const Found& a : d.find_all("main a")) out.push_back(a.href + " " + a.text);
        return out;
    }
    Found school_button(const std::string& title) {
        // A button's text is the title, a space and the subtitle, hence the space in the prefix. A
        // missing button throws with its title, which is clearer than a failed click later.
        for (const Found& b : d.find_all("button"))
            if (b.text.starts_with(title + " ")) return b;
        throw std::runtime_error("no school button " + title);
    }
};

struct HallTest : ::testing::Test, HallHarness {};

TEST(HallGate, WaitsForTheProgrammeAndShowsItsFailure) {
    // The plain harness is used because it loads no curriculum, which leaves the screen in its
    // loading state.
    ScreenHarness h;
    EXPECT_EQ(h.d.path(), "/hall");
    EXPECT_EQ(h.d.find("p").text, "Chargement — le programme…");  // the whole screen: no page yet
    EXPECT_TRUE(h.d.find_all("main").empty());
    h.curriculum.set(LoadState<CurriculumDoc>::failed("curriculum.json: HTTP 500"));
    h.d.run_until_idle();
    EXPECT_TRUE(h.d.has_text("Le contenu n'a pas pu être chargé."));
    EXPECT_TRUE(h.d.has_text("curriculum.json: HTTP 500"));
    // Retrying is a link to the hall's own address rather than a button.
    EXPECT_EQ(h.d.find_text("Réessayer")->href, "/hall");
}

TEST_F(HallTest, EachSchoolShowsItsFiguresAndItsClasses) {
    struct Case {
        const char* title;
        std::vector<std::string> card;
        std::vector<std::string> classes;
    };
    // The class and mission counts follow the content, but the number of subjects does not: the
    // primary classes hold 3 + 1 + 0 subjects and the card still says 6, and the lycée says 6 à 10
    // without any class. The supérieure class and its two objectives change nothing, as that card
    // shows fixed texts. Card labels stay plural even for a count of one.
    const Case cases[] = {
        {"École primaire",
         {"École primaire", "Les fondations",
          "Cinq classes, du CP au CM2 : lire, écrire, compter, se situer dans le temps et l'espace — tout le socle, "
          "mené à la maison au rythme de l'enfant.",
          "CP → CM2", "3 classes", "6", "matières", "7", "missions"},
         {"/classe/cp CP Cycle 2 · 6-7 ans 3 matières · 6 missions — Mme Laurent",
          "/classe/ce1 CE1 Cycle 3 · 9-10 ans 1 matières · 1 missions — M. Girard",
          "/classe/cm1 CM1 Cycle 3 · 9-10 ans 0 matières · 0 missions — Mme Petit"}},
        {"Collège",
         {"Collège", "Le temps des disciplines",
          "De la 6e à la 3e : chaque matière prend son autonomie — la 6e achève le cycle du primaire, puis "
          "physique-chimie, SVT et technologie se séparent et une deuxième langue vivante commence, jusqu'au brevet.",
          "6e → 3e", "1 classes", "8 à 10", "matières", "1", "missions"},
         {"/classe/6e 6e Cycle 3 · 9-10 ans 1 matières · 1 missions — M. Roux"}},
        {"Lycée",
         {"Lycée", "Le chemin du bac",
          "Seconde, première, terminale : le tronc commun pour tous, puis trois enseignements de spécialité choisis "
          "en première, deux conservés en terminale — et le grand oral au bout.",
          "2de → Tle", "0 classes", "6 à 10", "matières", "0", "missions"},
         {}},
        {"École supérieure",
         {"École supérieure", "Après le bac",
          "Études supérieures : méthodes, filières et repères pour s'orienter. Le programme arrive.", "Bac +",
          "filières", "—", "matières", "Bientôt", "missions"},
         {}},
    };
    // The same hall is clicked through from school to school, so each case also checks that
    // nothing of the previous school remains in the card or the class list.
    for (const Case& c : cases) {
        d.click(school_button(c.title));
        EXPECT_EQ(card(), c.card) << c.title;
        EXPECT_EQ(class_cards(), c.classes) << c.title;
        // The title is turned into a std::string because comparing two C string pointers would
        // compare addresses and not letters.
        EXPECT_EQ(d.has_text("Le programme de l'école supérieure arrive."), c.title == std::string("École supérieure"))
            << c.title;
        // The shown school's button alone takes the gold classes, in catalogue order.
        std::vector<std::string> buttons;
        for (const Found& b : d.find_all("main button"))
            buttons.push_back(b.text + ": " + b.attr("class").value_or(""));
        std::vector<std::string> expected;
        // The expected buttons are built from the catalogue itself, so a missing, extra or
        // misplaced button fails as surely as a wrong class.
        for (const SchoolRecord& r : kSchools)
            expected.push_back(std::string(r.title) + " " + std::string(r.subtitle) + ": " +
                               (r.title == c.title ? "rounded-2xl border-2 border-or bg-or/10 p-4 text-left"
                                                   : "rounded-2xl border bg-card p-4 text-left hover:bg-muted/40"));
        EXPECT_EQ(buttons, expected) << c.title;
    }
}

TEST_F(HallTest, AClassCardLeadsToItsClassWithItsPicture) {
    EXPECT_EQ(d.find("h1").text, "Les écoles");
    EXPECT_TRUE(d.has_text("Quatre écoles sous un même toit — choisis la tienne, puis ta classe."));
    const Found picture = d.find("main a img");
    EXPECT_EQ(picture.attr("src"), "data:image/svg+xml,%3Csvg/%3E");
    // The alt text is present and empty, which tells a screen reader to pass over the picture,
    // whereas a missing attribute might make it read out the source.
    EXPECT_EQ(picture.attr("alt"), "");
    EXPECT_EQ(picture.attr("loading"), "lazy");
    // The click lands on the teacher's line inside the card and must still follow the link around
    // it.
    d.click(*d.find_text("Mme Laurent"));
    EXPECT_EQ(d.path(), "/classe/cp");
}

TEST_F(HallTest, TheHallStartsOnThePrimarySchoolEachTimeItIsEntered) {
    d.click(school_button("Collège"));
    d.click(*d.find_text("M. Roux"));
    EXPECT_EQ(d.path(), "/classe/6e");
    // Going back enters the hall anew, and the chosen school is not remembered: the card starts
    // from the primary school and not from the collège left a moment ago.
    d.back();
    EXPECT_EQ(d.path(), "/hall");
    EXPECT_EQ(card()[0], "École primaire");
    d.click(school_button("Lycée"));
    d.follow("/classe/cp");
    d.follow("/hall");
    EXPECT_EQ(card()[0], "École primaire");
    // The root and an unknown path are replaced by the hall, with no entry of their own.
    d.follow("/classe");
    EXPECT_EQ(d.path(), "/hall");
    // The first entry is already the hall, so the root address was replaced and not kept. If a
    // redirected address stayed in the history, going back would land on it and be sent forward
    // again.
    EXPECT_EQ(d.runtime().history().entries().front(), "/hall");
    for (const std::string& entry : d.runtime().history().entries()) EXPECT_NE(entry, "/classe");
}

TEST_F(HallTest, SchoolButtonsClickedFromALaggingPageShowTheLastSchoolClicked) {
    // With a lag the displayed page trails the program. Both buttons are looked up before the
    // first click, so the second click comes from a page that does not yet show the first one's
    // effect.
    d.set_lag(2);
    const Found college = school_button("Collège");
    const Found lycee = school_button("Lycée");
    d.click(college);
    d.click(lycee);  // the page still shows the primary school
    d.catch_up();
    d.set_lag(0);
    EXPECT_EQ(card()[0], "Lycée");
}

// ---- The household ------------------------------------------------------------------------------

Eleve pupil(std::string id, std::string name, std::optional<std::string> user = std::nullopt) {
    // The third member is left empty, as no test here needs it. A pupil given a user id counts as
    // one with an account, which decides whether the banner offers a switch.
    return Eleve{std::move(id), std::move(name), std::nullopt, std::move(user)};
}

TEST(HallHousehold, TheCardShowsTheHouseholdsOwnSchoolOrAsksForIt) {
    struct Case {
        const char* what;
        bool pupils_ready;
        std::vector<Etablissement> schools;
        std::optional<std::string> household_url;
        std::vector<std::string> card;       // title and the lines under it, without the description and figures
        std::vector<std::string> chips;      // teacher chips
        std::optional<std::string> picture;  // its src
        std::optional<std::string> link;     // the household link's href
        bool notice;
    };
    // The teachers cover the label's edge cases: a blank label is dropped together with its dash,
    // leaving M. C alone, while a label with letters keeps its own spaces, so CM1 shows two blanks
    // before the dash.
    const std::vector<Enseignant> teachers{{"Maîtresse", "Mme B"}, {"   ", "M. C"}, {" CM1 ", "Mme D"}};
    // The notice needs a ready pupil and no school found, and the link to the household's space
    // needs an address as well. A school with a blank name still counts as found, so the default
    // title shows without the notice. School name and address line are trimmed and left out when
    // blank, but the picture's source keeps its trailing space.
    const Case cases[] = {
        {"this program: no household", false, {}, std::nullopt, {"École primaire", "Les fondations"}, {}, {}, {}, false},
        {"a pupil but no school known", true, {}, std::nullopt, {"École primaire", "Les fondations"}, {}, {}, {}, true},
        {"a pupil, no school, the household's space", true, {}, "https://foyer.example/",
         {"École primaire", "Les fondations"}, {}, {}, "https://foyer.example//fr", true},
        {"the household's school", true,
         {Etablissement{"primaire", "  École des Tilleuls ", "photo.png ", " 3 rue des Lilas ", teachers, "s1"}},
         "https://foyer.example",
         {"École des Tilleuls", "École primaire · Les fondations", "3 rue des Lilas"},
         {"Maîtresse — Mme B", "M. C", " CM1  — Mme D"}, "photo.png ", {}, false},
        {"a school whose name is blank", true, {Etablissement{"primaire", "   ", "", "  ", {}, "s1"}}, std::nullopt,
         {"École primaire", "Les fondations"}, {}, {}, {}, false},
        {"a school of another stage", true, {Etablissement{"college", "Collège Jean Moulin", {}, {}, {}, "s2"}},
         std::nullopt, {"École primaire", "Les fondations"}, {}, {}, {}, true},
    };
    for (const Case& c : cases) {
        HallHarness h;
        if (c.pupils_ready) h.set_pupils({pupil("e-1", "Lina")}, "e-1");
        // The enrolment always points at s1. In the last case only s2 exists and it belongs to
        // another stage, so neither the enrolment nor the stage finds a school.
        h.set_schools(c.schools, {Inscription{"cp", "s1"}});
        h.contexts.foyer.household_url.set(c.household_url);
        h.d.run_until_idle();
        std::vector<std::string> card;
        // The description, the figures and the notice are filtered out, which leaves the title and
        // the lines that depend on the household. The notice has its own check further down.
        for (const std::string& line : h.card())
            if (line.find("Cinq classes") == std::string::npos && line.find("Cette école") == std::string::npos &&
                line != "CP → CM2" && line != "3 classes" && line != "6" && line != "matières" && line != "7" &&
                line != "missions")
                card.push_back(line);
        EXPECT_EQ(card, c.card) << c.what;
        std::vector<std::string> chips;
        for (const Found& s : h.d.find_all("section div span")) chips.push_back(s.text);
        EXPECT_EQ(chips, c.chips) << c.what;
        const auto pictures = h.d.find_all("section img");
        // A school whose picture is an empty text must draw no image at all, which shows here as a
        // missing source and not an empty one.
        EXPECT_EQ(pictures.empty() ? std::nullopt : pictures[0].attr("src"), c.picture) << c.what;
        if (!pictures.empty()) {
            EXPECT_EQ(pictures[0].attr("alt"), "") << c.what;
        }
        EXPECT_EQ(h.d.has_text("Cette école n'a pas encore de nom ici — le sien, sa photo, ses professeurs se "
                               "renseignent dans votre espace, sur la fiche de votre enfant."),
                  c.notice)
            << c.what;
        const auto link = h.d.find_text("Ouvrir mon espace Brimo");
        EXPECT_EQ(link ? std::optional(link->href) : std::nullopt, c.link) << c.what;
        if (link) {
            EXPECT_EQ(link->attr("target"), "_blank");
            EXPECT_EQ(link->attr("rel"), "noreferrer");
        }
    }
}

TEST(HallHousehold, TheBannerNamesTheCurrentPupilAndSwitchesOnlyWithoutAccounts) {
    struct Case {
        const char* what;
        std::vector<Eleve> pupils;
        std::optional<std::string> selected;
        std::string banner;  // the banner's text, empty when it shows nothing
    };
    // Switching is offered only when there are at least two pupils and none of them has an
    // account: one account among two is enough to remove the button. A selected id that the list
    // lacks shows no banner, as there is no name to give.
    const Case cases[] = {
        {"no pupil selected", {pupil("e-1", "Lina"), pupil("e-2", "Sami")}, std::nullopt, ""},
        {"a selected pupil outside the list", {pupil("e-1", "Lina"), pupil("e-2", "Sami")}, "e-9", ""},
        {"two pupils without accounts", {pupil("e-1", "Lina"), pupil("e-2", "Sami")}, "e-1",
         "Parcours de LinaChanger d'enfant"},
        {"one of two with an account", {pupil("e-1", "Lina"), pupil("e-2", "Sami", "u-2")}, "e-1", "Parcours de Lina"},
        {"one pupil", {pupil("e-1", "Lina")}, "e-1", "Parcours de Lina"},
    };
    for (const Case& c : cases) {
        HallHarness h;
        h.set_pupils(c.pupils, c.selected);
        const auto banner = h.d.find_all("header div");
        EXPECT_EQ(banner.empty() ? std::string() : banner[0].text, c.banner) << c.what;
    }
}

TEST(HallHousehold, ChoosingAPupilSavesTheChoiceAndClosesTheChooser) {
    HallHarness h;
    h.set_pupils({pupil("e-1", "Lina"), pupil("e-2", "Sami")}, "e-1");
    h.d.click_text("Changer d'enfant");
    // The element's text runs its parts together: the sentence, the toggle, then one button for
    // each pupil, including the current one.
    EXPECT_EQ(h.d.find("header div").text, "Parcours de LinaFermerLinaSami");
    h.d.click_text("Fermer");
    EXPECT_EQ(h.d.find("header div").text, "Parcours de LinaChanger d'enfant");
    h.d.click_text("Changer d'enfant");
    // The pupils' buttons follow the list's order, so the last one is Sami. Choosing closes the
    // chooser without a click on the toggle.
    h.d.click(h.d.find_all("header div div button").back());
    EXPECT_EQ(h.d.find("header div").text, "Parcours de SamiChanger d'enfant");
    EXPECT_EQ(h.contexts.foyer.selected.peek(), "e-2");
    // The choice must reach the disk as well as the signal, written as one JSON string with its
    // quotes.
    EXPECT_EQ(testing::read_file(h.dir.path() / "virudav-vorla" / "etat" / "vorla.eleve.v1.json"), "\"e-2\"");
}

TEST(HallHousehold, TheChooserToggleByKeysIsANewElementForEachTextAndKeepsTheFocus) {
    HallHarness h;
    h.set_pupils({pupil("e-1", "Lina"), pupil("e-2", "Sami")}, "e-1");
    // Each text is an element of its own, which a screen reader reads afresh.
    for (const std::string now : {"Fermer", "Changer d'enfant"}) {
        // The toggle is found by the text it has before the press, the opposite of the one
        // expected after it. The second round starts from the open chooser that the first one
        // left.
        const Found pressed = *h.d.find_text(now == "Fermer" ? "Changer d'enfant" : "Fermer");
        ASSERT_TRUE(h.d.press_key(pressed));
        h.d.run_until_idle();
        ASSERT_TRUE(h.d.focused()) << now;
        EXPECT_EQ(h.d.focused()->text, now);
        // Comparing the nodes proves that the element was replaced and not merely given a new
        // text, while the lines above prove that the focus moved to the replacement instead of
        // being lost.
        EXPECT_NE(h.d.focused()->node, pressed.node) << now;
    }
}

// ---- Content that is not what it should be -----------------------------------------------------

TEST(HallHostile, MarkupIsShownAsTextAndPicturesStayWhatTheContentSays) {
    HallHarness h;
    // Markup is put where the content supplies a label and a teacher's name, and the two pictures
    // have addresses that are neither data nor http.
    h.load_curriculum(testing::curriculum_json({
        LevelSpec{"cp", "<b>CP</b> \"1\"", "primaire", {}, "<script>x()</script>", "r", "javascript:alert(1)"},
        LevelSpec{"ce1", "CE1", "primaire", {}, "M. G", "r", "file:///etc/passwd"},
    }));
    h.d.run_until_idle();
    EXPECT_TRUE(h.d.has_text("<b>CP</b> \"1\""));
    EXPECT_TRUE(h.d.has_text("0 matières · 0 missions — <script>x()</script>"));
    // If the label had been parsed as markup, a bold element would exist in the page. Its absence,
    // together with the literal text found above, shows that the label became a text node.
    EXPECT_TRUE(h.d.find_all("main b").empty());
    EXPECT_TRUE(h.d.find_all("script").empty());
    std::vector<std::string> sources;
    for (const Found& img : h.d.find_all("main a img")) sources.push_back(img.attr("src").value_or(""));
    // An image source only: the page's policy loads pictures from data: and http(s) alone.
    EXPECT_EQ(sources, (std::vector<std::string>{"javascript:alert(1)", "file:///etc/passwd"}));
    // The serialized page is checked too, as it could differ from the element tree in how it
    // writes the attribute.
    EXPECT_NE(h.d.page_html().find("src=\"javascript:alert(1)\""), std::string::npos);
}

}  // namespace
}  // namespace vorla
