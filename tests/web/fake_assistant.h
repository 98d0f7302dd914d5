#pragma once

// The assistant endpoint in memory: each request takes the next scripted reply after its delay
// (virtual milliseconds), and no reply at all once the script runs out.

#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/loop.h"
#include "framework/task.h"
#include "web/ostrel/ostrel.h"

namespace vorla::testing {

struct FakeAssistant {
    struct Reply {
        platform::HttpResult result;
        std::uint64_t delay_ms = 0;
    };
    std::deque<Reply> chat_replies, wake_replies;
    std::vector<std::string> chat_bodies;
    int wake_checks = 0;
    bool chat_throws = false;  // the request cannot even be made

    static framework::Task<platform::HttpResult> answer(std::deque<Reply>* script) {
        if (script->empty()) {
            co_await framework::sleep(std::uint64_t{1} << 40);  // never answers
        }
        Reply r = std::move(script->front());
        script->pop_front();
        if (r.delay_ms) co_await framework::sleep(r.delay_ms);
        co_return std::move(r.result);
    }
    AssistantLink link() {
        return AssistantLink{
            .chat = [this](std::string body) {
                if (chat_throws) throw std::runtime_error("no HTTP client");
                chat_bodies.push_back(std::move(body));
                return answer(&chat_replies);
            },
            .wake = [this] {
                ++wake_checks;
                return answer(&wake_replies);
            },
        };
    }
};

inline platform::HttpResult reply(std::uint32_t status, std::optional<std::string> body) {
    return platform::HttpReply{status, std::move(body)};
}

}  // namespace vorla::testing
