#pragma once

// What every screen uses: the props its route gives it, the content gate with Patience and Panne,
// and the program's clock. The outlet's table of screens is screens.h.
//
// A screen, as web/screens/lecon/ is built (copy it):
// - Its folder: <screen>.h (its components and their props), <screen>.cpp (gate, page, handlers),
//   one more file per part of the page (lecon: session.cpp, dossier.cpp).
// - The gate, the route's component: reads the contexts and the props, returns content_gate(...)
//   while content loads or failed, replaces the route when a key names nothing, then renders the
//   page with what it found as props. No hooks of its own, no state.
// - The page: its hooks on every render in one order. Its state is one value (a phase) in a signal;
//   use_latest(...) holds what handlers read of the latest render; each handler checks the phase
//   it was rendered in. A task goes into the task scope of the component whose state it serves
//   (`auto tasks = use_task_scope();` there, tasks.spawn(...) from any handler below).
// - The focus: the screen's main heading is screen_heading (its one h1), which the page focuses as
//   the screen opens; what is still on its way is marked aria-busy (Patience is), so that Back
//   brings the screen to its place once it is whole. What the page shows anew for the pupil to act
//   on (a question, a passage) takes the keyboard's focus, its field through autofocus or else its
//   heading line (focus_line, keyed by what it opens); a layout changed in place gives the focus
//   back to the heading (bridge::heading_script); a modal card is marked aria-modal and says where
//   the focus goes as it closes.
// - Tests: tests/web/<screen>_test.cpp on ScreenHarness (the program's own contexts and a clock
//   on the virtual loop), also under the lagging page (set_lag); the real window in
//   tests/e2e/test_<screen>.py on the helpers of tests/e2e/screen.py (open a route, find by role,
//   label and text, wait for a text, read the notebook).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/node.h"
#include "framework/router.h"
#include "framework/runtime.h"
#include "web/content/content.h"
#include "web/route/route.h"

namespace vorla {

// Props of the routed screens, copied from their route.
struct ClasseProps {
    std::string level;
    bool operator==(const ClasseProps&) const = default;
};
struct CurriculumProps {
    std::string level, subject;
    bool operator==(const CurriculumProps&) const = default;
};
struct LeconProps {
    std::string level, subject, code;
    bool operator==(const LeconProps&) const = default;
};
struct RecitationProps {
    std::string level, texte;
    bool operator==(const RecitationProps&) const = default;
};
struct IntrouvableProps {
    std::vector<std::string> segments;
    bool operator==(const IntrouvableProps&) const = default;
};
struct PanneProps {
    std::string message;
    bool operator==(const PanneProps&) const = default;
};
struct PatienceProps {
    std::string label;
    bool operator==(const PatienceProps&) const = default;
};

framework::Node Panne(const PanneProps& props);
framework::Node Patience(const PatienceProps& props);

// What a screen that reads content shows instead of itself: Patience with the label while the
// state is loading, Panne with the failure text once it failed; nothing when it is ready.
template <class T>
std::optional<framework::Node> content_gate(const LoadState<T>& state, std::string label) {
    if (state.loading()) return framework::component(Patience, PatienceProps{std::move(label)});
    if (const std::string* failure = state.failure()) return framework::component(Panne, PanneProps{*failure});
    return std::nullopt;
}

// The gate of a screen of one subject of one class: what the curriculum view gives for the route's
// keys (read tracked), or what the screen shows instead: Patience or Panne while the view is not
// ready, and an empty screen once a key that names nothing has replaced the route (no new history
// entry) with the nearest page that exists: the hall for a level, the class page for a subject.
struct SubjectGate {
    std::optional<framework::Node> instead;
    const CurriculumDoc* doc = nullptr;
    const LevelUi* level = nullptr;
    const SubjectUi* subject = nullptr;
};
SubjectGate subject_gate(const Contenu& contenu, const framework::Navigator& nav, const std::string& level,
                         const std::string& subject);

// A page's state as one phase value (a struct with a `serial` member, counting the changes of
// phase) and what its handlers read of the latest render. A handler acts only while the phase it
// was rendered in is still the page's (still(serial)), so that a late or second click on a page
// already left does nothing.
template <class Phase, class Context>
struct PageState {
    framework::Signal<Phase> phase;
    framework::Latest<Context> latest;
    bool still(std::uint64_t serial) const { return phase.peek().serial == serial; }
    // Moves to another phase; the handlers of the phase left act no more.
    void enter(Phase next) const {
        next.serial = phase.peek().serial + 1;
        phase.set(std::move(next));
    }
};

// The program's clock, a context: the platform's in the program, the virtual loop's in tests.
struct ClockCtx {
    std::function<std::uint64_t()> now_ms;
    std::function<std::string()> now_rfc3339;
    bool operator==(const ClockCtx&) const { return true; }
};
ClockCtx platform_clock();

}  // namespace vorla
