#pragma once

// The loop of the dump tools that answer JSON cases: each line of standard input is one JSON array,
// answered by one compact JSON value on a line of its own ("!" for a line that is no array).

#include <iostream>
#include <string>

#include "core/core.h"

namespace vorla::testing {

template <class Answer>
void answer_json_lines(Answer answer) {
    std::string line;
    while (std::getline(std::cin, line)) {
        auto v = json::parse(line);
        if (!v || !v->as_array()) {
            std::cout << "!\n";
            continue;
        }
        std::cout << json::write(answer(*v->as_array())) << "\n";
    }
}

}  // namespace vorla::testing
