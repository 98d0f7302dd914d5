#include <gtest/gtest.h>

#include <cstring>

#include "core/core.h"

using namespace vorla;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

Files named_files() {
    return {
        {"lessons.json", R"({"cm1/maths":{"Tables":{"file":"cm1MathsExercises.json","export":"MATHS_CM1_BANKS","lesson":"tables"}}})"},
        {"coded-registry.json", R"({"cm1/maths":["Lire l'heure"]})"},
        {"conjugations.json", R"({"PRESENT":{"chanter":{"infinitive":"chanter","forms":["je chante","tu chantes","il chante","nous chantons","vous chantez","ils chantent"]}}})"},
        {"geo.json", R"({"capitals":[{"country":"France","countryOf":"de la France","capital":"Paris","continent":"Europe","x":10,"y":20}],"rivers":[]})"},
        {"curriculum.json", R"({"levels":[{"key":"cm1","label":"CM1","subjects":[{"key":"maths","title":"Maths","objectifs":[]}],"stage":"primaire"}],"lessons":{"cm1/maths":[{"code":"M1","title":"Tables"}]}})"},
        {"fiches-engine.json", R"({"a":"b"})"},
        {"fiches.json", R"({"cm1/maths":{"M1":{"markdown":"# Tables","figures":[]}}})"},
    };
}

std::string error_of(Files files) {
    auto r = build_registry(std::move(files));
    return r ? std::string("(built)") : r.error();
}

}  // namespace

TEST(Registry, BuildsFromTheNamedFilesAndBanks) {
    Files files = named_files();
    files.emplace_back("cm1MathsExercises.json", R"({"MATHS_CM1_BANKS":{"tables":[["2 × 3 ?",["6","5"],"6"]]}})");
    files.emplace_back("scopes.json", "not json at all");
    files.emplace_back("recitations.json", "{");
    auto reg = build_registry(std::move(files));
    ASSERT_TRUE(reg) << reg.error();
    EXPECT_EQ(reg->banks.at("cm1MathsExercises.json").at("MATHS_CM1_BANKS").at("tables")[0].answer, "6");
    EXPECT_EQ(reg->capitals.at(0).country_of, "de la France");
    EXPECT_EQ(reg->levels.at(0).subjects.at(0).key, "maths");
    EXPECT_EQ(reg->lessons_by_group.at("cm1/maths").at(0).code, "M1");
    EXPECT_EQ(reg->conjugations.at("PRESENT").at("chanter").forms[3], "nous chantons");
    EXPECT_EQ(reg->fiche_engine.at("a"), "b");

    auto no_banks = build_registry(named_files());
    ASSERT_TRUE(no_banks);
    EXPECT_TRUE(no_banks->banks.empty());
}

TEST(Registry, FirstFailureWins) {
    EXPECT_EQ(error_of({}), "lessons.json: missing");
    EXPECT_EQ(error_of({named_files()[0]}), "coded-registry.json: missing");
    EXPECT_EQ(error_of({{"lessons.json", ""}}), "lessons.json: EOF while parsing a value at line 1 column 0");

    Files geo = named_files();
    geo[3].second = "{}";
    EXPECT_EQ(error_of(geo), "geo.json: missing field `capitals` at line 1 column 2");

    Files bad_bank = named_files();
    bad_bank.pop_back();  // fiches.json missing, but a refused bank comes first
    bad_bank.emplace_back("cm1MathsExercises.json", R"({"E":{"k":[["p"]]}})");
    EXPECT_EQ(error_of(bad_bank),
              "cm1MathsExercises.json: invalid length 1, expected struct Fact with 4 elements at line 1 column 16");

    Files twice = named_files();
    twice.emplace_back("lessons.json", "{}");
    auto reg = build_registry(twice);
    ASSERT_TRUE(reg);
    EXPECT_TRUE(reg->bank_refs.empty());  // the later pair replaces the earlier
    twice.emplace_back("lessons.json", "[");
    EXPECT_EQ(error_of(twice), "lessons.json: invalid type: sequence, expected a map at line 1 column 0");

    Files capital = named_files();
    capital.emplace_back("Lessons.json", "{\"E\":[]}");
    EXPECT_EQ(error_of(capital), "Lessons.json: invalid type: sequence, expected a map at line 1 column 5");

    Files unnamed_bank = named_files();
    unnamed_bank.emplace_back("orphan.json", "{\"E\":{\"k\":[{\"prompt\":1}]}}");
    EXPECT_EQ(error_of(unnamed_bank), "orphan.json: invalid type: integer `1`, expected a string at line 1 column 22");
}

TEST(Registry, MalformedTextsGiveOneErrorNamingTheFile) {
    const Files good = named_files();
    // Every cut of every file is refused with a positioned message for that file.
    for (std::size_t f = 0; f < good.size(); ++f) {
        const std::string& text = good[f].second;
        for (std::size_t cut = 0; cut < text.size(); ++cut) {
            Files files = good;
            files[f].second = text.substr(0, cut);
            std::string e = error_of(files);
            ASSERT_TRUE(e.starts_with(good[f].first + ": ")) << e;
            ASSERT_NE(e.find(" at line 1 column "), std::string::npos) << e;
        }
    }
    const std::string big(10u << 20, 'a');
    const std::vector<std::pair<std::string, std::string>> hostile = {
        {R"({"E":{"k":[[")" + big + R"(",[],"a"]]}})", "(built)"},
        {"{\"E\":{\"k\":[[\"" + big, "b.json: EOF while parsing a string at line 1 column 10485773"},
        // Typed lists hold records, so a deep nest meets a record's first member.
        {R"({"E":{"k":)" + std::string(100000, '['), "b.json: invalid type: sequence, expected a string at line 1 column 12"},
        {R"({"E":{"k":[["p",["a"],"a",{"primitive":"fractionDisc","parts":1e400,"filled":1}]]}})",
         "b.json: number out of range at line 1 column 67"},
        {R"({"E":{"k":[["p",["a"],"a",{"primitive":"fractionDisc","parts":)" + std::string(300, '9') + R"(,"filled":1}]]}})",
         "b.json: invalid type: floating point `1" + std::string(300, '0') + ".0`, expected u32 at line 1 column 375"},
        {R"({"E":{"k":[["p",["a"],"a",{"primitive":"fractionDisc","parts":)" + std::string(400, '9') + R"(,"filled":1}]]}})",
         "b.json: number out of range at line 1 column 462"},
        {std::string("{\"E\":{\"k\":[[\"p") + '\0' + "\",[],\"a\"]]}}", "b.json: control character (\\u0000-\\u001F) found while parsing a string at line 1 column 15"},
        {"{\"E\":{\"k\":[[\"\xc3\",[],\"a\"]]}}", "b.json: invalid unicode code point at line 1 column 15"},
    };
    for (const auto& [text, expected] : hostile) {
        Files files = good;
        files.emplace_back("b.json", text);
        EXPECT_EQ(error_of(files), expected) << text.substr(0, 80);
    }
}

// The banks live in the registry's arena. A registry handed on by move, copy, assignment or swap
// keeps every bank readable after the registries it came from are gone (checked under
// AddressSanitizer by scripts/fuzz's build as well as here by value).
TEST(Registry, BanksOutliveTheRegistriesTheyCameFrom) {
    auto with_bank = [](std::string answer) {
        Files files = named_files();
        files.emplace_back("cm1MathsExercises.json",
                           R"({"MATHS_CM1_BANKS":{"tables":[["un énoncé assez long pour ne pas tenir dans la chaîne",[")" +
                               answer + R"(","autre"],")" + answer + R"("]]}})");
        auto reg = build_registry(std::move(files));
        EXPECT_TRUE(reg) << reg.error();
        return std::move(*reg);
    };
    auto answer_of = [](const ContentRegistry& r) {
        return std::string(r.banks.at("cm1MathsExercises.json").at("MATHS_CM1_BANKS").at("tables").at(0).answer);
    };
    const std::string long_a(40, 'a'), long_b(40, 'b');

    ContentRegistry moved;
    ContentRegistry copied;
    {
        ContentRegistry a = with_bank(long_a);
        copied = a;                      // element by element into the default resource
        moved = std::move(a);            // element by element: moved keeps its own (none)
        ContentRegistry b = with_bank(long_b);
        ContentRegistry c(std::move(b));  // takes b's arena along
        std::swap(c, moved);             // each side still reaches the memory it points into
        EXPECT_EQ(answer_of(c), long_a);
        EXPECT_EQ(answer_of(moved), long_b);
        c = with_bank(long_a);           // assignment over a registry of another arena
        EXPECT_EQ(answer_of(c), long_a);
    }
    EXPECT_EQ(answer_of(copied), long_a);
    EXPECT_EQ(answer_of(moved), long_b);
    EXPECT_EQ(copied, with_bank(long_a));  // the arena takes no part in equality
    EXPECT_NE(copied, moved);
}

