// The way in in the real web view (run under a display, e.g. xvfb-run), with the page head: a
// school chosen on the hall; on the class page the teacher's card turned over and a subject's
// header opened or closed, for the largest class of the sample content and for a class of 60
// subjects, and one of its school's other classes followed by its link (over the class's picture,
// the links' backdrop blurred); on the recitation screen the text hidden and shown again. Each click travels through
// the bridge, its component renders, the patch goes back, and the time stops when the page has
// painted it (a row of its own: when the page confirms it), beside its floor: the same change
// made by a script of the page on the same click, without the bridge (webview.h). The goals hold
// for the 95th percentile.

#include <benchmark/benchmark.h>

#include <string>

#include "entree_screens.h"
#include "webview.h"

namespace {

using namespace vorla::framework;

// A pupil's pace: the page painted and its transitions ended.
constexpr gint64 kPaceUs = 250 * 1000;

// The first school button not shown as chosen.
constexpr const char* kOtherSchool =
    "[...document.querySelectorAll('button')].find(b => /^(École primaire|Collège|Lycée)/.test(b.textContent.trim())"
    " && !b.className.includes('border-or')).click()";

void BM_HallSchool(benchmark::State& state) {
    vorla::bench::WebviewPage page(component(entree_bench::Root, entree_bench::RootProps{false}),
                                   vorla::bench::program_window());
    page.wait_path("/hall");
    vorla::bench::actions_beside_floor(
        state, page, [](int) { return std::string(kOtherSchool); }, [&] { page.run_for(kPaceUs); }, 16000);
}
BENCHMARK(BM_HallSchool)->Name("webview/hall_school_to_patched_p95")->Iterations(60)->UseManualTime();

void BM_ClassPageClick(benchmark::State& state, bool with_large, const char* click) {
    const std::string level = with_large ? "grande" : entree_bench::largest_class(*entree_bench::sample(false).curriculum);
    vorla::bench::WebviewPage page(component(entree_bench::Root, entree_bench::RootProps{with_large}),
                                   vorla::bench::program_window());
    page.wait_path("/hall");
    page.open("/classe/" + level);
    page.run_for(300 * 1000);  // the recitation cards
    vorla::bench::actions_beside_floor(
        state, page, [click](int) { return std::string(click); }, [&] { page.run_for(kPaceUs); }, 16000);
}

constexpr const char* kTeacherCard = "document.querySelector('button[aria-pressed]').click()";
constexpr const char* kSubjectHeader = "document.querySelector('button[aria-expanded]').click()";
// The first link to another class: the classes of the largest one's school, in turns.
constexpr const char* kOtherClass = "document.querySelector('a.backdrop-blur-sm').click()";

BENCHMARK_CAPTURE(BM_ClassPageClick, teacher_largest, false, kTeacherCard)
    ->Name("webview/classe_teacher_card_to_patched_p95")->Iterations(60)->UseManualTime();
BENCHMARK_CAPTURE(BM_ClassPageClick, subject_largest, false, kSubjectHeader)
    ->Name("webview/classe_subject_header_to_patched_p95")->Iterations(60)->UseManualTime();
BENCHMARK_CAPTURE(BM_ClassPageClick, teacher_60, true, kTeacherCard)
    ->Name("webview/classe_60_teacher_card_to_patched_p95")->Iterations(60)->UseManualTime();
BENCHMARK_CAPTURE(BM_ClassPageClick, subject_60, true, kSubjectHeader)
    ->Name("webview/classe_60_subject_header_to_patched_p95")->Iterations(60)->UseManualTime();
BENCHMARK_CAPTURE(BM_ClassPageClick, other_class, false, kOtherClass)
    ->Name("webview/classe_level_link_to_patched_p95")->Iterations(60)->UseManualTime();

// "Je le cache" and "Le revoir" in turns.
constexpr const char* kHideOrShow =
    "[...document.querySelectorAll('button')].find(b => ['Je le cache', 'Le revoir'].includes(b.textContent.trim())).click()";

void BM_RecitationHide(benchmark::State& state) {
    vorla::bench::WebviewPage page(component(entree_bench::Root, entree_bench::RootProps{false}),
                                   vorla::bench::program_window());
    page.wait_path("/hall");
    page.open("/classe/cm1/recitation/le-corbeau-et-le-renard");
    while (!page.shown("Je le cache")) page.run_for(10 * 1000);  // the texts read
    vorla::bench::actions_beside_floor(
        state, page, [](int) { return std::string(kHideOrShow); }, [&] { page.run_for(kPaceUs); }, 16000);
}
BENCHMARK(BM_RecitationHide)->Name("webview/recitation_hide_to_patched_p95")->Iterations(60)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return vorla::bench::webview_main(argc, argv); }
