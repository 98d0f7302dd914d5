// The texts to recite: their records as "recitations.json" and the server write them, and the
// loader that gives a class its texts.

#include <optional>
#include <utility>

#include "core/json/record.h"
#include "web/content/content.h"

namespace vorla {
namespace {

// A text as written: `passages` may be left out (or null), which reads as no passage.
struct TexteFields {
    std::string key, title, author, level;
    std::optional<std::vector<Passage>> passages;
};

}  // namespace
}  // namespace vorla

namespace vorla::json {

template <>
struct Record<Passage> {
    static constexpr std::string_view name = "Passage";
    static constexpr auto fields = std::tuple{field("title", &Passage::title), field("lines", &Passage::lines)};
};

template <>
struct Record<TexteFields> {
    static constexpr std::string_view name = "Texte";
    static constexpr auto fields =
        std::tuple{field("key", &TexteFields::key), field("title", &TexteFields::title),
                   field("author", &TexteFields::author), field("level", &TexteFields::level),
                   field("passages", &TexteFields::passages, true)};
};

template <>
struct Reading<Texte> {
    static Texte read(Reader& r) {
        TexteFields f;
        read_into(r, f);
        return Texte{std::move(f.key), std::move(f.title), std::move(f.author), std::move(f.level),
                     f.passages ? std::move(*f.passages) : std::vector<Passage>{}};
    }
};

template <>
struct Record<TextesDoc> {
    static constexpr std::string_view name = "TextesDoc";
    static constexpr auto fields = std::tuple{field("texts", &TextesDoc::texts)};
};

}  // namespace vorla::json

namespace vorla {

std::expected<TextesDoc, std::string> parse_textes_doc(std::string_view text) {
    return json::read_document<TextesDoc>(text);
}

namespace {

void keep_level(std::vector<Texte>& out, std::expected<TextesDoc, std::string> doc, const std::string& level) {
    if (!doc) return;
    for (Texte& t : doc->texts)
        if (t.level == level) out.push_back(std::move(t));
}

}  // namespace

framework::Task<std::vector<Texte>> load_recitations(std::string level, ContentFetch fetch, ApiCall api) {
    std::vector<Texte> texts;
    if (fetch) {
        platform::FetchResult file = co_await fetch("recitations.json");
        if (file) keep_level(texts, parse_textes_doc(*file), level);
    }
    if (api) {
        platform::ApiResult reply = co_await api("/api/recitations", std::nullopt);
        if (reply) keep_level(texts, parse_textes_doc(*reply), level);
    }
    co_return texts;
}

}  // namespace vorla
