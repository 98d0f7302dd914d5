#include <gtest/gtest.h>

#include "core/core.h"
#include "figures_support.h"

using namespace vorla;
using namespace figtest;

namespace {

// The content of the last text element holding a tspan: "before[marked]after".
Texts highlights(std::string_view svg) {
    Texts out;
    std::size_t at = 0;
    while ((at = svg.find("<tspan", at)) != std::string_view::npos) {
        std::size_t start = svg.rfind('>', at) + 1;
        std::size_t open_end = svg.find('>', at) + 1;
        std::size_t close = svg.find("</tspan>", open_end);
        std::size_t end = svg.find("</text>", close);
        out.push_back(std::string(svg.substr(start, at - start)) + "[" + std::string(svg.substr(open_end, close - open_end)) +
                      "]" + std::string(svg.substr(close + 8, end - close - 8)));
        at = end;
    }
    return out;
}

std::string words(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    std::string out = R"({"words":[)";
    bool first = true;
    for (auto [w, s] : pairs) {
        out += std::string(first ? "" : ",") + R"({"word":")" + w + R"(","spelling":")" + s + "\"}";
        first = false;
    }
    return out + "]}";
}

std::string forms(std::initializer_list<const char*> list) {
    std::string out = R"({"forms":[)";
    bool first = true;
    for (const char* f : list) {
        out += std::string(first ? "\"" : ",\"") + f + "\"";
        first = false;
    }
    return out + "]}";
}

// A note of two words, `chars` characters in all.
std::string note_of(std::size_t chars) { return std::string(chars / 2, 'a') + " " + std::string(chars - chars / 2 - 1, 'b'); }

}  // namespace

TEST(LanguageCards, EmptyProps) {
    struct Case {
        const char* name;
        const char* height;
        const char* label;
        Texts texts;
    };
    const std::vector<Case> cases = {
        {"PictureCards", "96", "", {}},
        {"SoundCard", "120", "Le son  et les lettres qui l&#x27;écrivent", {"", "s&#x27;écrit "}},
        {"SentenceParts", "78", "", {}},
        {"ConjugationCard", "66", "", {""}},
        {"FlowChain", "69", "", {}},
    };
    for (const Case& c : cases) {
        for (const char* props : {"{}", "null", "[{}]", "12"}) {
            std::string svg = render(c.name, props);
            EXPECT_TRUE(svg.starts_with(std::string("<svg aria-label=\"") + c.label + "\"")) << svg;
            auto els = figtest::parse_markup(svg).elements;
            EXPECT_EQ(els[0]["viewBox"], std::string("0 0 420 ") + c.height) << c.name;
            EXPECT_EQ(els[0]["width"], "420") << c.name;
            EXPECT_EQ(texts(els), c.texts) << c.name;
        }
    }
    EXPECT_EQ(render("PictureCards", "{}"),
              R"(<svg aria-label="" class="text-nuit dark:text-ciel" role="img" viewBox="0 0 420 96" width="420"></svg>)");
    // With the loop, the empty chain holds only the return arrow.
    auto loop = elements_of("FlowChain", R"({"loop":true})");
    EXPECT_EQ(loop[0]["viewBox"], "0 0 420 103");
    EXPECT_EQ(named(loop, "rect").size(), 0u);
    EXPECT_EQ(texts(loop), Texts{"et tout recommence"});
}

TEST(PictureCards, CardWidthsAndNoteWrapping) {
    struct Case {
        std::size_t cards;
        const char* width;
        std::size_t length;  // characters per note line
    };
    const std::vector<Case> cases = {
        {1, "400", 69}, {2, "195", 34}, {3, "126.66666666666667", 22}, {7, "48.57142857142857", 8}, {8, "41.25", 8}, {30, "3.6666666666666665", 8},
    };
    for (const Case& c : cases) {
        for (std::size_t chars : {c.length, c.length + 1}) {
            std::string props = R"({"cards":[)";
            for (std::size_t i = 0; i < c.cards; ++i)
                props += std::string(i ? "," : "") + R"({"title":"t","note":")" + (i == 0 ? note_of(chars) : "") + "\"}";
            props += "]}";
            auto els = elements_of("PictureCards", props);
            EXPECT_EQ(values(els, "rect", "width")[0], c.width) << c.cards;
            std::size_t lines = chars == c.length ? 1 : 2;
            EXPECT_EQ(texts(els).size(), 2 * c.cards + lines) << c.cards << " cards, note of " << chars;
            EXPECT_EQ(els[0]["viewBox"], "0 0 420 " + format_number(96 + 14 * static_cast<double>(lines))) << c.cards;
        }
    }
    // Cards that are not objects still take their place; the label lists the titles only.
    auto els = elements_of("PictureCards", R"({"cards":[{"emoji":"🍎","title":"Pomme","note":"un fruit rond"},5,{"title":7}]})");
    EXPECT_EQ(els[0]["aria-label"], "Pomme");
    EXPECT_EQ(values(els, "rect", "x"), (Texts{"10", "146.66666666666669", "283.33333333333337"}));
    EXPECT_EQ(values(els, "rect", "height"), (Texts{"98", "98", "98"}));
    EXPECT_EQ(texts(els), (Texts{"🍎", "Pomme", "un fruit rond", "", "", "", ""}));
    EXPECT_EQ(values(els, "text", "y"), (Texts{"52", "76", "92", "52", "76", "52", "76"}));
    EXPECT_EQ(elements_of("PictureCards", R"({"cards":[{"title":"A"},"x",{"title":"B"}]})")[0]["aria-label"], "A, B");
}

