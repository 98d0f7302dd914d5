// Knowledge tests run from the subject page: the run as the pupil sees it, the answers judged at
// the end, the board, the attempt and the lessons marked done, under a prompt and a lagging page.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/core.h"
#include "subject_fixture.h"
#include "web/screens/test/test.h"

namespace vorla {
namespace {

using framework::testing::Found;
using vorla::testing::SubjectHarness;
using Give = SubjectHarness::Give;

// The lesson keys of the questions answered right, in question order.
std::vector<std::string> keys_of(const std::vector<TestQuestion>& qs, const std::vector<Give>& given,
                                 const std::string& prefix) {
    // The two lists run in parallel, so given needs an entry for each question. The order of the
    // result matters: tests compare it directly with the notebook's done list, which receives keys
    // in question order.
    std::vector<std::string> out;
    for (std::size_t k = 0; k < qs.size(); ++k)
        if (given[k] == Give::Right) out.push_back(prefix + qs[k].lesson);
    return out;
}

struct TestRunTest : ::testing::Test, SubjectHarness {
    // Reads the progress bar as words, one per segment. A segment is recognized by its height
    // class and counts as done when it has the violet background.
    std::vector<std::string> strip() {
        std::vector<std::string> out;
        for (const Found& seg : d.find_all("div"))
            if (seg.has_class("h-1.5")) out.push_back(seg.has_class("bg-[#6c5ce7]") ? "done" : "to come");
        return out;
    }
};

// ---- The run as the pupil sees it ------------------------------------------------------------

TEST_F(TestRunTest, ARunShowsOneQuestionAtATimeAndEndsOnItsBoard) {
    load(files);
    open("/classe/5e/maths");
    // The draw depends on the clock, so the expected questions are computed just before the click
    // that starts the run. Moving the clock between the two could give a different set.
    const std::vector<TestQuestion> qs = subject_test_now("5e/maths");
    ASSERT_EQ(qs.size(), 4u);
    const std::size_t scrolls_before = scrolls();
    d.click_text("Test de connaissances");
    EXPECT_EQ(scrolls(), scrolls_before + 1);
    EXPECT_FALSE(d.find_text("Mathématiques — les 4 leçons"));  // the run replaces the listing
    std::vector<Give> given;
    for (std::size_t k = 0; k < qs.size(); ++k) {
        const Question& q = qs[k].question;
        EXPECT_EQ(counter(), std::to_string(k + 1) + " / 4");
        EXPECT_TRUE(d.find_text("Mathématiques — toute la matière")->has_class("truncate"));
        EXPECT_EQ(d.find_text("Test")->tag, "span");
        // The strip counts the questions already answered and not the one in view: on the third
        // question, k is 2 and the segments read done, done, to come, to come.
        std::vector<std::string> segments(4, "to come");
        std::fill(segments.begin(), segments.begin() + static_cast<std::ptrdiff_t>(k), "done");
        EXPECT_EQ(strip(), segments) << k;
        const Found prompt = *d.find_text(q.prompt);
        // A figure makes the prompt smaller and moves it closer to the top, so the expected
        // classes follow from whether one is drawn.
        const bool figure = !d.find_all("figure").empty();
        EXPECT_EQ(figure, q.figure.has_value()) << q.prompt;
        EXPECT_EQ(prompt.attr("class"), figure ? "mt-4 text-center font-semibold text-nuit text-xl dark:text-ciel"
                                                : "mt-8 text-center font-semibold text-2xl text-nuit dark:text-ciel");
        EXPECT_TRUE(choice("Arrêter le test"));
        EXPECT_TRUE(choice("Je ne sais pas"));
        EXPECT_FALSE(hidden.peek()) << "the assistant's ticket stays during a test";
        if (q.multiple_choice) {
            std::vector<std::string> shown;
            for (const Found& b : d.find_all("div.flex-wrap button")) shown.push_back(b.text);
            EXPECT_EQ(shown, *q.choices);
            EXPECT_TRUE(d.find_all("form").empty());
        } else {
            EXPECT_EQ(field().attr("inputmode"), "numeric");
            EXPECT_EQ(focused(), "Votre réponse");
            // An answer made only of blanks is no answer. The button is disabled, and Enter, which
            // bypasses the button, must be refused as well, so the counter stays on the same
            // question.
            d.input(field(), "  ");
            EXPECT_TRUE(d.find("button[type=submit]").attr("disabled"));
            EXPECT_TRUE(d.press_enter(field()));  // a blank answer is not taken
            EXPECT_EQ(counter(), std::to_string(k + 1) + " / 4");
        }
        // The second question is skipped and the third answered wrongly, so both kinds of miss
        // occur in one run. The first and last are right.
        given.push_back(k == 1 ? Give::Skip : k == 2 ? Give::Wrong : Give::Right);
        give(qs[k], given.back());
    }
    // 2 right out of 4: 10 out of 20, the two lessons done.
    EXPECT_TRUE(d.has_text("Résultat du test"));
    EXPECT_EQ(d.find("h2").text, "Mathématiques — toute la matière");
    EXPECT_TRUE(d.find_text("10")->has_class("text-6xl"));
    EXPECT_TRUE(d.has_text("/ 20"));
    EXPECT_TRUE(d.has_text("2 bonnes réponses sur 4"));
    EXPECT_TRUE(d.has_text("À revoir — 2 leçons"));
    EXPECT_TRUE(d.has_text("Clique sur une leçon pour rouvrir son cours."));
    EXPECT_EQ(d.find("summary").text, "Ce qui est acquis (2)");
    EXPECT_FALSE(d.find("details").attr("open"));
    const std::map<std::string, std::string> titles{
        {"E1", "Les échelles"}, {"E2", "Comparer des relatifs"}, {"E3", "Priorités"}, {"E4", "Puissances"}};
    std::vector<std::string> review, acquired;
    // The two lists show a lesson differently: one to review is a button with code and title run
    // together, an acquired one is a list item with the title alone.
    for (std::size_t k = 0; k < qs.size(); ++k)
        if (given[k] == Give::Right) acquired.push_back(titles.at(qs[k].lesson));
        else review.push_back(qs[k].lesson + titles.at(qs[k].lesson));
    std::vector<std::string> review_shown, acquired_shown;
    // Lesson buttons are picked out by the two-letter code that begins their text, which leaves
    // out the board's other buttons.
    for (const Found& b : d.find_all("button"))
        if (b.text.size() > 2 && titles.contains(b.text.substr(0, 2))) review_shown.push_back(b.text);
    for (const Found& li : d.find_all("details li")) acquired_shown.push_back(li.text);
    EXPECT_EQ(review_shown, review);
    EXPECT_EQ(acquired_shown, acquired);
    const auto attempts_now = attempts("5e/maths/test/all");
    ASSERT_EQ(attempts_now.size(), 1u);
    EXPECT_EQ(attempts_now[0].errors, 2);
    EXPECT_EQ(attempts_now[0].total, 4);
    // The test moves no clock during the run, yet the attempt lasts one second: a duration is
    // never recorded as zero.
    EXPECT_EQ(attempts_now[0].seconds, 1);
    // A note of exactly 10 is enough to mark lessons done, and only those answered right. Had the
    // two misses been marked too, this would hold four keys.
    EXPECT_EQ(carnet.peek().done, keys_of(qs, given, "5e/maths/lesson/"));
    EXPECT_NE(saved_notebook().find(R"("5e/maths/test/all":[{"at":")"), std::string::npos);
    // Back to the listing: the rows answered right are done, the count raised.
    ASSERT_TRUE(d.press_key(*d.find_text("Revenir au programme")));
    EXPECT_EQ(d.find("h1").text, "Mathématiques — les 4 leçons");
    ASSERT_TRUE(d.focused());
    // The board's button disappears with the board, so the focus needs a new home. It goes to the
    // listing's heading instead of being lost.
    EXPECT_EQ(d.focused()->node, d.find("h1").node);
    EXPECT_TRUE(d.find_text("2/4"));
    EXPECT_EQ(d.find_all("article a span.size-5 svg").size(), 2u);
    EXPECT_EQ(d.path(), "/classe/5e/maths");
}

// Each question takes the focus as it shows, whether the page is prompt or lags, and the board on
// its heading, from which Tab reaches its first control.
TEST(TestRunFocus, EachQuestionTakesTheFocusAndTheBoardOnItsHeading) {
    // The run is done once with the page in step and once two steps behind, because focus
    // requested for an element that the page does not show yet must still arrive.
    for (const std::size_t lag : {0u, 2u}) {
        SubjectHarness t;
        t.load(t.files);
        t.open("/classe/5e/maths");
        const std::vector<TestQuestion> qs = t.subject_test_now("5e/maths");
        t.d.set_lag(lag);
        ASSERT_TRUE(t.d.press_key(*t.choice("Test de connaissances")));
        t.d.catch_up();
        std::set<const framework::testing::PageNode*> earlier;  // every choice button shown before
        for (std::size_t k = 0; k < qs.size(); ++k) {
            const Question& q = qs[k].question;
            // For a question with choices the focus rests on the counter, so a second Enter picks
            // nothing. A typed question puts it in the field, ready for writing.
            EXPECT_EQ(t.focused(), q.multiple_choice ? std::to_string(k + 1) + " / 4" : "Votre réponse") << k << " " << lag;
            if (q.multiple_choice) {
                EXPECT_EQ(t.d.tab()->text, q.choices->front()) << "Tab reaches its first choice";
                // Its choices are elements of its own, which a screen reader reads afresh.
                for (const std::string& c : *q.choices) {
                    // Nodes are compared by address with those of all earlier questions. A reused
                    // button would keep its identity and a screen reader might not announce its
                    // new text.
                    EXPECT_FALSE(earlier.contains(t.choice(c)->node)) << "question " << k + 1 << ": " << c;
                    earlier.insert(t.choice(c)->node);
                }
                // Only the first question is answered right on purpose. For the others any answer
                // will do, since this test looks at the focus and not at the note.
                ASSERT_TRUE(t.d.press_key(*t.choice(k == 0 ? q.answer : q.choices->back())));
            } else {
                t.d.input(t.field(), k == 0 ? q.answer : "0");
                t.d.catch_up();
                ASSERT_TRUE(t.d.press_enter(t.field()));
            }
            t.d.catch_up();
        }
        ASSERT_TRUE(t.d.has_text("Résultat du test"));
        EXPECT_EQ(t.focused(), "Mathématiques — toute la matière") << lag;
        // Tab from the heading must reach the first button on the page. Had the focus merely
        // fallen back to the document, the heading check above would already have failed.
        const auto next = t.d.tab();
        ASSERT_TRUE(next) << lag;
        EXPECT_EQ(next->node, t.d.find("button").node) << "the board's first control: " << t.focused();
    }
}

TEST_F(TestRunTest, TypedAnswersAreTrimmedAndADecimalCommaIsRight) {
    load(files);
    // A clock whose test asks the scales lesson for a decimal answer.
    std::vector<TestQuestion> qs;
    const auto decimal = [&] {
        for (const TestQuestion& q : qs)
            if (!q.question.multiple_choice && q.question.answer.find('.') != std::string::npos) return true;
        return false;
    };
    // The clock is moved one step at a time until the draw includes a typed question with a
    // decimal answer. Leaving the loop by break skips the increment, so the clock still stands at
    // the value that gave these questions when the test is started.
    for (int step = 0; step < 5000; ++step, ++clock_base) {
        qs = subject_test_now("5e/maths");
        if (decimal()) break;
    }
    ASSERT_TRUE(decimal());
    open("/classe/5e/maths");
    d.click_text("Test de connaissances");
    for (const TestQuestion& tq : qs) {
        if (tq.question.multiple_choice) {
            give(tq, Give::Right);
        } else {
            std::string comma = tq.question.answer;
            comma[comma.find('.')] = ',';
            // The blanks on both sides must be trimmed before the answer is judged.
            answer_typed("  " + comma + " ");
        }
    }
    // With nothing to review, the board shows a sentence in place of the list and leaves out the
    // disclosure of acquired lessons.
    EXPECT_TRUE(d.has_text("Tout est su. Il n'y a rien à revoir — passe à la suite."));
    EXPECT_FALSE(d.find_text("Ce qui est acquis"));
    EXPECT_TRUE(d.has_text("4 bonnes réponses sur 4"));
}

// The answers are judged at the end: a typed answer as the lesson judges it (a decimal comma for
// the point), a choice byte for byte; case and accents count; nothing is never right.
TEST(TestResult, EachAnswerIsJudgedByItsKind) {
    const auto typed = [](std::string answer) {
        Question q;
        q.answer = std::move(answer);
        return TestQuestion{std::move(q), "L"};
    };
    const auto choices = [](std::string answer) {
        Question q;
        q.answer = answer;
        // The list holds the comma form as a separate choice, so that choosing it for 7.5 can be
        // told apart from a correct choice.
        q.choices = std::vector<std::string>{answer, "7,5", "x"};
        q.multiple_choice = true;
        return TestQuestion{std::move(q), "L"};
    };
    struct Case {
        TestQuestion question;
        std::optional<std::string> given;
        bool right;
    };
    // Turning the comma into a point is the only allowance: 7,50 becomes 7.50, which is still
    // another text than 7.5, so no numbers are compared. A skipped question stays wrong even when
    // the right answer is an empty text, because no answer and an empty answer are different
    // things.
    for (const Case& c : std::vector<Case>{
             {typed("7.5"), "7,5", true},        {typed("7.5"), "7.5", true},     {typed("-0.25"), "-0,25", true},
             {typed("7.5"), "7,50", false},       {typed("Paris"), "paris", false}, {typed("élève"), "eleve", false},
             {typed("12"), "12", true},           {typed("12"), std::nullopt, false}, {typed(""), std::nullopt, false},
             {choices("7.5"), "7,5", false},      {choices("7.5"), "7.5", true},   {choices("Été"), "été", false},
         }) {
        const TestResult r = test_result({c.question}, {c.given});
        EXPECT_EQ(r.good, c.right ? 1u : 0u) << c.question.question.answer << " / " << c.given.value_or("nothing");
        // Each question's lesson goes to exactly one of the two lists, whatever the outcome.
        EXPECT_EQ(r.acquired.size() + r.review.size(), 1u);
    }
}

// ---- Notes and what they mark done ------------------------------------------------------------

TEST_F(TestRunTest, NotesOutOfTwentyAndWhatTheyMarkDone) {
    struct Case {
        int button;  // index among the chapter "Test" buttons (C4, C5, C10); -1: the subject's
        std::vector<std::string> codes;
        std::string scope;
        std::size_t total, good;
        std::int64_t note;
    };
    // The chapters hold 4, 5 and 10 lessons, 19 in all, while the test of the whole subject asks
    // only 15 questions.
    std::vector<std::string> c4, c5, c10;
    for (int i = 1; i <= 4; ++i) c4.push_back("L" + testing::two_digits(i));
    for (int i = 5; i <= 9; ++i) c5.push_back("L" + testing::two_digits(i));
    for (int i = 10; i <= 19; ++i) c10.push_back("L" + testing::two_digits(i));
    // Notes are rounded to the nearest whole: 7 of 15 is 9.33 and gives 9, 8 of 15 is 10.67 and
    // gives 11. Those two lie on either side of the pass mark of 10, and 5 of 10 meets it exactly.
    for (const Case& c : std::vector<Case>{{0, c4, "C4", 4, 2, 10},
                                           {1, c5, "C5", 5, 2, 8},
                                           {1, c5, "C5", 5, 3, 12},
                                           {-1, {}, "all", 15, 7, 9},
                                           {-1, {}, "all", 15, 8, 11},
                                           {2, c10, "C10", 10, 5, 10}}) {
        SubjectHarness t;
        t.load(t.files);
        Carnet before;
        // A lesson done earlier shows that a run only adds to the list: the key must stay first,
        // even after a failed test, and must not appear twice if its lesson is answered right
        // again.
        before.done = {"cm1/lecture/lesson/L01"};  // kept, never repeated
        t.carnet.set(before);
        t.open("/classe/cm1/lecture");
        const std::vector<TestQuestion> qs =
            c.button < 0 ? t.subject_test_now("cm1/lecture") : t.chapter_test_now("cm1/lecture", c.codes);
        ASSERT_EQ(qs.size(), c.total) << c.scope;
        t.d.click(c.button < 0 ? *t.d.find_text("Test de connaissances") : t.chapter_buttons()[c.button]);
        std::vector<Give> given;
        for (std::size_t k = 0; k < qs.size(); ++k) {
            // The right answers come first and the rest alternate between skipped and wrong, which
            // must count alike as errors.
            given.push_back(k < c.good ? Give::Right : k % 2 ? Give::Skip : Give::Wrong);
            // Time passes before each answer, the last included, so a run lasts 700 ms times its
            // questions. Whole seconds are kept: 4 questions make 2.8 s and are recorded as 2, 15
            // make 10.5 s and are recorded as 10.
            t.d.advance(700);
            t.give(qs[k], given.back());
        }
        const std::string what = c.scope + " " + std::to_string(c.good) + "/" + std::to_string(c.total);
        ASSERT_TRUE(t.d.find_text("Résultat du test")) << what;
        EXPECT_EQ(t.d.find("span.text-6xl").text, std::to_string(c.note)) << what;
        const auto saved = t.attempts("cm1/lecture/test/" + c.scope);
        ASSERT_EQ(saved.size(), 1u) << what;
        EXPECT_EQ(saved[0].errors, static_cast<std::int64_t>(c.total - c.good)) << what;
        EXPECT_EQ(saved[0].total, static_cast<std::int64_t>(c.total)) << what;
        EXPECT_EQ(saved[0].seconds, static_cast<std::int64_t>(c.total * 700 / 1000)) << what;
        std::vector<std::string> done{"cm1/lecture/lesson/L01"};
        // Below 10 even the lessons answered right stay unmarked. From 10 on they are added in
        // question order after what was already there.
        if (c.note >= 10)
            for (const std::string& key : keys_of(qs, given, "cm1/lecture/lesson/"))
                if (key != done[0]) done.push_back(key);
        EXPECT_EQ(t.carnet.peek().done, done) << what;
        // In a list of done keys, a test key followed by another would show a quote, a comma and
        // the next cm1 key. Among the attempts the same key is followed by a colon, so the search
        // does not match the legitimate entry.
        EXPECT_EQ(t.saved_notebook().find("/test/" + c.scope + "\",\"cm1"), std::string::npos)
            << "the test key is never done: " << what;
    }
}

TEST_F(TestRunTest, TheBoardSaysHowManyWereRightInTheSingularOrPlural) {
    struct Case {
        std::size_t good;
        const char* line;
        const char* review;
    };
    // Zero and one both take the singular in French. The review line counts the remaining lessons
    // and switches to the singular only when one is left.
    for (const Case& c : std::vector<Case>{{0, "0 bonne réponse sur 4", "À revoir — 4 leçons"},
                                           {1, "1 bonne réponse sur 4", "À revoir — 3 leçons"},
                                           {2, "2 bonnes réponses sur 4", "À revoir — 2 leçons"},
                                           {3, "3 bonnes réponses sur 4", "À revoir — 1 leçon"}}) {
        SubjectHarness t;
        t.load(t.files);
        t.open("/classe/cm1/histoire");
        const std::vector<TestQuestion> qs = t.subject_test_now("cm1/histoire");
        t.d.click_text("Test de connaissances");
        for (std::size_t k = 0; k < qs.size(); ++k) t.give(qs[k], k < c.good ? Give::Right : Give::Skip);
        EXPECT_TRUE(t.d.has_text(c.line)) << c.good;
        EXPECT_TRUE(t.d.has_text(c.review)) << c.good;
        // One button per lesson to review, in question order: the red cross, the code, the title;
        // the acquired ones listed by title alone, under the closed disclosure.
        // The subject has no curriculum entry, so no row gives a title: codes alone on the review
        // list, empty lines on the acquired list.
        std::vector<std::string> review_expected, acquired_expected, review_shown, acquired_shown;
        // One condition picks both the list and the text: an acquired lesson adds an empty line,
        // as it has no title to show, and one to review adds its code.
        for (std::size_t k = 0; k < qs.size(); ++k)
            (k < c.good ? acquired_expected : review_expected).push_back(k < c.good ? "" : qs[k].lesson);
        for (const Found& b : t.d.find_all("button"))
            if (b.text.size() == 2 && b.text[0] == 'H') review_shown.push_back(b.text);
        for (const Found& li : t.d.find_all("details li")) acquired_shown.push_back(li.text);
        EXPECT_EQ(review_shown, review_expected) << c.good;
        EXPECT_EQ(acquired_shown, acquired_expected) << c.good;
        std::size_t crosses = 0;
        // The test for the red class yields 0 or 1, so the sum is the number of crosses. It must
        // match the review list, with no cross on another button.
        for (const Found& svg : t.d.find_all("button svg")) crosses += svg.has_class("text-[#E5484D]");
        EXPECT_EQ(crosses, review_expected.size()) << c.good;
        EXPECT_EQ(t.d.find_text("Ce qui est acquis").has_value(), c.good > 0) << c.good;
    }
}

// ---- Double, late and lagging actions --------------------------------------------------------

// A double click on a choice or on "Je ne sais pas", or a double Enter, answers the question in
// view once, and the last answer finishes the run once: with both clicks reaching the program
// before it renders, and on a page that lags behind the program.
TEST_F(TestRunTest, EveryAnswerControlAnswersOnceOnADoubleAction) {
    for (std::size_t lag : {0u, 2u}) {
        SubjectHarness t;
        t.load(t.files);
        t.open("/classe/5e/maths");
        const std::vector<TestQuestion> qs = t.subject_test_now("5e/maths");
        t.d.click_text("Test de connaissances");
        t.d.set_lag(lag);
        // The two modes deliver the second action differently. Without lag both clicks reach the
        // program before it renders. With lag they are separate clicks on a page that still shows
        // the old question, so the program may have moved on in between.
        const auto twice = [&](const Found& el) {
            if (lag) {
                t.d.click(el);
                t.d.click(el);  // the page still shows the question just answered
            } else {
                t.double_click(el);
            }
        };
        std::size_t good = 0;
        for (std::size_t k = 0; k < qs.size(); ++k) {
            // The page is brought up to date before the counter and the controls are read, as
            // otherwise the loop would find the previous question's elements.
            t.d.catch_up();
            const Question& q = qs[k].question;
            ASSERT_EQ(t.counter(), std::to_string(k + 1) + " / 4") << lag;
            // Odd questions are skipped and even ones answered right, which makes two right and
            // two errors out of four. A second action that counted would skip a question and break
            // the counter check of the next round.
            if (k % 2) {
                twice(*t.choice("Je ne sais pas"));
            } else if (q.multiple_choice) {
                twice(*t.choice(q.answer));
                ++good;
            } else {
                t.d.input(t.field(), q.answer);
                // The field is looked up once so that both Enter presses go to the same element,
                // even if the first has already moved the program to the next question.
                const Found field = t.field();
                t.d.press_enter(field);
                t.d.press_enter(field);
                ++good;
            }
        }
        t.d.catch_up();
        ASSERT_TRUE(t.d.find_text("Résultat du test")) << lag;
        EXPECT_TRUE(t.d.has_text(std::to_string(good) + " bonnes réponses sur 4")) << lag;
        // The last answer also ends the run, so a second one could save the result twice. One
        // attempt with two errors shows that it did not.
        ASSERT_EQ(t.attempts("5e/maths/test/all").size(), 1u) << lag;
        EXPECT_EQ(t.attempts("5e/maths/test/all")[0].errors, 2) << lag;
        EXPECT_EQ(t.carnet.peek().done.size(), 2u) << lag;
    }
}

TEST_F(TestRunTest, LateClicksFromAnEarlierQuestionsPageNeverAnswerTheNext) {
    load(files);
    open("/classe/cm1/histoire");
    const std::vector<TestQuestion> qs = subject_test_now("cm1/histoire");
    d.click_text("Test de connaissances");
    d.set_lag(3);
    // The page still shows question 1 while the program moves on; the pupil clicks on what it shows.
    const Found right = *choice(qs[0].question.answer);
    const Found skip = *choice("Je ne sais pas");
    // Three actions come from the first question's page: the right choice, a skip and a wrong
    // choice. Only the first may count, so the counter ends at 2 and not at 4.
    d.click(right);
    d.click(skip);
    // Picks a choice that is not the answer: the first one, or the second when the first happens
    // to be right.
    d.click(*choice((*qs[0].question.choices)[0] == qs[0].question.answer ? (*qs[0].question.choices)[1]
                                                                            : (*qs[0].question.choices)[0]));
    d.catch_up();
    d.set_lag(0);
    EXPECT_EQ(counter(), "2 / 4");
    // Stops before the last question, which needs its own treatment below. Writing k + 1 on the
    // left avoids subtracting from an unsigned size.
    for (std::size_t k = 1; k + 1 < qs.size(); ++k) give(qs[k], Give::Right);
    // The last answer, then "Arrêter le test" from its page before the board shows: the board stays.
    d.set_lag(2);
    const Found last_stop = *choice("Arrêter le test");
    give(qs.back(), Give::Right);
    d.click(last_stop);
    d.catch_up();
    d.set_lag(0);
    // The perfect result also proves that the late skip and wrong choice were not credited to the
    // second question.
    EXPECT_TRUE(d.has_text("Tout est su. Il n'y a rien à revoir — passe à la suite."));
    EXPECT_EQ(attempts("cm1/histoire/test/all").size(), 1u);
}

TEST_F(TestRunTest, TheTestButtonsStartOneTestOnADoubleClick) {
    load(files);
    open("/classe/cm1/maths");
    for (bool chapter : {false, true}) {
        const std::size_t before = scrolls();
        // Starting a run scrolls once, so a single extra scroll means that the second click
        // started nothing.
        double_click(chapter ? chapter_buttons()[0] : *d.find_text("Test de connaissances"));
        EXPECT_EQ(scrolls(), before + 1) << chapter;
        EXPECT_EQ(counter(), chapter ? "1 / 4" : "1 / 6") << chapter;
        d.click_text("Je ne sais pas");
        // A single skip moves forward by one question, which shows that the double click left one
        // run in place and not two.
        EXPECT_EQ(counter(), chapter ? "2 / 4" : "2 / 6") << chapter;
        // The second click on the stop control arrives when the run is already closed and must not
        // disturb the listing, from which the loop then starts the other kind of test.
        double_click(*choice("Arrêter le test"));
        EXPECT_EQ(d.find("h1").text, "Mathématiques — les 8 leçons");
    }
    EXPECT_TRUE(carnet.peek().attempts.empty());
}

TEST_F(TestRunTest, StoppingRecordsNothingEvenWhenTheLastAnswerArrivesAfter) {
    load(files);
    open("/classe/cm1/maths");
    // A chapter's test is drawn from the codes of its own lessons, so the subject's other four can
    // never appear in it.
    std::vector<TestQuestion> qs = chapter_test_now("cm1/maths", {"A1", "A2", "A3", "A4"});
    ASSERT_EQ(chapter_buttons().size(), 1u);
    d.click(chapter_buttons()[0]);
    EXPECT_TRUE(d.has_text("N1 · Quatre leçons"));
    give(qs[0], Give::Right);
    give(qs[1], Give::Right);
    const std::size_t scrolls_before = scrolls();
    // The position is moved during the run to show that stopping leaves it alone: the offset is
    // still 150 and the program has asked for no further scroll.
    d.scroll(150);
    ASSERT_TRUE(d.press_key(*choice("Arrêter le test")));
    EXPECT_EQ(d.find("h1").text, "Mathématiques — les 8 leçons");
    EXPECT_EQ(scrolls(), scrolls_before) << "the listing comes back where it was";
    EXPECT_EQ(d.scroll_y(), 150);
    ASSERT_TRUE(d.focused());
    EXPECT_EQ(d.focused()->node, d.find("h1").node) << "not a link or a button: a second Enter acts on nothing";
    EXPECT_TRUE(carnet.peek().attempts.empty());
    EXPECT_TRUE(carnet.peek().done.empty());
    // A stop and the last answer reaching the program together: the run that the pupil left
    // finishes without a selection and records nothing.
    qs = chapter_test_now("cm1/maths", {"A1", "A2", "A3", "A4"});
    d.click(chapter_buttons()[0]);
    for (std::size_t k = 0; k + 1 < qs.size(); ++k) give(qs[k], Give::Right);
    // The stop comes first in the burst and closes the run, and the answer that would have
    // completed it arrives before the page has changed. The stop must win, so no board appears and
    // nothing is recorded.
    burst({*choice("Arrêter le test"), *choice(qs.back().question.answer)});
    EXPECT_FALSE(d.has_text("Résultat du test"));
    EXPECT_TRUE(carnet.peek().attempts.empty());
    EXPECT_TRUE(carnet.peek().done.empty());
    // An empty text means that the notebook was never written, which is stronger than a notebook
    // saved without attempts.
    EXPECT_EQ(saved_notebook(), "");
}

TEST_F(TestRunTest, TheBoardsButtonsActOnceAndNotAfterThePupilLeft) {
    for (bool review_first : {false, true}) {
        SubjectHarness t;
        t.load(t.files);
        t.open("/classe/cm1/maths");
        const std::vector<TestQuestion> qs = t.subject_test_now("cm1/maths");
        t.d.click_text("Test de connaissances");
        // Only the first question is right, so the second one's lesson is sure to be on the review
        // list and to have a button.
        for (std::size_t k = 0; k < qs.size(); ++k) t.give(qs[k], k ? Give::Skip : Give::Right);
        t.d.set_lag(2);
        const Found leave = *t.d.find_text("Revenir au programme");
        // Both buttons are taken from the page while it still shows the board, and stay in use
        // after the program has left it.
        std::optional<Found> lesson;
        for (const Found& b : t.d.find_all("button"))
            if (b.text.starts_with(qs[1].lesson)) lesson = b;
        ASSERT_TRUE(lesson);
        // From the board as the lagging page still shows it, each click before and after the
        // program has run.
        t.burst({review_first ? *lesson : leave, review_first ? leave : *lesson});
        t.d.click(review_first ? leave : *lesson);
        t.d.click(review_first ? *lesson : leave);
        t.d.set_lag(0);
        t.d.catch_up();
        const auto& entries = t.d.runtime().history().entries();
        const std::string lesson_path = "/classe/cm1/maths/lecon/" + qs[1].lesson;
        EXPECT_EQ(t.d.path(), review_first ? lesson_path : "/classe/cm1/maths") << review_first;
        // Looking at the path alone would miss a lesson opened twice, since the second entry has
        // the same address. Counting the history entries reveals it, and also a lesson opened
        // after the pupil had returned to the listing.
        EXPECT_EQ(std::count(entries.begin(), entries.end(), lesson_path), review_first ? 1 : 0) << review_first;
        EXPECT_EQ(t.attempts("cm1/maths/test/all").size(), 1u);
        // Coming back from the lesson shows the listing, not the old test.
        if (review_first) t.d.back();
        EXPECT_EQ(t.d.path(), "/classe/cm1/maths");
        EXPECT_EQ(t.d.find("h1").text, "Mathématiques — les 8 leçons") << review_first;
        EXPECT_FALSE(t.d.has_text("Résultat du test"));
    }
}

TEST_F(TestRunTest, EachTestIsANewRunAndTheNotebookKeepsEveryAttempt) {
    load(files);
    open("/classe/cm1/histoire");
    for (int run = 1; run <= 3; ++run) {
        // Drawn anew for each run, because the clock has moved on since the last one and the
        // questions or their order may differ.
        const std::vector<TestQuestion> qs = subject_test_now("cm1/histoire");
        d.click_text("Test de connaissances");
        EXPECT_EQ(counter(), "1 / 4") << run;
        // All segments are back to unanswered, so no progress was carried over from the finished
        // run.
        EXPECT_EQ(strip(), std::vector<std::string>(4, "to come")) << run;
        for (std::size_t k = 0; k < qs.size(); ++k) {
            // Four waits of 400 ms make 1.6 s, recorded as 1.
            d.advance(400);
            give(qs[k], k < 2 ? Give::Right : Give::Wrong);
        }
        d.click_text("Revenir au programme");
        // The ten seconds between runs must not count: if the next run measured from the previous
        // one, its duration would be over ten seconds.
        d.advance(10'000);
    }
    const auto saved = attempts("cm1/histoire/test/all");
    ASSERT_EQ(saved.size(), 3u);
    for (const LessonAttempt& a : saved) EXPECT_EQ(a.seconds, 1);
    // Three runs with two right answers each would leave six keys if repeats were kept. The
    // subject's test has four lessons, so there can be at most four distinct ones.
    EXPECT_LE(carnet.peek().done.size(), 4u);
    EXPECT_NE(saved_notebook().find(R"("cm1/histoire/test/all":[{"at":")"), std::string::npos);
}

TEST_F(TestRunTest, SecondsComeFromTheClockAndASetBackClockCountsOne) {
    struct Case {
        std::int64_t shift_ms;  // applied to the clock before the last answer
        std::int64_t seconds;
    };
    // The unshifted run lasts 500 + 3 × 1000 = 3500 ms, so 3 seconds. Seven seconds more make
    // 10.5, recorded as 10. Set back by 2.5 seconds, exactly 1 remains, and set back by an hour
    // the difference is negative, where the floor of one second applies.
    for (const Case& c : std::vector<Case>{{0, 3}, {-3'600'000, 1}, {-2'500, 1}, {7'000, 10}}) {
        SubjectHarness t;
        t.load(t.files);
        t.open("/classe/cm1/histoire");
        const std::vector<TestQuestion> qs = t.subject_test_now("cm1/histoire");
        t.d.click_text("Test de connaissances");
        for (std::size_t k = 0; k < qs.size(); ++k) {
            t.d.advance(k ? 1'000 : 500);
            // The sum is done in signed numbers because the shift may be negative, and then turned
            // back into the unsigned type of the clock. It happens just before the last answer, so
            // the start time was taken from the unshifted clock.
            if (k + 1 == qs.size()) t.clock_base = static_cast<std::uint64_t>(static_cast<std::int64_t>(t.clock_base) + c.shift_ms);
            t.give(qs[k], Give::Right);
        }
        ASSERT_EQ(t.attempts("cm1/histoire/test/all").size(), 1u);
        EXPECT_EQ(t.attempts("cm1/histoire/test/all")[0].seconds, c.seconds) << c.shift_ms;
        // The closing brace is part of the search, as without it a value of 1 would also match a
        // recorded 10.
        EXPECT_NE(t.saved_notebook().find("\"seconds\":" + std::to_string(c.seconds) + "}"), std::string::npos);
    }
}

// ---- Bad input ---------------------------------------------------------------------------------

// Codes with markup and quotes, titles of 10 KB, and a notebook of 100,000 done keys: the rows
// and the board show the texts as texts, and the notebook keeps every key and attempt.
TEST_F(TestRunTest, HostileCodesLongTitlesAndAHugeNotebook) {
    const std::vector<std::string> codes{R"(<b>"Q1"</b>)", "Q2' onclick='x", "Q3&amp;", "Q4<img src=x>"};
    const std::string long_title(10 * 1024, 'e');
    std::string refs, engine, banks, facts_text;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::string code = codes[i];
        // Puts a backslash before each quote so that the code can stand inside a JSON string. The
        // insertion moves the quote one place on, and the search resumes two places on, past both;
        // resuming earlier would find the same quote forever.
        for (std::size_t at = code.find('"'); at != std::string::npos; at = code.find('"', at + 2)) code.insert(at, "\\");
        // The index keeps the four titles distinct. They serve as keys in the lesson index, where
        // equal titles would collide.
        const std::string title = "T" + std::to_string(i) + long_title;
        refs += (i ? "," : "") + testing::lesson_ref(code, title);
        banks += std::string(i ? "," : "") + "\"" + title + R"(":{"file":"b.json","export":"E","lesson":"p)" +
                 std::to_string(i) + "\"}";
        facts_text += ",\"p" + std::to_string(i) + "\":" + testing::facts(2, "P" + std::to_string(i));
    }
    std::string& curriculum = files["curriculum.json"];
    // The new entry goes right after the opening brace, 11 characters into the match. It ends with
    // a comma, so the object must already hold another entry for the text to stay valid JSON.
    curriculum.replace(curriculum.find(R"("lessons":{)") + 11, 0, R"("cm1/francais2":[)" + refs + "],");
    curriculum.replace(curriculum.find(R"("curricula":{)") + 13, 0,
                       R"("cm1/francais2":[{"title":"D","chapters":[{"code":"X<1>","title":"Piège","lessons":[)" + refs +
                           "]}]}],");
    curriculum.replace(curriculum.find(testing::subject("lecture", "Lecture")), 0,
                       testing::subject("francais2", "Fr<i>ançais</i>") + ",");
    files["lessons.json"].replace(1, 0, R"("cm1/francais2":{)" + banks + "},");
    // The facts go before the last two characters, the braces that close the export and the
    // document. The text starts with a comma because it follows the entries already there.
    files["b.json"].insert(files["b.json"].size() - 2, facts_text);
    load(files);
    Carnet huge;
    for (int i = 0; i < 100'000; ++i) huge.done.push_back("cm1/autre/lesson/K" + std::to_string(i));
    // One key of this subject hides behind the hundred thousand of another, so the listing has to
    // find it to show 1/4.
    huge.done.push_back(lesson_item_key("cm1", "francais2", codes[0]));
    carnet.set(huge);
    open("/classe/cm1/francais2");
    EXPECT_EQ(d.find("h1").text, "Fr<i>ançais</i> — les 4 leçons");
    EXPECT_TRUE(d.find_all("i").empty());
    EXPECT_TRUE(d.find_text("1/4"));
    EXPECT_EQ(d.find("h3").text, "X<1> · Piège");
    std::vector<std::string> shown;
    for (const Found& a : d.find_all("article a")) {
        shown.push_back(a.text);
        // Codes become part of the address, so their angle brackets, quotes and spaces must be
        // escaped there, while the row's text shows them as they are.
        EXPECT_EQ(a.href.find_first_of("<>\" "), std::string::npos) << a.href;
    }
    ASSERT_EQ(shown.size(), 4u);
    for (std::size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(shown[i], codes[i] + "T" + std::to_string(i) + long_title);
    EXPECT_TRUE(d.find_all("b").empty());
    EXPECT_TRUE(d.find_all("main img").empty());
    // The second code contains a quote followed by what looks like a handler. It must remain text
    // and add no attribute to the link.
    EXPECT_EQ(d.find_all("article a")[1].attr("onclick"), std::nullopt);

    const std::vector<TestQuestion> qs = subject_test_now("cm1/francais2");
    d.click_text("Test de connaissances");
    // Three right out of four make 15 out of 20, enough to mark the lessons done and leave a
    // single one to review.
    for (std::size_t k = 0; k < qs.size(); ++k) give(qs[k], k < 3 ? Give::Right : Give::Skip);
    EXPECT_TRUE(d.has_text("15"));
    std::vector<std::string> review;
    for (const Found& b : d.find_all("button"))
        if (b.text.find(long_title) != std::string::npos) review.push_back(b.text);
    ASSERT_EQ(review.size(), 1u);
    EXPECT_TRUE(review[0].starts_with(qs[3].lesson + "T"));
    EXPECT_TRUE(d.find_all("b").empty());
    EXPECT_TRUE(d.find_all("main img").empty());
    // Every key kept once, the acquired ones added after them, the attempt saved.
    std::vector<std::string> done = huge.done;
    for (std::size_t k = 0; k < 3; ++k)
        if (qs[k].lesson != codes[0]) done.push_back(lesson_item_key("cm1", "francais2", qs[k].lesson));
    EXPECT_EQ(carnet.peek().done, done);
    ASSERT_EQ(attempts("cm1/francais2/test/all").size(), 1u);
    // The saved text is parsed back and compared in full, which shows that the escaped codes and
    // the long list survive being written and read.
    const auto reread = parse_carnet(saved_notebook());
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(reread->done, done);
}

// A group of 10,000 lessons with questions: the checks and the draw stay bounded and the test
// holds 15 questions.
TEST_F(TestRunTest, AGroupOfTenThousandLessons) {
    std::string engine, banks, refs;
    // All ten thousand lessons belong to the subject and share one bank lesson, which keeps the
    // content small. Only the first hundred are also placed in the chapter.
    for (int i = 0; i < 10'000; ++i) {
        const std::string k = std::to_string(i);
        engine += (i ? "," : "") + testing::lesson_ref("G" + k, "Grand " + k);
        banks += std::string(i ? "," : "") + "\"Grand " + k + R"(":{"file":"b.json","export":"E","lesson":"a1"})";
        if (i < 100) refs += (i ? "," : "") + testing::lesson_ref("G" + k, "Grand " + k);
    }
    std::string& curriculum = files["curriculum.json"];
    curriculum.replace(curriculum.find(R"("lessons":{)") + 11, 0, R"("cm1/grand":[)" + engine + "],");
    curriculum.replace(curriculum.find(R"("curricula":{)") + 13, 0,
                       R"("cm1/grand":[{"title":"D","chapters":[{"code":"G","title":"Cent","lessons":[)" + refs +
                           "]}]}],");
    curriculum.replace(curriculum.find(testing::subject("lecture", "Lecture")), 0,
                       testing::subject("grand", "Grand") + ",");
    files["lessons.json"].replace(1, 0, R"("cm1/grand":{)" + banks + "},");
    load(files);
    open("/classe/cm1/grand");
    ASSERT_TRUE(d.find_text("Test de connaissances"));
    // The chapter covers just a hundred of the lessons and still gets its own test button, a
    // single one.
    EXPECT_EQ(chapter_buttons().size(), 1u);
    const std::vector<TestQuestion> qs = subject_test_now("cm1/grand");
    d.click_text("Test de connaissances");
    EXPECT_EQ(counter(), "1 / 15");
    for (const TestQuestion& q : qs) give(q, Give::Right);
    EXPECT_TRUE(d.has_text("15 bonnes réponses sur 15"));
    // Fifteen different lessons were asked: had one been drawn twice, its key would have been kept
    // once and the count would be lower.
    EXPECT_EQ(carnet.peek().done.size(), 15u);
}

// Questions carrying every figure kind: each is drawn in the run, and one that cannot be drawn
// leaves the prompt as without a figure.
std::vector<TestQuestion>& figure_questions() {
    // The panel below is a plain function whose props have no room for questions, so they reach it
    // through this shared list. It lives until the program ends and must be filled before the
    // screen is opened.
    static std::vector<TestQuestion> questions;
    return questions;
}
// Has the signature of the curriculum screen, so it can take that place in the screen table and
// show the run without a subject page around it. Finishing calls a function that does nothing, so
// no attempt is recorded.
framework::Node FigurePanel(const CurriculumProps&) {
    return framework::component(KnowledgeTestPanel, KnowledgeTestPanelProps{.label = "Figures",
                                                                            .questions = figure_questions(),
                                                                            .lesson_titles = {},
                                                                            .on_open_lesson = {},
                                                                            .on_finish = [](const TestOutcome&) {},
                                                                            .on_close = {}});
}

TEST(TestRunFigures, EveryFigureKindIsDrawnInTheRun) {
    // Builds 25 named primitives with empty props, then a raw drawing, a chart and an image: 28
    // figures that must be drawn, followed by one that cannot be.
    std::vector<std::string> figures;
    for (const char* name :
         {"FractionDisc", "Polygon", "Clock", "Compass", "Balance", "Angle", "PatternStrip", "Thermometer",
          "MeasuredShape", "SquaredGrid", "ColumnOperation", "TokenGroups", "Solid", "NumberLine", "SolarSystem",
          "WaterCycle", "UnitLadder", "PictureCards", "SoundCard", "SentenceParts", "ConjugationCard", "FlowChain",
          "Timeline", "WorldMap", "FrenchMap"})
        figures.push_back(R"({"kind":"svg","primitive":")" + std::string(name) + R"(","props":{},"caption":")" + name + "\"}");
    figures.push_back(R"({"kind":"svg","raw":"<svg><circle r=\"1\"/></svg>","caption":"raw"})");
    figures.push_back(R"({"kind":"chart","spec":{"kind":"bar","data":[{"label":"A","value":4}]},"caption":"chart"})");
    figures.push_back(R"({"kind":"image","src":"/ostrel.png","alt":"Ostrel","caption":"image"})");
    // This unknown primitive has to stay last, as the loop below takes the last question to be the
    // one without a drawing.
    figures.push_back(R"({"kind":"svg","primitive":"Nope","props":{},"caption":"none"})");
    std::vector<TestQuestion>& qs = figure_questions();
    for (std::size_t i = 0; i < figures.size(); ++i)
        qs.push_back(TestQuestion{Question{.prompt = "Figure " + std::to_string(i),
                                           .answer = "a",
                                           .choices = std::vector<std::string>{"a", "b"},
                                           .figure = *json::parse(figures[i]),
                                           .multiple_choice = true},
                                  "F" + std::to_string(i)});
    ScreenTable table = app_screens();
    // Only the curriculum screen is replaced; the route, and so the address opened below, stays
    // the same.
    table.curriculum = FigurePanel;
    testing::ScreenHarness t(table);
    t.open("/classe/cm1/maths");
    for (std::size_t i = 0; i < qs.size(); ++i) {
        const bool drawn = i + 1 < qs.size();
        ASSERT_EQ(t.d.find_all("figure").size(), drawn ? 1u : 0u) << figures[i];
        if (drawn) {
            // The caption is compared with the question's own, which shows that the figure belongs
            // to this question and is not left from the one before.
            EXPECT_EQ(t.d.find("figcaption").text, *prop_str(*qs[i].question.figure, "caption"));
        }
        EXPECT_TRUE(t.d.find_text("Figure " + std::to_string(i))->has_class(drawn ? "text-xl" : "text-2xl"));
        // Skipping moves to the next question whatever its figure, so the run passes through the
        // whole list and ends with none right.
        t.d.click_text("Je ne sais pas");
    }
    EXPECT_TRUE(t.d.has_text("0 bonne réponse sur " + std::to_string(qs.size())));
    // A figure with empty props must neither break the run nor make the driver record a report.
    EXPECT_EQ(t.d.reports().size(), 0u);
}

}  // namespace
}  // namespace vorla
