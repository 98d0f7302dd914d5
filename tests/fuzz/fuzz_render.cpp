// First line: the primitive name; the rest: its props as JSON. Every figure is one well-formed svg
// element of valid UTF-8 whose size stays bounded (the loops over content numbers and lists are
// capped).
#include "core/core.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto [name, rest] = vorla::fuzz::first_line(vorla::fuzz::text(data, size));
    auto props = vorla::json::parse(rest);
    if (!props) return -1;
    std::optional<std::string> svg = vorla::render_primitive(name, *props);
    if (!svg) return 0;
    vorla::fuzz::check(svg->starts_with("<svg ") && vorla::fuzz::one_element(*svg));
    // The props were read as UTF-8; cuts in the texts keep whole characters.
    vorla::fuzz::check(vorla::testing::valid_utf8(*svg));
    // At most 10,000 repeated pieces, each of a few numbers of at most ~330 characters or texts of
    // the input.
    vorla::fuzz::check(svg->size() <= (std::size_t{64} << 20) + 64 * rest.size());
    return 0;
}
