/*
 * Builds a small content set as JSON texts in memory and drives the program's pages over it.
 * subject_files() adds the curriculum, the lesson index, the question bank and the coded lessons
 * to the minimal files; they are tied together by lesson titles and bank keys, so a title changed
 * in one must change in the others. SubjectHarness holds a copy of that set but loads none of it,
 * which leaves each test to choose when the curriculum and the exercises arrive. Its helpers
 * compute the expected test, find buttons and answer questions.
 */
#pragma once

// The subject page and its knowledge tests under the program's router, on a small content set:
//
//   cm1/maths      two domains; N1 has exactly 4 lessons with questions, N2 lists A5, a lesson
//                  without exercises and A1 again (a lesson under two chapters), M1 one lesson;
//                  6 lessons with questions in the group.
//   cm1/francais   3 lessons with questions in one chapter: no test anywhere.
//   cm1/histoire   4 lessons with questions and no curriculum entry.
//   cm1/lecture    20 lessons with questions in chapters of 4, 5, 10 and 1 lessons.
//   5e/maths       a typed lesson with decimal answers, a choice lesson with a figure, 2 bank lessons.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/core.h"
#include "fake_content.h"
#include "screen_fixture.h"

namespace vorla::testing {

// Pads 1 to 9 with a zero, so 7 gives "07" and 12 stays "12": L01 to L20 sort as text in numeric
// order.
inline std::string two_digits(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

inline std::map<std::string, std::string> subject_files() {
    std::map<std::string, std::string> files = minimal_files();
    // These builders paste their arguments into JSON without escaping: a title must hold no quote
    // or backslash, and lists come already joined by commas.
    const auto chapter = [](const std::string& code, const std::string& title, const std::string& lessons) {
        return R"({"code":")" + code + R"(","title":")" + title + R"(","lessons":[)" + lessons + "]}";
    };
    const auto domain = [](const std::string& title, const std::string& chapters) {
        return R"({"title":")" + title + R"(","chapters":[)" + chapters + "]}";
    };
    const auto bank_entry = [](const std::string& title, const std::string& key) {
        return "\"" + title + R"(":{"file":"b.json","export":"E","lesson":")" + key + "\"}";
    };
    const auto engine_lesson = [](const std::string& code, const std::string& title) { return lesson_ref(code, title); };

    std::string lecture_refs[4];
    std::string lecture_engine, lecture_banks, lecture_facts;
    // 4 is the least that gives a chapter its test, and 1 stays below it. n runs on across
    // chapters while i restarts: C4 takes L01 to L04, C5 L05 to L09, C10 L10 to L19 and C1 L20.
    const int sizes[4] = {4, 5, 10, 1};
    int n = 0;
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < sizes[c]; ++i) {
            ++n;
            const std::string k = two_digits(n);
            // Each chapter's list starts afresh, so its comma hangs on i; the two group-wide lists
            // below hang theirs on n, or L05 would follow L04 without a comma.
            lecture_refs[c] += (i ? "," : "") + lesson_ref("L" + k, "Lecture " + k);
            lecture_engine += (n > 1 ? "," : "") + engine_lesson("L" + k, "Lecture " + k);
            lecture_banks += (n > 1 ? "," : "") + bank_entry("Lecture " + k, "l" + k);
            // The comma leads even for the first lesson, since this text is appended right after
            // the e4 entry.
            lecture_facts += ",\"l" + k + "\":" + facts(3, "Lecture " + k);
        }
    }

    // "lessons" names each lesson of a group once, "curricula" places them in chapters. cm1/maths
    // thus has 7 lessons but 4 + 3 + 1 = 8 rows, A1 standing in N1 and N2; cm1/histoire is left
    // out of the second part.
    files["curriculum.json"] =
        R"({"levels":[)" +
        level("cm1", "CM1",
              subject("maths", "Mathématiques") + "," + subject("francais", "Français") + "," +
                  subject("histoire", "Histoire") + "," + subject("lecture", "Lecture")) +
        "," + level("5e", "5e", subject("maths", "Mathématiques")) + R"(],"lessons":{"cm1/maths":[)" +
        engine_lesson("A1", "Tables") + "," + engine_lesson("A2", "Doubles") + "," + engine_lesson("A3", "Moitiés") +
        "," + engine_lesson("A4", "Dizaines") + "," + engine_lesson("A5", "Centaines") + "," +
        engine_lesson("A6", "Histoire du zéro") + "," + engine_lesson("A7", "Longueurs") + R"(],"cm1/francais":[)" +
        engine_lesson("F1", "Noms") + "," + engine_lesson("F2", "Verbes") + "," + engine_lesson("F3", "Adjectifs") +
        R"(],"cm1/histoire":[)" + engine_lesson("H1", "Rois") + "," + engine_lesson("H2", "Châteaux") + "," +
        engine_lesson("H3", "Gaulois") + "," + engine_lesson("H4", "Romains") + R"(],"cm1/lecture":[)" +
        lecture_engine + R"(],"5e/maths":[)" + engine_lesson("E1", "Les échelles") + "," +
        engine_lesson("E2", "Comparer des relatifs") + "," + engine_lesson("E3", "Priorités") + "," +
        engine_lesson("E4", "Puissances") + R"(]},"curricula":{"cm1/maths":[)" +
        domain("Nombres",
               chapter("N1", "Quatre leçons",
                       lesson_ref("A1", "Tables") + "," + lesson_ref("A2", "Doubles") + "," +
                           lesson_ref("A3", "Moitiés") + "," + lesson_ref("A4", "Dizaines")) +
                   "," +
                   chapter("N2", "Avec un doublon",
                           lesson_ref("A5", "Centaines") + "," + lesson_ref("A6", "Histoire du zéro") + "," +
                               lesson_ref("A1", "Tables"))) +
        "," + domain("Mesures", chapter("M1", "Mesurer", lesson_ref("A7", "Longueurs"))) + R"(],"cm1/francais":[)" +
        domain("Grammaire", chapter("G1", "Les mots",
                                    lesson_ref("F1", "Noms") + "," + lesson_ref("F2", "Verbes") + "," +
                                        lesson_ref("F3", "Adjectifs"))) +
        R"(],"cm1/lecture":[)" +
        domain("Lire", chapter("C4", "Quatre", lecture_refs[0]) + "," + chapter("C5", "Cinq", lecture_refs[1]) + "," +
                           chapter("C10", "Dix", lecture_refs[2]) + "," + chapter("C1", "Une", lecture_refs[3])) +
        R"(],"5e/maths":[)" +
        domain("Nombres", chapter("D1", "Calculer",
                                  lesson_ref("E1", "Les échelles") + "," + lesson_ref("E2", "Comparer des relatifs") +
                                      "," + lesson_ref("E3", "Priorités") + "," + lesson_ref("E4", "Puissances"))) +
        "]}}";
    // Histoire du zéro has no entry, which makes A6 the lesson without exercises. Les échelles and
    // Comparer des relatifs are absent too, as coded-registry.json names them instead.
    files["lessons.json"] = R"({"cm1/maths":{)" + bank_entry("Tables", "a1") + "," + bank_entry("Doubles", "a2") + "," +
                            bank_entry("Moitiés", "a3") + "," + bank_entry("Dizaines", "a4") + "," +
                            bank_entry("Centaines", "a5") + "," + bank_entry("Longueurs", "a7") +
                            R"(},"cm1/francais":{)" + bank_entry("Noms", "f1") + "," + bank_entry("Verbes", "f2") + "," +
                            bank_entry("Adjectifs", "f3") + R"(},"cm1/histoire":{)" + bank_entry("Rois", "h1") + "," +
                            bank_entry("Châteaux", "h2") + "," + bank_entry("Gaulois", "h3") + "," +
                            bank_entry("Romains", "h4") + R"(},"cm1/lecture":{)" + lecture_banks +
                            R"(},"5e/maths":{)" + bank_entry("Priorités", "e3") + "," + bank_entry("Puissances", "e4") +
                            "}}";
    std::string banks = R"({"E":{"a1":)" + facts(3, "Tables") + R"(,"a2":)" + facts(3, "Doubles") + R"(,"a3":)" +
                        facts(3, "Moitiés") + R"(,"a4":)" + facts(3, "Dizaines") + R"(,"a5":)" + facts(3, "Centaines") +
                        R"(,"a7":)" + facts(3, "Longueurs") + R"(,"f1":)" + facts(3, "Noms") + R"(,"f2":)" +
                        facts(3, "Verbes") + R"(,"f3":)" + facts(3, "Adjectifs") + R"(,"h1":)" + facts(3, "Rois") +
                        R"(,"h2":)" + facts(3, "Châteaux") + R"(,"h3":)" + facts(3, "Gaulois") + R"(,"h4":)" +
                        facts(3, "Romains") + R"(,"e3":)" + facts(3, "Priorités") + R"(,"e4":)" + facts(3, "Puissances") +
                        lecture_facts + "}}";
    files["b.json"] = banks;
    files["coded-registry.json"] = R"({"5e/maths":["Les échelles","Comparer des relatifs"]})";
    return files;
}

struct SubjectHarness : ScreenHarness {
    SubjectHarness() { files = subject_files(); }

