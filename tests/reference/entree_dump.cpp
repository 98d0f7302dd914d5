// Shows the hall, the class page and the recitation in the headless driver for the reference
// comparison, and prints what the page holds.
//
// Reads one JSON command per line and prints one compact JSON value per line ("ERR" when the
// command cannot be run). Texts are given as the page's runs of text (its text nodes that are not
// only white space), in page order.
//   {"op":"hall","curriculum":T,"school":ID,"household":null|H}
//       H: {"pupils":[[id,firstName,userId|null]...],"selected":id|null,"url":u|null,
//           "schools":[[stage,name|null,imageUrl|null,address|null,[[label,name]...],id]...],
//           "enrolments":[[level,schoolId]...]}
//       -> {"buttons":[[runs,class]...],"card":runs,"picture":src|null,"link":[href,target,rel]|null,
//           "classes":[[href,runs,src]...],"under":runs of the paragraph,"banner":runs}
//   {"op":"classe","curriculum":T,"level":L,"done":[keys]}
//       -> {"path":P, ...the page once every subject card is opened and the teacher card turned}
//   {"op":"recitation","texts":T,"curriculum":T,"level":L,"texte":K,"actions":["know"|"hide"|N...]}
//       -> {"path":P,"steps":[state after opening, then after each action]}
//   {"op":"textes","text":T} -> the document as [[key,title,author,level,[[title,[lines]]...]]...]

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "core/json/record.h"
#include "core/json/writer.h"
#include "framework/runtime.h"
#include "framework/testing/driver.h"
#include "web/app/contexts.h"
#include "web/carnet/carnet.h"
#include "web/platform/desktop/desktop.h"
#include "web/screens/screens.h"

