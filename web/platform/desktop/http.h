#pragma once

// The HTTP client under fetch_content and the assistant requests: libsoup 3 on the GLib loop, a
// session of its own per request, redirects followed here so that every hop is checked.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "framework/task.h"
#include "web/platform/desktop/desktop.h"

namespace vorla::platform::http {

struct Options {
    unsigned io_timeout_s = 30;       // connecting, and waiting on a silent connection
    std::uint64_t limit_ms = 0;       // the whole request, reply body included; 0: none
    bool body_of_every_status = false;  // else only a 2xx body is read
    int max_redirects = 10;
};

struct Request {
    std::string method = "GET";
    std::string url;
    std::optional<std::string> json_body{};  // sent with Content-Type "application/json"
};

struct Response {
    std::uint32_t status = 0;
    // Not read; or the body as text (U+FFFD for invalid bytes); or the description of a failed read.
    std::optional<std::expected<std::string, std::string>> body{};
};

// The reply, or the client's one-line description of the failure ("builder error",
// "error sending request for url (...)", "error following redirect for url (...)"). URLs in
// descriptions never carry user or password.
framework::Task<std::expected<Response, std::string>> send(Request request, Options options);

// The standard reason phrase of a status, or "<unknown status code>".
std::string_view reason_phrase(std::uint32_t status);

// fetch_content with other client settings (tests use short time-outs).
framework::Task<FetchResult> fetch_content_with(std::string name, Options options);

}  // namespace vorla::platform::http

namespace vorla::platform::http {
// The assistant requests with other client settings, and the settings they use.
framework::Task<HttpResult> assistant_send(Request request, Options options);
Options assistant_options();
// The settings of fetch_content.
Options content_options();
// VORLA_TIMEOUT_DIVISOR, an integer from 1 to 1000 (else 1): every time-out and time limit of the
// program's requests is divided by it (at least 1 s), so that tests exercise them without waiting
// the whole 30 s or 60 s.
unsigned timeout_divisor();
}  // namespace vorla::platform::http
