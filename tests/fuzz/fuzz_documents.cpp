// The typed readers of the content documents: the first byte picks the document, the rest is its
// text. Each gives its record or one error text, and takes nothing after the document but white
// space.
#include "core/content/reading.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vorla;

namespace {

template <class Doc>
void read(std::string_view text) {
    fuzz::check_document([](std::string_view t) { return json::read_document<Doc>(t); }, text);
}

constexpr void (*kReaders[])(std::string_view) = {
    read<LessonsDoc>, read<CodedRegistryDoc>, read<ConjugationsDoc>, read<Geo>,
    read<Programme>,  read<FichesEngineDoc>,  read<FichesDoc>,       read<BankDoc>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    kReaders[data[0] % std::size(kReaders)](fuzz::text(data + 1, size - 1));
    return 0;
}
