// The page side of the bridge. Runs as a user script after idiomorph; no other script runs in the
// page (the Content Security Policy forbids them).
(() => {
  "use strict";
  // Messages are numbered; each patch tells the last one the program had heard when it rendered.
  let sequence = 0;
  const post = (message) => {
    message.seq = ++sequence;
    window.webkit.messageHandlers.vorla.postMessage(message);
    return message.seq;
  };
  const root = () => document.getElementById("app");
  const isField = (el) =>
    el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement || el instanceof HTMLSelectElement;
  // Markup last set into each raw placeholder, so unchanged inserts are never touched again.
  const rawShown = new WeakMap();
  // Input sent but not yet heard by the program, per field: a render made meanwhile retires the
  // handler it names, and the program will drop it.
  const unheard = new Map();
  const sendInput = (field, handler) =>
    unheard.set(field, { seq: post({ kind: "input", handler, value: String(field.value ?? "") }), handler });

  // The element carrying `attribute` that handles an event on `el`. Markup of a raw insert is
  // content, never the program's: a handler attribute inside it counts for nothing.
  const rawAround = (el) => (el.parentElement ? el.parentElement.closest("[data-raw]") : null);
  const handlerOf = (el, attribute) => {
    for (let found = el.closest(`[${attribute}]`); found; ) {
      const raw = rawAround(found);
      if (!raw) return found;
      found = raw.closest(`[${attribute}]`);
    }
    return null;
  };
  const syncAttributes = (oldEl, newEl) => {
    for (const { name, value } of newEl.attributes) if (oldEl.getAttribute(name) !== value) oldEl.setAttribute(name, value);
    for (const { name } of Array.from(oldEl.attributes)) if (!newEl.hasAttribute(name)) oldEl.removeAttribute(name);
  };

  document.addEventListener("click", (event) => {
    const target = event.target instanceof Element ? event.target : event.target.parentElement;
    if (!target) return;
    const link = target.closest("a[href]");
    if (link) {
      const href = link.getAttribute("href");
      if (href.startsWith("/") && !href.startsWith("//")) {
        event.preventDefault();
        post({ kind: "link", href });
        return;
      }
      // http, https and mailto go on to the navigation policy, which hands them to the system.
      if (!/^(https?|mailto):/i.test(href)) event.preventDefault();
      return;
    }
    const handler = handlerOf(target, "data-on-click");
    if (handler) post({ kind: "click", handler: handler.getAttribute("data-on-click") });
  });

  document.addEventListener("input", (event) => {
    const field = event.target;
    if (!(field instanceof Element) || handlerOf(field, "data-on-input") !== field) return;
    sendInput(field, field.getAttribute("data-on-input"));
  });

  document.addEventListener("submit", (event) => {
    event.preventDefault();
    const form = event.target;
    if (!(form instanceof HTMLFormElement) || handlerOf(form, "data-on-submit") !== form) return;
    let data;
    try {
      data = new FormData(form, event.submitter);
    } catch (_) {
      data = new FormData(form);
    }
    const values = [];
    for (const [name, value] of data) if (typeof value === "string") values.push([name, value]);
    post({ kind: "submit", handler: form.getAttribute("data-on-submit"), form: values });
  });

  function apply(update) {
    const app = root();
    const focused = document.activeElement;
    let forceFocused = false;
    const autofocusBefore = new Set(app.querySelectorAll("[autofocus]"));
    Idiomorph.morph(app, update.html, {
      morphStyle: "innerHTML",
      ignoreActiveValue: false,
      callbacks: {
        beforeNodeMorphed(oldNode, newNode) {
          if (oldNode instanceof Element && newNode instanceof Element) {
            const id = oldNode.getAttribute("data-raw");
            // The placeholder keeps its inserted markup; only a placeholder for another insert is redone.
            if (id !== null && id === newNode.getAttribute("data-raw")) {
              syncAttributes(oldNode, newNode);
              return false;
            }
            rawShown.delete(oldNode);
            if (oldNode === focused && isField(oldNode)) forceFocused = newNode.hasAttribute("data-force-value");
          }
          return true;
        },
        beforeAttributeUpdated(name, element) {
          return !(name === "value" && element === focused && isField(element) && !forceFocused);
        },
      },
    });
    const placeholders = new Map();
    for (const el of app.querySelectorAll("[data-raw]"))
      if (!rawAround(el)) placeholders.set(el.getAttribute("data-raw"), el);
    for (const insert of update.raw) {
      const el = placeholders.get(insert.id);
      if (el && rawShown.get(el) !== insert.html) {
        el.innerHTML = insert.html;
        rawShown.set(el, insert.html);
      }
    }
    const fresh = Array.from(app.querySelectorAll("[autofocus]")).find((el) => !autofocusBefore.has(el));
    if (fresh) fresh.focus();
    // A field's whole value goes again to its new handler, so that no typed character is lost.
    for (const [field, sent] of unheard) {
      const now = field.isConnected ? field.getAttribute("data-on-input") : null;
      if (sent.seq <= update.seen || now === null) unheard.delete(field);
      else if (now !== sent.handler) sendInput(field, now);
    }
  }

  window.__vorla = { apply };
  post({ kind: "ready" });
})();
