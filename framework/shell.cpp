#include "framework/shell.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <csignal>
#include <string_view>
#include <optional>
#include <utility>
#include <vector>

#include "framework/bridge.h"
#include "framework/page_recovery.h"
#include "framework/rendering.h"

namespace vorla::framework {

namespace {

constexpr const char* kScheme = "vorla";
constexpr std::string_view kPage = "vorla://app/";
constexpr const char* kChannel = "vorla";

// Only the bridge scripts, run by the web view itself, may act in the page; content markup can
// neither script, connect nor leave.
constexpr std::string_view kPolicy =
    "default-src 'none'; script-src 'none'; object-src 'none'; connect-src 'none'; frame-src 'none'; "
    "img-src 'self' vorla: data: http: https:; style-src 'self' vorla: 'unsafe-inline'; "
    "font-src 'self' vorla: data:; media-src 'self' vorla: data: http: https:; base-uri 'none'; "
    "form-action 'none'";

constexpr std::string_view kAppEnd = "</div></body></html>";

std::string page_html(const WindowConfig& config) {
    // A style element ends only at "</style"; the sheet itself never needs that sequence.
    std::string style = config.head_style;
    for (auto at = style.find("</"); at != std::string::npos; at = style.find("</", at + 3)) style.replace(at, 2, "<\\/");
    std::string html = "<!DOCTYPE html><html lang=\"fr\"><head><meta charset=\"utf-8\">"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"";
    html += bridge::escape_html(kPolicy);
    html += "\"><title>";
    html += bridge::escape_html(config.title);
    html += "</title><style>";
    html += style;
    html += "</style></head><body><div id=\"app\">";
    html += kAppEnd;
    return html;
}

// A plain relative file name under the assets folder, or nothing.
bool plain_asset_path(std::string_view path) {
    if (path.empty()) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        auto part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part.find_first_of("\\%:") != std::string_view::npos ||
            part.find('\0') != std::string_view::npos)
            return false;
        start = end + 1;
    }
    return true;
}

std::string js_text(JSCValue* object, const char* name) {
    JSCValue* member = jsc_value_object_get_property(object, name);
    std::string out;
    if (jsc_value_is_string(member)) {
        char* text = jsc_value_to_string(member);
        out = text;
        g_free(text);
    }
    g_object_unref(member);
    return out;
}

std::vector<std::pair<std::string, std::string>> js_pairs(JSCValue* object, const char* name) {
    std::vector<std::pair<std::string, std::string>> out;
    JSCValue* list = jsc_value_object_get_property(object, name);
    if (jsc_value_is_array(list)) {
        JSCValue* length = jsc_value_object_get_property(list, "length");
        const auto count = jsc_value_to_int32(length);
        g_object_unref(length);
        for (int i = 0; i < count; ++i) {
            JSCValue* pair = jsc_value_object_get_property_at_index(list, static_cast<guint>(i));
            if (jsc_value_is_array(pair)) {
                JSCValue* key = jsc_value_object_get_property_at_index(pair, 0);
                JSCValue* value = jsc_value_object_get_property_at_index(pair, 1);
                if (jsc_value_is_string(key) && jsc_value_is_string(value)) {
                    char* k = jsc_value_to_string(key);
                    char* v = jsc_value_to_string(value);
                    out.emplace_back(k, v);
                    g_free(k);
                    g_free(v);
                }
                g_object_unref(key);
                g_object_unref(value);
            }
            g_object_unref(pair);
        }
    }
    g_object_unref(list);
    return out;
}

// The rendering GTK was started in, and the environment variables set for it: the window's own,
// which the programs started from the window do not inherit.
struct Started {
    Rendering mode;
    std::vector<std::string> set;
};

// Starts GTK, in the rendering that the machine's GL and VORLA_GL choose (once per process).
const Started& start_gtk() {
    static const Started started = [] {
        const Rendering mode = rendering_for_this_process();
        return Started{mode, apply_rendering(mode)};
    }();
    gtk_init(nullptr, nullptr);
    return started;
}

