/*
 * Replaces spdlog's loggers with an unnamed default and an "http" one, both writing to one stderr
 * sink, then sets their levels.
 */
#include "web/main/logging.h"

#include <spdlog/cfg/helpers.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace vorla::startup {

void setup_logging(const std::optional<std::string>& filter) {
    spdlog::drop_all();
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("", sink));
    spdlog::register_logger(std::make_shared<spdlog::logger>("http", sink));
    spdlog::set_level(spdlog::level::info);
    if (filter) spdlog::cfg::helpers::load_levels(*filter);
    auto http = spdlog::get("http");
    // Runs after the filter so it has the last word: "http=trace" is raised to warn, "http=error"
    // stays.
    if (http->level() < spdlog::level::warn) http->set_level(spdlog::level::warn);
}

}  // namespace vorla::startup
