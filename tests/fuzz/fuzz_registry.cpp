// A set of content files cut from one input: "\x01name\x02text" pairs. The build either gives a
// registry or one error text that names a file.
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vorla;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in = fuzz::text(data, size);
    std::vector<std::pair<std::string, std::string>> files;
    std::size_t pos = 0;
    while (pos < in.size()) {
        // A name may hold any byte but \x02, and a tail without one is dropped. For example,
        // "a\x02{}\x01b\x02[]" gives the pairs (a, {}) and (b, []).
        std::size_t name_end = in.find('\x02', pos);
        if (name_end == std::string_view::npos) break;
        std::size_t text_end = in.find('\x01', name_end + 1);
        // The last text runs to the end of the input; `pos` then lands past the end and stops the
        // loop.
        if (text_end == std::string_view::npos) text_end = in.size();
        files.emplace_back(std::string(in.substr(pos, name_end - pos)),
                           std::string(in.substr(name_end + 1, text_end - name_end - 1)));
        pos = text_end + 1;
    }
    // Copied before the move below, since the error check still needs the names once `files` is
    // given away.
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.first);
    auto reg = build_registry(std::move(files));
    if (!reg) {
        const std::string& e = reg.error();
        bool names_a_file = false;
        for (const std::string& n : names)
            if (e.starts_with(n + ": ")) names_a_file = true;
        // A file absent from the input is not in `names`, so its error must match this exact text.
        for (const char* n : {"lessons.json", "coded-registry.json", "conjugations.json", "geo.json",
                              "curriculum.json", "fiches-engine.json", "fiches.json"})
            if (e == std::string(n) + ": missing") names_a_file = true;
        fuzz::check(names_a_file);
    }
    return 0;
}
