// build_registry over a generated content set of many bank files, against two peers reading the
// same texts into their untyped documents: nlohmann-json (DOM parse) and simdjson (DOM parse).
// Beside the loop figure: the minor page faults of one build, and the first build of a fresh
// process (the one the program pays at start), measured in a child process of this program.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <nlohmann/json.hpp>
#include <simdjson.h>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"

using namespace vorla;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

std::string jstr(const std::string& s) {
    std::string out;
    json::write_string(out, s);
    return out;
}

// Appends every piece; avoids `"literal" + std::string&&`, which g++ 12 warns about wrongly.
template <class... Parts>
void add(std::string& out, const Parts&... parts) {
    (out.append(parts), ...);
}

// A content set shaped like the real one: the seven named files and many large bank files.
Files make_content(std::size_t target_bytes) {
    static const char* subjects[] = {"maths", "francais", "sciences", "histoire", "geographie", "anglais"};
    static const char* words[] = {"élève", "fraction", "géométrie", "rivière", "périmètre", "conjugaison",
                                  "siècle", "équation", "volume", "phrase", "continent", "énergie"};
    Files files;
    std::string lessons = "{";
    std::size_t total = 0;
    Rng rng(42);
    auto word = [&] { return std::string(words[random_index(rng, 12)]); };
    for (int b = 0; total < target_bytes; ++b) {
        std::string file = "bank" + std::to_string(b) + "Exercises.json";
        std::string exp = "BANK_" + std::to_string(b);
        std::string bank;
        add(bank, "{", jstr(exp), ":{");
        for (int l = 0; l < 40; ++l) {
            std::string key = "lecon-" + std::to_string(l);
            std::string group = "cm1/";
            add(group, subjects[(b + l) % 6], "#", std::to_string(b));
            std::string title = "Leçon ";
            add(title, std::to_string(b), ".", std::to_string(l));
            if (b || l) lessons += ",";
            add(lessons, jstr(group), ":{", jstr(title), ":{\"file\":", jstr(file), ",\"export\":", jstr(exp),
                ",\"lesson\":", jstr(key), "}}");
            add(bank, l ? "," : "", jstr(key), ":[");
            for (int f = 0; f < 60; ++f) {
                std::string prompt = "Question ";
                add(prompt, std::to_string(f), " : quel est le rôle de la ", word(), " dans cette ", word(),
                    " de l'exercice « ", word(), " » ?");
                std::string a = word();
                std::string choices = "[";
                add(choices, jstr(a), ",", jstr(word() + " bis"), ",", jstr("aucune réponse"), "]");
                if (f) bank += ",";
                if (f % 5 == 0) {
                    add(bank, "[", jstr(prompt), ",", choices, ",", jstr(a), "]");
                } else if (f % 7 == 0) {
                    add(bank, "{\"prompt\":", jstr(prompt), ",\"choices\":", choices, ",\"answer\":", jstr(a),
                        ",\"figure\":{\"primitive\":\"fractionDisc\",\"parts\":8,\"filled\":3,\"caption\":\"3/8\"}}");
                } else {
                    add(bank, "{\"prompt\":", jstr(prompt), ",\"choices\":", choices, ",\"answer\":", jstr(a),
                        ",\"note\":\"vérifié\"}");
                }
            }
            bank += "]";
        }
        bank += "}}";
        total += bank.size();
        files.emplace_back(std::move(file), std::move(bank));
    }
    lessons += "}";
    Files named = {
        {"lessons.json", lessons},
        {"coded-registry.json", R"({"cm1/maths":["Lire l'heure"]})"},
        {"conjugations.json", R"({"PRESENT":{"chanter":{"infinitive":"chanter","forms":["je chante","tu chantes","il chante","nous chantons","vous chantez","ils chantent"]}}})"},
        {"geo.json", R"({"capitals":[{"country":"France","countryOf":"de la France","capital":"Paris","continent":"Europe","x":10,"y":20}],"rivers":[]})"},
        {"curriculum.json", R"({"levels":[],"lessons":{}})"},
        {"fiches-engine.json", "{}"},
        {"fiches.json", "{}"},
    };
    named.insert(named.end(), files.begin(), files.end());
    return named;
}

const Files& content() {
    static const Files files = make_content(24u << 20);
    return files;
}

std::size_t content_bytes() {
    std::size_t n = 0;
    for (const auto& [name, text] : content()) n += text.size();
    return n;
}

double ours_mbps = 0, nlohmann_mbps = 0, simdjson_mbps = 0;

long minor_faults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// One timed build of a fresh copy: seconds and minor page faults.
std::pair<double, long> timed_build() {
    Files copy = content();
    const long f0 = minor_faults();
    auto t0 = std::chrono::steady_clock::now();
    auto reg = build_registry(std::move(copy));
    auto t1 = std::chrono::steady_clock::now();
    const long f1 = minor_faults();
    if (!reg) std::fprintf(stderr, "%s\n", reg.error().c_str());
    benchmark::DoNotOptimize(reg);
    return {std::chrono::duration<double>(t1 - t0).count(), f1 - f0};
}

void report(benchmark::State& state, double seconds, double& slot) {
    double mbps = static_cast<double>(content_bytes()) * static_cast<double>(state.iterations()) / seconds / 1e6;
    slot = mbps;
    state.counters["measured"] = mbps;
    state.counters["goal_measure"] = 1;
}

void BM_build_registry(benchmark::State& state) {
    double seconds = 0;
    long faults = 0;
    for (auto _ : state) {
        auto [s, f] = timed_build();
        seconds += s;
        faults += f;
    }
    report(state, seconds, ours_mbps);
    state.counters["faults_per_build"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
}

// The first build of a fresh process: this program run again with --first-build, which builds
// once and prints its milliseconds and page faults.
void BM_first_build_fresh_process(benchmark::State& state) {
    double ms = 0, faults = 0;
    for (auto _ : state) {
        std::error_code ec;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        std::FILE* child = popen(("'" + self + "' --first-build").c_str(), "r");
        if (child == nullptr || std::fscanf(child, "%lf %lf", &ms, &faults) != 2) state.SkipWithError("no child figure");
        if (child != nullptr) pclose(child);
    }
    state.counters["measured"] = static_cast<double>(content_bytes()) / (ms / 1e3) / 1e6;
    state.counters["goal_measure"] = 1;
    state.counters["first_build_ms"] = ms;
    state.counters["faults_per_build"] = faults;
}

void BM_nlohmann_parse(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (const auto& [name, text] : content()) {
            auto doc = nlohmann::json::parse(text);
            benchmark::DoNotOptimize(doc);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    report(state, seconds, nlohmann_mbps);
}

void BM_simdjson_parse(benchmark::State& state) {
    std::vector<simdjson::padded_string> padded;
    for (const auto& [name, text] : content()) padded.emplace_back(text);
    simdjson::dom::parser parser;
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (const auto& text : padded) {
            simdjson::dom::element doc;
            if (parser.parse(text).get(doc)) state.SkipWithError("simdjson refused the text");
            benchmark::DoNotOptimize(doc);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    report(state, seconds, simdjson_mbps);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The goal's ratio: ours and nlohmann in alternation, round by round over the same texts, so
// that both meet the same load of a shared machine; the ratio of their median times.
void BM_ratio_to_nlohmann(benchmark::State& state) {
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        ours.push_back(timed_build().first);
        auto t0 = std::chrono::steady_clock::now();
        for (const auto& [name, text] : content()) {
            auto doc = nlohmann::json::parse(text);
            benchmark::DoNotOptimize(doc);
        }
        theirs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["measured"] = median(theirs) / median(ours);
    state.counters["goal_measure"] = 2;
    state.counters["goal"] = 5;
    state.counters["goal_is_max"] = 0;
}

// The same ratio from the two loop figures above, measured one after the other (no goal: a
// change of load between them moves it).
void BM_ratio_sequential(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ours_mbps);
    state.counters["measured"] = nlohmann_mbps > 0 ? ours_mbps / nlohmann_mbps : 0;
    state.counters["goal_measure"] = 2;
}

void BM_simdjson_over_ours(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ours_mbps);
    state.counters["measured"] = ours_mbps > 0 ? simdjson_mbps / ours_mbps : 0;
    state.counters["goal_measure"] = 2;
}

}  // namespace

BENCHMARK(BM_build_registry)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_first_build_fresh_process)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_nlohmann_parse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_simdjson_parse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ratio_to_nlohmann)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ratio_sequential)->Iterations(1);
BENCHMARK(BM_simdjson_over_ours)->Iterations(1);
int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--first-build") {
        content();  // generated before the clock starts
        auto [s, f] = timed_build();
        std::printf("%.3f %ld\n", s * 1e3, f);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
