// A small page over the real window for the end-to-end tests of the bridge: a field whose value
// is echoed back by renders that arrive late, a form, a raw insert and a few links.

#include <glib.h>

#include <string>

#include "framework/shell.h"

using vorla::framework::PageEvent;
using vorla::framework::PageUpdate;
using vorla::framework::Shell;
using vorla::framework::WindowConfig;

namespace {

std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

struct Page {
    explicit Page(Shell& s) : shell(s) {}

    Shell& shell;
    std::uint64_t generation = 0;
    std::string path = "/";
    std::string value;     // what the program last heard from the field
    std::string received;  // the last submitted word
    int clicks = 0;
    bool force = false;

    void render() {
        PageUpdate update;
        update.generation = ++generation;
        if (path == "/autre") {
            update.html = "<main><h1 id=\"titre\">Autre page</h1><a id=\"retour\" href=\"/\">Retour</a></main>";
        } else {
            update.html = "<main><h1 id=\"titre\">Essai</h1>"
                          "<form data-on-submit=\"envoi\"><input id=\"champ\" name=\"mot\" autofocus value=\"" +
                          escape(value) + "\" data-on-input=\"frappe\"" + (force ? " data-force-value" : "") +
                          "></form>"
                          "<p id=\"echo\">" + escape(value) + "</p><p id=\"recu\">" + escape(received) + "</p>"
                          "<button id=\"compte\" data-on-click=\"compte\">" + std::to_string(clicks) + "</button>"
                          "<div id=\"brut\" data-raw=\"r1\"></div>"
                          "<a id=\"interne\" href=\"/autre\">Autre</a> "
                          "<a id=\"dehors\" href=\"https://example.org/page\">Dehors</a> "
                          "<a id=\"script\" href=\"javascript:document.body.setAttribute('data-ran','lien')\">Script</a> "
                          "<img id=\"avatar\" src=\"/ostrel.png\" alt=\"\"></main>";
            update.raw.push_back({"r1",
                                  "<b id=\"marque\">insert</b><img id=\"piege\" src=\"/absent.png\" "
                                  "onerror=\"document.body.setAttribute('data-ran','image')\">"});
        }
        force = false;
        shell.show(update);
    }

    // Renders arrive late, as when a task re-renders after the typing went on.
    void render_later(guint ms) {
        g_timeout_add(ms, +[](gpointer data) -> gboolean {
            static_cast<Page*>(data)->render();
            return G_SOURCE_REMOVE;
        }, this);
    }

    void handle(const PageEvent& event) {
        switch (event.kind) {
            case PageEvent::Kind::Input:
                value = event.value;
                render();
                render_later(15);
                render_later(40);
                break;
            case PageEvent::Kind::Submit:
                for (const auto& [name, text] : event.form)
                    if (name == "mot") received = text;
                value.clear();
                force = true;
                render();
                break;
            case PageEvent::Kind::Click:
                ++clicks;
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
