// Time to draw each figure primitive from typical props.

#include <benchmark/benchmark.h>

#include <string>

#include "core/core.h"

namespace {

struct Figure {
    const char* name;
    const char* props;
};

constexpr Figure figures[] = {
    {"FractionDisc", R"({"parts":8,"filled":3})"},
    {"Polygon", R"({"kind":"rightTriangle","label":"Triangle rectangle"})"},
    {"Clock", R"({"hours":15,"minutes":30})"},
    {"Compass", R"({"size":160})"},
    {"Balance", R"({"left":"3 kg","right":"2 kg","tilt":"left"})"},
    {"Angle", R"({"degrees":135})"},
    {"PatternStrip", R"({"items":["2","4","6","8","10","12"],"unknownAt":5})"},
    {"Thermometer", R"({"celsius":-5.5,"min":-20,"max":40})"},
    {"MeasuredShape", R"({"width":6,"height":3,"showVertices":true,"axis":"vertical"})"},
    {"SquaredGrid", R"({"cols":6,"rows":5,"marks":[{"col":2,"row":3,"label":"A"},{"col":5,"row":1,"label":"B"}],"unknownAt":{"col":4,"row":4}})"},
    {"ColumnOperation", R"({"a":4587,"b":2896,"operator":"+","carries":true})"},
    {"TokenGroups", R"({"rows":3,"cols":6,"crossed":4,"boxed":true})"},
    {"Solid", R"({"kind":"cuboid"})"},
    {"NumberLine", R"({"from":0,"to":2,"step":0.1,"highlights":[0.5,1.5],"unknown":1.2,"jump":{"from":0.5,"to":1.2,"label":"+0,7"}})"},
    {"UnitLadder", R"({"units":["km","hm","dam","m","dm","cm","mm"],"from":"km","to":"m"})"},
};

void draw(benchmark::State& state, const Figure& figure) {
    vorla::json::Value props = *vorla::json::parse(figure.props);
    for (auto _ : state) {
        std::optional<std::string> svg = vorla::render_primitive(figure.name, props);
        benchmark::DoNotOptimize(svg);
    }
    state.counters["goal"] = 20;
    state.counters["goal_is_max"] = 1;
    state.counters["goal_measure"] = 0;
}

const bool registered = [] {
    for (const Figure& f : figures)
        benchmark::RegisterBenchmark((std::string("render_primitive/") + f.name).c_str(), draw, f)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
