// fetch_content against tools/devserver: every failure mode with and without a cache file, and
// the assistant's two requests.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "tests/web/platform_support.h"
#include "web/platform/desktop/desktop.h"
#include "web/platform/desktop/http.h"

namespace {

using namespace vorla;
using namespace vorla::testing;
namespace http = vorla::platform::http;

const std::string kLessons = R"({"cm1/maths":{"Les fractions":{"file":"bank-cm1.json"}},"note":"évalué"})";

class FetchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        content_ = new TempDir();
        write_file(content_->path() / "lessons.json", kLessons);
        write_file(content_->path() / "vide.json", "");
        server_ = new Devserver(content_->path());
    }
    static void TearDownTestSuite() {
        delete server_;
        delete content_;
    }
    void SetUp() override { server_->reset(); }

    fs::path cache_file(const std::string& name) const { return cache_.path() / "virudav-vorla" / "contenu" / name; }

    // Short client time-outs so that a hanging server costs a second.
    platform::FetchResult fetch(const std::string& name) {
        return run_on_glib(http::fetch_content_with(name, http::Options{.io_timeout_s = 1}));
    }

    static TempDir* content_;
    static Devserver* server_;
    TempDir cache_;
    EnvVar cache_home_{"XDG_CACHE_HOME", cache_.path().string()};
    EnvVar base_{"VORLA_BASE_URL", server_->url()};
};
TempDir* FetchTest::content_ = nullptr;
Devserver* FetchTest::server_ = nullptr;

TEST_F(FetchTest, EachOutcomeWithAndWithoutACacheFile) {
    const std::string url = server_->url() + "/api/contenu/lessons.json";
    const std::string down_url = "http://127.0.0.1:" + std::to_string(closed_port()) + "/api/contenu/lessons.json";
    std::string lossy = kLessons;
    for (std::size_t at; (at = lossy.find("é")) != std::string::npos;) lossy.replace(at, 2, "\xEF\xBF\xBD");
    lossy += "\xEF\xBF\xBD";
    struct Case {
        const char* what;
        std::string mode;
        std::string base;  // empty: the devserver
        std::string want;  // text without a cache file
        bool ok;
    };
    const std::vector<Case> cases = {
        {"success", "normal", "", kLessons, true},
        {"slow reply", "slow", "", kLessons, true},
        {"invalid UTF-8, lossy", "bad-utf8", "", lossy, true},
        {"404", "404", "", "lessons.json: HTTP 404 Not Found", false},
        {"500", "500", "", "lessons.json: HTTP 500 Internal Server Error", false},
        {"status without a phrase", "599", "", "lessons.json: HTTP 599 <unknown status code>", false},
        {"server down", "normal", down_url.substr(0, down_url.find("/api")),
         "lessons.json: error sending request for url (" + down_url + ")", false},
        {"hang", "hang", "", "lessons.json: error sending request for url (" + url + ")", false},
        {"cut mid-body", "cut", "", "lessons.json: request or response body error for url (" + url + ")", false},
        {"redirect loop", "redirect-loop", "", "lessons.json: error following redirect for url (" + url + ")", false},
        {"empty base URL", "normal", "-", "lessons.json: builder error", false},
    };
    for (const auto& c : cases) {
        for (const bool cached : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (cached ? ", cache file present" : ", no cache file"));
            server_->mode("*", c.mode, 200);
            std::optional<EnvVar> base;
            if (!c.base.empty()) base.emplace("VORLA_BASE_URL", c.base == "-" ? std::string() : c.base);
            std::error_code ec;
            fs::remove(cache_file("lessons.json"), ec);
            if (cached) {
                write_file(cache_file("lessons.json"), "copie en cache");
                // An old date, to see that a fallback leaves the file alone.
                const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
                utimensat(AT_FDCWD, cache_file("lessons.json").c_str(), times, 0);
            }
            const auto got = fetch("lessons.json");
            if (c.ok) {
                EXPECT_EQ(got, platform::FetchResult(c.want));
                EXPECT_EQ(read_file(cache_file("lessons.json")), c.want) << "success writes the cache";
            } else if (cached) {
                EXPECT_EQ(got, platform::FetchResult("copie en cache"));
                EXPECT_EQ(read_file(cache_file("lessons.json")), "copie en cache");
                struct stat st {};
                stat(cache_file("lessons.json").c_str(), &st);
                EXPECT_EQ(st.st_mtim.tv_sec, 1000000000) << "the fallback does not write the cache again";
            } else {
                EXPECT_EQ(got, platform::FetchResult(std::unexpected(c.want)));
                EXPECT_FALSE(fs::exists(cache_file("lessons.json")));
            }
        }
    }
}