TEST(SoundCard, HighlightsTheSpellingInEachWord) {
    struct Case {
        std::string props;
        Texts highlighted;
    };
    const std::vector<Case> cases = {
        {words({{"bateau", "eau"}}), {"bat[eau]"}},
        {words({{"Eau", "eau"}}), {"[eau]"}},             // the spelling in its own case
        {words({{"château", "EAU"}}), {"chât[EAU]"}},
        {words({{"vélo", "au"}}), {"vélo[au]"}},          // not found: the whole word, then the spelling
        {words({{"loup", ""}}), {"[]loup"}},              // an empty spelling stands before the word
        {words({{"ÉCOLE", "é"}}), {"[é]COLE"}},
        {words({{"roue", "ou"}, {"hibou", "OU"}}), {"r[ou]e", "hib[OU]"}},
        {words({{"<a&b>", "&"}}), {"&lt;a[&amp;]b&gt;"}},
        // Lower cases of another length: the cut takes whole characters of the word.
        {words({{"STRAẞE", "e"}}), {"STRAẞ[e]"}},         // ẞ (3 bytes) lowers to ß (2)
        {words({{"STRAẞE", "ße"}}), {"STRA[ße]"}},
        {words({{"İstanbul", "stan"}}), {"İ[stan]bul"}},  // İ (2 bytes) lowers to i̇ (3)
        {words({{"İstanbul", "i"}}), {"[i]stanbul"}},     // the match ends inside İ's lower case
        {words({{"İstanbul", "\u0307s"}}), {"[\u0307s]tanbul"}},  // and starts inside it
        {words({{"\u212AELVIN", "el"}}), {"\u212A[el]VIN"}},      // the Kelvin sign (3 bytes) lowers to k
        {words({{"Ⱥb", "b"}}), {"Ⱥ[b]"}},                 // Ⱥ (2 bytes) lowers to ⱥ (3)
        {words({{"ΟΔΟΣ", "ς"}}), {"ΟΔΟ[ς]"}},             // final sigma
    };
    for (const Case& c : cases) {
        std::string svg = render("SoundCard", c.props);
        EXPECT_TRUE(figtest::parse_markup(svg).fault.empty()) << c.props;
        EXPECT_TRUE(vorla::testing::valid_utf8(svg)) << c.props;
        EXPECT_EQ(highlights(svg), c.highlighted) << c.props;
    }
    auto els = elements_of("SoundCard", R"({"sound":"o","spellings":["o","eau",3,"au"],"words":[{"word":"bateau","spelling":"eau","emoji":"⛵"},7,{},{}]})");
    EXPECT_EQ(els[0]["aria-label"], "Le son o et les lettres qui l&#x27;écrivent");
    EXPECT_EQ(els[0]["viewBox"], "0 0 420 200");
    EXPECT_EQ(texts(els)[0] + "|" + texts(els)[1], "o|s&#x27;écrit o · eau · au");
    EXPECT_EQ(values(els, "text", "x"), (Texts{"210", "210", "52.5", "52.5", "157.5", "157.5", "262.5", "262.5", "367.5", "367.5"}));
    EXPECT_EQ(texts(els)[2], "⛵");
}

