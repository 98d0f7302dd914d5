// Prints what the subject page and the knowledge test give, for the reference comparison.
//
// Reads one JSON array per line and prints one compact JSON value per line:
//   ["result", [[answer, multiple_choice, lesson]...], [given or null...]]
//                                -> [acquired, review, good, total, note]
//   ["seconds", started_ms, now_ms] -> the run's seconds
//   ["titled", [code...], [[code, title]...]] -> [[code, title]...]
//   ["board", label, review pairs, acquired pairs, note, good, total]
//                                -> [the board's text, whether its disclosure is open]
//   ["run", n, k, label, figure] -> [counter, [segment classes...], prompt class] at question k of n,
//                                   the question carrying a figure or not
//   ["listing", level label, subject title, domains in array form, done lesson codes]
//                                -> [class link, heading, progress, bar style, [domain headings],
//                                    [chapter headings], [[row text, mark done, title dimmed]...]]

#include <stdlib.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "json_lines.h"
#include "framework/runtime.h"
#include "framework/testing/driver.h"
#include "web/app/contexts.h"
#include "web/screens/screens.h"
#include "web/screens/test/test.h"

using vorla::json::Array;
using vorla::json::Value;
namespace fw = vorla::framework;

namespace {

const std::string& str(const Value& v) { return *v.as_string(); }
// Anything but an unsigned integer counts as 0, so a wrong number in a command does not stop the
// run.
std::uint64_t u64(const Value& v) { return v.as_uint() ? *v.as_uint() : 0; }
// Starts from 0, which is what remains when as_i64 writes nothing into n.
std::int64_t i64(const Value& v) {
    std::int64_t n = 0;
    v.as_i64(n);
    return n;
}

// Each entry needs a code and a title, both strings; order and duplicates are kept, and entries
// past the second are ignored.
std::vector<vorla::LessonTitle> pairs(const Value& v) {
    std::vector<vorla::LessonTitle> out;
    for (const Value& p : *v.as_array()) out.emplace_back(str(p.as_array()->at(0)), str(p.as_array()->at(1)));
    return out;
}
// The way back from pairs: one [code, title] array per lesson, in the same order.
Value pairs_value(const std::vector<vorla::LessonTitle>& ps) {
    Array out;
    for (const auto& [code, title] : ps) out.emplace_back(Array{Value(code), Value(title)});
    return Value(std::move(out));
}
Value texts(const std::vector<std::string>& ts) {
    Array out;
    for (const std::string& t : ts) out.emplace_back(t);
    return Value(std::move(out));
}

// Both readings are constants, so the output does not depend on when the program runs, and the
// time between two readings is 0.
vorla::ClockCtx fixed_clock() {
    return vorla::ClockCtx{[] { return std::uint64_t{1'797'000'000'000}; }, [] { return std::string("2026-12-11T00:00:00.000Z"); }};
}

// ---- A test panel alone ---------------------------------------------------------------------------

struct PanelRootProps {
    vorla::KnowledgeTestPanelProps panel;
    bool operator==(const PanelRootProps&) const = default;
};
// The clock is provided in a root above the panel, so that it is in place before the panel is
// rendered below it.
fw::Node PanelRoot(const PanelRootProps& props) {
    fw::provide_context(fixed_clock());
    return fw::component(vorla::KnowledgeTestPanel, props.panel);
}

// Builds n questions, passes the first k without an answer and reads the panel as it then stands.
// k must be below n: with n = 3 and k = 1, the questions are numbered 0 to 2, one click leaves
// question 0, and "Question 1" is the prompt looked up at the end. With k = 3 no such prompt would
// exist.
Value run(const Array& a) {
    const std::uint64_t n = u64(a.at(1));
    const std::uint64_t k = u64(a.at(2));
    std::vector<vorla::TestQuestion> qs;
    for (std::uint64_t i = 0; i < n; ++i) {
        vorla::Question q;
        q.prompt = "Question " + std::to_string(i);
        q.answer = "a";
        q.choices = std::vector<std::string>{"a", "b"};
        q.multiple_choice = true;
        // Only the question on show at the end can carry the figure, so the questions passed on
        // the way have none.
        if (i == k && *a.at(4).as_bool()) q.figure = *vorla::json::parse(R"({"kind":"svg","raw":"<svg></svg>"})");
        qs.push_back(vorla::TestQuestion{std::move(q), "L" + std::to_string(i)});
    }
    fw::testing::Driver d;
    d.mount(fw::component(PanelRoot, PanelRootProps{vorla::KnowledgeTestPanelProps{
                                         .label = str(a.at(3)), .questions = qs, .lesson_titles = {},
                                         .on_open_lesson = {}, .on_finish = [](const vorla::TestOutcome&) {},
                                         .on_close = {}}}));
    // Each click must find the button of the question then on show, so the clicks go one after the
    // other through the same driver.
    for (std::uint64_t i = 0; i < k; ++i) d.click_text("Je ne sais pas");
    std::string counter;
    // The counter is recognised by its class alone: the last matching paragraph wins, and the text
    // stays empty if there is none.
    for (const auto& p : d.find_all("p"))
        if (p.has_class("tabular-nums")) counter = p.text;
    std::vector<std::string> segments;
    // The whole class attribute is kept, not just the class searched for, so a difference in how a
    // segment is styled shows in the comparison.
    for (const auto& div : d.find_all("div"))
        if (div.has_class("h-1.5")) segments.push_back(*div.attr("class"));
    return Value(Array{Value(counter), texts(segments), Value(*d.find_text("Question " + std::to_string(k))->attr("class"))});
}

struct BoardRootProps {
    vorla::TestBoardProps board;
    bool operator==(const BoardRootProps&) const = default;
};
fw::Node BoardRoot(const BoardRootProps& props) { return fw::component(vorla::TestBoard, props.board); }

// Mounts the board with the lists and numbers as given, without computing them from answers. The
// review pairs come before the acquired ones in the command. Nothing is clicked, so the callbacks
// can stay empty.
Value board(const Array& a) {
    fw::testing::Driver d;
    d.mount(fw::component(BoardRoot, BoardRootProps{vorla::TestBoardProps{.label = str(a.at(1)),
                                                                          .review = pairs(a.at(2)),
                                                                          .acquired = pairs(a.at(3)),
                                                                          .note = i64(a.at(4)),
                                                                          .good = u64(a.at(5)),
                                                                          .total = u64(a.at(6)),
                                                                          .on_open_lesson = {},
                                                                          .on_close = {}}}));
    const auto details = d.find_all("details");
    // The disclosure counts as open when the attribute is present, whatever its value; a board
    // without any disclosure gives false.
    return Value(Array{Value(d.text()), Value(!details.empty() && details[0].attr("open").has_value())});
}

// ---- The subject page's listing -----------------------------------------------------------------

struct ListingRootProps {
    vorla::Carnet carnet;
    bool operator==(const ListingRootProps&) const = default;
};
// Set when ListingRoot renders, so it is null until the first mount; listing() uses it to reach
// the contexts from outside the component tree.
vorla::ProgramContexts* listing_contexts = nullptr;
fw::Node ListingRoot(const ListingRootProps& props) {
    // Static, so that the pointer stays valid after the render returns. Each render assigns it
    // anew, and a later listing command thus works on the contexts of its own driver rather than
    // on those of the one before.
    static vorla::ProgramContexts contexts;
    // The fetch is left empty because listing() puts the content in place by hand; the notebook
    // source returns a copy of the one in the props.
    contexts = vorla::provide_program_contexts(vorla::ContextSources{
        .fetch = {}, .notebook = [c = props.carnet] { return c; }, .clock = fixed_clock()});
    listing_contexts = &contexts;
    return vorla::routed_root(vorla::app_screens());
}

// The content files other than the curriculum, each as small as it can be here; geo.json alone is
// given its lists, both empty.
std::map<std::string, std::string> minimal_files() {
    return {{"lessons.json", "{}"},        {"coded-registry.json", "{}"}, {"conjugations.json", "{}"},
            {"geo.json", R"({"capitals":[],"rivers":[]})"}, {"fiches-engine.json", "{}"}, {"fiches.json", "{}"}};
}

// Renders the subject page for a curriculum of one level and one subject, with the label, title
// and domains spliced in as JSON. The keys l1 and s1 are fixed and must agree in four places: the
// level and subject, the "l1/s1" entry that holds the domains, the keys of the done lessons and
// the route followed below.
Value listing(const Array& a) {
    std::string curriculum = R"({"levels":[{"key":"l1","label":)" + vorla::json::write(a.at(1)) +
                             R"(,"stage":"primaire","cycle":"c","age":"a","teacher":{"name":"n","role":"r"},"fresco":"f","subjects":[{"key":"s1","title":)" +
                             vorla::json::write(a.at(2)) +
                             R"(,"objectifs":[],"notions":[],"activites":[]}]}],"lessons":{},"curricula":{"l1/s1":)" +
                             vorla::json::write(a.at(3)) + "}}";
    vorla::Carnet carnet;
    for (const Value& code : *a.at(4).as_array()) carnet.done.push_back(vorla::lesson_item_key("l1", "s1", str(code)));
    fw::testing::Driver d;
    // The mount must come before the contexts are filled, since it is the render of the root that
    // sets listing_contexts.
    d.mount(fw::component(ListingRoot, ListingRootProps{carnet}));
    auto view = vorla::read_curriculum_view(curriculum);
    // An unreadable curriculum gives a line with the error text in place of the array, and the
    // program goes on.
    if (!view) return Value("unreadable: " + view.error());
    listing_contexts->contenu.curriculum.set(vorla::LoadState<vorla::CurriculumDoc>::ready(std::move(*view)));
    std::vector<std::pair<std::string, std::string>> files{{"curriculum.json", curriculum}};
    // Puts lessons.json in front of the curriculum and the rest behind it in the map's order:
    // lessons, curriculum, coded-registry, conjugations, fiches-engine, fiches, geo.
    for (auto& f : minimal_files()) files.emplace(f.first == "lessons.json" ? files.begin() : files.end(), f);
    listing_contexts->contenu.registry.set(vorla::LoadState<vorla::ContentRegistry>::ready(*vorla::build_registry(files)));
    // Followed only once the curriculum and the registry are both ready, so that the page has its
    // content when it is read.
    d.follow("/classe/l1/s1");
    std::vector<std::string> domains, chapters;
    for (const auto& h : d.find_all("h2")) domains.push_back(h.text);
    for (const auto& h : d.find_all("h3")) chapters.push_back(h.text);
    Array rows;
    // Three searches are joined by index: row i takes its text from link i, its done mark from
    // mark i and its dimming from title i. This holds as long as each link contains exactly one
    // span of each kind; a second one in the row's markup would shift the rows after it.
    const auto marks = d.find_all("article a span.size-5");
    const auto titles = d.find_all("article a span.flex-1");
    const auto links = d.find_all("article a");
    for (std::size_t i = 0; i < links.size(); ++i)
        rows.emplace_back(Array{Value(links[i].text), Value(marks[i].has_class("bg-or")),
                                Value(titles[i].has_class("text-muted-foreground"))});
    return Value(Array{Value(d.find("header a").text), Value(d.find("h1").text), Value(d.find("header p").text),
                       Value(*d.find("header div.bg-or").attr("style")), texts(domains), texts(chapters),
                       Value(std::move(rows))});
}

// The first entry chooses the command. Every kind not named here falls through to the listing, so
// a new kind needs its test before the last line.
Value answer(const Array& a) {
    const std::string& kind = str(a.at(0));
    if (kind == "result") {
        std::vector<vorla::TestQuestion> qs;
        for (const Value& member : *a.at(1).as_array()) {
            const Array& m = *member.as_array();
            vorla::Question q;
            q.answer = str(m.at(0));
            q.multiple_choice = *m.at(1).as_bool();
            // The answer is the only choice, which gives a multiple-choice question a list that
            // holds its answer without the command having to spell one out.
            if (q.multiple_choice) q.choices = std::vector<std::string>{q.answer};
            qs.push_back(vorla::TestQuestion{std::move(q), str(m.at(2))});
        }
        std::vector<std::optional<std::string>> given;
        // Answers are matched with questions by position, so a null keeps its place as a question
        // left without an answer.
        for (const Value& g : *a.at(2).as_array()) given.push_back(g.as_string() ? std::optional(str(g)) : std::nullopt);
        const vorla::TestResult r = vorla::test_result(qs, given);
        return Value(Array{texts(r.acquired), texts(r.review), Value(r.good), Value(r.total), vorla::json::integer(r.note)});
    }
    if (kind == "seconds") return Value(vorla::test_seconds(u64(a.at(1)), u64(a.at(2))));
    if (kind == "titled") {
        std::vector<std::string> codes;
        for (const Value& c : *a.at(1).as_array()) codes.push_back(str(c));
        return pairs_value(vorla::titled_lessons(codes, pairs(a.at(2))));
    }
    if (kind == "board") return board(a);
    if (kind == "run") return run(a);
    return listing(a);
}

}  // namespace

int main() {
    // The notebook's saves, if any, go to a folder of their own.
    char folder[] = "/tmp/vorla-subject-dump-XXXXXX";
    // Set before the first command is read, so that it holds for every mount. mkdtemp writes the
    // final name over the Xs, which is why the folder is a writable array and not a pointer to a
    // literal.
    setenv("XDG_DATA_HOME", mkdtemp(folder), 1);
    vorla::testing::answer_json_lines(answer);
}
