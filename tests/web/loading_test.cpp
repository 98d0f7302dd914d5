/*
 * Checks how the content loaders fetch and how they fail, with files served from memory and time
 * moved by a test driver. A small component starts the curriculum loader and the registry loader
 * side by side; run_loaders settles it and hands back both load states with the list of requests.
 * The tests compare that list, the moments of the requests and the exact failure texts. They rely
 * on the curriculum loader starting first, so that the first request for curriculum.json is its
 * own and the second is the registry's. The last test replaces the made-up files with the sample
 * content of the source tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "framework/runtime.h"
#include "framework/testing/driver.h"
#include "fake_content.h"
#include "web/content/content.h"

namespace vorla {
namespace {

using namespace framework;
using framework::testing::Driver;
using vorla::testing::bank;
using vorla::testing::entry;
using vorla::testing::FakeContent;
using vorla::testing::minimal_files;

// Equality compares the two pointers, not what they point to. Both targets belong to the caller
// and must outlive the mounted component, which writes through out when it renders.
struct LoaderProps {
    FakeContent* content;
    Contenu* out;
    bool operator==(const LoaderProps&) const = default;
};

// Holds one signal per load state and renders nothing. The spawn order matters: registry_requests,
// the k == 0 check and the counts given to fail_once all take the first request for
// curriculum.json to be the curriculum loader's, so swapping the two use_spawn calls would break
// those tests.
Node Loaders(const LoaderProps& props) {
    auto curriculum = use_signal(LoadState<CurriculumDoc>{});
    auto registry = use_signal(LoadState<ContentRegistry>{});
    *props.out = Contenu{curriculum, registry};
    ContentFetch fetch = props.content->fetch();
    use_spawn([curriculum, fetch] { return load_curriculum_view(curriculum, fetch); });
    use_spawn([registry, fetch] { return load_content(registry, fetch); });
    return empty();
}

struct Loaded {
    Contenu contenu;
    std::vector<std::string> requests;
};

// The loop belongs to the driver, so it is handed to the content before mounting starts the
// loaders. The requests are read only after settle, when delayed replies have come in too.
Loaded run_loaders(FakeContent& content) {
    Driver d;
    content.loop = &d.loop();
    Contenu contenu;
    d.mount(component(Loaders, LoaderProps{&content, &contenu}));
    d.settle();
    return Loaded{contenu, content.requests};
}

// The requests of the registry loader: all but the curriculum loader's first one.
std::vector<std::string> registry_requests(std::vector<std::string> requests) {
    // Only the first match goes. Once the registry loader has its index it asks for
    // curriculum.json as well, and that second request must stay in the list to be compared. When
    // lessons.json failed there is no second one, and lessons.json alone remains.
    auto first = std::find(requests.begin(), requests.end(), "curriculum.json");
    if (first != requests.end()) requests.erase(first);
    return requests;
}

TEST(ContentLoading, FetchOrderAndFailureTexts) {
    // Byte order: coded- comes before conj- because d is less than n, and the hyphen is less than
    // the dot, which puts fiches-engine.json before fiches.json.
    const std::vector<std::string> six_sorted = {"coded-registry.json", "conjugations.json", "curriculum.json",
                                                 "fiches-engine.json", "fiches.json",        "geo.json"};
    auto with = [](std::vector<std::string> front, const std::vector<std::string>& rest) {
        front.insert(front.end(), rest.begin(), rest.end());
        return front;
    };
    struct Case {
        std::string name;
        std::string lessons;
        std::map<std::string, std::string> extra_files;
        std::map<std::string, std::string> failures;
        std::map<std::string, std::uint64_t> delays;
        std::vector<std::string> expected_requests;  // of the registry loader, in order
        std::string expected_failure;                 // empty: the registry is ready
    };
    // Columns in the expected texts count from 1 and mark where reading stopped. In the entry
    // without file, the entry opens at column 11 and closes at 24, where the field is found
    // missing; in the entry whose file is 3, that 3 stands at column 19. In the case of two
    // failing banks, a.json answers 50 later than z.json and still gives the text, so the result
    // does not depend on which answer arrives first.
    const std::vector<Case> cases = {
        {"an empty index fetches exactly the six named files, sorted", "{}", {}, {}, {},
         with({"lessons.json"}, six_sorted), ""},
        {"two lessons naming one bank fetch it once",
         R"({"cm1/maths":{"A":{"file":"b.json","export":"E","lesson":"k"},"B":{"file":"b.json","export":"E","lesson":"k"}}})",
         {{"b.json", bank("k")}}, {}, {}, with({"lessons.json", "b.json"}, six_sorted), ""},
        {"names sort by bytes: capitals first, fiches-engine before fiches",
         R"({"g":{"A":)" + entry("zeta.json") + R"(,"B":)" + entry("Zeta.json") + R"(,"C":)" + entry("fiches-z.json") + "}}",
         {{"zeta.json", bank("k")}, {"Zeta.json", bank("k")}, {"fiches-z.json", bank("k")}}, {}, {},
         {"lessons.json", "Zeta.json", "coded-registry.json", "conjugations.json", "curriculum.json",
          "fiches-engine.json", "fiches-z.json", "fiches.json", "geo.json", "zeta.json"},
         ""},
        {"a bank entry naming a named file adds nothing", R"({"g":{"A":)" + entry("geo.json") + "}}", {}, {}, {},
         with({"lessons.json"}, six_sorted), ""},
        {"the failure of the name that sorts first wins, though it came later",
         R"({"g":{"A":)" + entry("a.json") + R"(,"B":)" + entry("z.json") + "}}", {},
         {{"a.json", "a.json: HTTP 500 Internal Server Error"}, {"z.json", "z.json: error sending request"}},
         {{"a.json", 50}}, with(with({"lessons.json", "a.json"}, six_sorted), {"z.json"}),
         "a.json: HTTP 500 Internal Server Error"},
        {"a fetch failure of lessons.json fetches nothing else", "{}", {}, {{"lessons.json", "lessons.json: builder error"}},
         {}, {"lessons.json"}, "lessons.json: builder error"},
        {"an index entry without file", R"({"g":{"A":{"export":"E"}}})", {}, {}, {}, {"lessons.json"},
         "lessons.json: missing field `file` at line 1 column 24"},
        {"a file that is not a string", R"({"g":{"A":{"file":3}}})", {}, {}, {}, {"lessons.json"},
         "lessons.json: invalid type: integer `3`, expected a string at line 1 column 19"},
        {"trailing text after the index", "{} {}", {}, {}, {}, {"lessons.json"},
         "lessons.json: trailing characters at line 1 column 4"},
        {"other members of an entry are skipped unread",
         R"({"g":{"A":{"export":"E","file":"b.json","lesson":"k","more":{"deep":[1,2]}}}})", {{"b.json", bank("k")}},
         {}, {}, with({"lessons.json", "b.json"}, six_sorted), ""},
        // The loader takes an entry of one element, the builder wants all three: the builder's text.
        {"an entry in the array form of the loader", R"({"g":{"A":["b.json"]}})", {{"b.json", bank("k")}}, {}, {},
         with({"lessons.json", "b.json"}, six_sorted),
         "lessons.json: invalid length 1, expected struct BankRef with 3 elements at line 1 column 20"},
        {"the builder's refusal comes last, with its text", R"({"g":{"A":)" + entry("b.json") + "}}",
         {{"b.json", R"({"E":{"k":[["p"]]}})"}}, {}, {}, with({"lessons.json", "b.json"}, six_sorted),
         "b.json: invalid length 1, expected struct Fact with 4 elements at line 1 column 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeContent content;
        content.files = minimal_files(c.lessons);
        for (const auto& [name, text] : c.extra_files) content.files[name] = text;
        content.failures = c.failures;
        content.delays = c.delays;
        Loaded run = run_loaders(content);
        EXPECT_EQ(registry_requests(run.requests), c.expected_requests);
        const auto& state = run.contenu.registry.peek();
        if (c.expected_failure.empty()) {
            // The failure text is printed if there is one; a null failure here means the registry
            // was still loading when the driver settled.
            EXPECT_NE(state.doc(), nullptr) << (state.failure() ? *state.failure() : "loading");
        } else {
            // ASSERT, because the next line dereferences the pointer. It leaves the whole test, so
            // the cases after this one do not run.
            ASSERT_NE(state.failure(), nullptr);
            EXPECT_EQ(*state.failure(), c.expected_failure);
        }
        ASSERT_NE(run.contenu.curriculum.peek().doc(), nullptr);  // the other loader is not disturbed
    }
}

TEST(ContentLoading, TheSetIsFetchedAllAtOnceAndHandedOnInItsOrder) {
    FakeContent content;
    content.files = minimal_files(R"({"g":{"A":{"file":"b.json","export":"E","lesson":"k"}}})");
    content.files["b.json"] = bank("k");
    content.delays["lessons.json"] = 7;
    // The longer the name, the shorter its delay: coded-registry.json has 19 characters and
    // answers after 81, b.json has 6 and answers after 94. Replies thus arrive in another order
    // than the requests went out. The index keeps its delay of 7, and b.json must be in the map
    // before this loop to get a delay.
    for (const auto& [name, text] : content.files)
        if (name != "lessons.json") content.delays[name] = 100 - name.size();  // later names answer first
    Loaded run = run_loaders(content);
    ASSERT_NE(run.contenu.registry.peek().doc(), nullptr);
    // After lessons.json, every file of the set was asked for at the same moment.
    std::set<std::uint64_t> times;
    // requests and request_times run in parallel. The request at index 0 is skipped when it is the
    // curriculum loader's, since that one goes out at the start and not after the index; the
    // registry's own curriculum.json request is counted.
    for (std::size_t k = 0; k < content.requests.size(); ++k)
        if (content.requests[k] != "lessons.json" && !(content.requests[k] == "curriculum.json" && k == 0))
            times.insert(content.request_times[k]);
    // A set holding the single moment 7 means the requests left together, when the index arrived.
    // Fetching one after another would add later moments.
    EXPECT_EQ(times, (std::set<std::uint64_t>{7}));
    const ContentRegistry& reg = *run.contenu.registry.peek().doc();
    EXPECT_EQ(reg.banks.at("b.json").at("E").at("k").at(0).answer, "a");
    EXPECT_TRUE(reg.lessons_by_group.empty());
}

TEST(ContentLoading, EachLoaderFetchesTheCurriculumAndFailsOnItsOwn) {
    {
        FakeContent content;
        content.files = minimal_files();
        // The number says which request for that name fails. The first is the curriculum loader's,
        // so only its state fails; two requests in total show that it does not try again and that
        // the loaders do not share an answer.
        content.fail_once["curriculum.json"] = {1, "curriculum.json: HTTP 503 Service Unavailable"};
        Loaded run = run_loaders(content);
        EXPECT_EQ(std::count(run.requests.begin(), run.requests.end(), "curriculum.json"), 2);
        ASSERT_NE(run.contenu.curriculum.peek().failure(), nullptr);
        EXPECT_EQ(*run.contenu.curriculum.peek().failure(), "curriculum.json: HTTP 503 Service Unavailable");
        EXPECT_NE(run.contenu.registry.peek().doc(), nullptr);
    }
    {
        FakeContent content;
        content.files = minimal_files();
        // The same text is enough for the registry and too little for the curriculum view, which
        // misses curricula when the object closes at column 26.
        content.files["curriculum.json"] = R"({"levels":[],"lessons":{}})";  // the engine's part only
        Loaded run = run_loaders(content);
        ASSERT_NE(run.contenu.curriculum.peek().failure(), nullptr);
        EXPECT_EQ(*run.contenu.curriculum.peek().failure(),
                  "curriculum.json: missing field `curricula` at line 1 column 26");
        EXPECT_NE(run.contenu.registry.peek().doc(), nullptr);
    }
    {
        FakeContent content;
        content.files = minimal_files();
        // The mirror of the first block: the second request is the registry's, so the curriculum
        // is ready and the registry carries the failure.
        content.fail_once["curriculum.json"] = {2, "curriculum.json: error sending request"};
        Loaded run = run_loaders(content);
        EXPECT_NE(run.contenu.curriculum.peek().doc(), nullptr);
        ASSERT_NE(run.contenu.registry.peek().failure(), nullptr);
        EXPECT_EQ(*run.contenu.registry.peek().failure(), "curriculum.json: error sending request");
    }
}

TEST(ContentLoading, TheSampleContentLoads) {
    FakeContent content;
    for (const char* name : {"lessons.json", "coded-registry.json", "conjugations.json", "geo.json", "curriculum.json",
                             "fiches-engine.json", "fiches.json", "cpExercises.json", "ce1Exercises.json",
                             "ce2Exercises.json", "cm1FrancaisExercises.json", "cm1MathsExercises.json",
                             "cm1MondeExercises.json", "cm2Exercises.json", "collegeExercises.json",
                             "lyceeExercises.json"}) {
        // Opened as binary so that the bytes reach the loaders unchanged. A file that cannot be
        // opened gives an empty text here, and the trouble shows in the checks on the load states
        // below.
        std::ifstream in(std::string(VORLA_SOURCE_DIR) + "/content/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        content.files[name] = text.str();
    }
    Loaded run = run_loaders(content);
    ASSERT_NE(run.contenu.curriculum.peek().doc(), nullptr);
    ASSERT_NE(run.contenu.registry.peek().doc(), nullptr)
        << (run.contenu.registry.peek().failure() ? *run.contenu.registry.peek().failure() : "loading");
    // Several lessons may name the same bank, yet it is fetched once. Only curriculum.json is
    // asked for twice, once by each loader.
    for (const auto& [name, n] : content.counts) EXPECT_EQ(n, name == "curriculum.json" ? 2 : 1) << name;
}

}  // namespace
}  // namespace vorla
