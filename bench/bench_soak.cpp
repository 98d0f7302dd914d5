// A soak, not a timing: a pupil's road run headless for 100,000 answers (a bank lesson answered
// to its end, the largest subject's test answered "Je ne sais pas" to its end, a recitation known
// passage by passage, in turn, the hall between them). Reported: the process's resident memory
// at the start and the end, and what is left when the road is over and the router is back on the
// hall: components mounted, tasks not ended, handlers the page can reach, and failures. The
// notebook is kept in memory only (no state folder), so that what grows is the notebook itself
// and not the cost of writing it 100,000 times; its saves are the kill test's matter.
// Beside the resident memory, the heap the allocator has handed out and not taken back, at the
// start, on the hall at the end and after the unmount, and what it holds free at the end: a heap
// in use that stays near its start while the resident memory climbs is the high-water mark of the
// largest page (the lesson's, one row per attempt of the lesson), not something kept; the resident
// memory once the allocator has given its free pages back says the same.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>

#include "framework/testing/driver.h"
#include "lesson_screen.h"

namespace {

using namespace vorla::framework;

constexpr const char* kChoices = "/classe/cp/maths/lecon/CPM-03";  // a bank lesson: choices only
constexpr const char* kSubject = "/classe/6e/maths";
constexpr const char* kRecitation = "/classe/cm1/recitation/le-corbeau-et-le-renard";
// VORLA_SOAK_ANSWERS changes the number of answers (for a short look).
long answers_wanted() {
    const char* value = std::getenv("VORLA_SOAK_ANSWERS");
    const long n = value ? std::strtol(value, nullptr, 10) : 0;
    return n > 0 ? n : 100'000;
}

// Resident memory of this process, in kB (VmRSS).
long rss_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

const std::map<std::string, std::string>& files() {
    static const std::map<std::string, std::string> all = [] {
        std::map<std::string, std::string> out;
        for (auto& [name, text] : lesson_bench::content_files()) out.emplace(name, std::move(text));
        return out;
    }();
    return all;
}

Task<vorla::platform::FetchResult> served(std::string name) {
    auto it = files().find(name);
    if (it == files().end()) co_return std::unexpected(name + ": HTTP 404 Not Found");
    co_return it->second;
}

struct SoakProps {
    bool operator==(const SoakProps&) const = default;
};
Node SoakRoot(const SoakProps&) {
    provide_context(vorla::ContentSource{[](std::string name) { return served(std::move(name)); }});
    return component(lesson_bench::Root, lesson_bench::RootProps{});
}

// The first choice button of the question in view.
std::string first_choice(const testing::Driver& d) {
    for (const testing::Found& b : d.find_all("div.flex-wrap button")) return b.click_handler;
    return {};
}

long lesson(testing::Driver& d) {
    long n = 0;
    d.follow(kChoices);
    d.click_text("Commencer la leçon");
    while (!d.has_text("Leçon terminée")) {
        const std::string handler = first_choice(d);
        if (handler.empty() || n > 1000) return -1;
        d.fire(PageEvent{.kind = PageEvent::Kind::Click, .handler = handler});
        d.advance(900);
        ++n;
    }
    return n;
}

long subject_test(testing::Driver& d) {
    long n = 0;
    d.follow(kSubject);
    d.click_text("Test de connaissances");
    while (const auto dont_know = d.find_text("Je ne sais pas")) {
        if (n > 1000) return -1;
        d.click(*dont_know);
        d.advance(1);
        ++n;
    }
    return n > 0 ? n : -1;
}

long recitation(testing::Driver& d) {
    long n = 0;
    d.follow(kRecitation);
    d.settle();
    while (!d.has_text("Tout le texte est à toi.")) {
        const auto known = d.find_text("Je le sais");
        if (!known || n > 100) return -1;
        d.click(*known);
        ++n;
    }
    return n;
}

void BM_Soak(benchmark::State& state) {
    // No state folder: the notebook lives in memory (see above).
    setenv("XDG_DATA_HOME", "", 1);
    setenv("HOME", "", 1);
    lesson_bench::sample_contexts();
    files();
    for (auto _ : state) {
        const long rss_start = rss_kb();
        const std::size_t heap_start = mallinfo2().uordblks;
        long answers = 0, rounds = 0;
        std::size_t failures = 0, handlers_on_hall = 0;
        const std::size_t instances_before = live_instances(), tasks_before = live_tasks();
        {
            testing::Driver d;
            d.mount(component(SoakRoot, SoakProps{}));
            d.follow("/hall");
            handlers_on_hall = d.runtime().live_handlers();
            const std::size_t instances_on_hall = live_instances();
            long (*const steps[])(testing::Driver&) = {lesson, subject_test, recitation};
            while (answers < answers_wanted()) {
                const long n = steps[rounds % 3](d);
                if (n < 0) {
                    const std::string why = "step " + std::to_string(rounds % 3) + " of round " +
                                            std::to_string(rounds) + " did not run at " + d.path();
                    state.SkipWithError(why.c_str());
                    return;
                }
                answers += n;
                ++rounds;
                d.follow("/hall");
                d.settle();
            }
            state.counters["handlers_left_on_hall"] =
                static_cast<double>(d.runtime().live_handlers()) - static_cast<double>(handlers_on_hall);
            state.counters["instances_left_on_hall"] =
                static_cast<double>(live_instances()) - static_cast<double>(instances_on_hall);
            state.counters["tasks_running_on_hall"] = static_cast<double>(live_tasks()) - static_cast<double>(tasks_before);
            failures = d.runtime().failures();
            state.counters["heap_in_use_on_hall_kb"] = static_cast<double>(mallinfo2().uordblks / 1024);
            state.counters["notebook_attempts"] = [&] {
                std::size_t n = 0;
                for (const auto& [key, list] : lesson_bench::sample_contexts().carnet.peek().attempts) n += list.size();
                return static_cast<double>(n);
            }();
            state.counters["lesson_attempts_listed"] = [&] {
                std::size_t n = 0;
                for (const auto& [key, list] : lesson_bench::sample_contexts().carnet.peek().attempts)
                    if (key.ends_with("/lesson/CPM-03")) n = list.size();
                return static_cast<double>(n);
            }();
        }
        state.counters["instances_left_after_unmount"] =
            static_cast<double>(live_instances()) - static_cast<double>(instances_before);
        state.counters["tasks_left_after_unmount"] = static_cast<double>(live_tasks()) - static_cast<double>(tasks_before);
        state.counters["answers"] = static_cast<double>(answers);
        state.counters["rounds"] = static_cast<double>(rounds);
        state.counters["failures"] = static_cast<double>(failures);
        state.counters["rss_start_kb"] = static_cast<double>(rss_start);
        state.counters["rss_end_kb"] = static_cast<double>(rss_kb());
        state.counters["heap_in_use_start_kb"] = static_cast<double>(heap_start / 1024);
        state.counters["heap_in_use_end_kb"] = static_cast<double>(mallinfo2().uordblks / 1024);
        state.counters["heap_free_end_kb"] = static_cast<double>(mallinfo2().fordblks / 1024);
        // What of the resident memory is only the allocator's hold on freed pages.
        malloc_trim(0);
        state.counters["rss_after_trim_kb"] = static_cast<double>(rss_kb());
    }
}
BENCHMARK(BM_Soak)->Name("soak/road_100000_answers")->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
