/*
 * Exercises the household context in two ways: through a mounted root component that provides it
 * and logs what each render saw, and through the household functions called on signals built
 * without a mount. The mounted component copies the context out through a pointer, so a test must
 * mount before it selects a pupil or reads a signal. The data directory is redirected to a
 * temporary one, where the chosen pupil is kept as a small JSON file.
 */
#include <gtest/gtest.h>

#include "framework/runtime.h"
#include "framework/testing/driver.h"
#include "platform_support.h"
#include "web/foyer/foyer.h"

namespace vorla {
namespace {

using namespace framework;
using framework::testing::Driver;
using vorla::testing::EnvVar;
using vorla::testing::read_file;
using vorla::testing::TempDir;
using vorla::testing::write_file;
namespace fs = std::filesystem;

// The props carry pointers into the test, so equality compares addresses and not what they point
// at. Both targets must outlive the mounted tree, because each render writes through them.
struct ProbeProps {
    FoyerCtx* out;
    std::vector<std::string>* seen;
    bool operator==(const ProbeProps&) const = default;
};

// A root that provides the household and writes down what each render saw.
Node Household(const ProbeProps& props) {
    *props.out = provide_foyer();
    const FoyerCtx& f = *props.out;
    // Three states are told apart: a non-null ready() first, then the Loading alternative, and
    // whatever remains counts as unavailable.
    const char* pupils = f.pupils.read().ready() ? "ready" :
                         std::holds_alternative<PupilsState::Loading>(f.pupils.read().value) ? "loading" : "unavailable";
    // A dash stands for a missing value, so a pupil id that is present but empty would still log
    // differently from no pupil at all.
    props.seen->push_back(std::string(pupils) + " selected=" + f.selected.read().value_or("-") +
                          " member=" + current_member(f).value_or("-") +
                          " pupils=" + std::to_string(household_pupils(f).size()));
    return empty();
}

// Member order matters here: the variable needs the directory's path, and foyer and seen are
// declared before the driver so that they are destroyed after it, while the tree still points at
// them.
struct FoyerFiles : ::testing::Test {
    TempDir dir;
    EnvVar data{"XDG_DATA_HOME", dir.path().string()};
    fs::path file = dir.path() / "virudav-vorla" / "etat" / "vorla.eleve.v1.json";
    FoyerCtx foyer;
    std::vector<std::string> seen;
    Driver d;
    void mount() {
        d.mount(component(Household, ProbeProps{&foyer, &seen}));
        d.settle();
    }
};

// The stored id is there from the first render, while the list is still loading. With no ready
// list the current member stays empty, although the selection keeps its value before and after the
// change to unavailable.
TEST_F(FoyerFiles, TheStoredPupilIsReadButNeverCurrentAndThePupilsBecomeUnavailable) {
    write_file(file, "\"e-7\"");
    mount();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), "loading selected=e-7 member=- pupils=0");
    EXPECT_EQ(seen.back(), "unavailable selected=e-7 member=- pupils=0");
    // With no enrolment and no school, both the search by level key and the fallback by stage come
    // up empty. The link on the next line is missing because no household address was set.
    EXPECT_EQ(school_for_stage(foyer, "primaire", {"cm1"}), std::nullopt);
    EXPECT_EQ(household_space_link(foyer), std::nullopt);
    EXPECT_EQ(read_file(file), "\"e-7\"");  // only read
}

