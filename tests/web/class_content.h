/*
 * Builds the JSON text of a curriculum or of a recitation file by joining strings, from plain
 * structs that a test fills in. The structs nest as the documents do, and each has a function that
 * writes it and calls the one for the level below. Every text passes through js, so quotes and
 * accents in test data can't break the document. No state is kept, and the result is a string the
 * test then loads or serves.
 */
#pragma once

// Small curriculum views and recitation files written for the hall, the class page and the
// recitation: a level, its subjects and their lessons described in a few words each.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/json/writer.h"

namespace vorla::testing {

// The result includes the surrounding quotes, so callers add none and can use it as a member name
// as well as a value.
inline std::string js(const std::string& text) {
    std::string out;
    json::write_string(out, text);
    return out;
}

// Gives ["a1","a2"] for two items and [] for none.
inline std::string js_list(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t k = 0; k < items.size(); ++k) out += (k ? "," : "") + js(items[k]);
    return out + "]";
}

// Meant for positional initialisation, so the order of the members matters to the tests. Trailing
// members may be left out: notions and activites then hold sample items, whereas an explicit {}
// makes them empty.
struct SubjectSpec {
    std::string key, title;
    std::vector<std::string> objectifs{};
    std::optional<std::string> note{};
    std::optional<std::string> icon{};
    std::vector<std::string> notions{"n1", "n2"};
    std::vector<std::string> activites{"a1"};
};

// A missing icon or note is written as null, so the member is always present.
inline std::string subject_json(const SubjectSpec& s) {
    return "{\"key\":" + js(s.key) + ",\"title\":" + js(s.title) + ",\"icon\":" + (s.icon ? js(*s.icon) : "null") +
           ",\"note\":" + (s.note ? js(*s.note) : "null") + ",\"objectifs\":" + js_list(s.objectifs) +
           ",\"notions\":" + js_list(s.notions) + ",\"activites\":" + js_list(s.activites) + "}";
}

struct LevelSpec {
    std::string key, label, stage;
    std::vector<SubjectSpec> subjects{};
    std::string teacher = "Mme A";
    std::string role = "maîtresse";
    std::string fresco = "f.png";
    std::string cycle = "Cycle 3";
    std::string age = "9-10 ans";
};

inline std::string level_json(const LevelSpec& l) {
    std::string subjects = "[";
    for (std::size_t k = 0; k < l.subjects.size(); ++k) subjects += (k ? "," : "") + subject_json(l.subjects[k]);
    return "{\"key\":" + js(l.key) + ",\"label\":" + js(l.label) + ",\"stage\":" + js(l.stage) +
           ",\"cycle\":" + js(l.cycle) + ",\"age\":" + js(l.age) + ",\"teacher\":{\"name\":" + js(l.teacher) +
           ",\"role\":" + js(l.role) + "},\"fresco\":" + js(l.fresco) + ",\"subjects\":" + subjects + "]}";
}

// One subject's curriculum: chapters of lesson codes ("C1" holding "a", "b"), in one domain.
struct ChapterSpec {
    std::string code;
    std::vector<std::string> lessons;
};
// The group joins a level's key and a subject's key. A subject that no group names has no entry
// under "curricula", which is how tests get a subject without lessons.
struct GroupSpec {
    std::string group;  // "cm1/maths"
    std::vector<ChapterSpec> chapters;
};

// Each group becomes one member such as "cm1/maths":[{"title":"Domaine","chapters":[...]}]. The
// same lesson code may be listed in several chapters, since nothing here removes duplicates.
inline std::string curriculum_json(const std::vector<LevelSpec>& levels, const std::vector<GroupSpec>& groups = {}) {
    std::string out = "{\"levels\":[";
    for (std::size_t k = 0; k < levels.size(); ++k) out += (k ? "," : "") + level_json(levels[k]);
    out += "],\"lessons\":{},\"curricula\":{";
    for (std::size_t g = 0; g < groups.size(); ++g) {
        out += (g ? "," : "") + js(groups[g].group) + ":[{\"title\":\"Domaine\",\"chapters\":[";
        const auto& chapters = groups[g].chapters;
        for (std::size_t c = 0; c < chapters.size(); ++c) {
            // The std::string is needed: two string literals can't be joined with +.
            out += std::string(c ? "," : "") + "{\"code\":" + js(chapters[c].code) + ",\"title\":\"Chapitre\",\"lessons\":[";
            for (std::size_t l = 0; l < chapters[c].lessons.size(); ++l)
                out += std::string(l ? "," : "") + "{\"code\":" + js(chapters[c].lessons[l]) + ",\"title\":" +
                       js("Leçon " + chapters[c].lessons[l]) + "}";
            out += "]}";
        }
        out += "]}]";
    }
    return out + "}}";
}

// A text to recite: its passages by their titles, each of two lines.
struct TexteSpec {
    std::string key, title, author, level;
    std::optional<std::vector<std::string>> passages;  // absent: no member at all
};

inline std::string passage_json(const std::string& title) {
    return "{\"title\":" + js(title) + ",\"lines\":" + js_list({title + " — vers 1", title + " — vers 2"}) + "}";
}

inline std::string textes_json(const std::vector<TexteSpec>& texts) {
    std::string out = "{\"texts\":[";
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const TexteSpec& t = texts[k];
        out += std::string(k ? "," : "") + "{\"key\":" + js(t.key) + ",\"title\":" + js(t.title) +
               ",\"author\":" + js(t.author) + ",\"level\":" + js(t.level);
        // No passages at all leaves the member out, while an empty list writes "passages":[].
        if (t.passages) {
            out += ",\"passages\":[";
            for (std::size_t p = 0; p < t.passages->size(); ++p) out += (p ? "," : "") + passage_json((*t.passages)[p]);
            out += "]";
        }
        out += "}";
    }
    return out + "]}";
}

}  // namespace vorla::testing
