// First line: the primitive name; the rest: its props as JSON. Every figure is one svg element
// of valid UTF-8 whose size stays bounded (the loops over content numbers and lists are capped).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/core.h"
#include "tests/fuzz/utf8_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t newline = input.find('\n');
    std::string_view name = input.substr(0, newline);
    std::string_view rest = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    auto props = vorla::json::parse(rest);
    if (!props) return 0;
    std::optional<std::string> svg = vorla::render_primitive(name, *props);
    if (!svg) return 0;
    if (!svg->starts_with("<svg ") || !svg->ends_with("</svg>")) std::abort();
    // The props were read as UTF-8; cuts in the texts keep whole characters.
    if (!vorla::testing::valid_utf8(*svg)) std::abort();
    // At most 10,000 repeated pieces, each of a few numbers of at most ~330 characters or texts of
    // the input.
    if (svg->size() > (std::size_t{64} << 20) + 64 * rest.size()) std::abort();
    return 0;
}