    // Needs a ready registry: the document is dereferenced without a check.
    const ContentRegistry& reg() const { return *registry.peek().doc(); }
    // Gives 0 to 2147483646, so a clock at 2147483650 yields 3. The seed follows the clock, so an
    // expected test has to be computed at the same time as the click it is compared with.
    std::uint32_t seed() { return static_cast<std::uint32_t>(now() % 2147483647u); }
    // The test that a click on the subject's button draws at the clock's present time.
    std::vector<TestQuestion> subject_test_now(const std::string& group) {
        return *build_knowledge_test(reg(), group, lessons_with_questions(reg(), group), seed());
    }
    std::vector<TestQuestion> chapter_test_now(const std::string& group, const std::vector<std::string>& codes) {
        return *build_knowledge_test(reg(), group, lessons_with_questions_among(reg(), group, codes), seed());
    }

    // The "Test" buttons of the chapter cards, in page order.
    std::vector<framework::testing::Found> chapter_buttons() {
        std::vector<framework::testing::Found> out;
        // The exact text and the article selector keep out the header's "Test de connaissances",
        // which is not a chapter's button.
        for (const auto& b : d.find_all("article button"))
            if (b.text == "Test") out.push_back(b);
        return out;
    }
    std::string counter() {
        // The spaces around the slash matter: "1 / 4" is a question counter, while the listing's
        // "3/8" is passed over. Empty when no counter is in view.
        for (const auto& el : d.find_all("p.tabular-nums"))
            if (el.text.find(" / ") != std::string::npos) return el.text;
        return "";
    }