TEST(SentenceParts, WidthsRowsAndCentring) {
    struct Case {
        const char* text;
        const char* width;
    };
    for (const Case& c : std::vector<Case>{{"a", "48"}, {"un", "48"}, {"les", "52.05"}, {"Le chat", "89.45"}, {"élève", "70.75"}}) {
        auto els = elements_of("SentenceParts", std::string(R"({"parts":[{"text":")") + c.text + "\"}]}");
        EXPECT_EQ(values(els, "rect", "width"), Texts{c.width}) << c.text;
    }
    auto one_row = elements_of(
        "SentenceParts",
        R"({"parts":[{"text":"Le chat","label":"sujet"},{"text":"mange","label":"verbe","accent":true},{"text":"la souris"}]})");
    EXPECT_EQ(one_row[0]["aria-label"], "Le chat mange la souris");
    EXPECT_EQ(one_row[0]["viewBox"], "0 0 420 78");
    // Boxes at 8, 105.45 and 184.2 end at 292.35: the row moves right by 59.825.
    EXPECT_EQ(values(one_row, "rect", "x"), (Texts{"67.82499999999999", "165.27499999999998", "244.02499999999998"}));
    EXPECT_EQ(values(one_row, "rect", "stroke"), (Texts{"rgba(29,58,87,0.25)", "#C89B3C", "rgba(29,58,87,0.25)"}));
    EXPECT_EQ(values(one_row, "text", "y"), (Texts{"36", "62", "36", "62", "36"}));
    EXPECT_EQ(texts(one_row), (Texts{"Le chat", "sujet", "mange", "verbe", "la souris"}));

    // 30 characters make a box 304.5 wide: the second goes to the next row, each centred alone.
    std::string wide(30, 'x');
    auto two_rows = elements_of("SentenceParts", R"({"parts":[{"text":")" + wide + R"("},{"text":")" + wide + R"("},3]})");
    EXPECT_EQ(two_rows[0]["viewBox"], "0 0 420 140");
    EXPECT_EQ(values(two_rows, "rect", "y"), (Texts{"12", "74", "74"}));
    EXPECT_EQ(values(two_rows, "rect", "x")[0], "57.75");
    // The item that is not an object is an empty box of 48 after the second one.
    EXPECT_EQ(values(two_rows, "rect", "width")[2], "48");
    EXPECT_EQ(two_rows[0]["aria-label"], wide + " " + wide);
    // A first box wider than the row never wraps; it overhangs both sides.
    auto huge = elements_of("SentenceParts", R"({"parts":[{"text":")" + std::string(50, 'x') + R"("}]})");
    EXPECT_EQ(values(huge, "rect", "x"), Texts{"-35.75000000000003"});  // 850 × 0.55 is 467.50000000000006
    EXPECT_EQ(huge[0]["viewBox"], "0 0 420 78");
}

TEST(ConjugationCard, StemsAndEndings) {
    struct Case {
        std::string props;
        Texts rows;
    };
    const std::vector<Case> cases = {
        {forms({"je chante", "tu chantes", "il chante", "nous chantons", "vous chantez", "ils chantent"}),
         {"je chant[e]", "tu chant[es]", "il chant[e]", "nous chant[ons]", "vous chant[ez]", "ils chant[ent]"}},
        // The last occurrence of the stem: "nous nou" + "ons".
        {forms({"je noue", "nous nouons"}), {"je nou[e]", "nous nou[ons]"}},
        // No shared first letter: each verb part after its pronoun.
        {forms({"je vais", "tu vas", "il va", "nous allons", "vous allez", "ils vont"}),
         {"je [vais]", "tu [vas]", "il [va]", "nous [allons]", "vous [allez]", "ils [vont]"}},
        {forms({"j'aime", "tu aimes"}), {"j&#x27;aime[]", "tu aime[s]"}},
        // The stem "Ab" is looked for in lower case: its last occurrence in "il abab" ends the form.
        {forms({"tu Ab", "il Abab"}), {"tu Ab[]", "il Abab[]"}},
        {forms({"Je Chante", "Tu Chantes"}), {"Je Chante[]", "Tu Chante[s]"}},
        {forms({"chante"}), {"chante[]"}},
        {forms({"j'", "tu "}), {"j&#x27;[]", "[tu ]"}},  // "tu " keeps its only space: no pronoun
        // Lower cases of another length never cut inside a character.
        {forms({"je ia", "tu iİ"}), {"je i[a]", "tu iİ[]"}},  // the stem "i" is last found inside İ's lower case
        {forms({"je STRAẞEN", "tu STRAẞE"}), {"je STRAẞE[N]", "tu STRAẞE[]"}},
        {forms({"je \u212Ael", "tu \u212Aels"}), {"je \u212Ael[]", "tu \u212Ael[s]"}},
    };
    for (const Case& c : cases) {
        std::string svg = render("ConjugationCard", c.props);
        EXPECT_TRUE(figtest::parse_markup(svg).fault.empty()) << c.props;
        EXPECT_TRUE(vorla::testing::valid_utf8(svg)) << c.props;
        EXPECT_EQ(highlights(svg), c.rows) << c.props;
    }

    auto six = elements_of("ConjugationCard",
                           R"({"infinitive":"chanter","tense":"présent","forms":["je chante","tu chantes",3,"il chante","nous chantons","vous chantez","ils chantent"]})");
    EXPECT_EQ(six[0]["aria-label"], "chanter présent");
    EXPECT_EQ(six[0]["viewBox"], "0 0 420 222");
    EXPECT_EQ(values(six, "rect", "y"), (Texts{"60", "112", "164"}));  // rows 0, 2 and 4 shaded
    EXPECT_EQ(values(six, "text", "y"), (Texts{"30", "48", "76", "102", "128", "154", "180", "206"}));
    struct Title {
        const char* props;
        const char* label;
    };
    for (const Title& t : std::vector<Title>{{R"({"infinitive":" aimer "})", "aimer"},
                                             {R"({"infinitive":"\u3000nouer","tense":"futur\t"})", "nouer futur"},
                                             {R"({"tense":"imparfait"})", "imparfait"}}) {
        EXPECT_EQ(elements_of("ConjugationCard", t.props)[0]["aria-label"], t.label) << t.props;
    }
    EXPECT_EQ(texts(elements_of("ConjugationCard", R"({"tense":""})")), (Texts{"", ""}));
}

