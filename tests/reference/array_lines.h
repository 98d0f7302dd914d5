#pragma once

// The loop of a dump tool over JSON arrays: one array per input line, one compact JSON value per
// output line (what `answer` gives for it), and "!" for a line that is no JSON array.

#include <iostream>
#include <string>

#include "core/core.h"

template <class F>
int answer_array_lines(F answer) {
    std::string line;
    while (std::getline(std::cin, line)) {
        auto v = vorla::json::parse(line);
        if (!v || !v->as_array()) {
            std::cout << "!\n";
            continue;
        }
        std::cout << vorla::json::write(answer(*v->as_array())) << "\n";
    }
    return 0;
}