TEST(SelectedPupilFile, OneJsonStringWithWhiteSpaceAround) {
    struct Case {
        std::string text;
        std::optional<std::string> id;
    };
    // Exactly one JSON string is accepted, with its escapes decoded and blanks around it ignored.
    // An empty string is an id of its own and not a missing one. Other JSON types, two strings, an
    // unterminated string, an empty file and a byte that is not valid UTF-8 all give no id.
    const std::vector<Case> cases = {
        {"\"e-7\"", "e-7"},       {" \n\t\"e-7\"\r\n", "e-7"}, {"\"\"", ""},      {"\"\\u00e9l\\u00e8ve\"", "élève"},
        {"e-7", std::nullopt},     {"7", std::nullopt},         {"null", std::nullopt}, {"{\"id\":\"e-7\"}", std::nullopt},
        {"\"a\" \"b\"", std::nullopt}, {"", std::nullopt},      {"\"e-7", std::nullopt}, {"\"\xff\"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(read_selected_pupil(c.text), c.id) << c.text;
}

TEST_F(FoyerFiles, WithoutAFileNoPupilIsSelected) {
    mount();
    EXPECT_EQ(seen.back(), "unavailable selected=- member=- pupils=0");
}

TEST_F(FoyerFiles, SelectingAPupilWritesItsIdAsOneCompactJsonString) {
    mount();
    select_pupil(foyer, "e-7");
    EXPECT_EQ(read_file(file), "\"e-7\"");
    EXPECT_EQ(foyer.selected.peek(), "e-7");
    // A quote, a backslash and a line feed must each be escaped: the five characters l, quote, a,
    // backslash, line feed become eight between the outer quotes.
    select_pupil(foyer, "l\"a\\\n");
    EXPECT_EQ(read_file(file), "\"l\\\"a\\\\\\n\"");
    // A file that holds no pupil id is kept aside rather than replaced.
    write_file(file, "{not a pupil}");
    select_pupil(foyer, "e-8");
    EXPECT_EQ(read_file(file), "\"e-8\"");
    int aside = 0;
    // The directory is searched by prefix because the end of the set-aside name is not fixed. The
    // count must be one, so the earlier valid saves left no such copy behind.
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        if (e.path().filename().string().starts_with("vorla.eleve.v1.json.unreadable-")) {
            ++aside;
            EXPECT_EQ(read_file(e.path()), "{not a pupil}");
        }
    EXPECT_EQ(aside, 1);
}

TEST(SelectedPupilFile, WithoutAStatePathOnlyTheSignalChanges) {
    TempDir dir;
    write_file(dir.path() / "file", "");
    // The data directory is pointed at a regular file, under which no directory can be made, so
    // saving cannot succeed. The selection must still change in memory.
    EnvVar data("XDG_DATA_HOME", (dir.path() / "file").string());
    FoyerCtx foyer;
    std::vector<std::string> seen;
    Driver d;
    d.mount(component(Household, ProbeProps{&foyer, &seen}));
    select_pupil(foyer, "e-7");
    EXPECT_EQ(foyer.selected.peek(), "e-7");
}

FoyerCtx bare_foyer() {
    return FoyerCtx{Signal<PupilsState>(PupilsState{}), Signal<std::optional<std::string>>(),
                    Signal<std::vector<Etablissement>>(), Signal<std::vector<Inscription>>(),
                    Signal<std::optional<std::string>>()};
}

TEST(PupilList, TheDefaultPupil) {
    struct Case {
        std::string name;
        std::string reply;
        std::optional<std::string> selected_before;
        std::optional<std::string> selected_after;
        bool ready;
    };
    // The first pupil with a user id wins, here b before c. Without one, only a sole pupil is
    // chosen, as two would be ambiguous. An existing selection is never replaced, even zz, which
    // the list lacks. An entry without firstName, or text after the document, makes the whole
    // reply unreadable.
    const std::vector<Case> cases = {
        {"the first with a user id", R"({"eleves":[{"id":"a","firstName":"A"},{"id":"b","firstName":"B","userId":"u"},{"id":"c","firstName":"C","userId":"v"}]})",
         std::nullopt, "b", true},
        {"two without user id: none", R"({"eleves":[{"id":"a","firstName":"A"},{"id":"b","firstName":"B"}]})",
         std::nullopt, std::nullopt, true},
        {"one without user id: that one", R"({"eleves":[{"id":"a","firstName":"A","birthDate":null}]})", std::nullopt,
         "a", true},
        {"a selection already there stays", R"({"eleves":[{"id":"a","firstName":"A","userId":"u"}]})", "zz", "zz",
         true},
        {"an unreadable list", R"({"eleves":[{"id":"a"}]})", std::nullopt, std::nullopt, false},
        {"trailing text", R"({"eleves":[]} [])", std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FoyerCtx f = bare_foyer();
        f.selected.set(c.selected_before);
        apply_pupil_list(f, c.reply);
        EXPECT_EQ(f.selected.peek(), c.selected_after);
        EXPECT_EQ(f.pupils.peek().ready() != nullptr, c.ready);
        // Only a ready list is needed for the selection to become current: zz is reported although
        // no pupil in the list has that id.
        EXPECT_EQ(current_member(f), c.ready ? c.selected_after : std::nullopt);
    }
    FoyerCtx f = bare_foyer();
    apply_pupil_list(f, std::nullopt);  // no text obtained
    EXPECT_TRUE(std::holds_alternative<PupilsState::Unavailable>(f.pupils.peek().value));
}

TEST(Household, SchoolForStage) {
    auto school = [](std::string id, std::string stage) {
        return Etablissement{std::move(stage), "École " + id, std::nullopt, std::nullopt, {}, std::move(id)};
    };
    const std::vector<std::string> primary = {"cp", "ce1", "ce2", "cm1", "cm2"};
    struct Case {
        std::string name;
        std::vector<Inscription> enrolments;
        std::vector<Etablissement> schools;
        std::optional<std::string> school_id;
    };
    // Level keys are tried from the last to the first, so cm2 leads to B before cm1 is looked at.
    // In the second case cm2 names the absent Z: the search does not go on to cm1, and falls back
    // to the first school of the stage, which does not exist there.
    const std::vector<Case> cases = {
        {"the last level key is tried first", {{"cm1", "A"}, {"cm2", "B"}}, {school("A", "primaire"), school("B", "primaire")}, "B"},
        {"a missing school ends the search by keys", {{"cm2", "Z"}, {"cm1", "A"}}, {school("A", "college")}, std::nullopt},
        {"then the first school of the stage", {{"cm2", "Z"}}, {school("X", "college"), school("Y", "primaire")}, "Y"},
        {"no enrolment: by stage", {}, {school("Y", "primaire"), school("W", "primaire")}, "Y"},
        {"keys compare exactly", {{"CM2", "B"}}, {school("B", "lycee")}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FoyerCtx f = bare_foyer();
        f.enrolments.set(c.enrolments);
        f.schools.set(c.schools);
        auto found = school_for_stage(f, "primaire", primary);
        EXPECT_EQ(found ? std::optional<std::string>(found->id) : std::nullopt, c.school_id);
    }
}

TEST(Household, SpaceLinkAndSchoolsDocument) {
    FoyerCtx f = bare_foyer();
    f.household_url.set(std::string("https://foyer.example/"));
    // The suffix is appended to the address as it stands, so a trailing slash gives two.
    EXPECT_EQ(household_space_link(f), "https://foyer.example//fr");
    auto doc = read_etablissements(
        R"({"etablissements":[{"stage":"primaire","teachers":[{"label":"CM1","name":"M. B"}],"id":"A","name":null}],"inscriptions":[{"level":"cm1","schoolId":"A"}]})");
    ASSERT_TRUE(doc) << doc.error();
    EXPECT_EQ(doc->foyer_url, std::nullopt);
    EXPECT_EQ(doc->etablissements[0].teachers[0].name, "M. B");
    // The column points at the offending value: the text before the 3 is 50 characters long, so
    // the error is at column 51.
    EXPECT_EQ(read_etablissements(R"({"etablissements":[],"inscriptions":[],"foyerUrl":3})").error(),
              "invalid type: integer `3`, expected a string at line 1 column 51");
    // Escaping works on UTF-8 bytes, so é becomes two escapes, while the tilde is left as it is.
    EXPECT_EQ(query_value("e 7/é&=?~"), "e%207%2F%C3%A9%26%3D%3F~");
}

}  // namespace
}  // namespace vorla
