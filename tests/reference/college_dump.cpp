// Prints the questions of collège table rows as JSON lines, for comparison with a reference.
// college_dump ROW FIRST_SEED SEEDS CALLS: for each seed, CALLS successive calls of the row's
// generator on one Rng, one line each: {"row","seed","call","prompt","answer","choices","figure","multiple_choice"}.
// ROW 0 dumps every row.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/core.h"

using namespace vorla;

namespace {

unsigned long arg(char** argv, int i) { return std::strtoul(argv[i], nullptr, 10); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: college_dump ROW FIRST_SEED SEEDS CALLS\n");
        return 2;
    }
    const unsigned long row = arg(argv, 1), first = arg(argv, 2), seeds = arg(argv, 3), calls = arg(argv, 4);
    std::string out;
    for (std::size_t r = 1; r <= COLLEGE_LESSONS.size(); ++r) {
        if (row != 0 && row != r) continue;
        for (unsigned long s = 0; s < seeds; ++s) {
            const auto seed = static_cast<std::uint32_t>(first + s);
            Rng rng(seed);
            for (unsigned long c = 0; c < calls; ++c) {
                const Question q = COLLEGE_LESSONS[r - 1].generator(rng);
                json::Object o{{"row", json::Value(static_cast<unsigned long long>(r))},
                               {"seed", json::Value(static_cast<unsigned long long>(seed))},
                               {"call", json::Value(static_cast<unsigned long long>(c))},
                               {"prompt", json::Value(q.prompt)},
                               {"answer", json::Value(q.answer)},
                               {"choices", q.choices ? strings_to_json(*q.choices) : json::Value()},
                               {"figure", q.figure ? *q.figure : json::Value()},
                               {"multiple_choice", json::Value(q.multiple_choice)}};
                out += json::write(json::Value(std::move(o)));
                out += '\n';
                if (out.size() > (1u << 16)) {
                    std::fwrite(out.data(), 1, out.size(), stdout);
                    out.clear();
                }
            }
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
