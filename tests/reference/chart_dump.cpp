// Reads one JSON chart spec per line and writes what render_chart makes of each: "-" for nothing,
// "!" and the reader's error for a line that is not JSON, else the byte length and the markup,
// each on its own line.
#include <iostream>
#include <string>

#include "core/json/record.h"
#include "web/ui/chart.h"

int main() {
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        auto spec = vorla::json::parse(line);
        if (!spec) {
            std::cout << "!" << spec.error() << "\n";
            continue;
        }
        auto svg = vorla::render_chart(*spec);
        if (!svg) std::cout << "-\n";
        else std::cout << svg->size() << "\n" << *svg << "\n";
    }
}
