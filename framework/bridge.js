// The page side of the bridge. Runs as a user script; no other script runs in the page (the
// Content Security Policy forbids them).
//
// Updates are numbered and each builds on the one before it: the page applies an update only on
// the page it was made for, confirms each one it applied ("applied", cumulative), and reports one
// it could not apply ("failed"), after which the program sends the whole page again. A component's
// content lies between the comments <!--[N--> and <!--]N-->; <!--=N--> in a patch keeps what the
// page shows of component N. The morph below walks each list of siblings once: components match
// by number, elements by id or raw placeholder, others by place.
//
// The keyboard's focus stays with what is shown: a focused element that an update removes (or
// hides, or disables) hands the focus to the first control at or after its former place in its
// component's range, never to the body; a newly shown [autofocus] element takes it. Tab wraps at
// the ends of the page. While a modal ([aria-modal=true]) shows, the rest of the page is inert but
// for what is marked to stay above it ([data-over-modal]), and Tab wraps within what is live.
//
// Between two screens, as a browser does between two documents: an update that shows another
// screen of the history opens it at its top, the focus on its main heading (a second Enter then
// acts on nothing), and a screen the pupil comes back to gets the place and the focused control it
// was left with, or the focus on what lies in the window; a dialog that outlives the screen keeps
// the focus. A focus the page gives shows its ring only after a key.
(() => {
  "use strict";
  let sequence = 0;
  const post = (message) => {
    message.seq = ++sequence;
    window.webkit.messageHandlers.vorla.postMessage(message);
    return message.seq;
  };
  const root = () => document.getElementById("app");
  const isField = (el) =>
    el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement || el instanceof HTMLSelectElement;
  const isToggle = (el) => el instanceof HTMLInputElement && (el.type === "checkbox" || el.type === "radio");
  // Markup last set into each raw placeholder, so unchanged inserts are never touched again.
  const rawShown = new WeakMap();
  // Fields whose last input the program has not heard yet (message number): a render cannot have
  // seen it, so their value, checked and selected state are the pupil's until it has.
  const unconfirmed = new Map();
  // Start comment of each component shown, by number.
  const boundaries = new Map();
  let applied = 0;

  // Markup of a raw insert is content, never the program's: the placeholder is the program's,
  // everything inside it is not.
  const rawAround = (node) => {
    const parent = node.parentElement;
    return parent ? parent.closest("[data-raw]") : null;
  };
  // The element carrying `attribute` that handles an event on `el`; handler attributes inside a
  // raw insert count for nothing.
  const handlerOf = (el, attribute) => {
    for (let found = el.closest(`[${attribute}]`); found; ) {
      const raw = rawAround(found);
      if (!raw) return found;
      found = raw.closest(`[${attribute}]`);
    }
    return null;
  };

  // --- events -------------------------------------------------------------------------------

  // One rule for every gesture: it acts only on what the pupil was shown when it began, at a
  // pointer's press or a key's first press.
  // - Its click acts only on the control it was pressed on, still showing what it showed then (its
  //   markup, handler names aside: an update elsewhere, or a render that leaves the control as it
  //   was, does not swallow it), and through the handler the control named then, which the
  //   program keeps callable ("press"): a handler is bound to what its render showed, so a
  //   look-alike control of the next question is not answered by a press made before it came.
  // - The later clicks of a pointer's sequence (`detail` counts presses at one spot) act only
  //   while the page shows what it showed at the first press: a double click's second press
  //   comes after the page its first one brought is painted.
  // - A held key's repeats never act (a held Enter would activate whatever the focus stays on,
  //   page after page); typing is untouched.
  // A click of no gesture (a script's, or an assistive tool's) acts as it comes.
  const ACTIONABLE = "a[href], button, input, select, textarea, summary, label, [data-on-click]";
  const HANDLERS = ["data-on-click", "data-on-input", "data-on-submit"];
  const elementOf = (node) => (node instanceof Element ? node : node && node.parentElement);
  const controlOf = (el) => el.closest(ACTIONABLE);
  const lookOf = (control) => {
    const copy = control.cloneNode(true);
    for (const el of [copy, ...copy.querySelectorAll("[data-on-click], [data-on-input], [data-on-submit]")])
      for (const name of HANDLERS) el.removeAttribute(name);
    return copy.outerHTML;
  };
  // The handler a click on `el` names: a program link's own, else the nearest click handler's.
  const clickHandlerOf = (el) => {
    const link = el.closest("a[href]");
    const handler = link ? (handlerOf(link, "data-on-click") === link ? link : null) : handlerOf(el, "data-on-click");
    return handler ? handler.getAttribute("data-on-click") : "";
  };

  let gesture = null;  // {key, control, look, handler, showed, clicks}
  const begin = (el, key) => {
    const control = controlOf(el);
    const handler = clickHandlerOf(el);
    gesture = { key, control, look: control && lookOf(control), handler, showed: applied, clicks: 0 };
    if (handler) post({ kind: "press", handler });
  };
  // The handler a click acts through, or null when its gesture no longer holds.
  const through = (event, el) => {
    const g = gesture;
    if (event.detail === 0) {
      // A key's activation; Space's comes at its release, which can outlast the page.
      if (!g || g.key === null || g.control !== controlOf(el)) return clickHandlerOf(el);
      gesture = null;
      return lookOf(g.control) === g.look ? g.handler : null;
    }
    if (!g || g.key !== null || event.detail !== g.clicks + 1) return null;
    g.clicks = event.detail;
    if (event.detail > 1 && g.showed !== applied) return null;
    const control = controlOf(el);
    if (control !== g.control || (control && lookOf(control) !== g.look)) return null;
    return g.handler;
  };

  document.addEventListener("mousedown", (event) => {
    // A press beside a modal card leaves the focus in it.
    const modal = modalShown();
    if (modal && !isLive(liveRoots(modal), elementOf(event.target))) event.preventDefault();
    if (event.button !== 0) return;
    const el = elementOf(event.target);
    if (event.detail <= 1) {
      if (el) begin(el, null);
      else gesture = null;
      return;
    }
    // A later press of a sequence whose page has changed does not take the focus from the field
    // the new page gave either.
    if (!gesture || gesture.key !== null || gesture.showed !== applied) event.preventDefault();
  });

  document.addEventListener("click", (event) => {
    const target = elementOf(event.target);
    const handler = target ? through(event, target) : null;
    // Cancelled whole: no handler, no link, no submit of the form under the pointer now.
    if (handler === null) {
      event.preventDefault();
      return;
    }
    const link = target.closest("a[href]");
    if (link) {
      const href = link.getAttribute("href");
      if (href.startsWith("/") && !href.startsWith("//")) {
        event.preventDefault();
        // A link of the program may carry a click handler of its own, called as it is followed.
        post({ kind: "link", href, handler });
        return;
      }
      // http, https and mailto go on to the navigation policy, which hands them to the system.
      if (!/^(https?|mailto):/i.test(href)) event.preventDefault();
      return;
    }
    if (handler) post({ kind: "click", handler });
  });

  const fieldValue = (field) => (isToggle(field) ? (field.checked ? String(field.value) : "") : String(field.value ?? ""));
  document.addEventListener("input", (event) => {
    const field = event.target;
    if (!(field instanceof Element) || handlerOf(field, "data-on-input") !== field) return;
    // The handler the field carries now: the one of the page the pupil sees.
    unconfirmed.set(field, post({ kind: "input", handler: field.getAttribute("data-on-input"), value: fieldValue(field) }));
  });

  // The form's entries, without those of elements inside raw inserts (content may name a program
  // form with form="...").
  const formEntries = (form, submitter) => {
    const foreign = Array.from(form.elements).filter((el) => rawAround(el) && !el.disabled);
    for (const el of foreign) el.disabled = true;
    let data;
    try {
      data = submitter ? new FormData(form, submitter) : new FormData(form);
    } finally {
      for (const el of foreign) el.disabled = false;
    }
    const values = [];
    for (const [name, value] of data) if (typeof value === "string") values.push([name, value]);
    return values;
  };
  const postSubmit = (form, submitter) =>
    post({ kind: "submit", handler: form.getAttribute("data-on-submit"), form: formEntries(form, submitter) });

  document.addEventListener("submit", (event) => {
    event.preventDefault();
    const form = event.target;
    if (!(form instanceof HTMLFormElement) || handlerOf(form, "data-on-submit") !== form) return;
    // A submit button of content is not the pupil's submit of the program's form.
    if (event.submitter && rawAround(event.submitter)) return;
    postSubmit(form, event.submitter);
  });

  const textLike = (el) =>
    el instanceof HTMLInputElement &&
    !["button", "submit", "reset", "checkbox", "radio", "file", "image", "hidden", "range", "color"].includes(el.type);
  // What typing goes into: a held key repeats there as it always does (Enter only where it types).
  const typesText = (el, key) =>
    el instanceof HTMLTextAreaElement || el.isContentEditable === true || (key === " " && textLike(el));
  document.addEventListener("keydown", (event) => {
    if ((event.key === "Tab" || event.code === "Tab") && !event.altKey && !event.ctrlKey && !event.metaKey) {
      wrapTab(event);
      return;
    }
    if (event.key === "ArrowLeft" && event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey) {
      event.preventDefault();
      // Held, it goes back once: its repeats act on nothing, as every held key's.
      if (!event.repeat) post({ kind: "back" });
      return;
    }
    if (event.key === "Escape" && !event.repeat && !event.altKey && !event.ctrlKey && !event.metaKey) {
      const control = escapeControl(elementOf(event.target));
      if (control) {
        event.preventDefault();
        control.click();
      }
      return;
    }
    const el = elementOf(event.target);
    if ((event.key === "Enter" || event.key === " ") && el && !event.isComposing) {
      if (event.repeat) {
        if (!typesText(el, event.key)) event.preventDefault();
        return;
      }
      if (!typesText(el, " ")) begin(el, event.code);
      if (event.key === " " && !controlOf(el) && !typesText(el, " ") && performance.now() - changedAt < SECOND_PRESS_MS)
        event.preventDefault();
    }
    // Enter in a text field submits its form even while a render not yet applied keeps the
    // default button disabled: the program's handler decides.
    if (event.key !== "Enter" || event.isComposing || event.defaultPrevented) return;
    const field = event.target;
    if (!textLike(field) || !field.form || rawAround(field)) return;
    const form = field.form;
    if (handlerOf(form, "data-on-submit") !== form) return;
    // The program's default button stands as the submitter while it is enabled, as in the
    // browser's own implicit submission (which would also take a content button coming first).
    const button = Array.from(form.elements).find(
      (el) => (el instanceof HTMLButtonElement || el instanceof HTMLInputElement) && el.type === "submit" && !rawAround(el));
    event.preventDefault();
    postSubmit(form, button && !button.disabled ? button : null);
  });
  document.addEventListener("keyup", (event) => {
    const g = gesture;
    // Space acts in the default action of its release: the gesture ends after it.
    if (g && g.key === event.code) setTimeout(() => gesture === g && (gesture = null));
  });

  // Escape in a dialog of the program acts as the control it names for it ([data-escape]), as
  // that control's click; a dialog that names none (a modal card closed only by its buttons)
  // keeps Escape from doing anything.
  const escapeControl = (el) => {
    const dialog = el && el.closest('[role="dialog"]');
    if (!dialog || rawAround(dialog) || !root().contains(dialog)) return null;
    return Array.from(dialog.querySelectorAll("[data-escape]")).find(
      (c) => !rawAround(c) && c.closest('[role="dialog"]') === dialog) ?? null;
  };

  // --- focus and the modal -------------------------------------------------------------------

  const FOCUSABLE = "a[href], area[href], button, input, select, textarea, summary, iframe, [tabindex], [contenteditable]";
  // Elements that Tab reaches, as the page shows them, in document order (disabled, hidden and
  // inert ones are left to take() to refuse).
  const tabbables = () => Array.from(root().querySelectorAll(FOCUSABLE)).filter((el) => el.tabIndex >= 0);
  // Whether an element can hold the focus: on the page, neither disabled, inert nor hidden (the
  // page takes the focus back from such a one only when it next renders). Whether it shows is asked
  // only when it may have changed (restyled): asking makes the page work out its style there and
  // then, ahead of the confirmation, and only a change of an element's attributes or of an
  // ancestor's can hide it.
  const canHold = (el, restyled) =>
    el.isConnected && !el.matches(":disabled") && !el.closest("[inert]") &&
    (!restyled || (el.checkVisibility ? el.checkVisibility({ visibilityProperty: true }) : el.getClientRects().length > 0));
  // Whether the pupil's last input was a key: a focus the page gives shows its ring then, and none
  // at the start or after a pointer's press (the web view would count a focus given before any
  // input as a keyboard's). Each input of the pupil sets it (with the screen's own state, below).
  let byKey = false;
  // Gives el the focus without scrolling; false when it cannot take it.
  const take = (el) => {
    el.focus({ preventScroll: true, focusVisible: byKey });
    return document.activeElement === el;
  };
  const follows = (a, b) => (a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;

  // The start comments of the component ranges around a point of the page, innermost first.
  const rangesAround = (container, offset) => {
    const out = [];
    let node = container.childNodes[offset - 1] ?? null, parent = container;
    // A point inside a raw insert lies in its placeholder's place: content has no ranges.
    for (let el = elementOf(container); el; el = el.parentElement)
      if (el.hasAttribute("data-raw")) (node = el.previousSibling), (parent = el.parentNode);
    while (parent) {
      let open = 0;
      for (let n = node; n; n = n.previousSibling) {
        const m = mark(n);
        if (m === "]") ++open;
        else if (m === "[" && open > 0) --open;
        else if (m === "[") out.push(n);
      }
      if (parent === root()) break;
      node = parent.previousSibling;
      parent = parent.parentNode;
    }
    return out;
  };

  // Hands the focus on from a point where a focused element was: to the first element that takes
  // it at or after the point in the innermost component range, else the last one before it there,
  // then the same in each range around that one, and in the whole page.
  const handOff = (container, offset) => {
    const point = document.createRange();
    point.setStart(container, offset);
    const all = tabbables();
    const after = all.filter((el) => point.comparePoint(el, 0) >= 0);
    const before = all.filter((el) => point.comparePoint(el, 0) < 0).reverse();
    const within = (start) => {
      const end = start ? endOf(start) : null;
      return (el) => !start || (follows(start, el) && follows(el, end));
    };
    for (const start of [...rangesAround(container, offset), null]) {
      const inside = within(start);
      for (const el of after) if (inside(el) && take(el)) return;
      for (const el of before) if (inside(el) && take(el)) return;
    }
  };

  // The focused element and a point before it and before each of its ancestors in the page: when
  // an update removes it, the place it held is the point before the outermost of them that went.
  const focusPlace = () => {
    const el = document.activeElement;
    if (!el || el === document.body || !root().contains(el)) return null;
    const chain = [];
    for (let n = el; n && n !== root(); n = n.parentNode) {
      const before = document.createRange();
      before.setStartBefore(n);
      chain.push([n, before]);
    }
    return { el, chain };
  };
  const formerPlace = (place) => {
    const i = place.chain.findIndex(([n]) => n.isConnected);
    return place.chain[i === -1 ? place.chain.length - 1 : Math.max(0, i - 1)][1];
  };

  // The modal shown, if any (content cannot make one), and what stays live above it.
  const OVER_MODAL = "[data-over-modal]";
  const modalShown = () =>
    Array.from(root().querySelectorAll('[aria-modal="true"]')).filter((el) => !rawAround(el) && el.getClientRects().length > 0).pop() ?? null;
  const liveRoots = (modal) => [modal, ...Array.from(root().querySelectorAll(OVER_MODAL)).filter((el) => !rawAround(el))];
  const isLive = (roots, el) => roots.some((r) => r.contains(el));
  // Elements this script made inert. The morph writes each element's attributes as rendered, so
  // the page's inertness is made again after every update.
  let madeInert = new Set();
  const syncModal = () => {
    const modal = modalShown();
    const inert = new Set();
    if (modal) {
      const roots = liveRoots(modal);
      const visit = (container) => {
        for (const child of container.children) {
          if (roots.includes(child)) continue;
          if (roots.some((r) => child.contains(r))) visit(child);
          else inert.add(child);
        }
      };
      visit(root());
    }
    for (const el of madeInert) if (!inert.has(el)) el.removeAttribute("inert");
    for (const el of inert) if (!el.hasAttribute("inert")) el.setAttribute("inert", "");
    madeInert = inert;
    return modal;
  };

  // Tab and Shift+Tab wrap at the ends of the page, and of what is live while a modal shows: at an
  // end the view hands the focus to the window around it, a stop outside the page where nothing
  // shows it (and inert alone would let it leave the modal there). Between the ends the view moves
  // it as it does. The key is known by its code: Shift+Tab comes from X as ISO_Left_Tab, whose key
  // the view calls "Unidentified".
  const wrapTab = (event) => {
    const modal = modalShown();
    const roots = modal ? liveRoots(modal) : [root()];
    const usable = (el) => isLive(roots, el) && canHold(el, true);
    const at = document.activeElement;
    const from = at && at !== document.body && root().contains(at) ? at : null;
    const order = event.shiftKey ? tabbables().reverse() : tabbables();
    // From its place in the order, else (an element only scripts focus) from its place in the page.
    const i = from ? order.indexOf(from) : -1;
    const ahead = i >= 0 ? (el, k) => k > i : (el) => (event.shiftKey ? follows(el, from) : follows(from, el));
    const next = from ? order.find((el, k) => ahead(el, k) && usable(el)) : null;
    if (!modal && (next || !from)) return;
    event.preventDefault();
    const to = next ?? order.find(usable);
    if (to) to.focus();
  };

  // --- between two screens ------------------------------------------------------------------

  const ofProgram = (selector) => Array.from(root().querySelectorAll(selector)).filter((el) => !rawAround(el));
  // The screen's main heading: its first h1 (a lesson sheet's own headings are content).
  const heading = () => ofProgram("h1")[0] ?? null;
  // A screen is whole once nothing of it is still filling (content or cards on their way).
  const filling = () => ofProgram('[aria-busy="true"]').length > 0;
  const unfocused = () => !document.activeElement || document.activeElement === document.body;
  // The dialog of the program that holds the focus, if any: one that outlives the screen (the
  // assistant's) keeps the focus, the caret and the draft through a screen change.
  const dialogHolding = () => {
    const el = document.activeElement;
    if (!el || el === document.body || !root().contains(el)) return null;
    const dialog = el.closest('[role="dialog"]');
    return dialog && !rawAround(dialog) ? dialog : null;
  };
  // The element of the screen that has the focus: none on the body or in such a dialog.
  const screenFocus = () => (unfocused() || dialogHolding() ? null : document.activeElement);
  // The name a pupil (and a screen reader) reads on a control: its aria-label, else its text.
  const nameOf = (el) => (el.getAttribute("aria-label") || el.textContent || "").replace(/\s+/g, " ").trim();
  // What finds a control again on a screen rendered anew, and tells it from its look-alikes: its
  // id; else the heading; else its link's target or its kind, with its name and its rank among the
  // controls alike.
  const CONTROLS = "a[href], button, input, select, textarea, summary";
  // Whether el is a control of the identity's kind: a link to its target, or one of its tag.
  const sameKind = (el, identity) =>
    identity.href !== undefined
      ? el.matches("a[href]") && el.getAttribute("href") === identity.href
      : identity.tag !== undefined && el.matches(identity.tag) && !el.matches("a[href]");
  const alike = (identity) =>
    ofProgram(identity.href !== undefined ? "a[href]" : identity.tag).filter((c) => sameKind(c, identity) && nameOf(c) === identity.name);
  const identityOf = (el) => {
    if (!el || !root().contains(el) || rawAround(el)) return null;
    if (el.id) return { id: el.id };
    if (el === heading()) return { heading: true };
    const control = el.closest(CONTROLS);
    if (!control || rawAround(control)) return null;
    const identity = control.matches("a[href]")
      ? { href: control.getAttribute("href"), name: nameOf(control) }
      : { tag: control.tagName.toLowerCase(), name: nameOf(control) };
    identity.nth = alike(identity).indexOf(control);
    return identity;
  };
  // The very element an identity was taken of, never a look-alike: none where the screen has fewer
  // alike than its rank.
  const foundBy = (identity) => {
    if (identity.id !== undefined) return ofProgram(`#${CSS.escape(identity.id)}`)[0] ?? null;
    if (identity.heading) return heading();
    return alike(identity)[identity.nth] ?? null;
  };
  // What the pupil saw of the screen: the first of its links and named elements lying in the
  // window, by identity and height in the window, leaving out what shows at any scroll (fixed or
  // sticky).
  const SEEN_KEPT = 12;
  const pinned = (el) => {
    for (let n = el; n && n !== root(); n = n.parentElement)
      if (["fixed", "sticky"].includes(getComputedStyle(n).position)) return true;
    return false;
  };
  const seenOf = () => {
    const seen = [];
    if (window.scrollY === 0) return seen;
    for (const el of ofProgram("a[href], [id]")) {
      const r = el.getBoundingClientRect();
      if (r.height === 0 || r.bottom <= 0 || r.top >= window.innerHeight || pinned(el)) continue;
      const identity = identityOf(el);
      if (identity && seen.push({ identity, top: r.top }) === SEEN_KEPT) break;
    }
    return seen;
  };
  const inWindow = (el) => {
    const r = el.getBoundingClientRect();
    return r.height > 0 && r.top >= 0 && r.bottom <= window.innerHeight;
  };
  // Scrolls the least that brings el into the window (its top, where it is taller), by whole
  // pixels as the page scrolls.
  const reveal = (el) => {
    const r = el.getBoundingClientRect();
    if (r.top < 0 || r.height > window.innerHeight) window.scrollBy(0, Math.floor(r.top));
    else if (r.bottom > window.innerHeight) window.scrollBy(0, Math.ceil(r.bottom - window.innerHeight));
  };
  // Puts a screen back at the place it was left at: the first thing the pupil saw there that it
  // shows, at the height it had in the window (which holds across a resize better than the
  // scroll), else the scroll it had. Whether something seen is there.
  const restorePlace = (back) => {
    window.scrollTo(0, back.y);
    for (const { identity, top } of back.seen) {
      const el = foundBy(identity);
      if (!el || el.getClientRects().length === 0) continue;
      window.scrollBy(0, el.getBoundingClientRect().top - top);
      return true;
    }
    return false;
  };
  // The first control, or the heading, lying whole in the window, but for what shows at any scroll
  // and for look-alikes of the control left (a link to its target, a control of its kind and name).
  const lookAlike = (el, left) => !!left && sameKind(el, left) && (left.href !== undefined || nameOf(el) === left.name);
  const firstInWindow = (left) => {
    const h = heading();
    return ofProgram(`${FOCUSABLE}, h1`).find(
      (el) => (el.tabIndex >= 0 || el === h) && canHold(el, true) && inWindow(el) && !pinned(el) && !lookAlike(el, left)) ?? null;
  };
  // Gives the heading the focus; `reveal` scrolls it into view where it lies out of the window.
  const focusHeading = (revealing) => {
    const h = heading();
    if (!h || !take(h)) return false;
    if (revealing && !inWindow(h)) h.scrollIntoView({ block: "nearest" });
    return true;
  };

  let shownScreen = 0;
  // How each screen was left: its scroll, what had the focus and what showed (by identity). Screens
  // the pupil left long ago go first.
  const left = new Map();
  const LEFT_KEPT = 500;
  // The screen being arrived at while it is not settled: {back (how it was left, when returned
  // to), moved (the pupil scrolled or pressed something since), due (its wait for what is still
  // filling it is over)}.
  let arriving = null;
  // The focus a screen settled with, held at its height in the window until the pupil acts: what
  // comes later (cards, pictures) neither moves it nor pushes it out of view.
  let held = null;
  for (const type of ["wheel", "mousedown", "touchstart", "keydown"])
    document.addEventListener(type, () => {
      byKey = type === "keydown";
      if (arriving) arriving.moved = true;
      held = null;
    }, { capture: true, passive: true });
  const hold = () => {
    const el = screenFocus();
    held = el ? { el, top: null, y: null } : null;
  };
  // Where the held focus lies as it was given, before anything else can change the page. In an
  // update it is read once the confirmation is on its way: read before it, the page would lay out
  // ahead of it. Read at the next frame, it would take in what changed meanwhile as its place.
  const placeHeld = () => {
    const h = held;
    if (!h || h.top !== null) return;
    h.top = h.el.getBoundingClientRect().top;
    h.y = window.scrollY;
  };
  // Scrolls back what moved the held focus, as the page's size changes (before that frame is
  // painted). A scroll of anything else (a script's) ends the hold.
  const keepHeld = () => {
    const h = held;
    if (!h || h.top === null) return;
    if (document.activeElement !== h.el || !h.el.isConnected || window.scrollY !== h.y) {
      held = null;
      return;
    }
    const shift = h.el.getBoundingClientRect().top - h.top;
    if (Math.abs(shift) >= 0.5) window.scrollBy(0, shift);
    h.y = window.scrollY;
  };
  new ResizeObserver(keepHeld).observe(root());

  // When the page last changed the screen or its layout: Space's second press of a double press
  // comes on the new one's heading (or on nothing), where it would scroll it away.
  let changedAt = -Infinity;
  const SECOND_PRESS_MS = 500;
  // How long a screen returned to waits for what is still filling it before it settles.
  const FILLING_WAIT_MS = 1000;
  const arrive = (screen, back) => {
    shownScreen = screen;
    changedAt = performance.now();
    held = null;
    const a = { back, moved: false, due: false };
    arriving = a;
    // Painted at its top from its first frame, or at the place it was left at.
    if (back) restorePlace(back);
    else window.scrollTo(0, 0);
    if (back)
      setTimeout(() => {
        if (arriving !== a) return;
        a.due = true;
        settle();
        placeHeld();
      }, FILLING_WAIT_MS);
  };
  // Settles the screen arrived at, once it can: a new one once its heading shows, one returned to
  // once it is whole or its wait is over. Neither takes the focus from what the screen gave it as
  // it showed (a question or a passage to act on, [autofocus]), from where the pupil moved it
  // meanwhile, or from a dialog that outlives the screen. The focus it gives lies in the window:
  // on the control the pupil left (the screen scrolled the least that shows it), else, the place
  // kept by what he saw there, on the first control or the heading lying in it, else on the
  // heading of the screen at its top.
  const settle = () => {
    const a = arriving;
    if (!a) return;
    if (!a.back) {
      if (!heading()) return;
      arriving = null;
      if (unfocused()) focusHeading(false);
      hold();
      return;
    }
    if (filling() && !a.due) {
      if (!a.moved) restorePlace(a.back);
      return;
    }
    const found = a.back.focus ? foundBy(a.back.focus) : null;
    const control = found && canHold(found, true) ? found : null;
    // What has the focus already (the screen's own [autofocus], the pupil's choice) is what comes
    // into view; a dialog over the screen needs none.
    const given = screenFocus();
    let placed = a.moved;
    if (!a.moved) {
      placed = restorePlace(a.back);
      const shown = given ?? control;
      if (shown) reveal(shown);
      else if (!placed) window.scrollTo(0, 0);
    }
    if (unfocused() && !(control && take(control))) {
      const seen = placed ? firstInWindow(a.back.focus) : null;
      if (!(seen && take(seen))) {
        if (!a.moved) window.scrollTo(0, 0);
        // Nothing to give it to yet (the screen still shows its wait): again as it fills.
        if (!focusHeading(false) && !a.moved) return;
      }
    }
    arriving = null;
    hold();
  };

  // --- the morph ----------------------------------------------------------------------------

  const COMMENT = Node.COMMENT_NODE, ELEMENT = Node.ELEMENT_NODE;
  const mark = (node) => (node.nodeType === COMMENT && "[]=".includes(node.data[0]) ? node.data[0] : null);
  const keyOf = (node) => {
    if (node.nodeType === COMMENT) {
      const m = mark(node);
      return m === "[" || m === "=" ? "c" + node.data.slice(1) : null;
    }
    if (node.nodeType !== ELEMENT) return null;
    const raw = node.getAttribute("data-raw");
    if (raw !== null) return "r" + raw;
    const id = node.getAttribute("id");
    return id ? "#" + node.tagName + "#" + id : null;
  };
  const endOf = (start) => {
    const close = "]" + start.data.slice(1);
    for (let n = start.nextSibling; n; n = n.nextSibling) if (n.nodeType === COMMENT && n.data === close) return n;
    throw new Error("component without its end");
  };
  // Comments of the program under `node` (not inside raw inserts).
  const programComments = (node, visit) => {
    if (node.nodeType === COMMENT) return visit(node);
    if (node.nodeType !== ELEMENT) return;
    const walker = document.createTreeWalker(node, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_COMMENT, {
      acceptNode: (n) =>
        n.nodeType === COMMENT ? NodeFilter.FILTER_ACCEPT : n.hasAttribute("data-raw") ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_SKIP,
    });
    const found = [];
    for (let n = walker.nextNode(); n; n = walker.nextNode()) found.push(n);
    found.forEach(visit);
  };
  const index = (node) =>
    programComments(node, (c) => {
      if (mark(c) === "[") boundaries.set(c.data.slice(1), c);
    });
  const unindex = (node) =>
    programComments(node, (c) => {
      if (mark(c) === "[" && boundaries.get(c.data.slice(1)) === c) boundaries.delete(c.data.slice(1));
    });

  // Insertion points of the lists being morphed, innermost last: moving a kept range moves them on.
  const frames = [];
  const moveRange = (start, end, parent, before) => {
    const nodes = [];
    for (let n = start; ; n = n.nextSibling) {
      nodes.push(n);
      if (n === end) break;
    }
    for (const f of frames) if (nodes.includes(f.at)) f.at = end.nextSibling;
    for (const n of nodes) parent.insertBefore(n, before);
  };
  // Components that the patch names, taken out of an element it drops: they wait here for the
  // place the patch gives them (a kept child moving out of markup that goes).
  let aside = document.createDocumentFragment();
  const onPage = (start) => !!start && (start.isConnected || aside.contains(start));
  const kept = (uid) => {
    const start = boundaries.get(uid);
    if (!onPage(start)) throw new Error("kept component " + uid + " is not on the page");
    return start;
  };
  const setAside = (start) => moveRange(start, endOf(start), aside, null);
  // Puts the kept components named inside fresh markup in place.
  const adopt = (node) => {
    const keeps = [];
    programComments(node, (c) => {
      if (mark(c) === "=") keeps.push(c);
    });
    for (const c of keeps) {
      const start = kept(c.data.slice(1));
      moveRange(start, endOf(start), c.parentNode, c);
      c.remove();
    }
    index(node);
  };
  const drop = (node) => {
    const named = [];
    if (node.nodeType === ELEMENT)
      programComments(node, (c) => {
        if (mark(c) === "[" && wanted.has(c.data.slice(1))) named.push(c);
      });
    for (const start of named) if (node.contains(start)) setAside(start);
    unindex(node);
    node.remove();
  };

  // Components named anywhere in the patch being applied.
  let wanted = new Set();
  let focused = null;
  let guardFocused = false;
  // The focused element and its ancestors, and whether the update changed an attribute of one or
  // moved one elsewhere.
  let focusLine = new Map();
  let focusRestyled = false;
  const soft = (a, b) =>
    a.nodeType === b.nodeType && keyOf(a) === null &&
    (a.nodeType !== ELEMENT || (a.tagName === b.tagName && a.getAttribute("type") === b.getAttribute("type")));

  function morphList(parent, first, end, fresh) {
    const frame = { at: first ?? end };
    frames.push(frame);
    try {
      // Elements keyed by id or raw placeholder, fresh and shown: components match through
      // `wanted` and the boundaries instead. Without fresh keyed elements nothing looks the
      // shown ones up.
      const here = new Set();
      for (const n of fresh) {
        const k = n.nodeType === ELEMENT ? keyOf(n) : null;
        if (k !== null) here.add(k);
      }
      const local = new Map();
      if (here.size > 0)
        for (let n = frame.at; n && n !== end; n = n.nextSibling) {
          const k = keyOf(n);
          if (k !== null && k[0] !== "c" && !local.has(k)) local.set(k, n);
        }
      // Keyed nodes that nothing wants any more go at once, so that those after them still meet
      // their match by place.
      const skipGone = () => {
        while (frame.at && frame.at !== end) {
          const k = keyOf(frame.at);
          if (k === null || (k[0] === "c" ? wanted.has(k.slice(1)) : here.has(k))) return;
          const gone = frame.at;
          if (k[0] === "c") {
            const close = endOf(gone);
            frame.at = close.nextSibling;
            for (let n = gone; ; ) {
              const next = n.nextSibling;
              drop(n);
              if (n === close) break;
              n = next;
            }
          } else {
            frame.at = gone.nextSibling;
            drop(gone);
          }
        }
      };
      const place = (node) => {
        if (node === frame.at) frame.at = node.nextSibling;
        else parent.insertBefore(node, frame.at);
      };
      for (let i = 0; i < fresh.length; ++i) {
        skipGone();
        const nn = fresh[i];
        const m = mark(nn);
        if (m === "=") {
          const start = kept(nn.data.slice(1));
          const close = endOf(start);
          if (start === frame.at) frame.at = close.nextSibling;
          else moveRange(start, close, parent, frame.at);
          continue;
        }
        if (m === "[") {
          const uid = nn.data.slice(1);
          let j = i + 1;
          while (j < fresh.length && !(fresh[j].nodeType === COMMENT && fresh[j].data === "]" + uid)) ++j;
          if (j === fresh.length) throw new Error("component without its end");
          const start = boundaries.get(uid);
          if (onPage(start)) {
            const close = endOf(start);
            if (start === frame.at) frame.at = close.nextSibling;
            else moveRange(start, close, parent, frame.at);
            morphList(parent, start.nextSibling === close ? null : start.nextSibling, close, fresh.slice(i + 1, j));
          } else {
            for (let k = i; k <= j; ++k) {
              parent.insertBefore(fresh[k], frame.at);
              adopt(fresh[k]);
            }
          }
          i = j;
          continue;
        }
        const key = keyOf(nn);
        let match = null;
        if (key !== null) {
          const old = local.get(key);
          if (old && old.parentNode === parent) {
            match = old;
            local.delete(key);
          }
        } else if (frame.at && frame.at !== end && soft(frame.at, nn)) {
          match = frame.at;
        }
        if (match) {
          place(match);
          if (match.nodeType === ELEMENT) morphElement(match, nn);
          else if (match.data !== nn.data) match.data = nn.data;
        } else {
          parent.insertBefore(nn, frame.at);
          adopt(nn);
        }
      }
      while (frame.at && frame.at !== end) {
        const gone = frame.at;
        if (mark(gone) === "[" && wanted.has(gone.data.slice(1))) {
          setAside(gone);
          continue;
        }
        frame.at = gone.nextSibling;
        drop(gone);
      }
    } finally {
      frames.pop();
    }
  }

  // A field keeps its value, checked and selected state while the program has not heard its input,
  // and while it has the focus, unless the program changed it on purpose.
  const guardedField = (old, nw) =>
    isField(old) && (unconfirmed.has(old) || (old === focused && !nw.hasAttribute("data-force-value")));
  let inGuardedSelect = false;

  // A changed attribute of the focused element or of an ancestor may hide it.
  const setAttr = (el, name, value) => {
    el.setAttribute(name, value);
    if (focusLine.has(el)) focusRestyled = true;
  };
  const removeAttr = (el, name) => {
    el.removeAttribute(name);
    if (focusLine.has(el)) focusRestyled = true;
  };
  // Attributes as the renderer wrote them, in its order (a new one would otherwise come last).
  function syncAttributes(old, nw, keep) {
    for (const { name } of Array.from(old.attributes)) if (!keep(name) && !nw.hasAttribute(name)) removeAttr(old, name);
    const want = Array.from(nw.attributes), have = Array.from(old.attributes);
    let i = 0;
    for (; i < want.length && i < have.length && want[i].name === have[i].name; ++i)
      if (!keep(want[i].name) && have[i].value !== want[i].value) setAttr(old, want[i].name, want[i].value);
    if (i === want.length && i === have.length) return;
    for (const { name } of have.slice(i)) if (!keep(name)) removeAttr(old, name);
    for (const { name, value } of want.slice(i)) if (!keep(name)) setAttr(old, name, value);
  }

  function morphElement(old, nw) {
    const guarded = guardedField(old, nw);
    if (guarded && old === focused) guardFocused = true;
    if (guarded && old instanceof HTMLSelectElement) return morphGuardedSelect(old, nw);
    syncAttributes(old, nw, (name) =>
      (guarded && (name === "value" || name === "checked")) || (inGuardedSelect && name === "selected"));
    const raw = old.getAttribute("data-raw");
    if (raw !== null && raw === nw.getAttribute("data-raw")) return;  // the insert keeps its markup
    if (raw !== null) {
      rawShown.delete(old);
      while (old.firstChild) drop(old.firstChild);
    }
    if (nw.hasAttribute("data-raw")) return;
    if (old instanceof HTMLTextAreaElement && guarded) return;
    morphList(old, old.firstChild, null, Array.from(nw.childNodes));
    if (!isField(old) || guarded) return;
    if (isToggle(old)) {
      if (old.checked !== old.hasAttribute("checked")) old.checked = old.hasAttribute("checked");
    } else if (old instanceof HTMLInputElement) {
      const value = old.getAttribute("value") ?? "";
      if (old.value !== value) old.value = value;
    } else if (old instanceof HTMLTextAreaElement) {
      if (old.value !== old.textContent) old.value = old.textContent;
    } else if (old instanceof HTMLSelectElement) {
      for (const option of old.options) {
        const selected = option.hasAttribute("selected");
        if (option.selected !== selected) option.selected = selected;
      }
    }
  }

  function morphGuardedSelect(old, nw) {
    syncAttributes(old, nw, (name) => name === "value");
    const chosen = Array.from(old.options).filter((o) => o.selected).map((o) => o.value);
    inGuardedSelect = true;
    try {
      morphList(old, old.firstChild, null, Array.from(nw.childNodes));
    } finally {
      inGuardedSelect = false;
    }
    for (const option of old.options) {
      const selected = chosen.includes(option.value);
      if (option.selected !== selected) option.selected = selected;
    }
  }

  const parse = (html) => {
    const template = document.createElement("template");
    template.innerHTML = html;
    const nodes = Array.from(template.content.childNodes);
    wanted = new Set();
    for (const n of nodes)
      programComments(n, (c) => {
        if (mark(c) === "[" || mark(c) === "=") wanted.add(c.data.slice(1));
      });
    return nodes;
  };

  function patch(app, p) {
    if (p.c === 0) return morphList(app, app.firstChild, null, parse(p.html));
    const start = kept(String(p.c));
    const close = endOf(start);
    morphList(start.parentNode, start.nextSibling === close ? null : start.nextSibling, close, parse(p.html));
  }

  function apply(update) {
    if (!update.whole && update.base !== applied) {
      post({ kind: "failed", generation: update.generation });
      return;
    }
    const app = root();
    for (const [field, seq] of unconfirmed) if (seq <= update.seen || !field.isConnected) unconfirmed.delete(field);
    focused = document.activeElement;
    const place = focusPlace();
    // A dialog that holds the focus and outlives the update keeps it (the assistant's).
    const dialogBefore = dialogHolding();
    const selection =
      focused instanceof HTMLInputElement || focused instanceof HTMLTextAreaElement
        ? [focused.selectionStart, focused.selectionEnd, focused.selectionDirection]
        : null;
    guardFocused = false;
    focusLine = new Map(place ? place.chain.map(([n]) => [n, n.parentNode]) : []);
    focusRestyled = false;
    // The document may come with the first screen in it: before the first update, nothing the
    // page shows has been shown by an update.
    const autofocusBefore = new Set(applied === 0 ? [] : app.querySelectorAll("[autofocus]"));
    // Another screen: how this one is left, kept once the update is applied.
    const arrival = update.screen !== shownScreen;
    const leaving = arrival && shownScreen !== 0
      ? { y: window.scrollY, focus: identityOf(screenFocus()), seen: seenOf() }
      : null;
    let done = false, modal = null, fresh = null;
    try {
      if (update.whole) boundaries.clear();
      if (update.whole) index(app);
      for (const p of update.patches) patch(app, p);
      for (const insert of update.raw) {
        const el = Array.from(app.querySelectorAll(`[data-raw="${CSS.escape(insert.id)}"]`)).find((e) => !rawAround(e));
        if (!el) throw new Error("no placeholder for insert " + insert.id);
        if (rawShown.get(el) !== insert.html) {
          el.innerHTML = insert.html;
          rawShown.set(el, insert.html);
        }
      }
      done = true;
    } catch (error) {
      console.error(error);
      post({ kind: "failed", generation: update.generation });
    } finally {
      // What the patch named but did not place is gone.
      for (const n of Array.from(aside.childNodes)) unindex(n);
      aside = document.createDocumentFragment();
      modal = syncModal();
      // The first [autofocus] the update shows: it takes the focus.
      if (done) fresh = shownAnew(app, autofocusBefore);
      // Moving the focused field blurs it: the pupil keeps the focus and the caret. One that went
      // (or can take the focus no more) hands it on from the place it held.
      for (const [n, parent] of focusLine) if (n.parentNode !== parent) focusRestyled = true;
      if (done && arrival && !(dialogBefore && dialogBefore.isConnected)) {
        // The control that led here is not the new screen's: the screen says where the focus goes.
        if (!unfocused()) document.activeElement.blur();
      } else if (place && canHold(place.el, focusRestyled)) {
        if (document.activeElement !== place.el && take(place.el) && selection && guardFocused) {
          try {
            place.el.setSelectionRange(selection[0], selection[1], selection[2]);
          } catch (_) {}
        }
      } else if (place) {
        if (document.activeElement === place.el) place.el.blur();
        // What the update shows anew to take the focus gets it with no stop on the way: a screen
        // reader would speak the control handed the focus meanwhile.
        if (!(fresh && canHold(fresh, true))) {
          const at = formerPlace(place);
          handOff(at.startContainer, at.startOffset);
        }
      }
      focused = null;
    }
    if (!done) return;
    applied = update.generation;
    if (leaving) {
      left.delete(shownScreen);
      left.set(shownScreen, leaving);
      if (left.size > LEFT_KEPT) left.delete(left.keys().next().value);
    }
    // A field scrolls into view as it takes the focus; a heading leaves the page where it is.
    const dialog = dialogHolding();
    if (fresh && (!dialog || dialog.contains(fresh))) fresh.focus(isField(fresh) ? {} : { preventScroll: true, focusVisible: byKey });
    if (arrival) arrive(update.screen, update.returned ? left.get(update.screen) ?? null : null);
    settle();
    // A modal holds the focus.
    if (modal && !isLive(liveRoots(modal), document.activeElement)) tabbables().find((el) => modal.contains(el) && take(el));
    post({ kind: "applied", generation: update.generation });
    placeHeld();
  }

  // The first [autofocus] element of the program that an update has just shown.
  const shownAnew = (app, before) =>
    Array.from(app.querySelectorAll("[autofocus]")).find((el) => !before.has(el) && !rawAround(el)) ?? null;

  // A script of an update moves the focus to an element of the program by its id, without scrolling.
  const focusOn = (id) => {
    const el = Array.from(document.querySelectorAll(`#${CSS.escape(id)}`)).find((e) => root().contains(e) && !rawAround(e));
    if (el) take(el);
  };

  // The web view itself focuses, once and at a later rendering, the first [autofocus] element put
  // into the document before then, whatever has the focus by that time (it would take it from a
  // pupil who has moved on). The page focuses the program's [autofocus] elements itself: that once
  // goes to an element of its own, which gives the focus back and leaves.
  const spent = document.createElement("div");
  spent.tabIndex = -1;
  spent.autofocus = true;
  spent.setAttribute("aria-hidden", "true");
  spent.style.cssText = "position:fixed;left:0;top:0;width:0;height:0;overflow:hidden";
  spent.addEventListener(
    "focus",
    (event) => {
      spent.remove();
      const back = event.relatedTarget;
      if (back instanceof HTMLElement && back.isConnected) back.focus({ preventScroll: true, focusVisible: byKey });
    },
    { once: true });
  document.body.appendChild(spent);

  const headingInPlace = () => {
    changedAt = performance.now();
    focusHeading(true);
  };
  window.__vorla = { apply, focus: focusOn, heading: headingInPlace, pointer: () => (byKey = false) };
  post({ kind: "ready" });
})();
