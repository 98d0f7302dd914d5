// The assistant's dialog in the real web view (run under a display, e.g. xvfb-run), with the page
// head and the avatar, over a conversation of 200 messages sent through the page:
// - a key typed in the question field, 100 ms after the last one: the input travels through the
//   bridge, the ticket and the dialog render, the patch goes back;
// - a click on the closed ticket, the dialog opening.
// Each is timed until the page has painted it (a row of its own: until the page confirms it),
// beside its floor: the same change made by a script of the page on the same event, without the
// bridge (webview.h). The goals hold for the 95th percentile.

#include <benchmark/benchmark.h>
#include <glib.h>

#include <string>

#include "lesson_screen.h"
#include "webview.h"

using namespace vorla::framework;

namespace {

constexpr int kQuestions = 100;  // with their answers, 200 messages
// Between two keys of a quick typist, and between closing the dialog and opening it again: the
// page has painted what the last action changed.
constexpr gint64 kBetweenKeysUs = 100 * 1000;
constexpr const char* kTicket = "document.querySelector('button[aria-expanded][aria-label$=Ostrel]').click()";

// The window with the ticket on the hall and a conversation of 200 messages, the dialog open.
struct Chat {
    vorla::bench::WebviewPage page{vorla::bench::program_window()};

    Chat() {
        lesson_bench::sample_contexts();
        page.mount(component(lesson_bench::Root, lesson_bench::RootProps{}));
        page.wait_path("/hall");  // the start replaces "/" with the hall
        page.act(kTicket);
        for (int i = 0; i < kQuestions; ++i) {
            page.act("{ const f = document.querySelector('input[aria-label=\"Ta question à Ostrel\"]');"
                     "f.value = 'Pourquoi la question numéro " + std::to_string(i) + " se calcule-t-elle ainsi ?';"
                     "f.dispatchEvent(new Event('input', {bubbles: true})); f.form.requestSubmit(); }");
            // The answer, then the next question.
            while (messages() < static_cast<std::size_t>(2 * (i + 1)) || !page.settled())
                g_main_context_iteration(nullptr, TRUE);
        }
        // Focusing changes nothing the program hears of.
        page.eval("document.querySelector('input[aria-label=\"Ta question à Ostrel\"]').focus()");
    }
    std::size_t messages() {
        std::size_t n = 0;
        for (const auto& patch : page.runtime().whole_page().patches)
            for (auto at = patch.html.find("rounded-2xl rounded-b"); at != std::string::npos;
                 at = patch.html.find("rounded-2xl rounded-b", at + 1))
                ++n;
        return n;
    }
};

// Each key adds a letter, as typing a question does; the field is emptied now and then.
std::string key_script(int typed) {
    const std::string key(1, static_cast<char>('a' + typed % 26));
    const std::string change = (typed + 1) % 40 == 0 ? "f.value = '';" : "f.value += '" + key + "';";
    return "{ const f = document.activeElement; " + change +
           " f.dispatchEvent(new InputEvent('input', {bubbles: true, data: '" + key + "'})); }";
}

void BM_KeyToPatchedPage(benchmark::State& state) {
    Chat chat;
    state.counters["messages"] = static_cast<double>(chat.messages());
    vorla::bench::actions_beside_floor(state, chat.page, key_script, [&] { chat.page.run_for(kBetweenKeysUs); }, 16000);
}
BENCHMARK(BM_KeyToPatchedPage)->Name("webview/ostrel_key_to_patched_p95_200_messages")->Iterations(100)->UseManualTime();

void BM_OpenToPainted(benchmark::State& state) {
    Chat chat;
    state.counters["messages"] = static_cast<double>(chat.messages());
    const auto close = [&] {
        chat.page.act(kTicket);
        chat.page.run_for(kBetweenKeysUs);
    };
    close();
    vorla::bench::actions_beside_floor(state, chat.page, [](int) { return std::string(kTicket); }, close, 50000, true);
}
BENCHMARK(BM_OpenToPainted)->Name("webview/ostrel_open_to_painted_p95_200_messages")->Iterations(60)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return vorla::bench::webview_main(argc, argv); }