// A compositing web view (WebKitGTK 2.50 on GTK 3) paints a part of itself from its last frame
// wrongly where that frame lies in memory it maps (shared memory without a GPU, a GPU's buffer on
// X11): it fills the part's mirror image top to bottom, which the part's clip cuts away. What
// another window uncovers then shows the window's background until the page draws a new frame, and
// none comes while the close question keeps the focus. So a part of the view to draw again grows to
// the whole view, its own mirror.
void whole_view_again(GdkWindow* window, cairo_region_t* region) {
    gpointer owner = nullptr;
    gdk_window_get_user_data(window, &owner);
    GtkWidget* view = GTK_IS_BIN(owner) ? gtk_bin_get_child(GTK_BIN(owner)) : nullptr;
    if (!WEBKIT_IS_WEB_VIEW(view)) return;
    GtkAllocation at;
    gtk_widget_get_allocation(view, &at);
    const cairo_rectangle_int_t whole{at.x, at.y, at.width, at.height};
    if (cairo_region_contains_rectangle(region, &whole) != CAIRO_REGION_OVERLAP_OUT)
        cairo_region_union_rectangle(region, &whole);
}

}  // namespace

std::filesystem::path assets_beside_executable() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return exe.parent_path() / "assets";
}

struct Shell::Impl {
    WindowConfig config;
    std::string page;
    // The page the runtime gave before the view first asked for its document, served inside it:
    // the first screen is painted with the document instead of a round trip after it. Raw inserts
    // stay with the whole update that the page asks for once its bridge runs.
    std::optional<std::string> first_page;
    bool served = false;                   // the view has asked for its document
    guint asking = 0;                      // a whole page asked for, to serve instead of a change
    WebKitWebContext* context = nullptr;
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    std::function<void(const PageEvent&)> sink;

    bool ready = false;                    // the bridge in the page has started
    std::vector<std::string> pending;      // scripts of updates given while the page was not there
    std::vector<std::string> waiting;      // scripts to evaluate once the page is there
    std::uint64_t heard = 0;               // number of the last page message
    bool loading_page = false;             // the program itself asked for its page
    const std::vector<std::string>* rendering_env = nullptr;  // set for the window alone
    GCancellable* closing = g_cancellable_new();  // cancelled as the shell goes: updates on their way
    PageRecovery recovery;                 // what an end of the page's process leads to
    GtkWidget* set_aside = nullptr;        // the view, held once its message took its place
    std::function<bool()> may_close;       // asked before the window closes
    GtkWidget* question = nullptr;         // the dialog asking before it closes on unsaved work
    std::vector<guint> signal_sources;     // SIGTERM, SIGINT, SIGHUP
    bool composited = true;                // the view composites its page

    // Whether each part of the view to draw again is the whole view (whole_view_again). Without
    // compositing the view draws its parts right, and the page's small changes stay small.
    void draw_whole(bool whole) {
        composited = whole;
        if (window && gtk_widget_get_realized(window))
            gdk_window_set_invalidate_handler(gtk_widget_get_window(window), whole ? whole_view_again : nullptr);
    }

    explicit Impl(WindowConfig c) : config(std::move(c)), page(page_html(config)) {}

    void emit(PageEvent event) {
        if (sink) sink(event);
    }

