// A small program over the real window and runtime for the end-to-end tests of the bridge: a field
// whose value is echoed back late, a form, raw inserts, links, a few screens that re-render under
// pressure (every 10 ms) or switch questions while the pupil acts, and the focus meeting updates.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/bridge.h"
#include "framework/launch.h"
#include "framework/shell.h"
#include "framework/runtime.h"
#include "tests/framework/focus_pages.h"
#include "tests/framework/random_tree.h"

using namespace vorla::framework;

namespace {

Task<void> echo_later(std::string typed, Signal<std::string> value, Signal<int> submits) {
    // The program takes the value in late, as a slow task would: meanwhile renders show an older
    // value than the field holds. A submit made meanwhile has cleared the field: the screen's own
    // state says the late value is stale (under load the timer can fire after the submit).
    const int before = submits.peek();
    co_await vorla::framework::sleep(40);
    if (submits.peek() == before) value.set(std::move(typed));
}

Task<void> tick(Signal<int> ticks, int every_ms) {
    for (int i = 0; i < 100'000; ++i) {
        co_await vorla::framework::sleep(static_cast<std::uint64_t>(every_ms));
        ticks.set(ticks.peek() + 1);
    }
}

Node Essai() {
    auto value = use_signal(std::string());
    auto received = use_signal(std::string());
    auto clicks = use_signal(0);
    auto cards = use_signal(0);
    auto renders = use_signal(0);
    auto force = use_signal(false);
    auto submits = use_signal(0);
    const bool forced = force.peek();
    if (forced) force.set(false);
    return element(
        "main", {},
        {h1({.id = "titre"}, "Essai"),
         form({.on_submit =
                   [received, value, force, submits](const FormValues& f) {
                       for (const auto& [name, text] : f)
                           if (name == "mot") received.set(text);
                       submits.set(submits.peek() + 1);
                       value.set("");
                       force.set(true);
                   }},
              input({.id = "champ",
                     .attrs = {{"name", "mot"}, {"autofocus", ""}, {"value", value.read()}},
                     .on_input =
                         [value, renders, submits](const std::string& typed) {
                             renders.set(renders.peek() + 1);  // a render at once, with the old value
                             spawn(echo_later(typed, value, submits));
                         },
                     .force_value = forced})),
         p({.id = "echo"}, value.read()), p({.id = "recu"}, received.read()),
         span({.attrs = {{"hidden", ""}}}, std::to_string(renders.read())),
         button({.id = "compte",
                 .on_click =
                     [clicks] {
                         clicks.set(clicks.peek() + 1);
                         // Runs after the patch: it sees the new count.
                         run_script("document.body.setAttribute('data-vu', document.getElementById('compte').textContent)");
                     }},
                std::to_string(clicks.read())),
         raw_html("div", {.id = "brut"},
                  "<b id=\"marque\">insert</b><img id=\"piege\" src=\"/absent.png\" "
                  "onerror=\"document.body.setAttribute('data-ran','image')\">"),
         raw_html("div", {.id = "carte", .on_click = [cards] { cards.set(cards.peek() + 1); }}, ""),
         p({.id = "cartes"}, std::to_string(cards.read())),
         // A text with a broken UTF-8 sequence, as a damaged file could give.
         p({.id = "brise"}, "a\xff" "b\xe2\x80" "c"),
         // Content posing as the placeholder of the first insert of this component (number 2).
         raw_html("div", {}, "<div id=\"leurre\" data-raw=\"2.0\"></div>"),
         Link("/autre", {.id = "interne"}, "Autre"), text(" "),
         a({.id = "dehors", .attrs = {{"href", "https://example.org/page"}}}, "Dehors"), text(" "),
         a({.id = "script", .attrs = {{"href", "javascript:document.body.setAttribute('data-ran','lien')"}}}, "Script"),
         img({.id = "avatar", .attrs = {{"src", "/ostrel.png"}, {"alt", ""}}})});
}

Node Autre() {
    return element("main", {}, {h1({.id = "titre"}, "Autre page"), Link("/", {.id = "retour"}, "Retour")});
}

// A screen that re-renders every 10 ms: clicks, choices and ticks must all reach the program.
Node Pression() {
    auto ticks = use_signal(0);
    auto clicks = use_signal(0);
    auto choice = use_signal(std::string("o0"));
    auto checked = use_signal(false);
    auto heard = use_signal(0);
    use_spawn([&] { return tick(ticks, 10); });
    std::vector<Node> options;
    for (int i = 0; i < 40; ++i) {
        std::string v(1, 'o');
        v += std::to_string(i);
        std::vector<std::pair<std::string, std::string>> attrs{{"value", v}};
        if (choice.read() == v) attrs.emplace_back("selected", "");
        options.push_back(option({.attrs = std::move(attrs)}, "Choix " + std::to_string(i)));
    }
    std::vector<std::pair<std::string, std::string>> box{{"type", "checkbox"}, {"value", "oui"}};
    if (checked.read()) box.emplace_back("checked", "");
    return element(
        "main", {},
        {p({.id = "ticks"}, std::to_string(ticks.read())),
         button({.id = "clic", .on_click = [clicks] { clicks.set(clicks.peek() + 1); }}, "Cliquer"),
         p({.id = "clics"}, std::to_string(clicks.read())),
         select({.id = "choix", .on_input = [choice, heard](const std::string& v) {
                     choice.set(v);
                     heard.set(heard.peek() + 1);
                 }},
                fragment(std::move(options))),
         input({.id = "case", .attrs = std::move(box), .on_input = [checked, heard](const std::string& v) {
                    checked.set(!v.empty());
                    heard.set(heard.peek() + 1);
                }}),
         p({.id = "choisi"}, choice.read() + (checked.read() ? " coche" : "")),
         p({.id = "entendus"}, std::to_string(heard.read()))});
}

// Questions in turn: what the pupil types goes to the question whose field it was typed in.
struct Answers {
    std::vector<std::string> by_question = std::vector<std::string>(3);
};

struct QuestionProps {
    int number = 0;
    Signal<Answers> answers;
    bool operator==(const QuestionProps&) const = default;
};

Node Question(const QuestionProps& props) {
    auto shown = use_signal(0);  // the question this instance showed last
    const bool fresh = shown.peek() != props.number;
    if (fresh) shown.set(props.number);
    const int n = props.number;
    auto answers = props.answers;
    return div({.id = "question"}, p({.id = "numero"}, "Question " + std::to_string(n)),
               input({.id = "reponse",
                      .attrs = {{"value", answers.read().by_question[static_cast<std::size_t>(n)]}},
                      .on_input = [answers, n](const std::string& v) {
                          answers.with_mut([&](Answers& a) { a.by_question[static_cast<std::size_t>(n)] = v; });
                      },
                      .force_value = fresh}));
}

Node Questions() {
    auto number = use_signal(1);
    auto answers = use_signal(Answers{});
    std::string all;
    for (std::size_t i = 1; i < 3; ++i) all += (i > 1 ? "|" : "") + answers.read().by_question[i];
    return element("main", {},
                   {component(Question, QuestionProps{number.read(), answers}),
                    button({.id = "suivante", .on_click = [number] { number.set(2); }}, "Suivante"),
                    p({.id = "reponses"}, all)});
}

// Enter while "Valider" is still disabled: enabled only once the program has heard the answer.
Node Saisie() {
    auto answer = use_signal(std::string());
    auto validated = use_signal(std::string());
    auto entries = use_signal(std::string());
    auto submits = use_signal(0);
    std::vector<std::pair<std::string, std::string>> attrs{{"type", "submit"}, {"name", "bouton"}, {"value", "valider"}};
    if (answer.read().empty()) attrs.emplace_back("disabled", "");
    return element(
        "main", {},
        {form({.id = "formulaire",
               .on_submit =
                   [answer, validated, entries, submits](const FormValues& f) {
                       submits.set(submits.peek() + 1);
                       std::string all;
                       for (const auto& [name, value] : f) all += (all.empty() ? "" : " ") + name + "=" + value;
                       entries.set(all);
                       if (!answer.peek().empty()) validated.set(answer.peek());
                   }},
              input({.id = "saisie", .attrs = {{"name", "mot"}, {"value", answer.read()}},
                     .on_input = [answer](const std::string& v) { answer.set(v); }}),
              // A content field inside the form, with a value of its own.
              raw_html("div", {}, "<input id=\"injecte\" name=\"injecte\" value=\"pirate\">"),
              button({.id = "valider", .attrs = std::move(attrs)}, "Valider")),
         // A content button naming the program's form.
         raw_html("div", {},
                  "<button id=\"intrus\" form=\"formulaire\" type=\"submit\" name=\"mot\" value=\"pirate\">Intrus</button>"),
         p({.id = "valide"}, validated.read()), p({.id = "entrees"}, entries.read()),
         p({.id = "soumis"}, std::to_string(submits.read()))});
}

// A sheet whose insert the pupil has opened, and a figure that can appear before it.
Node FigureEssai() { return raw_html("div", {.id = "figure"}, "<svg viewBox=\"0 0 4 4\"><rect width=\"4\" height=\"4\"/></svg>"); }
Node Fiche() {
    return raw_html("div", {.id = "fiche"}, "<details id=\"details\"><summary id=\"resume\">Plus</summary><p>Texte</p></details>");
}
Node Feuille() {
    auto shown = use_signal(false);
    return element("main", {},
                   {button({.id = "montrer", .on_click = [shown] { shown.set(!shown.peek()); }}, "Montrer"),
                    shown.read() ? component(FigureEssai) : empty(), component(Fiche)});
}

// Random steps through the real page: after each, the page compares itself with the whole page
// parsed afresh, and says so on the body.
Node Aleatoire() {
    static random_tree::World world;
    random_tree::world() = &world;
    auto steps = use_signal(0);
    use_effect([steps] {
        const int n = steps.read();
        const auto whole = current_runtime()->whole_page();
        std::string raws = "{";
        for (const auto& r : whole.raw) raws += bridge::js_string(r.id) + ":" + bridge::js_string(r.html) + ",";
        raws += "}";
        run_script("const t = document.createElement('template'); t.innerHTML = " +
                   bridge::js_string(whole.patches.at(0).html) + "; const raws = " + raws + ";"
                   "for (const el of t.content.querySelectorAll('[data-raw]')) el.innerHTML = raws[el.getAttribute('data-raw')];"
                   "const app = document.getElementById('app');"
                   "if (app.innerHTML !== t.innerHTML && !document.body.hasAttribute('data-ecart'))"
                   "  document.body.setAttribute('data-ecart', " + std::to_string(n) + " + '\\n' + t.innerHTML + '\\n' + app.innerHTML);"
                   "document.body.setAttribute('data-pas', '" + std::to_string(n) + "');");
    });
    return fragment({button({.id = "pas", .on_click = [steps] {
                                 random_tree::world()->step();
                                 steps.set(steps.peek() + 1);
                             }},
                            "Pas"),
                     component(random_tree::Tree)});
}

// One large control at the top of each page, so that what a page shows next lies under the
// pointer: a toggle, a button whose clicks change nothing shown (counted apart), a link to a page
// with a button where the link was, and a form whose submit brings a new form in its place.
int g_quiet_clicks = 0;

Node target(Node control) { return element("main", {}, {std::move(control)}); }

Node Bascule() {
    auto open = use_signal(false);
    auto heard = use_signal(0);
    return element("main", {},
                   {button({.id = "bascule", .cls = "cible",
                            .on_click =
                                [open, heard] {
                                    open.set(!open.peek());
                                    heard.set(heard.peek() + 1);
                                }},
                           open.read() ? "Fermer" : "Ouvrir"),
                    p({.id = "tours"}, std::to_string(heard.read()))});
}

Node Rien() {
    auto shown = use_signal(0);
    return element("main", {},
                   {button({.id = "rien", .cls = "cible", .on_click = [] { ++g_quiet_clicks; }}, "Rien"),
                    button({.id = "voir", .on_click = [shown] { shown.set(g_quiet_clicks); }}, "Voir"),
                    p({.id = "entendu"}, std::to_string(shown.read()))});
}

Node Ici() {
    auto pressed = use_signal(0);
    return target(button({.id = "ici", .cls = "cible", .on_click = [pressed] { pressed.set(pressed.peek() + 1); }},
                         "Ici " + std::to_string(pressed.read())));
}

Node Envoi() {
    auto sent = use_signal(0);
    const int n = sent.read();
    // A form of its own id at each round: the page puts a new one in place of the last.
    return element("main", {},
                   {form({.id = "envoi-" + std::to_string(n), .on_submit = [sent](const FormValues&) { sent.set(sent.peek() + 1); }},
                         button({.cls = "cible", .attrs = {{"type", "submit"}}}, "Envoyer")),
                    p({.id = "envois"}, std::to_string(n))});
}

// A press that outlasts what it was made on: "Changer" gives the target a new label 300 ms later;
// "Ailleurs" changes, 300 ms later, a line of another component; "Ici" one of the target's own
// component that leaves the target as it was.
Task<void> after_300(Signal<int> signal) {
    co_await vorla::framework::sleep(300);
    signal.set(signal.peek() + 1);
}

Node Loin() {
    auto changes = use_signal(0);
    const TaskScope tasks = use_task_scope();
    return div({}, button({.id = "ailleurs", .on_click = [changes, tasks] { tasks.spawn(after_300(changes)); }}, "Ailleurs"),
               p({.id = "loin"}, "Loin " + std::to_string(changes.read())));
}

Node Geste() {
    auto label = use_signal(0);
    auto line = use_signal(0);
    auto heard = use_signal(0);
    const TaskScope tasks = use_task_scope();
    return element(
        "main", {},
        {button({.id = "cible", .cls = "cible", .on_click = [heard] { heard.set(heard.peek() + 1); }},
                "Cible " + std::to_string(label.read())),
         p({.id = "entendu"}, std::to_string(heard.read())), p({.id = "ligne"}, "Ligne " + std::to_string(line.read())),
         button({.id = "changer", .on_click = [label, tasks] { tasks.spawn(after_300(label)); }}, "Changer"),
         button({.id = "ici", .on_click = [line, tasks] { tasks.spawn(after_300(line)); }}, "Ici"), component(Loin)});
}

// A screen all of one colour, another at each start of the page: what the window shows tells
// which start drew it, where the WebDriver session is gone with the page's process.
Signal<int> g_page_starts;

Node Repli() {
    static const char* const colours[] = {"#1f6f50", "#b03a2e", "#2e4fb0"};
    const auto colour = colours[g_page_starts.read() % 3];
    return div({.id = "repli", .attrs = {{"style", std::string("position:fixed;inset:0;background:") + colour}}}, "");
}

// The focus meeting updates, and a modal card over an inert page (tests/framework/focus_pages.h).
Node FocusPages(const focus_pages::CaseProps& props) {
    if (props.name == "modal") return component(focus_pages::ModalPage);
    if (props.name.empty()) return component(focus_pages::CaseList);
    return component(focus_pages::Case, props);
}

Node Pages() {
    auto nav = use_navigator();
    const std::string& path = nav.path();
    if (path == "/modal" || path == "/focus" || path.starts_with("/focus/"))
        return component(FocusPages, focus_pages::CaseProps{path == "/modal" ? "modal" : path.substr(6 + (path != "/focus"))},
                         path);
    if (path == "/autre") return component(Autre);
    if (path == "/pression") return component(Pression);
    if (path == "/questions") return component(Questions);
    if (path == "/saisie") return component(Saisie);
    if (path == "/feuille") return component(Feuille);
    if (path == "/aleatoire") return component(Aleatoire);
    if (path == "/double/bascule") return component(Bascule);
    if (path == "/double/rien") return component(Rien);
    if (path == "/double/lien") return target(Link("/double/ici", {.id = "lien", .cls = "cible"}, "Suite"));
    if (path == "/double/ici") return component(Ici);
    if (path == "/double/envoi") return component(Envoi);
    if (path == "/geste") return component(Geste);
    if (path == "/repli") return component(Repli);
    return component(Essai);
}

// The close guard of the closing tests: work is unsaved while the file "non-enregistre" of
// XDG_RUNTIME_DIR exists; each try adds a line to "essais-fermeture" there.
Node GardeFermeture() {
    use_close_guard([] {
        const char* folder = std::getenv("XDG_RUNTIME_DIR");
        if (folder == nullptr) return true;
        const std::filesystem::path here(folder);
        std::ofstream(here / "essais-fermeture", std::ios::app) << "essai\n";
        return !std::filesystem::exists(here / "non-enregistre");
    });
    return empty();
}

}  // namespace

