// Answers the reference comparison of the learner services: reads one JSON command per line on
// stdin and prints one line per command, the result as a JSON string, or ERR when the program
// refuses the input.
//
//   {"op":"carnet","text":T}                       write_carnet(parse_carnet(T))
//   {"op":"merge","local":T,"pulled":U}            write_carnet of U's notebook merged into T's
//   {"op":"attempt_report","key":K,"attempt":T,"mark_done":B,"member":M}
//   {"op":"acquis_report","keys":[...],"member":M}
//   {"op":"chat_body","conversation":[[role,text]...],"lesson":null|[level,subject,code],"member":null|M}
//   {"op":"fetch_list","lessons":T}                 the names after lessons.json, as a JSON array
//   {"op":"subject_lessons","curriculum":T,"group":G}  rows [code,title,domain,chapter code,chapter lesson codes]

#include <iostream>
#include <string>

#include "core/json/record.h"
#include "core/json/writer.h"
#include "web/carnet/carnet.h"
#include "web/content/content.h"
#include "web/ostrel/ostrel.h"

namespace {

using namespace vorla;

// Gives null both when the key is missing and when its value is not a string. Only the "member" of
// chat_body is tested for that; the other uses dereference at once, so a command must carry its
// text fields as strings.
const std::string* str(const json::Value& v, std::string_view key) {
    const json::Value* m = v.find(key);
    return m ? m->as_string() : nullptr;
}

// An empty result is a refusal, which main prints as ERR: input that a parser rejects, or an op
// that none of the branches knows.
std::optional<std::string> answer(const json::Value& cmd) {
    const std::string op = *str(cmd, "op");
    if (op == "carnet") {
        auto c = parse_carnet(*str(cmd, "text"));
        if (!c) return std::nullopt;
        return write_carnet(*c);
    }
    if (op == "merge") {
        auto local = parse_carnet(*str(cmd, "local"));
        auto pulled = parse_carnet(*str(cmd, "pulled"));
        if (!local || !pulled) return std::nullopt;
        // Both notebooks must have been read before this step, since the merge changes the local
        // one in place and that one is then written.
        merge_carnet(*local, *pulled);
        return write_carnet(*local);
    }
    if (op == "attempt_report") {
        // The attempt is spliced as raw JSON into a notebook with the single key "k", so that
        // parse_carnet reads it by its own rules; at(0) then takes it back out. An attempt
        // {"errors":0} becomes {"done":[],"attempts":{"k":[{"errors":0}]}}, and ERR follows if the
        // parser rejects that.
        auto c = parse_carnet(R"({"done":[],"attempts":{"k":[)" + *str(cmd, "attempt") + "]}}");
        if (!c) return std::nullopt;
        return attempt_report(*str(cmd, "key"), c->attempts.at("k").at(0), *cmd.find("mark_done")->as_bool(),
                              *str(cmd, "member"));
    }
    if (op == "acquis_report") {
        std::vector<std::string> keys;
        for (const json::Value& k : *cmd.find("keys")->as_array()) keys.push_back(*k.as_string());
        return acquis_report(keys, *str(cmd, "member"));
    }
    if (op == "chat_body") {
        std::vector<ChatMessage> talk;
        for (const json::Value& m : *cmd.find("conversation")->as_array())
            talk.push_back(ChatMessage{*(*m.as_array())[0].as_string(), *(*m.as_array())[1].as_string()});
        std::optional<LessonInView> lesson;
        // The key must be present, but a null value is no array and leaves the lesson empty.
        if (const json::Array* l = cmd.find("lesson")->as_array())
            lesson = LessonInView{*(*l)[0].as_string(), *(*l)[1].as_string(), *(*l)[2].as_string(), std::nullopt};
        std::optional<std::string> member;
        if (const std::string* m = str(cmd, "member")) member = *m;
        return chat_body(talk, lesson, member);
    }
    if (op == "fetch_list") {
        auto names = content_fetch_list(*str(cmd, "lessons"));
        if (!names) return std::nullopt;
        json::Array out;
        for (const std::string& n : *names) out.emplace_back(n);
        // The array becomes text here and main quotes that text once more, so the one name a.json
        // comes out as "[\"a.json\"]".
        return json::write(json::Value(std::move(out)));
    }
    if (op == "subject_lessons") {
        auto doc = read_curriculum_view(*str(cmd, "curriculum"));
        if (!doc) return std::nullopt;
        json::Array rows;
        for (const SubjectLesson& r : subject_lessons(*doc, *str(cmd, "group"))) {
            json::Array codes;
            // Each row carries the lesson codes of its whole chapter, in the chapter's order.
            for (const LessonRefUi& l : r.chapter.lessons) codes.emplace_back(l.code);
            rows.emplace_back(json::Array{r.code, r.title, r.domain, r.chapter.code, json::Value(std::move(codes))});
        }
        return json::write(json::Value(std::move(rows)));
    }
    return std::nullopt;
}

}  // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        auto cmd = vorla::json::parse(line);
        std::optional<std::string> out = cmd ? answer(*cmd) : std::nullopt;
        if (!out) {
            // The loop goes on after a refusal, so the nth output line still answers the nth input
            // line.
            std::cout << "ERR\n";
            continue;
        }
        std::string quoted;
        // A quoted result stays on one line even if it holds line breaks, and a result whose text
        // is ERR keeps its quotes, unlike a refusal.
        vorla::json::write_string(quoted, *out);
        std::cout << quoted << '\n';
    }
}