namespace {

using namespace vorla;
using framework::testing::PageNode;
using json::Array;
using json::Value;

// Gives a pointer into the command, or null both when the member is absent and when it holds
// something other than a string. Callers that dereference the result at once treat the member as
// required; "curriculum" in a recitation and "texts" are tested first and may be left out.
const std::string* str(const Value& v, std::string_view key) {
    const Value* m = v.find(key);
    return m ? m->as_string() : nullptr;
}

// Any value that is not a string becomes an empty optional, so a JSON null in a household row
// means "not given", while "" stays a present, empty text.
std::optional<std::string> opt_str(const Value& v) {
    if (const std::string* s = v.as_string()) return *s;
    return std::nullopt;
}

// ---- The program's root for one command -----------------------------------------------------------

struct Setup {
    std::string texts;  // "recitations.json"
    Carnet notebook;
    ProgramContexts contexts;
};
// Points at the Setup that lives on the stack of answer(). Root and serve are plain functions with
// no parameter for it, so they reach the command's data through this pointer, which has to be set
// before the page is mounted.
Setup* g_setup = nullptr;

// Stands in for the network when a screen loads a file. The name is taken by value because a
// coroutine can outlive the caller's argument. Texts left empty count as absent, so the recitation
// screen can also be shown with its load failed.
framework::Task<platform::FetchResult> serve(std::string name) {
    if (name == "recitations.json" && !g_setup->texts.empty()) co_return g_setup->texts;
    co_return std::unexpected(name + ": HTTP 404 Not Found");
}

// With no members, two values compare equal every time: the props give no reason to draw the root
// again.
struct RootProps {
    bool operator==(const RootProps&) const = default;
};
framework::Node Root(const RootProps&) {
    // The contexts are kept in the Setup rather than in the component, which lets the commands set
    // the curriculum and the household from outside the page and read the notebook back. The clock
    // is frozen to make attempt dates repeatable, and its two forms have to agree:
    // 1,797,000,000,000 ms after the epoch is 2026-12-11 at 14:40:00 UTC.
    g_setup->contexts = provide_program_contexts(
        ContextSources{.fetch = {},
                       .screen_fetch = serve,
                       .notebook = [] { return g_setup->notebook; },
                       .clock = ClockCtx{[] { return std::uint64_t{1'797'000'000'000}; },
                                         [] { return std::string("2026-12-11T14:40:00.000Z"); }}});
    return routed_root(app_screens());
}

// ---- Reading the page -----------------------------------------------------------------------------


bool has_class(const PageNode& n, std::string_view cls) {
    // An element without a class attribute is treated as having an empty one.
    return framework::testing::names_class(n.attr("class").value_or(""), cls);
}

// Visits a node before its children, in page order, and hands only elements to f. The starting
// node is itself visited, so a search can return the very node it began from.
void each(const PageNode& n, const std::function<void(const PageNode&)>& f) {
    if (n.kind == PageNode::Kind::Element) f(n);
    for (const auto& c : n.children) each(*c, f);
}

// The pointers lead into the live page tree and keep page order, which is why callers can take the
// first match. They must not be used once a click or a navigation has changed the page.
std::vector<const PageNode*> all(const PageNode& root, const std::function<bool(const PageNode&)>& pred) {
    std::vector<const PageNode*> out;
    each(root, [&](const PageNode& n) {
        if (pred(n)) out.push_back(&n);
    });
    return out;
}

// Looks at ancestors only, not at the node itself, and climbs to the top of the tree even when the
// search that found the node began lower down.
bool inside(const PageNode& n, std::string_view tag) {
    for (const PageNode* p = n.parent; p; p = p->parent)
        if (p->kind == PageNode::Kind::Element && p->tag == tag) return true;
    return false;
}

// A run is kept exactly as it stands, with its outer spaces: " 3 " is added as " 3 ", while a node
// of spaces and line breaks is dropped. Text split over several nodes gives several runs.
void collect_runs(const PageNode& n, Array& out) {
    if (n.kind == PageNode::Kind::Text) {
        if (n.data.find_first_not_of(" \t\n\r\f") != std::string::npos) out.emplace_back(n.data);
        return;
    }
    for (const auto& c : n.children) collect_runs(*c, out);
}

// A missing element gives an empty array, not null, so the output does not tell it from an element
// without text.
Value runs(const PageNode* n) {
    Array out;
    if (n) collect_runs(*n, out);
    return Value(std::move(out));
}

// Keeps an absent attribute (null) apart from one that is present but empty ("").
Value opt(const std::optional<std::string>& s) { return s ? Value(*s) : Value(); }

// The fill of a progress bar ("width: 40%").
Value bars(const PageNode& root) {
    Array out;
    for (const PageNode* f : all(root, [](const PageNode& n) { return has_class(n, "bg-or") && has_class(n, "h-full"); }))
        out.emplace_back(f->attr("style").value_or(""));
    return Value(std::move(out));
}

// The screen the outlet shows (its main element), without the shell's assistant ticket beside it.
const PageNode& page(framework::testing::Driver& d) {
    // Falls back to the whole tree when there is no main element. The reference is into the live
    // page, so it is asked for again after each change.
    const PageNode& root = d.host().page.root();
    const auto mains = all(root, [](const PageNode& n) { return n.tag == "main"; });
    return mains.empty() ? root : *mains.front();
}

// Finds the handler as a bubbling click would, on the node or its nearest ancestor that has one,
// and fires that one alone. Without a handler nothing happens. The function returns straight after
// firing because the nodes it was walking may be gone by then.
void click(framework::testing::Driver& d, const PageNode& n) {
    for (const PageNode* p = &n; p; p = p->parent)
        if (auto h = p->attr("data-on-click")) {
            d.fire(framework::PageEvent{.kind = framework::PageEvent::Kind::Click, .handler = *h});
            return;
        }
}

// ---- Commands -------------------------------------------------------------------------------------

void set_curriculum(const std::string& text) {
    // Throws on a curriculum that cannot be read, and main() turns that into an ERR line. It needs
    // the root to have been mounted, since that is what fills g_setup->contexts.
    auto doc = read_curriculum_view(text);
    if (!doc) throw std::runtime_error("curriculum: " + doc.error());
    g_setup->contexts.contenu.curriculum.set(LoadState<CurriculumDoc>::ready(std::move(*doc)));
}

// Rows are read by position, in the order given at the top of the file, and without checks: all
// five members must be present and each row complete. Everything is gathered into local vectors
// first, then handed to the context in one go.
void set_household(const Value& h) {
    FoyerCtx& foyer = g_setup->contexts.foyer;
    std::vector<Eleve> pupils;
    // The third field of Eleve has no place in the command and stays empty; the row's third item,
    // the user id, goes into the fourth.
    for (const Value& p : *h.find("pupils")->as_array()) {
        const Array& a = *p.as_array();
        pupils.push_back(Eleve{*a[0].as_string(), *a[1].as_string(), std::nullopt, opt_str(a[2])});
    }
    std::vector<Etablissement> schools;
    for (const Value& s : *h.find("schools")->as_array()) {
        const Array& a = *s.as_array();
        std::vector<Enseignant> teachers;
        for (const Value& t : *a[4].as_array())
            teachers.push_back(Enseignant{*(*t.as_array())[0].as_string(), *(*t.as_array())[1].as_string()});
        schools.push_back(Etablissement{*a[0].as_string(), opt_str(a[1]), opt_str(a[2]), opt_str(a[3]),
                                        std::move(teachers), *a[5].as_string()});
    }
    std::vector<Inscription> enrolments;
    for (const Value& e : *h.find("enrolments")->as_array())
        enrolments.push_back(Inscription{*(*e.as_array())[0].as_string(), *(*e.as_array())[1].as_string()});
    foyer.selected.set(opt_str(*h.find("selected")));
    foyer.pupils.set(PupilsState{PupilsState::Ready{std::move(pupils)}});
    foyer.schools.set(std::move(schools));
    foyer.enrolments.set(std::move(enrolments));
    foyer.household_url.set(opt_str(*h.find("url")));
}

// Puts the data in place, chooses a school, then reads the page. The household is optional: absent
// or null leaves the context as the program set it up.
Value hall(framework::testing::Driver& d, const Value& cmd) {
    set_curriculum(*str(cmd, "curriculum"));
    if (const Value* h = cmd.find("household"); h && !h->is_null()) set_household(*h);
    // Lets the new data reach the page before its buttons are looked up.
    d.run_until_idle();
    // Choose the school by its button, as the pupil does.
    const std::string school = *str(cmd, "school");
    // The k-th button outside the header is taken as the k-th school, so ids must follow the order
    // of the buttons on the screen: "lycee" is at index 2 and clicks the third one. With fewer
    // buttons than that, at() throws and the command answers ERR.
    const auto buttons = all(page(d), [](const PageNode& n) { return n.tag == "button" && !inside(n, "header"); });
    const std::vector<std::string> titles = {"École primaire", "Collège", "Lycée", "École supérieure"};
    const std::vector<std::string> ids = {"primaire", "college", "lycee", "superieure"};
    // The ids are distinct, so at most one click is made and the pointers in buttons are not used
    // after it. An id that matches none clicks nothing, and the hall is printed as it opened.
    for (std::size_t k = 0; k < ids.size(); ++k)
        if (ids[k] == school) click(d, *buttons.at(k));
    d.run_until_idle();
    // Fetched anew, because the click may have replaced the nodes found above.
    const PageNode& root = page(d);
    Value out = Value(json::Object{});
    Array shown_buttons;
    for (const PageNode* b : all(root, [](const PageNode& n) { return n.tag == "button" && !inside(n, "header"); }))
        shown_buttons.emplace_back(Array{runs(b), Value(b->attr("class").value_or(""))});
    const auto sections = all(root, [](const PageNode& n) { return n.tag == "section"; });
    // The first section is read as the school's card. It may be missing, in which case "card" is
    // [] and "picture" and "link" are null.
    const PageNode* card = sections.empty() ? nullptr : sections[0];
    const auto pictures = card ? all(*card, [](const PageNode& n) { return n.tag == "img"; }) : std::vector<const PageNode*>{};
    const auto links = card ? all(*card, [](const PageNode& n) { return n.tag == "a"; }) : std::vector<const PageNode*>{};
    Array classes;
    // Links outside any section are the classes; those inside the card are left to "link".
    for (const PageNode* a : all(root, [](const PageNode& n) { return n.tag == "a" && !inside(n, "section"); })) {
        const auto img = all(*a, [](const PageNode& n) { return n.tag == "img"; });
        classes.emplace_back(Array{Value(a->attr("href").value_or("")), runs(a),
                                   img.empty() ? Value() : opt(img[0]->attr("src"))});
    }
    // Paragraphs that belong to the card, the header, a button or a class link are set aside, so
    // that the first one left is the text under the classes.
    const auto paragraphs = all(root, [](const PageNode& n) {
        return n.tag == "p" && !inside(n, "section") && !inside(n, "header") && !inside(n, "button") && !inside(n, "a");
    });
    const auto headers = all(root, [](const PageNode& n) { return n.tag == "header"; });
    const auto banner = headers.empty() ? std::vector<const PageNode*>{}
                                        : all(*headers[0], [](const PageNode& n) { return n.tag == "div"; });
    json::Object o;
    o.emplace("buttons", Value(std::move(shown_buttons)));
    o.emplace("card", runs(card));
    o.emplace("picture", pictures.empty() ? Value() : opt(pictures[0]->attr("src")));
    o.emplace("link", links.empty() ? Value()
                                    : Value(Array{opt(links[0]->attr("href")), opt(links[0]->attr("target")),
                                                  opt(links[0]->attr("rel"))}));
    o.emplace("classes", Value(std::move(classes)));
    o.emplace("under", runs(paragraphs.empty() ? nullptr : paragraphs[0]));
    o.emplace("banner", runs(banner.empty() ? nullptr : banner[0]));
    return Value(std::move(o));
}

// Reads the page in two passes, before and after the clicks: "bars" and "front" show it as it
// opens, "open_bars" and "back" once everything is opened and turned.
Value classe(framework::testing::Driver& d, const Value& cmd) {
    set_curriculum(*str(cmd, "curriculum"));
    d.run_until_idle();
    d.follow(route_path(Route::Classe{*str(cmd, "level")}));
    d.settle();
    json::Object o;
    o.emplace("path", Value(d.path()));
    // A level that leads back to the hall has no class page to read, so the answer holds the path
    // alone.
    if (d.path() == "/hall") return Value(std::move(o));
    const PageNode& root = page(d);
    // Here and below, at(0) marks an element the page must have; if it is absent the exception
    // ends the command with an ERR line.
    const PageNode* hero = all(root, [](const PageNode& n) { return n.tag == "section"; }).at(0);
    Array links;
    for (const PageNode* a : all(*hero, [](const PageNode& n) { return n.tag == "a"; }))
        links.emplace_back(Array{runs(a), opt(a->attr("href")), opt(a->attr("class"))});
    o.emplace("hero", runs(hero));
    o.emplace("links", Value(std::move(links)));
    o.emplace("bars", bars(root));
    o.emplace("front", runs(all(root, [](const PageNode& n) { return n.tag == "button" && n.attr("aria-pressed"); }).at(0)));
    // Every card opened, the teacher's turned over.
    const auto headers = [&] {
        // Subject headers are recognised by aria-expanded, the teacher card by aria-pressed,
        // whatever the values of these attributes.
        return all(page(d), [](const PageNode& n) { return n.tag == "button" && n.attr("aria-expanded"); });
    };
    // Each click changes the page: the headers are found again after it.
    for (std::size_t k = 0, n = headers().size(); k < n; ++k) click(d, *headers().at(k));
    click(d, *all(page(d), [](const PageNode& n) { return n.tag == "button" && n.attr("aria-pressed"); }).at(0));
    d.settle();
    const PageNode& open = page(d);
    o.emplace("back", runs(all(open, [](const PageNode& n) { return n.tag == "button" && n.attr("aria-pressed"); }).at(0)));
    Array subjects;
    // One row per subject: its text, the tile's class, whether the tile's icon has any content,
    // the chevron's class, the link or null, and the open state of its first button. Tile, chevron
    // and button are required; icon and link are not.
    for (const PageNode* art : all(open, [](const PageNode& n) { return n.tag == "article"; })) {
        const PageNode* tile = all(*art, [](const PageNode& n) { return has_class(n, "size-10"); }).at(0);
        const auto svg = all(*tile, [](const PageNode& n) { return n.tag == "svg"; });
        const auto chevron = all(*art, [](const PageNode& n) { return n.tag == "svg" && has_class(n, "transition-transform"); });
        const auto link = all(*art, [](const PageNode& n) { return n.tag == "a"; });
        subjects.emplace_back(Array{runs(art), opt(tile->attr("class")), Value(!svg.empty() && !svg[0]->children.empty()),
                                    opt(chevron.at(0)->attr("class")), link.empty() ? Value() : opt(link[0]->attr("href")),
                                    Value(all(*art, [](const PageNode& n) { return n.tag == "button"; }).at(0)->attr("aria-expanded").value_or(""))});
    }
    o.emplace("subjects", Value(std::move(subjects)));
    o.emplace("open_bars", bars(open));
    Array cards;
    for (const PageNode* a : all(open, [](const PageNode& n) {
             return n.tag == "a" && n.attr("href").value_or("").find("/recitation/") != std::string::npos;
         }))
        cards.emplace_back(Array{opt(a->attr("href")), runs(a)});
    o.emplace("recitations", Value(std::move(cards)));
    return Value(std::move(o));
}

// Describes the screen and the notebook after one step. The driver's list of scripts keeps
// growing, so the scrolls of this step are the total less those counted before it: 3 now and 2
// before gives "scrolled" 1.
Value recitation_state(framework::testing::Driver& d, std::size_t scrolls_before, const std::string& key) {
    const PageNode& root = page(d);
    json::Object o;
    const auto main = all(root, [](const PageNode& n) { return n.tag == "main"; });
    o.emplace("runs", runs(main.empty() ? nullptr : main[0]));
    Array chips;
    for (const PageNode* c : all(root, [](const PageNode& n) { return n.tag == "button" && n.attr("title"); }))
        chips.emplace_back(Array{opt(c->attr("title")), opt(c->attr("class"))});
    o.emplace("chips", Value(std::move(chips)));
    const auto lines = all(root, [](const PageNode& n) { return n.tag == "div" && has_class(n, "text-lg"); });
    o.emplace("lines", lines.empty() ? Value() : opt(lines[0]->attr("class")));
    o.emplace("bars", bars(root));
    std::size_t scrolls = 0;
    for (const std::string& s : d.host().scripts) scrolls += s == "window.scrollTo(0, 0);";
    o.emplace("scrolled", json::integer(static_cast<std::int64_t>(scrolls - scrolls_before)));
    // This is the program's own notebook, held in the context. The one in Setup only supplies the
    // starting content and does not show what an action recorded.
    const Carnet& c = g_setup->contexts.carnet.carnet.peek();
    Array attempts;
    // A text with no attempt yet has no entry under its key and gives an empty array.
    if (auto it = c.attempts.find(key); it != c.attempts.end())
        for (const LessonAttempt& a : it->second)
            attempts.emplace_back(Array{Value(a.at), json::integer(a.errors), json::integer(a.total),
                                        a.seconds ? json::integer(*a.seconds) : Value()});
    Array done;
    for (const std::string& k : c.done) done.emplace_back(k);
    o.emplace("attempts", Value(std::move(attempts)));
    o.emplace("done", Value(std::move(done)));
    return Value(std::move(o));
}

// Opens the text, records a first state, then one more after each action. The curriculum may be
// left out here.
Value recitation(framework::testing::Driver& d, const Value& cmd) {
    if (const std::string* c = str(cmd, "curriculum")) set_curriculum(*c);
    d.run_until_idle();
    const std::string level = *str(cmd, "level"), texte = *str(cmd, "texte");
    // Must match the key under which the notebook files the attempts: level "L" and text "K" give
    // "L/francais/recitation/K".
    const std::string key = level + "/francais/recitation/" + texte;
    d.follow(route_path(Route::Recitation{level, texte}));
    d.settle();
    json::Object o;
    o.emplace("path", Value(d.path()));
    Array steps;
    std::size_t before = 0;
    const auto scrolls = [&] {
        std::size_t n = 0;
        for (const std::string& s : d.host().scripts) n += s == "window.scrollTo(0, 0);";
        return n;
    };
    // Counted after the page has settled, so scrolls made while opening are left out and the first
    // state reports 0.
    before = scrolls();
    steps.push_back(recitation_state(d, before, key));
    // When the program has gone to another page, the actions are not played and "steps" holds the
    // opening state only.
    if (d.path().find("/recitation/") != std::string::npos) {
        for (const Value& action : *cmd.find("actions")->as_array()) {
            before = scrolls();
            const PageNode& root = page(d);
            const auto buttons = all(root, [](const PageNode& n) { return n.tag == "button"; });
            const auto chips = all(root, [](const PageNode& n) { return n.tag == "button" && n.attr("title"); });
            if (const std::string* a = action.as_string()) {
                for (const PageNode* b : buttons) {
                    Array r;
                    collect_runs(*b, r);
                    // The last run is taken as the button's label, so any text before it does not
                    // affect the match.
                    const std::string name = r.empty() ? "" : *r.back().as_string();
                    // "hide" works both ways, since it accepts the label of either state: given
                    // twice, it can hide the text and show it again.
                    if ((*a == "know" && name == "Je le sais") ||
                        (*a == "hide" && (name == "Je le cache" || name == "Le revoir"))) {
                        click(d, *b);  // the page changes: what was read of it goes
                        break;
                    }
                }
            } else {
                std::int64_t i = 0;
                action.as_i64(i);
                // A number is the index of a chip, from 0, among the buttons with a title. Out of
                // range it clicks nothing, yet a state is still added, which keeps "steps" one
                // longer than the actions.
                if (i >= 0 && static_cast<std::size_t>(i) < chips.size()) click(d, *chips[static_cast<std::size_t>(i)]);
            }
            d.settle();
            steps.push_back(recitation_state(d, before, key));
        }
    }
    o.emplace("steps", Value(std::move(steps)));
    return Value(std::move(o));
}

// Works on the parsed document alone, with no page and no Setup.
Value textes(const Value& cmd) {
    auto doc = parse_textes_doc(*str(cmd, "text"));
    if (!doc) return Value("ERR");
    Array texts;
    for (const Texte& t : doc->texts) {
        Array passages;
        for (const Passage& p : t.passages) {
            Array lines;
            for (const std::string& l : p.lines) lines.emplace_back(l);
            passages.emplace_back(Array{Value(p.title), Value(std::move(lines))});
        }
        texts.emplace_back(Array{Value(t.key), Value(t.title), Value(t.author), Value(t.level), Value(std::move(passages))});
    }
    return Value(std::move(texts));
}

// Builds a fresh program for each command, so nothing carries over through the contexts. An op
// that matches none leaves out empty and prints null.
Value answer(const Value& cmd) {
    const std::string op = *str(cmd, "op");
    if (op == "textes") return textes(cmd);
    Setup setup;
    if (const std::string* t = str(cmd, "texts")) setup.texts = *t;
    // The finished lessons go into the notebook before the mount, because the root reads it while
    // providing the contexts.
    if (const Value* done = cmd.find("done"))
        for (const Value& k : *done->as_array()) setup.notebook.done.push_back(*k.as_string());
    g_setup = &setup;
    framework::testing::Driver d;
    d.mount(framework::component(Root, RootProps{}));
    Value out;
    if (op == "hall") out = hall(d, cmd);
    else if (op == "classe") out = classe(d, cmd);
    else if (op == "recitation") out = recitation(d, cmd);
    // Takes the program down while Setup still exists and g_setup still points at it, in case
    // anything reads them as it goes; only then is the pointer cleared.
    d.mount(framework::empty());
    g_setup = nullptr;
    return out;
}

}  // namespace

int main() {
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the X's.
    // XDG_DATA_HOME is set before the first command, so data stored under it goes to this
    // temporary folder rather than the user's own.
    char folder[] = "/tmp/vorla-entree-dump-XXXXXX";
    if (const char* made = mkdtemp(folder)) setenv("XDG_DATA_HOME", made, 1);
    std::string line;
    while (std::getline(std::cin, line)) {
        auto cmd = json::parse(line);
        try {
            // Thrown inside the try so that a bad line is answered like any other failure: one ERR
            // line, after which the loop goes on and answers stay in step with the input.
            if (!cmd) throw std::runtime_error("not JSON");
            std::cout << json::write(answer(*cmd)) << "\n";
        } catch (const std::exception& e) {
            std::cout << "ERR " << e.what() << "\n";
        }
        // Flushed after each answer so that a caller talking through a pipe can wait for it before
        // sending the next command.
        std::cout.flush();
    }
    std::filesystem::remove_all(folder);
}
