// First line: the primitive name; the rest: its props as JSON.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/core.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t newline = input.find('\n');
    std::string_view name = input.substr(0, newline);
    std::string_view rest = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    auto props = vorla::json::parse(rest);
    if (!props) return 0;
    std::optional<std::string> svg = vorla::render_primitive(name, *props);
    if (svg && (!svg->starts_with("<svg ") || !svg->ends_with("</svg>"))) std::abort();
    return 0;
}