TEST_F(FetchTest, EmptyReplyReplacesTheCacheWithAnEmptyFile) {
    write_file(cache_file("vide.json"), "ancien");
    EXPECT_EQ(fetch("vide.json"), platform::FetchResult(""));
    EXPECT_TRUE(fs::exists(cache_file("vide.json")));
    EXPECT_EQ(read_file(cache_file("vide.json")), "");
}

TEST_F(FetchTest, ACacheFileThatIsNotUtf8CountsAsAbsent) {
    server_->mode("*", "500");
    write_file(cache_file("lessons.json"), "caf\xE9");
    EXPECT_EQ(fetch("lessons.json"), platform::FetchResult(std::unexpected("lessons.json: HTTP 500 Internal Server Error")));
}

TEST_F(FetchTest, ANameThatIsNotOnePlainComponentIsFetchedButNeverCached) {
    for (const std::string name : {"a/b.json", "..", "c:d.json", "x\\y.json"}) {
        SCOPED_TRACE(name);
        write_file(cache_.path() / "virudav-vorla" / "contenu" / "a" / "b.json", "piège");
        const auto got = fetch(name);
        EXPECT_FALSE(got.has_value());
        EXPECT_TRUE(got.error().starts_with(name + ": ")) << got.error();
    }
    EXPECT_NE(server_->log().find("/api/contenu/a/b.json"), std::string::npos) << "the request was made";
}

TEST_F(FetchTest, TheUrlIsTheBaseAndTheNameUnchanged) {
    EnvVar base("VORLA_BASE_URL", server_->url() + "/");
    fetch("lessons.json");
    const std::string log = server_->log();
    EXPECT_NE(log.find("\"target\": \"//api/contenu/lessons.json\""), std::string::npos) << log;
    // One GET, with no header of the program's own.
    EXPECT_EQ(log.find("User-Agent"), std::string::npos) << log;
}

TEST_F(FetchTest, CredentialsOfTheBaseUrlNeverShowInTheErrorText) {
    EnvVar base("VORLA_BASE_URL", "http://eleve:secret@127.0.0.1:" + std::to_string(closed_port()));
    const auto got = fetch("lessons.json");
    ASSERT_FALSE(got.has_value());
    EXPECT_TRUE(got.error().starts_with("lessons.json: error sending request for url (http://127.0.0.1:")) << got.error();
    EXPECT_EQ(got.error().find("secret"), std::string::npos);
    EXPECT_EQ(got.error().find("eleve"), std::string::npos);
}

TEST_F(FetchTest, OnlyHttpAndHttpsAreFetchedAlsoAfterARedirect) {
    EnvVar base("VORLA_BASE_URL", "file:///etc");
    EXPECT_EQ(fetch("passwd"), platform::FetchResult(std::unexpected("passwd: builder error for url (file:///etc/api/contenu/passwd)")));
    EnvVar server("VORLA_BASE_URL", server_->url());
    server_->mode("*", "redirect-file");
    EXPECT_EQ(fetch("lessons.json"),
              platform::FetchResult(std::unexpected("lessons.json: error following redirect for url (file:///etc/passwd)")));
}

TEST_F(FetchTest, ATaskDroppedWhileItWaitsCancelsItsRequest) {
    server_->mode("*", "hang");
    {
        auto task = platform::fetch_content("lessons.json");
        auto driver = [](framework::Task<platform::FetchResult>& t) -> framework::Task<void> { co_await t; }(task);
        driver.handle().resume();
        spin_glib(200);
    }
    spin_glib(200);  // the cancelled request's late completion finds nothing to resume
    server_->mode("*", "normal");
    EXPECT_EQ(fetch("lessons.json"), platform::FetchResult(kLessons));
}

// The way callers use it: awaited inside their own task, with temporaries as arguments.
framework::Task<std::vector<platform::FetchResult>> fetch_two(std::string first) {
    std::vector<platform::FetchResult> out;
    out.push_back(co_await platform::fetch_content(first));
    out.push_back(co_await platform::fetch_content(std::string("vide") + ".json"));
    auto api = co_await platform::api_request(std::string("/api/carnet?membre=") + "x", std::string("{}"));
    if (!api) out.push_back(std::unexpected(std::string("api")));
    co_return out;
}

