/*
 * Checks how curriculum JSON is read into a CurriculumDoc and how levels, domains and lessons are
 * then looked up in it. Four small helpers build the JSON text from the inside out, subject into
 * level into document, or turn a read into its error text. The tests pass such text, handwritten
 * variants or the sample file to read_curriculum_view, then inspect the result or the exact
 * message. They share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "web/content/content.h"

namespace vorla {
namespace {

// The extra text goes in just before the closing brace, so it must start with its own comma, as in
// ,"icon":null. The key is pasted in unescaped and also forms the title: "maths" gives "T maths".
std::string subject_json(const std::string& key, const std::string& extra = "") {
    return R"({"key":")" + key + R"(","title":"T )" + key +
           R"(","objectifs":["o"],"notions":["n"],"activites":["a"])" + extra + "}";
}

// Unlike the levels argument of doc_json, subjects is a complete JSON array, brackets included.
std::string level_json(const std::string& key, const std::string& stage, const std::string& subjects = "[]") {
    return R"({"key":")" + key + R"(","label":"L )" + key + R"(","stage":")" + stage +
           R"(","cycle":"Cycle 3","age":"9-10 ans","teacher":{"name":"Mme A","role":"maîtresse"},"fresco":"f.png","subjects":)" +
           subjects + "}";
}

// levels is the inside of the array, with items already joined by commas, so an empty string gives
// an empty list; curricula is a whole JSON object.
std::string doc_json(const std::string& levels, const std::string& curricula = "{}") {
    return R"({"levels":[)" + levels + R"(],"curricula":)" + curricula + "}";
}

// A text that reads without error gives "(read)", so a case that wrongly succeeds shows up as a
// plain mismatch instead of an access to a missing error.
std::string error_of(const std::string& text) {
    auto doc = read_curriculum_view(text);
    return doc ? std::string("(read)") : doc.error();
}

TEST(CurriculumView, ReadsTheSampleContentFile) {
    std::ifstream in(std::string(VORLA_SOURCE_DIR) + "/content/curriculum.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto doc = read_curriculum_view(text.str());
    ASSERT_TRUE(doc) << doc.error();
    ASSERT_NE(find_level(doc->levels, "cp"), nullptr);
    EXPECT_EQ(find_level(doc->levels, "cp")->teacher.role, "maîtresse");
    EXPECT_FALSE(subject_lessons(*doc, "cp/maths").empty());
}

TEST(CurriculumView, ObjectAndArrayFormsReadAlike) {
    // Here icon and note come last in the subject, while the array form needs them by position,
    // third and fourth, between the title and the objectives. Equal results therefore show that
    // object members are matched by name.
    const std::string object_form =
        doc_json(level_json("cm1", "primaire", std::string("[").append(subject_json("maths", R"(,"icon":"Calculator","note":null)")).append("]")),
                 R"({"cm1/maths":[{"title":"D1","chapters":[{"code":"C1","title":"Ch","lessons":[{"code":"a","title":"A"}]}]}]})");
    const std::string array_form =
        R"({"levels":[["cm1","L cm1","primaire","Cycle 3","9-10 ans",["Mme A","maîtresse"],"f.png",)"
        R"([["maths","T maths","Calculator",null,["o"],["n"],["a"]]]]],)"
        R"("curricula":{"cm1/maths":[["D1",[["C1","Ch",[["a","A"]]]]]]}})";
    auto a = read_curriculum_view(object_form);
    auto b = read_curriculum_view(array_form);
    ASSERT_TRUE(a) << a.error();
    ASSERT_TRUE(b) << b.error();
    EXPECT_EQ(*a, *b);
    // Equality alone would also hold if both forms lost these members, so their values are checked
    // as well.
    EXPECT_EQ(a->levels[0].subjects[0].icon, "Calculator");
    EXPECT_EQ(a->levels[0].subjects[0].note, std::nullopt);
    // The whole document may itself be an array of its two members.
    auto c = read_curriculum_view("[[" + level_json("cm1", "primaire") + "],{}]");
    ASSERT_TRUE(c) << c.error();
    EXPECT_EQ(c->levels[0].key, "cm1");
}

// The wording and the column are both part of the expectation. In the first case the text is 26
// characters long and the missing field is noticed at its closing brace, hence column 26; the
// unknown "lessons" member raises no error of its own.
TEST(CurriculumView, ReadingFaultsNameTheMemberOrTheRecord) {
    struct Case {
        std::string text, error;
    };
    // Seven elements, as the teacher pair counts for one and the subjects are left out. The array
    // is 44 characters long and starts after the 11 characters of {"levels":[, so its closing
    // bracket is at column 55.
    const std::string level7 = R"(["cm1","L","primaire","c","a",["n","r"],"f"])";
    // Columns depend on the kind of value. A wrong map or sequence is reported before its opening
    // bracket, so {"levels":{} gives column 10, the colon; a wrong scalar is reported at its last
    // character, so the 5 in [5] gives column 12.
    const Case cases[] = {
        {R"({"levels":[],"lessons":{}})", "missing field `curricula` at line 1 column 26"},
        {doc_json(R"({"key":"a","key":"b"})"), "duplicate field `key` at line 1 column 27"},
        {doc_json(level_json("cm1", "primaire", R"([{"key":"m","title":"t","objectifs":null,"notions":[],"activites":[]}])")),
         "invalid type: null, expected a sequence at line 1 column 209"},
        {doc_json(level7), "invalid length 7, expected struct LevelUi with 8 elements at line 1 column 55"},
        {R"({"levels":{},"curricula":{}})", "invalid type: map, expected a sequence at line 1 column 10"},
        {R"({"levels":[],"curricula":[]})", "invalid type: sequence, expected a map at line 1 column 25"},
        {R"({"levels":[5],"curricula":{}})", "invalid type: integer `5`, expected struct LevelUi at line 1 column 12"},
        {R"("x")", "invalid type: string \"x\", expected struct CurriculumDoc at line 1 column 3"},
        {doc_json("") + " x", "trailing characters at line 1 column 30"},
        {"", "EOF while parsing a value at line 1 column 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.text;
}

TEST(CurriculumView, OptionalMembersMayBeNullOrMissingAndUnknownMembersAreSkipped) {
    const std::string with_null = subject_json("maths", R"(,"icon":null,"note":null)");
    // The unknown members hold nested arrays and objects, so skipping one means passing over its
    // whole value. A subject has no stage of its own, although a level does.
    const std::string without = subject_json("maths", R"(,"stage":{"deep":[1,{"x":[]}]},"lessons":[])");
    auto a = read_curriculum_view(doc_json(level_json("cm1", "primaire", "[" + with_null + "]")));
    // substr(1) drops the opening brace of the built document so that its members continue the
    // object begun here, which puts an unknown member ahead of levels.
    auto b = read_curriculum_view(R"({"lessons":{"cm1/maths":[]},)" +
                                  doc_json(level_json("cm1", "primaire", "[" + without + "]")).substr(1));
    ASSERT_TRUE(a) << a.error();
    ASSERT_TRUE(b) << b.error();
    EXPECT_EQ(*a, *b);
}

// Repeated names are accepted among the curricula, whereas a repeated member of a level is an
// error. The size of 1 shows that the later array replaces the earlier one rather than being
// joined to it.
TEST(CurriculumView, ACurriculaNameGivenTwiceKeepsTheLaterArray) {
    auto doc = read_curriculum_view(
        doc_json("", R"({"cm1/maths":[{"title":"old","chapters":[]}],"cm1/maths":[{"title":"new","chapters":[]}]})"));
    ASSERT_TRUE(doc) << doc.error();
    ASSERT_EQ(subject_domains(*doc, "cm1/maths").size(), 1u);
    EXPECT_EQ(subject_domains(*doc, "cm1/maths")[0].title, "new");
}

// The chapter C0 and the domain D0 are empty and add no row. Code "a" occurs under both C1 and C3,
// and both rows stay, each with its own title, domain and chapter.
TEST(CurriculumView, SubjectLessonsFlattenDomainsChaptersAndLessonsInOrder) {
    auto doc = read_curriculum_view(doc_json("", R"({"cm1/maths":[
        {"title":"D1","chapters":[{"code":"C1","title":"un","lessons":[{"code":"a","title":"A"},{"code":"b","title":"B"}]},
                                  {"code":"C2","title":"deux","lessons":[{"code":"c","title":"C"}]},
                                  {"code":"C0","title":"vide","lessons":[]}]},
        {"title":"D0","chapters":[]},
        {"title":"D2","chapters":[{"code":"C3","title":"trois","lessons":[{"code":"d","title":"D"},{"code":"a","title":"A2"}]}]}],
        "cm1/vide":[]})"));
    ASSERT_TRUE(doc) << doc.error();
    const auto rows = subject_lessons(*doc, "cm1/maths");
    std::vector<std::string> seen;
    for (const SubjectLesson& r : rows) seen.push_back(r.code + " " + r.title + " " + r.domain + " " + r.chapter.code);
    EXPECT_EQ(seen, (std::vector<std::string>{"a A D1 C1", "b B D1 C1", "c C D1 C2", "d D D2 C3", "a A2 D2 C3"}));
    EXPECT_EQ(rows[0].chapter.lessons.size(), 2u);  // the chapter of row a carries both lessons
    EXPECT_EQ(rows[1].chapter, rows[0].chapter);
    // A group with an empty array and a group that is absent give the same empty result, so
    // callers cannot tell them apart by it.
    EXPECT_TRUE(subject_lessons(*doc, "cm1/vide").empty());
    EXPECT_TRUE(subject_lessons(*doc, "cm2/maths").empty());
    EXPECT_TRUE(subject_lessons(*doc, "CM1/maths").empty());  // exact bytes
    EXPECT_TRUE(subject_domains(*doc, "cm1/Maths").empty());
}

TEST(CurriculumView, LevelLookups) {
    // Key "cp" is given twice, at indexes 0 and 3, with the "college" level at index 1. A lookup
    // by key stops at the first match, while the stage filter keeps both, giving indexes 0, 2 and
    // 3.
    auto doc = read_curriculum_view(doc_json(level_json("cp", "primaire") + "," + level_json("6e", "college") + "," +
                                             level_json("cm1", "primaire") + "," +
                                             R"({"key":"cp","label":"second cp","stage":"primaire","cycle":"","age":"","teacher":{"name":"","role":""},"fresco":"","subjects":[]})"));
    ASSERT_TRUE(doc) << doc.error();
    ASSERT_NE(find_level(doc->levels, "cp"), nullptr);
    EXPECT_EQ(find_level(doc->levels, "cp")->label, "L cp");  // the first of two
    EXPECT_EQ(find_level(doc->levels, "CP"), nullptr);
    EXPECT_EQ(find_level(doc->levels, "5e"), nullptr);
    const auto primary = levels_of_stage(doc->levels, "primaire");
    ASSERT_EQ(primary.size(), 3u);
    // Addresses are compared, not values: the results point into doc->levels, so they are valid
    // only while that vector lives and is not reallocated.
    EXPECT_EQ(primary[0], &doc->levels[0]);
    EXPECT_EQ(primary[1], &doc->levels[2]);
    EXPECT_EQ(primary[2], &doc->levels[3]);
    EXPECT_TRUE(levels_of_stage(doc->levels, "lycee").empty());
}

TEST(CurriculumView, TenThousandLevelsRead) {
    std::string levels;
    // The comma goes before each item except the first, since a leading comma would make the array
    // invalid JSON. Keys run from l0 to l9999.
    for (int k = 0; k < 10000; ++k) levels.append(k ? "," : "").append(level_json(std::string(1, 'l').append(std::to_string(k)), "primaire"));
    auto doc = read_curriculum_view(doc_json(levels));
    ASSERT_TRUE(doc) << doc.error();
    EXPECT_EQ(doc->levels.size(), 10000u);
    // Finding the last key at the last element shows that the order is kept and that a lookup
    // reaches the far end of the list.
    EXPECT_EQ(find_level(doc->levels, "l9999"), &doc->levels.back());
}

}  // namespace
}  // namespace vorla