int main(int argc, char** argv) {
    Shell shell(WindowConfig{.title = "Essai du pont",
                             .maximized = true,
                             .head_style = "body{font-family:sans-serif}#brut{border:1px solid #888}"
                                           ".cible{display:block;box-sizing:border-box;width:320px;height:64px;margin:0}",
                             .assets = assets_beside_executable(),
                             .automation = automation_requested(argc, argv),
                             .close_question = CloseQuestion{.title = "Travail non enregistré",
                                                             .message = "Le travail n'a pas pu être enregistré.",
                                                             .detail = "Il sera perdu.",
                                                             .retry = "Réessayer",
                                                             .close_anyway = "Fermer quand même"},
                             .page_lost = "Les pages ne s'affichent plus."});
    GLibLoop loop;
    Runtime runtime(shell, loop);
    // A WebDriver session ends with the page's process: what the page shows after it came back is
    // written down for the test (the page applied the whole page sent on its reload).
    int starts = 0;
    std::uint64_t whole_after_reload = 0;
    shell.on_event([&](const PageEvent& event) {
        runtime.dispatch(event);
        if (event.kind == PageEvent::Kind::Reloaded) g_page_starts.set(g_page_starts.peek() + 1);
        if (event.kind == PageEvent::Kind::Reloaded && ++starts > 1) whole_after_reload = runtime.whole_page().generation + 1;
        if (event.kind == PageEvent::Kind::Applied && whole_after_reload != 0 && event.generation >= whole_after_reload) {
            whole_after_reload = 0;
            if (const char* folder = std::getenv("XDG_RUNTIME_DIR")) {
                std::ofstream(std::string(folder) + "/page-reloaded") << runtime.whole_page().patches.at(0).html;
            }
        }
    });
    shell.on_close_request([&runtime] { return runtime.may_close(); });
    runtime.mount(fragment({component(Pages), component(GardeFermeture)}));
    shell.run();
}