    // Clicks that all reach the program before it runs again.
    void burst(const std::vector<framework::testing::Found>& clicked) {
        // The handlers were read from the elements before the first click took effect, and nothing
        // runs between the dispatches, so a second click still names the handler of the old page.
        for (const auto& el : clicked)
            d.runtime().dispatch(framework::PageEvent{.kind = framework::PageEvent::Kind::Click, .handler = el.click_handler});
        d.run_until_idle();
    }

    enum class Give { Right, Wrong, Skip };
    // Answers the question in view as a pupil would: the right or a wrong choice or typed text,
    // or "Je ne sais pas".
    void give(const TestQuestion& tq, Give how) {
        const Question& q = tq.question;
        if (how == Give::Skip) {
            d.click(*choice("Je ne sais pas"));
        } else if (q.multiple_choice) {
            std::string pick = q.answer;
            // The last choice that differs from the answer wins: with 6, 8, 9 and the answer 8,
            // pick ends as 9.
            if (how == Give::Wrong)
                for (const std::string& c : *q.choices)
                    if (c != q.answer) pick = c;
            d.click(*choice(pick));
        } else {
            // A 9 at the end changes the value of a decimal too, 2,5 becoming 2,59, where a 0
            // would leave it equal.
            answer_typed(how == Give::Right ? q.answer : q.answer + "9");
        }
    }

    std::map<std::string, std::string> files;
};

}  // namespace vorla::testing
