#pragma once

// The console logger: the filter from SPDLOG_LEVEL (comma-separated directives such as "debug" or
// "info,http=trace"; info when absent), and the HTTP client's logger never below warnings.

#include <optional>
#include <string>

namespace vorla::startup {

void setup_logging(const std::optional<std::string>& filter);

}  // namespace vorla::startup
