// A small page over the real window for the end-to-end tests of the bridge: a field whose value
// is echoed back by renders that arrive late, a form, a raw insert and a few links.

#include <glib.h>

#include <functional>
#include <string>

#include "framework/bridge.h"
#include "framework/shell.h"

using vorla::framework::PageEvent;
using vorla::framework::PageUpdate;
using vorla::framework::Shell;
using vorla::framework::WindowConfig;

namespace {

using vorla::framework::bridge::escape_html;

struct Page {
    explicit Page(Shell& s) : shell(s) {}

    Shell& shell;
    std::uint64_t generation = 0;
    std::string path = "/";
    std::string value;     // what the program last heard from the field
    std::string received;  // the last submitted word
    int clicks = 0;
    int cards = 0;
    bool force = false;
    std::string script;  // for the next update

    void render() {
        PageUpdate update;
        update.generation = ++generation;
        // Handler ids belong to one render, as the runtime's do.
        const auto id = [this](const char* name) { return std::string(name) + "-" + std::to_string(generation); };
        if (path == "/autre") {
            update.html = "<main><h1 id=\"titre\">Autre page</h1><a id=\"retour\" href=\"/\">Retour</a></main>";
        } else {
            update.html = "<main><h1 id=\"titre\">Essai</h1>"
                          "<form data-on-submit=\"" + id("envoi") + "\"><input id=\"champ\" name=\"mot\" autofocus value=\"" +
                          escape_html(value) + "\" data-on-input=\"" + id("frappe") + "\"" + (force ? " data-force-value" : "") +
                          "></form>"
                          "<p id=\"echo\">" + escape_html(value) + "</p><p id=\"recu\">" + escape_html(received) + "</p>"
                          "<button id=\"compte\" data-on-click=\"" + id("compte") + "\">" + std::to_string(clicks) + "</button>"
                          "<div id=\"brut\" data-raw=\"r1\"></div><div id=\"carte\" data-raw=\"r2\" data-on-click=\"" + id("carte") + "\"></div>"
                          "<p id=\"cartes\">" + std::to_string(cards) + "</p>"
                          // A text with a broken UTF-8 sequence, as a damaged file could give.
                          "<p id=\"brise\">a\xff" "b\xe2\x80" "c</p><div data-raw=\"r3\"></div>"
                          "<a id=\"interne\" href=\"/autre\">Autre</a> "
                          "<a id=\"dehors\" href=\"https://example.org/page\">Dehors</a> "
                          "<a id=\"script\" href=\"javascript:document.body.setAttribute('data-ran','lien')\">Script</a> "
                          "<img id=\"avatar\" src=\"/ostrel.png\" alt=\"\"></main>";
            update.raw.push_back({"r1",
                                  "<b id=\"marque\">insert</b><img id=\"piege\" src=\"/absent.png\" "
                                  "onerror=\"document.body.setAttribute('data-ran','image')\">"});
            // Content naming a live handler of the program, and content posing as a placeholder.
            update.raw.push_back({"r2", "<span id=\"faux\" data-on-click=\"" + id("compte") + "\">Faux</span>"});
            update.raw.push_back({"r3", "<div id=\"leurre\" data-raw=\"r1\"></div>"});
        }
        force = false;
        if (!script.empty()) update.scripts.push_back(std::move(script));
        script.clear();
        shell.show(update);
    }

    // Runs fn after ms milliseconds on the main loop.
    static void later(guint ms, std::function<void()> fn) {
        g_timeout_add_full(G_PRIORITY_DEFAULT, ms, +[](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        }, new std::function<void()>(std::move(fn)), +[](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

    void handle(const PageEvent& event) {
        switch (event.kind) {
            case PageEvent::Kind::Input:
                // The program takes the value in late, as a task would: meanwhile renders show an
                // older value than the field holds.
                later(40, [this, typed = event.value] {
                    value = typed;
                    render();
                });
                render();
                break;
            case PageEvent::Kind::Submit:
                for (const auto& [name, text] : event.form)
                    if (name == "mot") received = text;
                value.clear();
                force = true;
                render();
                break;
            case PageEvent::Kind::Click:
                if (event.handler.starts_with("carte-")) {
                    ++cards;
                    render();
                    break;
                }
                ++clicks;
                // Runs after the patch: it sees the new count.
                script = "document.body.setAttribute('data-vu', document.getElementById('compte').textContent)";
                render();
                break;
            case PageEvent::Kind::Link:
                path = event.href;
                render();
                break;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    WindowConfig config{.title = "Essai du pont",
                        .maximized = true,
                        .head_style = "body{font-family:sans-serif}#brut{border:1px solid #888}",
                        .assets = vorla::framework::assets_beside_executable(),
                        .automation = argc > 1 && std::string(argv[1]) == "--automation"};
    Shell shell(std::move(config));
    Page page{shell};
    shell.on_event([&page](const PageEvent& event) {
        // The tests give an element the handler "ancien", which no render has: it must never arrive.
        if (event.handler == "ancien") g_error("a handler of no live render was delivered");
        page.handle(event);
    });
    page.render();
    shell.run();
}
