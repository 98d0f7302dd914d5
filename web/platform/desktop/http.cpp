// The HTTP client: libsoup 3 on the GLib loop, a session of its own per request.

#include "web/platform/desktop/http.h"

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <coroutine>
#include <cstdlib>
#include <limits>
#include <utility>

#include "web/platform/desktop/files.h"
#include "web/platform/desktop/text.h"

namespace vorla::platform::http {

namespace {

// ENCODED keeps percent escapes as they were written instead of decoding them, and
// SCHEME_NORMALIZE reads a missing http path as "/". The first URL and the redirect targets are
// parsed with the same flags.
constexpr GUriFlags kUriFlags = static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE);

// Owns one reference of a GObject (or a GUri).
template <class T, void (*Unref)(T*)>
class Ref {
public:
    Ref() = default;
    // Takes over the caller's reference and adds none, which suits GLib functions that return a
    // new object.
    explicit Ref(T* p) : p_(p) {}
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Ref& operator=(Ref&& o) noexcept {
        // The source is emptied before reset runs, so moving a Ref onto itself keeps its pointer
        // instead of releasing it.
        reset(std::exchange(o.p_, nullptr));
        return *this;
    }
    ~Ref() { reset(); }
    void reset(T* p = nullptr) {
        if (p_) Unref(p_);
        p_ = p;
    }
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};
// g_object_unref takes an untyped pointer, while Ref wants a function on T*; this gives it that
// type.
template <class T>
void object_unref(T* p) {
    g_object_unref(p);
}
void session_unref(SoupSession* s) {
    // Whatever is still open on this request's own connections goes with it.
    soup_session_abort(s);
    g_object_unref(s);
}
using UriRef = Ref<GUri, g_uri_unref>;
using SessionRef = Ref<SoupSession, session_unref>;
using MessageRef = Ref<SoupMessage, object_unref<SoupMessage>>;
using CancelRef = Ref<GCancellable, object_unref<GCancellable>>;
using StreamRef = Ref<GInputStream, object_unref<GInputStream>>;
using OutRef = Ref<GOutputStream, object_unref<GOutputStream>>;

// Awaits one asynchronous GIO operation, started with callback() and data() as its completion.
// Kept as a named local of the coroutine (never a temporary of the co_await expression). When the
// task is destroyed while the operation runs, the operation is cancelled and its late completion
// finds nothing to resume.
class AsyncWait {
public:
    // Holds its own reference to the cancellable, because the destructor may still have to cancel
    // through it. State lives on the heap, apart from this object, so that a completion arriving
    // after the coroutine frame is gone still has valid memory to write to.
    explicit AsyncWait(GCancellable* cancel) : cancel_(G_CANCELLABLE(g_object_ref(cancel))), state_(new State) {}
    AsyncWait(const AsyncWait&) = delete;
    AsyncWait& operator=(const AsyncWait&) = delete;
    ~AsyncWait() {
        if (state_->pending) {
            // Set before the cancel, so that the completion sees it whenever it comes. From here
            // on the state belongs to ready(), which deletes it; this destructor must not touch it
            // again.
            state_->abandoned = true;
            g_cancellable_cancel(cancel_);
        } else {
            // The operation has completed, so no callback will use the state any more and it is
            // freed here together with the result reference taken in ready().
            if (state_->result) g_object_unref(state_->result);
            delete state_;
        }
        g_object_unref(cancel_);
    }

    static GAsyncReadyCallback callback() { return &AsyncWait::ready; }
    gpointer data() const { return state_; }
    GAsyncResult* result() const { return state_->result; }

    // True when the completion came between the start of the operation and the co_await; the
    // coroutine then goes on without suspending.
    bool await_ready() const noexcept { return !state_->pending; }
    void await_suspend(std::coroutine_handle<> h) {
        state_->h = h;
        // The completion is called from the GLib loop, outside the task, so the task context is
        // noted here for resume_task to use.
        state_->ctx = framework::detail::current_task();
    }
    void await_resume() const noexcept {}

private:
    struct State {
        std::coroutine_handle<> h;
        framework::detail::TaskCtx* ctx = nullptr;
        GAsyncResult* result = nullptr;
        bool pending = true;
        bool abandoned = false;
    };
    static void ready(GObject*, GAsyncResult* result, gpointer data) {
        auto* state = static_cast<State*>(data);
        state->pending = false;
        if (state->abandoned) {
            delete state;
            return;
        }
        // GIO lends the result for the length of the callback only, and the coroutine reads it
        // later through the finish function, so a reference is kept.
        state->result = G_ASYNC_RESULT(g_object_ref(result));
        // Without a handle nobody is waiting yet, and await_ready will find the result. This has
        // to stay the last use of state: the resumed coroutine may run past the end of its
        // AsyncWait, which deletes it.
        if (state->h) framework::detail::resume_task(state->ctx, state->h);
    }