TEST(FlowChain, BoxesArrowsAndLoop) {
    auto els = elements_of("FlowChain", R"({"steps":[{"label":"Évaporation","emoji":""},{"label":"Condensation","accent":true},"x"]})");
    EXPECT_EQ(els[0]["aria-label"], "Évaporation puis Condensation");
    EXPECT_EQ(values(els, "rect", "width"), (Texts{"117.33333333333333", "117.33333333333333", "117.33333333333333"}));
    EXPECT_EQ(values(els, "rect", "x"), (Texts{"8", "151.33333333333331", "294.66666666666663"}));
    // The empty emoji is drawn and moves the label down to 54.
    EXPECT_EQ(texts(els), (Texts{"", "Évaporation", "Condensation"}));
    EXPECT_EQ(values(els, "text", "y"), (Texts{"36", "54", "36"}));
    EXPECT_EQ(values(els, "rect", "stroke-width"), (Texts{"1", "2", "1"}));
    // Arrows between steps only: none after the last.
    EXPECT_EQ(values(els, "line", "x1"), (Texts{"130.33333333333331", "273.66666666666663"}));
    EXPECT_EQ(values(els, "path", "d")[0], "M 146.33333333333331 34.5 l -7 -5 l 0 10 z");

    // Line length 6.76 per character, at least 6: 404 / 6.76 gives 59 for one step.
    std::string label(59, 'a');
    EXPECT_EQ(texts(elements_of("FlowChain", R"({"steps":[{"label":")" + label + " b\"}]}")).size(), 2u);
    EXPECT_EQ(texts(elements_of("FlowChain", R"({"steps":[{"label":")" + label.substr(0, 57) + " b\"}]}")).size(), 1u);
    auto tall = elements_of("FlowChain", R"({"steps":[{"label":"un deux trois quatre"},{},{},{},{},{},{},{},{},{},{},{}]})");
    EXPECT_EQ(texts(tall), (Texts{"un", "deux", "trois", "quatre"}));  // 6 characters a line
    EXPECT_EQ(tall[0]["viewBox"], "0 0 420 114");                       // 15 × 4 + 34 + 20

    // One step with the return arrow: it leaves and comes back under the same box.
    std::string svg = render("FlowChain", R"({"steps":[{"label":"x"}],"loop":true})");
    EXPECT_NE(svg.find("<path d=\"M 210 65\n                L 210 81\n                L 210 81\n                L 210 71\" "
                       "fill=\"none\" stroke=\"currentColor\" stroke-width=\"2\"></path>"
                       "<path d=\"M 210 65 l -5 8 l 10 0 z\" fill=\"currentColor\"></path>"),
              std::string::npos)
        << svg;
    const auto elements = figtest::parse_markup(svg).elements;
    EXPECT_EQ(elements[0]["viewBox"], "0 0 420 103");
    EXPECT_EQ(named(elements, "line").size(), 0u);
}

TEST(LanguageCards, TenThousandItemsAtMost) {
    struct Case {
        const char* name;
        const char* key;
        const char* item;
        const char* counted;  // the element drawn once per item
    };
    for (const Case& c : std::vector<Case>{{"PictureCards", "cards", R"({"title":"t"})", "rect"},
                                           {"SoundCard", "words", R"({"word":"ẞa","spelling":"a"})", "tspan"},
                                           {"SentenceParts", "parts", R"({"text":"mot"})", "rect"},
                                           {"ConjugationCard", "forms", R"("je İa")", "tspan"},
                                           {"FlowChain", "steps", R"({"label":"x"})", "rect"}}) {
        std::string props = std::string("{\"") + c.key + "\":[";
        for (int i = 0; i < 10002; ++i) props += std::string(i ? "," : "") + c.item;
        props += "]}";
        auto svg = render(c.name, props);
        EXPECT_TRUE(vorla::testing::valid_utf8(svg)) << c.name;
        const auto elements = figtest::parse_markup(svg).elements;
        EXPECT_EQ(named(elements, c.counted).size(), 10000u) << c.name;
    }
}
