// Any text as a history path: a route exactly when the text is one (begins with "/"), else one
// error text; a query and a fragment change nothing; the path of a parsed route is a route again.
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "web/route/route.h"

using namespace vorla;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::text(data, size);
    auto route = parse_route(text);
    fuzz::check_outcome(route);
    fuzz::check(route.has_value() == is_route(text));
    if (text.find_first_of("?#") == std::string_view::npos) {
        auto with_query = parse_route(std::string(text) + "?q=1#f");
        fuzz::check(route ? with_query && *with_query == *route : !with_query);
    }
    if (route) fuzz::check(is_route(route_path(*route)));
    return 0;
}
