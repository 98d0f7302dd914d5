/* The floor of the start benchmarks: the least a WebKitGTK 4.1 program does to paint one line,
 * with the window and web-view settings of the program (maximized window, ephemeral context, the
 * same rendering mode). It reports on a pipe, as the program's own start does in the benchmark:
 * its microseconds from the parent's start of it to main, to GTK started, to the view made, and to
 * the first paint of the line, as the page reports it (painted_script.h).
 *
 *   webview_floor FD START_NS software|cpu|default
 */

#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include "painted_script.h"

static long long fork_ns;
static int report_fd;
static long long at_main, at_gtk, at_view;

static long long since_fork(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return ((long long)t.tv_sec * 1000000000LL + t.tv_nsec - fork_ns) / 1000;
}

static void painted(WebKitUserContentManager* manager, WebKitJavascriptResult* result, gpointer data) {
    (void)manager, (void)result, (void)data;
    char line[128];
    const int n = snprintf(line, sizeof line, "%lld %lld %lld %lld\n", at_main, at_gtk, at_view, since_fork());
    if (write(report_fd, line, (size_t)n) != n) _exit(2);
    _exit(0);
}

int main(int argc, char** argv) {
    if (argc != 4) return 64;
    report_fd = atoi(argv[1]);
    fork_ns = atoll(argv[2]);
    const gboolean software = strcmp(argv[3], "software") == 0;
    at_main = since_fork();
    if (software) {
        setenv("GDK_GL", "disable", 0);
        setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    }
    if (strcmp(argv[3], "cpu") == 0) setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", 0);
    gtk_init(NULL, NULL);
    at_gtk = since_fork();

    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    g_signal_connect(content, "script-message-received::bench", G_CALLBACK(painted), NULL);
    webkit_user_content_manager_register_script_message_handler(content, "bench");
    WebKitUserScript* script = webkit_user_script_new(
        "const selector = 'p';" VORLA_PAINTED_SCRIPT,
        WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, NULL, NULL);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, NULL));

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
    gtk_window_maximize(GTK_WINDOW(window));
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!DOCTYPE html><p>Bonjour</p>", NULL);
    at_view = since_fork();
    gtk_widget_show_all(window);
    gtk_main();
    return 1;
}
