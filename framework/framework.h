#pragma once

// Everything a component, a screen or a host uses.
//
// Components are functions of their props returning a Node:
//
//   struct LeconProps { std::string code; bool operator==(const LeconProps&) const = default; };
//   Node Lecon(const LeconProps& props) {
//       auto answer = use_signal(std::string());                     // kept by this instance
//       auto lesson = use_resource_on(props.code, [](const std::string& code) { return load(code); });
//       if (!lesson.value()) return component(Patience, PatienceProps{"la leçon"});
//       return form({.on_submit = [answer](const FormValues&) { ... answer.peek() ... }}, ...);
//   }
//
// - A component re-renders when a signal it read changes, or when its parent gives it props that
//   differ (==); a child given equal props is left alone. Hook state lives in the instance, found
//   by position and type (and key), and goes with it.
// - Props and effects: an effect or resource re-runs when a signal it read changes. To follow a
//   prop, say so: use_effect_on(deps, body) and use_resource_on(deps, make) also re-run after a
//   render whose deps differ from the previous render's, and hand body the current deps. A plain
//   use_effect does not look at props: it runs once per mount unless a signal it read changes.
// - Handlers read current state through signals (peek() in a handler), never through values
//   captured at render: a handler of an older page may still be called (below). What the latest
//   render computed (a lesson's title, the next lesson's code) reaches them through
//   use_latest(value). A handler is bound to what it was rendered for (the question's number, the
//   phase of the screen) and does nothing when state has moved on, so that a double action (two
//   clicks on "Valider", Enter and a click) or a late one acts once.
// - Tasks belong to the component whose state they serve: `auto tasks = use_task_scope();` where
//   the state lives, and tasks.spawn(...) from any handler or task below, so that the task lives
//   exactly as long as that state (a pause after an answer lives as long as the series, not as
//   long as the answer form). spawn() alone makes a task of the running component: in a handler,
//   the one whose element carried it.
// - State that must reach the disk before the window goes is guarded where it lives:
//   use_close_guard([...] { return save_now(); }) makes its last try when the window is closed
//   and answers whether nothing is left unsaved; the window asks before it closes on a no, and
//   closes by itself once what the guard read says otherwise. Work a component still holds (a
//   pause whose end would record an answer) is recorded first: use_pending_work([...] { ... }).
// - A screen is a gate and a page: the gate reads content and route, shows the waiting or failure
//   screen, makes the redirects, then renders the page component with what it found as props; the
//   page's hooks run on every render in the same order.
//
// Events and pages. The page link (PageLink) decides what an event can still reach; the runtime
// keeps the instances, their hooks and the render cycle. The road: page event -> link -> handler
// -> schedule -> render -> the link sends the patches -> the page confirms -> the link releases.
// - Every render gives its elements new handler ids, never used again. A handler that a render
//   replaced stays callable until the page confirms an update that replaced it, so a click, input
//   or Enter made on the page the pupil saw reaches the handler of that page. Confirmations are
//   cumulative; a page that confirms nothing keeps at most PageLink::kKeptRenders replaced renders,
//   and at most PageLink::kInFlight updates go unanswered.
// - Events of a component that is no longer mounted, or naming no handler, are dropped.
// - Input goes to the handler of the field it was typed in, or nowhere. A field keeps its page
//   element only within the same component instance: show another question's field through
//   another (keyed) component, or force its value, so that nothing typed for one question is
//   shown in the next one's field.
// - The page keeps value, checked and selected of a field whose input the program has not heard
//   yet, and of the focused field unless the program forces its value (Attrs::force_value).
// - The keyboard's focus stays with what is shown: the focused element keeps it while an update
//   keeps it; one that an update removes, hides or disables hands it to the first control at or
//   after its place in its component's range. A newly shown [autofocus] element takes it (a field
//   scrolls into view, anything else does not): show what must take the focus anew (a question's
//   heading line with tabindex -1) through another (keyed) component. bridge::focus_script(id),
//   queued with run_script, gives it to an element by its id after the update.
// - Between two screens: an update that shows another screen of the history (History::screen)
//   opens it at its top, the focus on its main heading (its first h1, tabindex -1) unless it gave
//   the focus to something of its own as it showed ([autofocus]); Back brings a screen back at
//   the scroll and with the focused control (by its id, else its link's target) it was left with,
//   once nothing of it is [aria-busy=true] any more; at its top where neither that control nor
//   any link or named element that lay in the window is on it. A second Space right after such a
//   change, on no control, does nothing. bridge::heading_script() gives the heading the focus
//   again, in view, for a screen that changes its whole layout in place.
// - Escape in a [role=dialog] activates the control in it marked data-escape, if any.
// - While an element with aria-modal="true" shows, the rest of the page is inert but for what is
//   marked data-over-modal (and what is inside it); Tab wraps within what stays live, and a press
//   beside it leaves the focus where it is.
// - Following a link to the path already shown adds no history entry. A link may carry a click
//   handler of its own (Link(href, {.on_click = ...})): it is called as the link is followed,
//   before the path is pushed, also when the path is the one shown.
//
// Updates cost what changed: only the components that rendered are sent, each between the
// comments <!--[N--> and <!--]N--> (a component adds no element to the page, may render nothing
// or several roots); unchanged children are sent as references, keyed rows keep their elements
// wherever they move, and an unchanged raw insert is never touched again. A render that throws
// keeps that component's previous output and handlers and is reported once (Runtime::report).
// Drop hooks run children last first; a task spawned from one runs under the root.

#include "framework/loop.h"
#include "framework/node.h"
#include "framework/page.h"
#include "framework/page_link.h"
#include "framework/router.h"
#include "framework/runtime.h"
#include "framework/signal.h"
#include "framework/task.h"
