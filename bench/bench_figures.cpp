// Time to draw each figure primitive from typical props.

#include <benchmark/benchmark.h>

#include <string>

#include "core/core.h"

namespace {

// One row of the table below: the primitive's name as render_primitive takes it, its props as JSON
// text, and the goal in microseconds. The pointers refer to string literals, which last as long as
// the program, so a row can be copied freely.
struct Figure {
    const char* name;
    const char* props;
    // A row that gives no goal of its own gets 20; the two maps at the end of the table set 50.
    double goal_us = 20;
};

// A new row is enough to get a new benchmark, since the registration below walks the whole array.
// The props must be valid JSON, because draw takes the parsed value without a check.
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
    {"SolarSystem", R"({"highlight":["Terre","Mars"]})"},
    {"WaterCycle", R"({"width":380})"},
    {"PictureCards", R"({"cards":[{"emoji":"🍎","title":"Pomme","note":"un fruit rond qui pousse sur le pommier"},{"emoji":"🐟","title":"Poisson","note":"il nage dans la rivière et respire dans l'eau"},{"emoji":"🐦","title":"Oiseau","note":"il a des plumes et il vole"}]})"},
    {"SoundCard", R"({"sound":"o","spellings":["o","au","eau"],"words":[{"word":"vélo","spelling":"o","emoji":"🚲"},{"word":"Auto","spelling":"au","emoji":"🚗"},{"word":"bateau","spelling":"eau","emoji":"⛵"}]})"},
    {"SentenceParts", R"({"parts":[{"text":"Le petit chat","label":"sujet"},{"text":"mange","label":"verbe","accent":true},{"text":"la souris grise","label":"COD"},{"text":"dans le jardin","label":"complément de lieu"}]})"},
    {"ConjugationCard", R"({"infinitive":"finir","tense":"présent","forms":["je finis","tu finis","il finit","nous finissons","vous finissez","ils finissent"]})"},
    {"FlowChain", R"({"steps":[{"label":"évaporation","emoji":"☀️"},{"label":"condensation en nuages","emoji":"☁️"},{"label":"précipitations","emoji":"🌧️","accent":true},{"label":"ruissellement","emoji":"🌊"}],"loop":true})"},
    {"Timeline", R"({"from":1700,"to":1900,"events":[{"year":1715,"label":"Mort de Louis XIV"},{"year":1789,"label":"Prise de la Bastille","accent":true},{"year":1792,"label":"Première République"},{"year":1804,"label":"Sacre de Napoléon"},{"year":1815,"label":"Waterloo"},{"year":1848,"label":"Suffrage universel masculin"},{"year":1870,"label":"Troisième République"}]})"},
    {"WorldMap", R"({"highlight":["Europe","Afrique"],"marker":{"x":122,"y":60}})", 50},
    {"FrenchMap", R"({"highlight":["Bretagne","Occitanie"],"highlightRiver":"loire"})", 50},
};

void draw(benchmark::State& state, const Figure& figure) {
    // Parsed once, before the loop, so the time covers the drawing and not the reading of the
    // JSON.
    vorla::json::Value props = *vorla::json::parse(figure.props);
    for (auto _ : state) {
        // The result is created and destroyed inside the loop, so allocating and freeing its text
        // count in the time too.
        std::optional<std::string> svg = vorla::render_primitive(figure.name, props);
        benchmark::DoNotOptimize(svg);
    }
    state.counters["goal"] = figure.goal_us;
    state.counters["goal_is_max"] = 1;
    state.counters["goal_measure"] = 0;
}

// The lambda runs while this constant is initialised, before main starts, so the benchmarks are
// already registered when main looks for them. The table is constexpr and therefore ready by then.
const bool registered = [] {
    // Each row is registered under its own name, such as "render_primitive/Clock", so one figure
    // can be picked with the library's filter option.
    for (const Figure& f : figures)
        benchmark::RegisterBenchmark((std::string("render_primitive/") + f.name).c_str(), draw, f)
            ->Unit(benchmark::kMicrosecond);
    // The value only gives the constant something to hold; the registrations are the point.
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