    GCancellable* cancel_;
    State* state_;
};

// Cancels the request when its time is up.
class Limit {
public:
    // A limit of 0 means none and starts no timer. Larger values than guint can hold are capped at
    // its maximum. The timer keeps a pointer to this object, which is why it can be neither copied
    // nor moved.
    Limit(GCancellable* cancel, std::uint64_t ms) : cancel_(cancel) {
        if (ms != 0)
            source_ = g_timeout_add(static_cast<guint>(std::min<std::uint64_t>(ms, std::numeric_limits<guint>::max())),
                                    &Limit::fire, this);
    }
    Limit(const Limit&) = delete;
    Limit& operator=(const Limit&) = delete;
    ~Limit() {
        if (source_ != 0) g_source_remove(source_);
    }
    bool fired() const { return fired_; }

private:
    static gboolean fire(gpointer data) {
        auto* self = static_cast<Limit*>(data);
        // Returning G_SOURCE_REMOVE destroys the source, so its id is forgotten first; the
        // destructor would otherwise remove an id that no longer exists.
        self->source_ = 0;
        self->fired_ = true;
        g_cancellable_cancel(self->cancel_);
        return G_SOURCE_REMOVE;
    }
    GCancellable* cancel_;
    guint source_ = 0;
    bool fired_ = false;
};

// The URL as an error text shows it: never with user or password.
std::string shown(GUri* uri) {
    char* text = g_uri_to_string_partial(uri, G_URI_HIDE_USERINFO);
    std::string out = text != nullptr ? text : "";
    g_free(text);
    return out;
}

std::string describe(std::string_view kind, GUri* uri) {
    return std::string(kind) + " for url (" + shown(uri) + ")";
}

// Applied to the first URL and to each redirect target, so a reply cannot lead the client to
// another scheme such as file. GLib gives the scheme in lower case, so the exact comparison also
// accepts "HTTP".
bool web_scheme(GUri* uri) {
    const char* scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    return scheme != nullptr && (std::string_view(scheme) == "http" || std::string_view(scheme) == "https") &&
           host != nullptr && host[0] != '\0';
}

// Other 3xx statuses, 300 and 304 among them, are handed to the caller as ordinary replies.
bool is_redirect(std::uint32_t status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void close_unread(GInputStream* stream) {
    // Never a blocking close: a body that hangs would hold the loop.
    g_input_stream_close_async(stream, G_PRIORITY_DEFAULT, nullptr, nullptr, nullptr);
}

// Null when no logger named "http" is registered, hence the test at each use.
std::shared_ptr<spdlog::logger> log() { return spdlog::get("http"); }

}  // namespace

std::string_view reason_phrase(std::uint32_t status) {
    static constexpr std::array<std::pair<std::uint32_t, std::string_view>, 63> phrases{{
        {100, "Continue"},
        {101, "Switching Protocols"},
        {102, "Processing"},
        {103, "Early Hints"},
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {203, "Non-Authoritative Information"},
        {204, "No Content"},
        {205, "Reset Content"},
        {206, "Partial Content"},
        {207, "Multi-Status"},
        {208, "Already Reported"},
        {226, "IM Used"},
        {300, "Multiple Choices"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {305, "Use Proxy"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length Required"},
        {412, "Precondition Failed"},
        {413, "Payload Too Large"},
        {414, "URI Too Long"},
        {415, "Unsupported Media Type"},
        {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"},
        {418, "I'm a teapot"},
        {421, "Misdirected Request"},
        {422, "Unprocessable Entity"},
        {423, "Locked"},
        {424, "Failed Dependency"},
        {425, "Too Early"},
        {426, "Upgrade Required"},
        {428, "Precondition Required"},
        {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"},
        {451, "Unavailable For Legal Reasons"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"},
        {506, "Variant Also Negotiates"},
        {507, "Insufficient Storage"},
        {508, "Loop Detected"},
        {510, "Not Extended"},
        {511, "Network Authentication Required"},
        {0, ""},
    }};
    // The closing entry with code 0 is skipped, so status 0 gets the unknown text and not an empty
    // phrase.
    for (const auto& [code, phrase] : phrases)
        if (code == status && code != 0) return phrase;
    return "<unknown status code>";
}

// Sends the request and follows redirects itself, one message per hop. An error result means that
// no usable reply came. A body that fails to arrive is recorded inside the response instead, next
// to its status, unless the overall limit caused the failure.
framework::Task<std::expected<Response, std::string>> send(Request request, Options options) {
    GError* error = nullptr;
    UriRef current(g_uri_parse(request.url.c_str(), kUriFlags, &error));
    if (!current) {
        g_clear_error(&error);
        // There is no parsed URL to show at this point, so this text stands alone, without the
        // "for url" part.
        co_return std::unexpected(std::string("builder error"));
    }
    if (!web_scheme(current.get())) co_return std::unexpected(describe("builder error", current.get()));

    SessionRef session(soup_session_new_with_options("timeout", options.io_timeout_s, nullptr));
    CancelRef cancel(g_cancellable_new());
    // Declared after cancel and therefore destroyed before it: Limit holds the cancellable as a
    // plain pointer. One Limit spans all hops and the body, so redirects do not restart the time.
    Limit limit(cancel.get(), options.limit_ms);
    std::string method = request.method;
    std::optional<std::string> body = std::move(request.json_body);

    // hop is the number of redirects already followed. The loop has no condition of its own; it
    // ends through the returns inside.
    for (int hop = 0;; ++hop) {
        MessageRef message(soup_message_new_from_uri(method.c_str(), current.get()));
        // libsoup would otherwise follow redirects by itself, past the hop count, the scheme check
        // and the method change below.
        soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
        if (body) {
            // g_bytes_new copies the text, so body remains available for the next hop when a 307
            // or 308 repeats the request.
            GBytes* bytes = g_bytes_new(body->data(), body->size());
            soup_message_set_request_body_from_bytes(message.get(), "application/json", bytes);
            g_bytes_unref(bytes);
        }
        if (auto l = log()) l->debug("{} {}", method, shown(current.get()));

        AsyncWait sent(cancel.get());
        soup_session_send_async(session.get(), message.get(), G_PRIORITY_DEFAULT, cancel.get(), AsyncWait::callback(),
                                sent.data());
        co_await sent;
        // The stream opens once the headers are in; the body is still to be read. A cancel by the
        // limit also ends up here, as a null stream with error set.
        StreamRef stream(soup_session_send_finish(session.get(), sent.result(), &error));
        if (!stream) {
            if (auto l = log()) l->debug("{}: {}", shown(current.get()), error != nullptr ? error->message : "");
            g_clear_error(&error);
            co_return std::unexpected(describe("error sending request", current.get()));
        }
        const std::uint32_t status = soup_message_get_status(message.get());
        const char* location = soup_message_headers_get_one(soup_message_get_response_headers(message.get()), "Location");
        // A redirect status without a Location header is treated as a normal reply.
        if (is_redirect(status) && location != nullptr) {
            close_unread(stream.get());
            // Location may be relative and is resolved against the URL of this hop: "/b" received
            // from "/a/x" leads to "/b" on the same host.
            UriRef next(g_uri_parse_relative(current.get(), location, kUriFlags, &error));
            if (!next) {
                g_clear_error(&error);
                co_return std::unexpected(describe("error following redirect", current.get()));
            }
            // Replaced before the checks, so that the error text names the refused target and not
            // the page that pointed to it.
            current = std::move(next);
            // With max_redirects = 2, the redirects at hop 0 and hop 1 are followed and the one at
            // hop 2 is an error.
            if (!web_scheme(current.get()) || hop >= options.max_redirects)
                co_return std::unexpected(describe("error following redirect", current.get()));
            // A 303, or a 301 or 302 answering a POST, goes on as a GET without body. For 307 and
            // 308 the method and body stay, so a POST is posted again.
            if (status == 303 || ((status == 301 || status == 302) && method == "POST")) {
                method = "GET";
                body.reset();
            }
            continue;
        }

        Response response{.status = status};
        // For the remaining statuses response.body stays empty, which tells the caller that the
        // body was not read, as opposed to read and failed.
        if (options.body_of_every_status || (status >= 200 && status <= 299)) {
            OutRef memory(g_memory_output_stream_new_resizable());
            AsyncWait read(cancel.get());
            // The target must be closed before its bytes can be taken out with steal_as_bytes, so
            // the splice closes both ends when it finishes.
            g_output_stream_splice_async(memory.get(), stream.get(),
                                         static_cast<GOutputStreamSpliceFlags>(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE |
                                                                               G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
                                         G_PRIORITY_DEFAULT, cancel.get(), AsyncWait::callback(), read.data());
            co_await read;
            const gssize copied = g_output_stream_splice_finish(memory.get(), read.result(), &error);
            if (copied < 0) {
                // Invalid data points to content that could not be decoded, such as a broken
                // compressed body; other errors count as failures of the transfer.
                const bool decoding = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_INVALID_DATA);
                g_clear_error(&error);
                response.body = std::unexpected(
                    describe(decoding ? "error decoding response body" : "request or response body error", current.get()));
            } else {
                GBytes* bytes = g_memory_output_stream_steal_as_bytes(G_MEMORY_OUTPUT_STREAM(memory.get()));
                gsize size = 0;
                // GLib may return a null pointer for zero bytes; an empty reply then becomes an
                // empty text.
                const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
                response.body = lossy_utf8(std::string_view(data != nullptr ? data : "", size));
                g_bytes_unref(bytes);
            }
        } else {
            close_unread(stream.get());
        }
        // When the time ran out while the body was being read, the whole request fails, even
        // though a status had arrived.
        if (limit.fired()) co_return std::unexpected(describe("error sending request", current.get()));
        if (auto l = log()) l->debug("{} {}: {}", method, shown(current.get()), status);
        co_return response;
    }
}

// Tries the server first and turns each kind of failure into one text starting with the name: no
// reply, a status outside 2xx, or an unreadable body. Any of them, a 404 included, falls back on
// the cached copy, and the error is returned only when there is none to use.
framework::Task<FetchResult> fetch_content_with(std::string name, Options options) {
    std::optional<std::filesystem::path> cache;
    // The name becomes a file name in the cache folder, so one that could leave that folder gets
    // no cache path. The request is still made, without saving or fallback.
    if (plain_component(name))
        if (auto dir = app_data_dir(local_data_dir(), "contenu")) cache = *dir / name;

    // A named request: g++ 12 destroys class temporaries of a co_await expression twice.
    Request request{.method = "GET", .url = base_url() + "/api/contenu/" + name};
    auto got = co_await send(std::move(request), options);
    std::string error;
    if (!got) {
        error = name + ": " + got.error();
    } else if (got->status < 200 || got->status > 299) {
        error = name + ": HTTP " + std::to_string(got->status) + " " + std::string(reason_phrase(got->status));
    } else if (!got->body || !got->body->has_value()) {
        error = name + ": " + (got->body ? got->body->error() : std::string("request or response body error"));
    } else {
        std::string text = std::move(**got->body);
        // The result is ignored on purpose: a full disk costs the cached copy, not the text just
        // received.
        if (cache) write_file_atomic(*cache, text);
        co_return text;
    }
    if (cache) {
        StateSnapshot cached = read_state_file(*cache);
        // A cached file that is missing, unreadable or not UTF-8 counts as no copy, and the
        // request's own error is reported.
        if (cached.text && valid_utf8(*cached.text)) co_return std::move(*cached.text);
    }
    co_return std::unexpected(std::move(error));
}

// Has no cache to fall back on. Any status counts as a reply, so a 500 reaches the caller as an
// HttpReply and not as an error.
framework::Task<HttpResult> assistant_send(Request request, Options options) {
    auto got = co_await send(std::move(request), options);
    if (!got) co_return std::unexpected(std::move(got.error()));
    HttpReply reply{.status = got->status};
    // When the body failed, its error text is dropped and the reply carries the status alone.
    if (got->body && got->body->has_value()) reply.body = std::move(**got->body);
    co_return reply;
}

// Shortens the time-outs by a whole number from 1 to 1000. Anything else, such as an empty value,
// "0", "2x" or "1001", gives 1 and leaves them unchanged.
unsigned timeout_divisor() {
    const char* value = std::getenv("VORLA_TIMEOUT_DIVISOR");
    if (value == nullptr) return 1;
    unsigned n = 0;
    for (const char* c = value; *c != '\0'; ++c) {
        // The test on n stops a long row of digits before the multiplication could overflow.
        if (*c < '0' || *c > '9' || n > 1000) return 1;
        n = n * 10 + static_cast<unsigned>(*c - '0');
    }
    return n >= 1 && n <= 1000 ? n : 1;
}

Options content_options() {
    // Division can reach 0, as in 30 / 60, and libsoup reads a time-out of 0 as none; the minimum
    // of 1 second prevents that.
    return Options{.io_timeout_s = std::max(1u, 30u / timeout_divisor())};
}

Options assistant_options() {
    const unsigned d = timeout_divisor();
    // Two limits work together: io_timeout_s ends a silent connection, while limit_ms ends one
    // that keeps trickling data. With a divisor of 1000 these are 1 s and 60 ms. Bodies of error
    // statuses are read as well, since the caller receives them.
    return Options{.io_timeout_s = std::max(1u, 60u / d), .limit_ms = 60000 / d, .body_of_every_status = true};
}

}  // namespace vorla::platform::http

namespace vorla::platform {

framework::Task<FetchResult> fetch_content(std::string name) {
    return http::fetch_content_with(std::move(name), http::content_options());
}

framework::Task<HttpResult> ostrel_wake_request() {
    return http::assistant_send(http::Request{.method = "GET", .url = base_url() + "/api/ostrel"},
                                http::assistant_options());
}

// The body is moved into the request, which send keeps for as long as it runs, so the caller need
// not hold on to it.
framework::Task<HttpResult> ostrel_chat_request(std::string json_body) {
    return http::assistant_send(
        http::Request{.method = "POST", .url = base_url() + "/api/ostrel", .json_body = std::move(json_body)},
        http::assistant_options());
}

}  // namespace vorla::platform