TEST_F(FetchTest, AwaitedInsideATask) {
    const auto got = run_on_glib(fetch_two("lessons.json"));
    EXPECT_EQ(got, (std::vector<platform::FetchResult>{kLessons, "", std::unexpected(std::string("api"))}));
}

TEST_F(FetchTest, ApiRequestFailsAtOnceWithoutTouchingTheNetwork) {
    auto got = run_on_glib(platform::api_request("/api/carnet", std::string("{}")));
    EXPECT_EQ(got, platform::ApiResult(std::unexpected(platform::ApiFailure{})));
    EXPECT_EQ(server_->log(), "[]");
}

TEST_F(FetchTest, AssistantRequests) {
    auto wake = [] { return run_on_glib(platform::ostrel_wake_request()); };
    EXPECT_EQ(wake(), platform::HttpResult(platform::HttpReply{200, R"({"awake": true})"}));
    server_->assistant("asleep");
    EXPECT_EQ(wake(), platform::HttpResult(platform::HttpReply{200, R"({"awake": false})"}));

    auto chat = run_on_glib(platform::ostrel_chat_request(R"({"messages":[{"role":"user","text":"Pourquoi ?"}]})"));
    ASSERT_TRUE(chat.has_value());
    EXPECT_EQ(chat->status, 503u);
    ASSERT_TRUE(chat->body);
    EXPECT_NE(chat->body->find("ostrel-endormi"), std::string::npos);

    server_->assistant("awake");
    chat = run_on_glib(platform::ostrel_chat_request(R"({"code":"m12","messages":[{"role":"user","text":"7 × 8 ?"}]})"));
    EXPECT_EQ(chat, platform::HttpResult(platform::HttpReply{
                        200, "Bonne question ! Tu demandes : « 7 × 8 ? ».\nRegardons ensemble la leçon m12.\n"
                             "Un indice : <b>découpe</b> le problème en petites étapes."}));
    const std::string log = server_->log();
    EXPECT_NE(log.find(R"("Content-Type": "application/json")"), std::string::npos) << log;
    EXPECT_NE(log.find(R"("body": "{\"code\":\"m12\",\"messages\":[{\"role\":\"user\",\"text\":\"7 \u00d7 8 ?\"}]}")"),
              std::string::npos)
        << log;

    // The time limit ends a request that never gets its answer.
    server_->assistant("hang");
    auto options = http::assistant_options();
    options.limit_ms = 500;
    const auto late = run_on_glib(http::assistant_send(
        http::Request{.method = "POST", .url = server_->url() + "/api/ostrel", .json_body = "{}"}, options));
    EXPECT_EQ(late, platform::HttpResult(std::unexpected("error sending request for url (" + server_->url() + "/api/ostrel)")));
}

TEST(ReasonPhrase, StandardPhrasesAndTheRest) {
    EXPECT_EQ(http::reason_phrase(404), "Not Found");
    EXPECT_EQ(http::reason_phrase(500), "Internal Server Error");
    EXPECT_EQ(http::reason_phrase(418), "I'm a teapot");
    for (std::uint32_t code : {0u, 99u, 299u, 419u, 599u, 1000u}) EXPECT_EQ(http::reason_phrase(code), "<unknown status code>") << code;
}

}  // namespace

namespace {

// The time-out setting divides every limit, and anything but a plain integer from 1 to 1000
// leaves them whole.
TEST(TimeoutDivisor, DividesEveryLimitAndIgnoresWhatIsNoPlainNumber) {
    struct Case {
        const char* value;  // nullptr: unset
        unsigned content_s, assistant_s;
        std::uint64_t assistant_limit_ms;
    };
    const Case cases[] = {{nullptr, 30, 60, 60000}, {"1", 30, 60, 60000}, {"15", 2, 4, 4000},
                          {"60", 1, 1, 1000},       {"1000", 1, 1, 60},   {"0", 30, 60, 60000},
                          {"1001", 30, 60, 60000},  {"-2", 30, 60, 60000}, {"3 ", 30, 60, 60000},
                          {"", 30, 60, 60000},      {"99999999999", 30, 60, 60000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value) setenv("VORLA_TIMEOUT_DIVISOR", c.value, 1);
        else unsetenv("VORLA_TIMEOUT_DIVISOR");
        EXPECT_EQ(http::content_options().io_timeout_s, c.content_s);
        EXPECT_EQ(http::assistant_options().io_timeout_s, c.assistant_s);
        EXPECT_EQ(http::assistant_options().limit_ms, c.assistant_limit_ms);
    }
    unsetenv("VORLA_TIMEOUT_DIVISOR");
}

}  // namespace