    void send(const PageUpdate& update) {
        struct Done {
            Impl* impl;
            std::uint64_t generation;
        };
        auto script = bridge::apply_script(update, heard);
        webkit_web_view_evaluate_javascript(
            view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr, closing,
            +[](GObject* source, GAsyncResult* result, gpointer data) {
                auto* done = static_cast<Done*>(data);
                GError* error = nullptr;
                if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error))
                    g_object_unref(value);
                // A shell that is gone hears nothing of what its page did.
                if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
                    g_error_free(error);
                    delete done;
                    return;
                }
                if (error) {
                    // The page never ran it (too large, or its process is gone): the program sends
                    // the whole page again once the page can take it.
                    if (done->impl->ready) {
                        g_warning("page update %llu failed: %s", static_cast<unsigned long long>(done->generation),
                                  error->message);
                        done->impl->emit(PageEvent{.kind = PageEvent::Kind::Failed, .generation = done->generation});
                    }
                    g_error_free(error);
                }
                delete done;
            },
            new Done{this, update.generation});
    }

    void run_script(const std::string& script) {
        webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()), nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
    }

    void bridge_ready() {
        ready = true;
        recovery.came_up();
        for (auto& script : std::exchange(waiting, {})) run_script(script);
        // The page starts empty: the program sends it whole.
        emit(PageEvent{.kind = PageEvent::Kind::Reloaded});
    }

    // The web process ended (crash, memory, a graphics library that cannot start): the page is
    // loaded again and shown whole, in the same process of the program, which keeps its state.
    void process_ended(WebKitWebProcessTerminationReason reason) {
        ready = false;
        if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || !view || set_aside) return;
        switch (recovery.ended(static_cast<std::uint64_t>(g_get_monotonic_time() / 1000))) {
            case PageRecovery::Action::Reload: g_warning("the page's process ended; loading the page again"); break;
            case PageRecovery::Action::ReloadWithoutGl:
                g_warning("the page's process keeps ending; drawing the page without GL and loading it again");
                webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                                 WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
                draw_whole(false);
                break;
            case PageRecovery::Action::GiveUp:
                g_warning("the page's process keeps ending; the page is not loaded again");
                show_page_lost();
                return;
        }
        loading_page = true;
        webkit_web_view_load_uri(view, std::string(kPage).c_str());
    }

    // The window says so in place of the view, which it keeps for the rest of its life.
    void show_page_lost() {
        if (!window) return;
        set_aside = GTK_WIDGET(g_object_ref(view));
        gtk_container_remove(GTK_CONTAINER(window), set_aside);
        GtkWidget* label = gtk_label_new(config.page_lost.c_str());
        gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
        gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
        gtk_container_add(GTK_CONTAINER(window), label);
        gtk_widget_show(label);
    }

    // The window's close button: the program makes its last try; with work left unsaved, the
    // window asks before it goes (true: it stays).
    bool close_requested() {
        if (question) {
            gtk_window_present(GTK_WINDOW(question));
            return true;
        }
        if (!may_close || may_close() || !config.close_question) return false;
        ask_before_closing(*config.close_question);
        return true;
    }

    enum Answer { kRetry = 1, kCloseAnyway = 2 };

    void ask_before_closing(const CloseQuestion& q) {
        question = gtk_message_dialog_new(GTK_WINDOW(window), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                          GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s", q.message.c_str());
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(question), "%s", q.detail.c_str());
        gtk_window_set_title(GTK_WINDOW(question), q.title.c_str());
        gtk_dialog_add_button(GTK_DIALOG(question), q.close_anyway.c_str(), kCloseAnyway);
        GtkWidget* retry = gtk_dialog_add_button(GTK_DIALOG(question), q.retry.c_str(), kRetry);
        gtk_dialog_set_default_response(GTK_DIALOG(question), kRetry);
        g_signal_connect(question, "response", G_CALLBACK(+[](GtkDialog*, gint response, gpointer data) {
                             static_cast<Impl*>(data)->answered(response);
                         }),
                         this);
        g_signal_connect(question, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                             static_cast<Impl*>(data)->question = nullptr;
                         }),
                         this);
        gtk_window_present(GTK_WINDOW(question));
        // Enter takes the default button: the focus starts on it, once the dialog is shown.
        gtk_widget_grab_focus(retry);
    }

    void answered(gint response) {
        if (response == kRetry) {
            if (may_close && !may_close()) return;  // still unsaved: the question stays
        } else if (response != kCloseAnyway) {
            // Dismissed (Escape): the window stays open, with its work.
            gtk_widget_destroy(question);
            return;
        }
        gtk_widget_destroy(window);
    }

    // Whatever made the question may be gone (a save written since): it is asked again.
    void reconsider_close() {
        if (question && window && may_close && may_close()) gtk_widget_destroy(window);
    }

    // An end the system asks for (logout) waits for no answer: one last try, then the window goes.
    void ended_by_signal() {
        if (!window) return;
        if (may_close) may_close();
        gtk_widget_destroy(window);
    }

    void message(JSCValue* value) {
        if (!jsc_value_is_object(value)) return;
        JSCValue* seq = jsc_value_object_get_property(value, "seq");
        if (jsc_value_is_number(seq))
            if (const auto number = bridge::message_number(jsc_value_to_double(seq))) heard = *number;
        g_object_unref(seq);
        const auto kind = js_text(value, "kind");
        if (kind == "ready") {
            bridge_ready();
            return;
        }
        PageEvent event;
        if (kind == "click") {
            event.kind = PageEvent::Kind::Click;
        } else if (kind == "input") {
            event.kind = PageEvent::Kind::Input;
            event.value = js_text(value, "value");
        } else if (kind == "submit") {
            event.kind = PageEvent::Kind::Submit;
            event.form = js_pairs(value, "form");
        } else if (kind == "link") {
            event.kind = PageEvent::Kind::Link;
            event.href = js_text(value, "href");
            if (!event.href.starts_with('/') || event.href.starts_with("//")) return;
            event.handler = js_text(value, "handler");  // the link's own click handler, if any
        } else if (kind == "applied" || kind == "failed") {
            event.kind = kind == "applied" ? PageEvent::Kind::Applied : PageEvent::Kind::Failed;
            JSCValue* generation = jsc_value_object_get_property(value, "generation");
            std::optional<std::uint64_t> number;
            if (jsc_value_is_number(generation)) number = bridge::message_number(jsc_value_to_double(generation));
            g_object_unref(generation);
            if (!number) return;
            event.generation = *number;
        } else if (kind == "back") {
            event.kind = PageEvent::Kind::Back;
        } else if (kind == "press") {
            event.kind = PageEvent::Kind::Press;
        } else {
            return;
        }
        if (event.kind == PageEvent::Kind::Click || event.kind == PageEvent::Kind::Input ||
            event.kind == PageEvent::Kind::Submit || event.kind == PageEvent::Kind::Press) {
            event.handler = js_text(value, "handler");
            if (event.handler.empty()) return;
        }
        emit(std::move(event));
    }

    void serve(WebKitURISchemeRequest* request) {
        const std::string_view path = webkit_uri_scheme_request_get_path(request);
        std::string_view uri = webkit_uri_scheme_request_get_uri(request);
        if (uri == kPage) {
            std::string document = page;
            if (!std::exchange(served, true) && first_page)
                document.insert(document.size() - kAppEnd.size(), *std::exchange(first_page, std::nullopt));
            const auto size = document.size();
            GInputStream* stream = g_memory_input_stream_new_from_data(g_strndup(document.data(), size),
                                                                       static_cast<gssize>(size), g_free);
            webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(size), "text/html");
            g_object_unref(stream);
            return;
        }
        const auto name = path.starts_with('/') ? path.substr(1) : path;
        GError* error = nullptr;
        if (uri.starts_with(kPage) && !config.assets.empty() && plain_asset_path(name)) {
            // A link inside the folder may lead only to another file of the folder.
            std::error_code ec;
            const auto root = std::filesystem::canonical(config.assets, ec);
            const auto file_path = ec ? root : std::filesystem::canonical(root / std::string(name), ec);
            if (!ec && std::mismatch(root.begin(), root.end(), file_path.begin(), file_path.end()).first == root.end() &&
                std::filesystem::is_regular_file(file_path, ec)) {
                gchar* data = nullptr;
                gsize size = 0;
                if (g_file_get_contents(file_path.c_str(), &data, &size, &error)) {
                    gchar* type = g_content_type_guess(file_path.c_str(), reinterpret_cast<const guchar*>(data), size, nullptr);
                    gchar* mime = g_content_type_get_mime_type(type);
                    GInputStream* stream = g_memory_input_stream_new_from_data(data, static_cast<gssize>(size), g_free);
                    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(size), mime);
                    g_object_unref(stream);
                    g_free(mime);
                    g_free(type);
                    return;
                }
            }
        }
        if (!error) error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
    }

    // The view only ever shows the program's page: other links go to the system or nowhere.
    bool decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
            return false;
        auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        std::string_view uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        // The page is loaded once; content cannot reload it (a refresh in an insert would loop).
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri == kPage && loading_page) {
            loading_page = false;
            webkit_policy_decision_use(decision);
            return true;
        }
        // Only a link the user followed may open the browser; markup cannot trigger it alone.
        const bool followed = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
        const bool external = uri.starts_with("http://") || uri.starts_with("https://") || uri.starts_with("mailto:");
        if (followed && external) {
            std::string target(uri);
            gchar* argv[] = {const_cast<gchar*>("xdg-open"), target.data(), nullptr};
            // The browser chooses its own rendering.
            gchar** env = g_get_environ();
            for (const auto& name : *rendering_env) env = g_environ_unsetenv(env, name.c_str());
            GError* error = nullptr;
            if (!g_spawn_async(nullptr, argv, env, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error)) {
                g_warning("cannot open %s: %s", target.c_str(), error->message);
                g_error_free(error);
            }
            g_strfreev(env);
        }
        webkit_policy_decision_ignore(decision);
        return true;
    }
};

