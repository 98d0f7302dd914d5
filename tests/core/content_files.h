#pragma once

// Reads the sample content folder as (file name, text) pairs, for tests and benchmarks.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vorla::testing {

// The .json files of a folder as (file name, text) pairs.
inline std::vector<std::pair<std::string, std::string>> content_files(const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        files.emplace_back(entry.path().filename().string(), text.str());
    }
    return files;
}

#ifdef VORLA_SOURCE_DIR
inline std::vector<std::pair<std::string, std::string>> content_files() {
    return content_files(std::filesystem::path(VORLA_SOURCE_DIR) / "content");
}
#endif

}  // namespace vorla::testing
