// Clocks, the base URL, the timer, the page scroll and the failing server seam.

#include <time.h>

#include <cstdlib>

#include "core/core.h"
#include "framework/bridge.h"
#include "framework/runtime.h"
#include "web/platform/desktop/desktop.h"
#include "web/platform/desktop/text.h"

#ifndef VORLA_DEFAULT_BASE_URL
#error "VORLA_DEFAULT_BASE_URL is set by the build"
#endif

namespace vorla::platform {

namespace {
// Keeps the last two decimal digits of v: 7 gives "07" and 123 gives "23".
void two_digits(std::string& out, unsigned v) {
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
}
}  // namespace

std::uint64_t unix_ms(std::chrono::system_clock::time_point t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    // An instant before 1970 is clamped, since a negative count cast to unsigned would wrap to a
    // huge number.
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

std::string rfc3339(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    // Whole milliseconds towards the past, so that an instant before 1970 keeps its calendar date.
    const auto ms = floor<milliseconds>(t.time_since_epoch()).count();
    // Rounds down to whole seconds for negative values too, so that frac stays within 0 to 999.
    // For ms = -1, secs is -(1000 / 1000) = -1 and frac is -1 + 1000 = 999, which prints as
    // 23:59:59.999 of the day before.
    const auto secs = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    const auto frac = static_cast<unsigned>(ms - secs * 1000);
    const time_t whole = static_cast<time_t>(secs);
    tm parts{};
    gmtime_r(&whole, &parts);
    std::string out;
    // tm_year counts from 1900. The sign is written apart from the digits so that the padding to
    // four places falls between them: year -5 becomes "-0005".
    const long long year = 1900LL + parts.tm_year;
    std::string y = std::to_string(year < 0 ? -year : year);
    if (year < 0) out += '-';
    out.append(y.size() < 4 ? 4 - y.size() : 0, '0');
    out += y;
    out += '-';
    // tm_mon starts at 0 for January.
    two_digits(out, static_cast<unsigned>(parts.tm_mon + 1));
    out += '-';
    two_digits(out, static_cast<unsigned>(parts.tm_mday));
    out += 'T';
    two_digits(out, static_cast<unsigned>(parts.tm_hour));
    out += ':';
    two_digits(out, static_cast<unsigned>(parts.tm_min));
    out += ':';
    two_digits(out, static_cast<unsigned>(parts.tm_sec));
    out += '.';
    out += static_cast<char>('0' + frac / 100);
    out += static_cast<char>('0' + frac / 10 % 10);
    out += static_cast<char>('0' + frac % 10);
    out += 'Z';
    return out;
}

std::uint64_t now_ms() { return unix_ms(std::chrono::system_clock::now()); }
std::string now_rfc3339() { return rfc3339(std::chrono::system_clock::now()); }

std::string base_url() {
    const char* value = std::getenv("VORLA_BASE_URL");
    if (value != nullptr && valid_utf8(value)) return value;
    return VORLA_DEFAULT_BASE_URL;
}

framework::Task<void> sleep_ms(std::uint32_t ms) { co_await framework::sleep(ms); }

void scroll_to_top() { framework::run_script(std::string(framework::bridge::scroll_to_top_script())); }

void scroll_into_view(std::string_view id) {
    // Writing the id as a JSON string quotes and escapes it, so a quote inside it cannot end the
    // script's literal. The "?." in the script makes an unknown id do nothing.
    framework::run_script("document.getElementById(" + json::write(json::Value(id)) +
                          ")?.scrollIntoView({block: 'nearest'});");
}

framework::Task<ApiResult> api_request(std::string path, std::optional<std::string> body) {
    (void)path;
    body.reset();
    co_return std::unexpected(ApiFailure{});
}

}  // namespace vorla::platform