// The arena's blocks: what a growing list gives back serves the next request of its size, at the
// alignment any request may need; an adopted text's buffer serves before fresh memory; no two
// live allocations ever overlap.
TEST(RegistryArena, BlocksAreReusedAlignedAndNeverShared) {
    Arena arena;
    void* a = arena.allocate(1000, 8);
    arena.deallocate(a, 1000, 8);
    void* b = arena.allocate(1000, 16);
    EXPECT_EQ(a, b);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(std::max_align_t), 0u);
    void* small = arena.allocate(24, 8);
    arena.deallocate(small, 24, 8);  // small blocks are final in content: not kept
    EXPECT_NE(arena.allocate(24, 8), small);

    std::string text(std::size_t{64} << 10, 'x');
    const char* buffer = text.data();
    arena.adopt(std::move(text));
    const std::size_t before = arena.reserved();
    char* last = nullptr;
    while (arena.reserved() == before) {  // the current block runs out, then the adopted buffer serves
        last = static_cast<char*>(arena.allocate(4000, 8));
        if (last >= buffer && last < buffer + (std::size_t{64} << 10)) break;
    }
    EXPECT_TRUE(last >= buffer && last < buffer + (std::size_t{64} << 10));
    EXPECT_EQ(arena.reserved(), before);

    // Random lives: every live block keeps the bytes written into it.
    Rng rng(7);
    struct Live {
        unsigned char* p;
        std::size_t n;
        unsigned char mark;
    };
    std::vector<Live> live;
    for (int step = 0; step < 20000; ++step) {
        if (!live.empty() && (rng.next_f64() < 0.4)) {
            const std::size_t k = random_index(rng, live.size());
            for (std::size_t i = 0; i < live[k].n; ++i) ASSERT_EQ(live[k].p[i], live[k].mark) << step;
            arena.deallocate(live[k].p, live[k].n, 8);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            const std::size_t n = (rng.next_f64() < 0.5) ? 8 + random_index(rng, 200) : 512 * (1 + random_index(rng, 4));
            auto* p = static_cast<unsigned char*>(arena.allocate(n, 8));
            const auto mark = static_cast<unsigned char>(step);
            std::memset(p, mark, n);
            live.push_back({p, n, mark});
        }
    }
    for (const Live& l : live)
        for (std::size_t i = 0; i < l.n; ++i) ASSERT_EQ(l.p[i], l.mark);
}