Shell::Shell(WindowConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {
    Impl* impl = impl_.get();
    const Started& started = start_gtk();
    impl->rendering_env = &started.set;

    // Nothing of the page is kept on disk: it has no storage, and its pictures are fetched afresh.
    impl->context = webkit_web_context_new_ephemeral();
    WebKitWebContext* context = impl->context;
    webkit_web_context_register_uri_scheme(
        context, kScheme,
        +[](WebKitURISchemeRequest* request, gpointer data) { static_cast<Impl*>(data)->serve(request); }, impl,
        nullptr);
    // The page saves no files: a download (offered by the context menu on links and pictures)
    // would leave the program's navigation policy behind, so it is cancelled as it starts.
    g_signal_connect(context, "download-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer) {
                         webkit_download_cancel(download);
                     }),
                     nullptr);
    if (impl->config.automation) {
        webkit_web_context_set_automation_allowed(context, TRUE);
        g_signal_connect(context, "automation-started",
                         G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
                             g_signal_connect(session, "create-web-view",
                                              G_CALLBACK(+[](WebKitAutomationSession*, gpointer d) -> WebKitWebView* {
                                                  return static_cast<Impl*>(d)->view;
                                              }),
                                              data);
                         }),
                         impl);
    }

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    g_signal_connect(content, (std::string("script-message-received::") + kChannel).c_str(),
                     G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
                         static_cast<Impl*>(data)->message(webkit_javascript_result_get_js_value(result));
                     }),
                     impl);
    webkit_user_content_manager_register_script_message_handler(content, kChannel);
    const auto script = std::string(bridge::page_script());
    WebKitUserScript* user_script = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                           WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    webkit_user_script_unref(user_script);

    impl->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                              "is-controlled-by-automation", impl->config.automation ? TRUE : FALSE,
                                              nullptr));
    g_object_unref(content);
    WebKitSettings* settings = webkit_web_view_get_settings(impl->view);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);

    g_signal_connect(impl->view, "decide-policy",
                     G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer data) -> gboolean { return static_cast<Impl*>(data)->decide(decision, type); }),
                     impl);

    g_signal_connect(impl->view, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
                         static_cast<Impl*>(data)->process_ended(reason);
                     }),
                     impl);
    // The mouse's back button goes to the program's history, as in any window showing pages
    // (the view's own history holds the one page only).
    g_signal_connect(impl->view, "button-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventButton* event, gpointer data) -> gboolean {
                         if (event->button != 8 && event->button != 9) return FALSE;
                         if (event->button == 8 && event->type == GDK_BUTTON_PRESS) {
                             auto* impl = static_cast<Impl*>(data);
                             if (impl->ready) impl->run_script(std::string(bridge::pointer_script()));
                             impl->emit(PageEvent{.kind = PageEvent::Kind::Back});
                         }
                         return TRUE;
                     }),
                     impl);

    impl->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(impl->window), impl->config.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(impl->window), 1280, 800);
    if (impl->config.maximized) gtk_window_maximize(GTK_WINDOW(impl->window));
    gtk_container_add(GTK_CONTAINER(impl->window), GTK_WIDGET(impl->view));
    impl->composited = started.mode != Rendering::Software;
    g_signal_connect_after(impl->window, "realize", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                               auto* impl = static_cast<Impl*>(data);
                               impl->draw_whole(impl->composited);
                           }),
                           impl);
    g_signal_connect(impl->window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                         return static_cast<Impl*>(data)->close_requested();
                     }),
                     impl);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        impl->signal_sources.push_back(g_unix_signal_add(
            signal,
            +[](gpointer data) -> gboolean {
                static_cast<Impl*>(data)->ended_by_signal();
                return G_SOURCE_CONTINUE;
            },
            impl));
    g_signal_connect(impl->window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         auto* impl = static_cast<Impl*>(data);
                         impl->window = nullptr;
                         impl->view = nullptr;
                         if (gtk_main_level() > 0) gtk_main_quit();
                     }),
                     impl);
    // A WebDriver session that ends closes its browsing context: that is the window here.
    g_signal_connect(impl->view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer data) {
                         auto* impl = static_cast<Impl*>(data);
                         if (impl->window) gtk_widget_destroy(impl->window);
                     }),
                     impl);

    impl->loading_page = true;
    webkit_web_view_load_uri(impl->view, std::string(kPage).c_str());
}

