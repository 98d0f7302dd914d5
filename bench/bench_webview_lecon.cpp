// The subject page, the knowledge test and the lesson screen in the real web view (run under a
// display, e.g. xvfb-run), with the page head, each click timed until the page has painted what it
// caused (a row of its own: until the page confirms it), beside its floor (webview.h); the goals
// hold for the 95th percentile:
// - on the subject page of the largest subject, a lesson's row followed to its lesson screen (the
//   subject page opened again between clicks, outside the measure);
// - one answer of a knowledge test: a click on a choice of the question in view (or on "Je ne
//   sais pas" for a typed question), the answer stored and the next question rendered (after the
//   last, the attempt recorded and the board rendered); tests of the largest subject of content/
//   (15 questions each) follow one another;
// - on a lesson's question view, a click on a choice: the answer is judged and the feedback
//   renders. Between answers the 900 ms pause runs on the program's own timer, outside the
//   measure;
// - the same lesson's recap opening over its blurred backdrop: from the end of the pause after
//   the series' last answer (the program's timer) to the painted card. It has no floor: no event
//   of the page causes it.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "lesson_screen.h"
#include "webview.h"

namespace {

using namespace vorla::framework;
using vorla::bench::click_text;

constexpr const char* kSubject = "/classe/6e/maths";
constexpr const char* kLesson = "/classe/cp/maths/lecon/CPM-03";
constexpr const char* kAnswer = "document.querySelector('div.flex-wrap button').click()";

// The program's screens over the sample content, at `path`.
struct SamplePage : vorla::bench::WebviewPage {
    explicit SamplePage(const std::string& path)
        : WebviewPage((lesson_bench::sample_contexts(), component(lesson_bench::Root, lesson_bench::RootProps{})),
                      vorla::bench::program_window()) {
        open(path);
    }
};

// The pupil's `script` answered at each iteration; after each, `pace_us` to read what follows, and
// once `done` shows, `back` and `again` clicked to start over.
void answers(benchmark::State& state, const std::string& path, const std::string& script, gint64 pace_us,
             const char* done, const char* back, const char* again) {
    SamplePage page(path);
    page.act(click_text(again));
    vorla::bench::actions_beside_floor(
        state, page, [&](int) { return script; },
        [&] {
            page.run_for(pace_us);
            if (page.shown(done)) {
                page.act(click_text(back));
                page.act(click_text(again));
            }
        },
        16000);
}

void BM_SubjectLessonRow(benchmark::State& state) {
    SamplePage page(kSubject);
    vorla::bench::actions_beside_floor(
        state, page, [](int) { return std::string("document.querySelector('a[href*=\"/lecon/\"]').click()"); },
        [&] {
            page.open(kSubject);
            page.run_for(100 * 1000);
        },
        16000);
}
BENCHMARK(BM_SubjectLessonRow)->Name("webview/subject_lesson_row_to_patched_p95")->Iterations(60)->UseManualTime();

void BM_TestAnswerClickToPatchedPage(benchmark::State& state) {
    answers(state, kSubject,
            "(document.querySelector('div.flex-wrap button') ||"
            " [...document.querySelectorAll('button')].find(b => b.textContent.trim() === 'Je ne sais pas')).click()",
            100 * 1000, "Résultat du test", "Revenir au programme", "Test de connaissances");
}
BENCHMARK(BM_TestAnswerClickToPatchedPage)->Name("webview/test_answer_to_patched_p95")->Iterations(60)->UseManualTime();

void BM_AnswerClickToPatchedPage(benchmark::State& state) {
    answers(state, kLesson, kAnswer, 1000 * 1000, "Leçon terminée", "Revoir la leçon", "Commencer la leçon");
}
BENCHMARK(BM_AnswerClickToPatchedPage)->Name("webview/lecon_answer_to_patched_p95")->Iterations(40)->UseManualTime();

void BM_RecapOpen(benchmark::State& state) {
    SamplePage page(kLesson);
    std::vector<double> samples;
    for (auto _ : state) {
        page.act(click_text("Commencer la leçon"));
        double us = 0;
        while (!page.shown("Leçon terminée")) {
            page.act(kAnswer);
            us = page.timer_to_painted();
        }
        samples.push_back(us);
        state.SetIterationTime(us / 1e6);
        page.act(click_text("Revoir la leçon"));
    }
    vorla::bench::report_p95(state, samples);
}
BENCHMARK(BM_RecapOpen)->Name("webview/lecon_recap_open_to_painted_p95")->Iterations(15)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return vorla::bench::webview_main(argc, argv); }
