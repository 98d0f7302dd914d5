// The texts to recite: their records as "recitations.json" writes them, the reader's messages, and
// the loader that gives a class its texts from the file and the server.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "class_content.h"
#include "fake_content.h"
#include "framework/testing/driver.h"
#include "web/content/content.h"

namespace vorla {
namespace {

using testing::js;

// Turns both outcomes into a string, with "(read)" for success, so a table can compare them in one
// way and a document accepted by mistake shows in the failure.
std::string error_of(const std::string& text) {
    auto doc = parse_textes_doc(text);
    return doc ? std::string("(read)") : doc.error();
}

// Reads in binary mode so the parser gets the file's bytes unchanged. A file that can't be opened
// gives an empty string, which the parser then refuses with its end-of-file message.
std::string file_text(const std::string& name) {
    std::ifstream in(std::string(VORLA_SOURCE_DIR) + "/content/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Recitations, TheSampleTextsBelongToClassesOfTheProgramme) {
    auto doc = parse_textes_doc(file_text("recitations.json"));
    ASSERT_TRUE(doc) << doc.error();
    auto curriculum = read_curriculum_view(file_text("curriculum.json"));
    ASSERT_TRUE(curriculum) << curriculum.error();
    // Keys need to be unique within a class only, so the set holds the level and the key joined,
    // as in "cm1/corbeau". insert() reports false on a second one.
    std::set<std::string> keys, levels;
    std::size_t one_passage = 0, three_or_more = 0;
    for (const Texte& t : doc->texts) {
        EXPECT_NE(find_level(curriculum->levels, t.level), nullptr) << t.key;
        EXPECT_TRUE(keys.insert(t.level + "/" + t.key).second) << "a key twice in one class: " << t.key;
        // Stricter than the reader, which accepts a text without passages: such a text would open
        // to a page with nothing to recite.
        EXPECT_FALSE(t.passages.empty()) << t.key;
        for (const Passage& p : t.passages) EXPECT_FALSE(p.lines.empty()) << t.key << " " << p.title;
        levels.insert(t.level);
        // A comparison adds 1 or 0, so these two lines count the texts of one passage and those of
        // three or more.
        one_passage += t.passages.size() == 1;
        three_or_more += t.passages.size() >= 3;
    }
    // Lower bounds rather than exact numbers, so texts can be added to the sample without changing
    // the test.
    EXPECT_GE(levels.size(), 5u);
    EXPECT_GE(one_passage, 1u);
    EXPECT_GE(three_or_more, 3u);
}

TEST(Recitations, ObjectAndArrayFormsReadAlikeAndAbsentPassagesAreNone) {
    // Holds members the records don't know ("extra", "note", "version"), which the reader must
    // skip whatever their type. The equality below shows they leave no trace.
    const std::string object_form =
        R"({"texts":[{"key":"k","title":"T","author":"A","level":"cm1","extra":{"x":[1,2]},)"
        R"("passages":[{"title":"P","lines":["l1","l2"],"note":null}]}],"version":3})";
    // Records written by position. The outermost array is the document, its one element is the
    // list of texts, and each text gives key, title, author, level and passages in that order.
    const std::string array_form = R"([[["k","T","A","cm1",[["P",["l1","l2"]]]]]])";
    auto a = parse_textes_doc(object_form);
    auto b = parse_textes_doc(array_form);
    ASSERT_TRUE(a) << a.error();
    ASSERT_TRUE(b) << b.error();
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(a->texts[0].passages, (std::vector<Passage>{{"P", {"l1", "l2"}}}));
    // Four ways to have no passages: the member left out, null, an empty list, and an array record
    // that stops after the level. They must all read as an empty list, so callers need to check
    // only one thing.
    for (const char* text : {R"({"texts":[{"key":"k","title":"T","author":"A","level":"cm1"}]})",
                             R"({"texts":[{"key":"k","title":"T","author":"A","level":"cm1","passages":null}]})",
                             R"({"texts":[{"key":"k","title":"T","author":"A","level":"cm1","passages":[]}]})",
                             R"({"texts":[["k","T","A","cm1"]]})"}) {
        auto doc = parse_textes_doc(text);
        ASSERT_TRUE(doc) << text << ": " << doc.error();
        EXPECT_TRUE(doc->texts[0].passages.empty()) << text;
    }
}

TEST(Recitations, ReadingFaultsNameTheMemberOrTheRecord) {
    struct Case {
        std::string text, error;
    };
    // The column is where the reader finds out, not where the record starts. A missing author is
    // known only at the record's closing brace, column 47; a repeated key is known at the end of
    // its second name, column 26. An array of three elements is refused with "expected struct
    // Texte with 5 elements", although four are enough because the passages may be left out.
    const Case cases[] = {
        {R"({"texts":[{"key":"k","title":"T","level":"cm1"}]})", "missing field `author` at line 1 column 47"},
        {R"({"texts":[{"key":"k","title":"T","author":"A","level":"cm1","passages":[{"title":"P"}]}]})",
         "missing field `lines` at line 1 column 85"},
        {R"({"texts":[{"key":"k","key":"j"}]})", "duplicate field `key` at line 1 column 26"},
        {R"({"texts":[["k","T","A"]]})", "invalid length 3, expected struct Texte with 5 elements at line 1 column 23"},
        {R"({"texts":[["k","T","A","cm1",[["P"]]]]})",
         "invalid length 1, expected struct Passage with 2 elements at line 1 column 35"},
        {R"({"texts":{}})", "invalid type: map, expected a sequence at line 1 column 9"},
        {R"({"texts":[5]})", "invalid type: integer `5`, expected struct Texte at line 1 column 11"},
        {R"({"texts":[{"key":"k","title":"T","author":"A","level":"cm1","passages":[{"title":"P","lines":"l"}]}]})",
         "invalid type: string \"l\", expected a sequence at line 1 column 96"},
        {R"("texts")", "invalid type: string \"texts\", expected struct TextesDoc at line 1 column 7"},
        {R"({})", "missing field `texts` at line 1 column 2"},
        {R"({"texts":[]} [])", "trailing characters at line 1 column 14"},
        {"", "EOF while parsing a value at line 1 column 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.text;
    // White space after the document is allowed.
    EXPECT_EQ(error_of("{\"texts\":[]}\n\t "), "(read)");
}

TEST(Recitations, ManyPassagesLongLinesAndMarkupReadAsTheyAre) {
    std::string passages;
    for (int i = 0; i < 10'000; ++i) passages += std::string(i ? "," : "") + R"({"title":"p","lines":["l"]})";
    const std::string line(100'000, 'x');
    // The long passage is put last, so reading it correctly also shows that the 10,000 before it
    // were read to their end. The title mixes tags with escaped quotes: the quotes are unescaped
    // and the tags are left as they are.
    const std::string text = R"({"texts":[{"key":"k","title":"<b>T</b> \"q\"","author":"A","level":"cm1","passages":[)" +
                             passages + R"(,{"title":"long","lines":[)" + js(line) + "]}]}]}";
    auto doc = parse_textes_doc(text);
    ASSERT_TRUE(doc) << doc.error();
    EXPECT_EQ(doc->texts[0].title, "<b>T</b> \"q\"");
    EXPECT_EQ(doc->texts[0].passages.size(), 10'001u);
    EXPECT_EQ(doc->texts[0].passages.back().lines[0], line);
}

// ---- The loader ----------------------------------------------------------------------------------

struct FakeApi {
    // Stands in for the server: it answers each call with the same reply and notes what was asked.
    std::optional<std::string> reply;  // nothing: the call fails
    std::vector<std::string> paths{};
    // A static function with its arguments by value, because a coroutine keeps its parameters in
    // its own frame. If the lambda in seam() were the coroutine, its captures would live only as
    // long as the lambda object.
    static framework::Task<platform::ApiResult> call(FakeApi* api, std::string path, std::optional<std::string> body) {
        // A request with a body is noted differently, so comparing with the bare path also checks
        // that none was sent.
        api->paths.push_back(path + (body ? " with a body" : ""));
        if (!api->reply) co_return std::unexpected(platform::ApiFailure{});
        co_return *api->reply;
    }
    // The returned function keeps a pointer to this object, which must outlive the calls made
    // through it.
    ApiCall seam() {
        return [this](std::string path, std::optional<std::string> body) { return call(this, std::move(path), std::move(body)); };
    }
};

// Writes through the pointer only once the load has finished, so the list keeps its old content
// until then and must still exist at that time.
framework::Task<void> load_into(std::vector<Texte>* out, std::string level, ContentFetch fetch, ApiCall api) {
    *out = co_await load_recitations(std::move(level), std::move(fetch), std::move(api));
}

// What the component needs to start the load. Equality compares the pointers by address, not what
// they point to.
struct LoaderProps {
    std::vector<Texte>* out;
    std::string level;
    testing::FakeContent* content;
    FakeApi* api;
    bool operator==(const LoaderProps&) const = default;
};

// Gives the load a place to run: use_spawn starts it when the component is mounted, and the
// driver's loop carries it on. Nothing is rendered, as only the resulting list matters.
framework::Node Loader(const LoaderProps& props) {
    framework::use_spawn([&] { return load_into(props.out, props.level, props.content->fetch(), props.api->seam()); });
    return framework::empty();
}

TEST(Recitations, TheLoaderKeepsTheLevelsTextsOfTheFileThenOfTheServerAndNeverFails) {
    using testing::TexteSpec;
    // Two records share the key "a" in cm1 and both must be kept: the loader filters by level and
    // does not remove duplicates. The record under "CM1" must stay apart from those under "cm1".
    const std::string file = testing::textes_json({{"a", "A", "x", "cm1", std::vector<std::string>{"p"}},
                                                   {"b", "B", "x", "ce2", std::vector<std::string>{"p"}},
                                                   {"c", "C", "x", "CM1", std::vector<std::string>{"p"}},
                                                   {"a", "A bis", "x", "cm1", std::nullopt}});
    // One text for a class the file also has, and one for cm2, which the file lacks.
    const std::string server = testing::textes_json({{"s", "S", "x", "cm1", std::vector<std::string>{"p"}},
                                                     {"t", "T", "x", "cm2", std::nullopt}});
    struct Case {
        const char* what;
        std::optional<std::string> file;    // nothing: the fetch fails
        std::optional<std::string> server;  // nothing: the call fails
        std::string level;
        std::vector<std::string> titles;
    };
    // A source that fails or can't be read counts as empty and leaves the other one's texts in
    // place. When both answer, the file's texts come first: for cm1 that gives "A", "A bis", then
    // "S".
    const Case cases[] = {
        {"file only (this program)", file, std::nullopt, "cm1", {"A", "A bis"}},
        {"file then server", file, server, "cm1", {"A", "A bis", "S"}},
        {"levels compare exactly", file, server, "CM1", {"C"}},
        {"a level of the server alone", file, server, "cm2", {"T"}},
        {"no file", std::nullopt, server, "cm1", {"S"}},
        {"a file that is no texts document", std::string(R"({"texts":[{"key":"a"}]})"), server, "cm1", {"S"}},
        {"a reply that is no texts document", file, std::string("<html>"), "ce2", {"B"}},
        {"nothing at all", std::nullopt, std::nullopt, "cm1", {}},
        {"a level without texts", file, server, "6e", {}},
    };
    for (const Case& c : cases) {
        framework::testing::Driver d;
        testing::FakeContent content;
        content.loop = &d.loop();
        if (c.file) content.files["recitations.json"] = *c.file;
        FakeApi api{c.server};
        // Starts with a stale text that the load must replace. Without it, the cases that expect
        // an empty list would pass even if the load never finished.
        std::vector<Texte> texts{Texte{"stale", "", "", "", {}}};
        d.mount(framework::component(Loader, LoaderProps{&texts, c.level, &content, &api}));
        d.settle();
        std::vector<std::string> titles;
        for (const Texte& t : texts) titles.push_back(t.title);
        EXPECT_EQ(titles, c.titles) << c.what;
        // The file and the server are each asked once, in each case, so a failure of one neither
        // stops nor repeats the request to the other.
        EXPECT_EQ(content.requests, std::vector<std::string>{"recitations.json"}) << c.what;
        EXPECT_EQ(api.paths, std::vector<std::string>{"/api/recitations"}) << c.what;
    }
}

}  // namespace
}  // namespace vorla