Shell::~Shell() {
    if (impl_->asking != 0) g_source_remove(impl_->asking);
    for (const guint source : impl_->signal_sources) g_source_remove(source);
    g_cancellable_cancel(impl_->closing);
    if (impl_->window) gtk_widget_destroy(impl_->window);
    if (impl_->set_aside) {
        gtk_widget_destroy(impl_->set_aside);
        g_object_unref(impl_->set_aside);
    }
    g_object_unref(impl_->context);
    g_object_unref(impl_->closing);
}

void Shell::on_event(std::function<void(const PageEvent&)> sink) { impl_->sink = std::move(sink); }

void Shell::on_close_request(std::function<bool()> may_close) { impl_->may_close = std::move(may_close); }

void Shell::close_state_changed() { impl_->reconsider_close(); }

void Shell::show(const PageUpdate& update) {
    if (!impl_->ready || !impl_->view) {
        // The page is not there: it will ask for the whole page; the scripts still run once.
        impl_->pending.insert(impl_->pending.end(), update.scripts.begin(), update.scripts.end());
        // Only a whole page can be served as it is: a change is answered with a whole page, as
        // the page itself would ask for once there.
        if (!impl_->served) {
            if (update.whole && update.patches.size() == 1 && update.patches[0].component == 0) {
                impl_->first_page = update.patches[0].html;
            } else {
                impl_->first_page.reset();
                if (impl_->asking == 0)
                    impl_->asking = g_idle_add(
                        +[](gpointer data) -> gboolean {
                            auto* impl = static_cast<Impl*>(data);
                            impl->asking = 0;
                            if (!impl->served) impl->emit(PageEvent{.kind = PageEvent::Kind::Reloaded});
                            return G_SOURCE_REMOVE;
                        },
                        impl_.get());
            }
        }
        return;
    }
    if (impl_->pending.empty()) {
        impl_->send(update);
        return;
    }
    PageUpdate u = update;
    u.scripts.insert(u.scripts.begin(), impl_->pending.begin(), impl_->pending.end());
    impl_->pending.clear();
    impl_->send(u);
}

void Shell::eval(std::string script) {
    if (impl_->ready && impl_->view)
        impl_->run_script(script);
    else
        impl_->waiting.push_back(std::move(script));
}

void Shell::present() {
    if (impl_->window) gtk_widget_show_all(impl_->window);
}

void Shell::run() {
    if (!impl_->window) return;
    present();
    gtk_main();
}

}  // namespace vorla::framework
