// Any text as "recitations.json" through the texts reader: the texts (with nothing but white space
// after it) or one error text.
#include "tests/fuzz/fuzz_support.h"
#include "web/content/content.h"

using namespace vorla;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)fuzz::check_document(parse_textes_doc, fuzz::text(data, size));
    return 0;
}
