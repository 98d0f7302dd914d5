// Draws figures for the reference comparison: each input line is a JSON array [name, props];
// each output line is the markup as a JSON string, or null when the name draws nothing.

#include <iostream>
#include <string>

#include "core/core.h"

int main() {
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        auto input = vorla::json::parse(line);
        const vorla::json::Array* pair = input ? input->as_array() : nullptr;
        if (!pair || pair->size() != 2 || !(*pair)[0].as_string()) {
            std::cout << "\"(bad input)\"\n";
            continue;
        }
        std::optional<std::string> svg = vorla::render_primitive(*(*pair)[0].as_string(), (*pair)[1]);
        std::cout << (svg ? vorla::json::write(vorla::json::Value(*svg)) : std::string("null")) << '\n';
    }
    return 0;
}
