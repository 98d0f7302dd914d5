#ifndef VORLA_BENCH_PAINTED_SCRIPT_H
#define VORLA_BENCH_PAINTED_SCRIPT_H

/* The page's report of its paint, for the program and the floor alike (C and C++): a user script,
 * placed after a line that declares `selector`, that posts to the message handler "bench" once an
 * element matching the selector is painted with its fonts.
 *
 * Once the element is in the document it counts animation frames. A frame callback runs at the
 * start of a frame, before its layout and paint, and the next one only once that frame is done.
 * It posts at the first callback whose frame before began with the same fonts loaded as now and
 * none loading: that frame laid out and painted the element with every font it needed (the page
 * head's fonts block text until they are in). Without web fonts that is the second frame. */
#define VORLA_PAINTED_SCRIPT                                                                          \
    "(() => {"                                                                                        \
    "  const loaded = () => document.fonts.status === 'loading' ? -1"                                 \
    "    : Array.from(document.fonts).filter((f) => f.status === 'loaded').length;"                   \
    "  const painted = () => {"                                                                       \
    "    let before = -1;"                                                                            \
    "    const frame = () => {"                                                                       \
    "      const now = loaded();"                                                                     \
    "      if (now !== -1 && now === before) return window.webkit.messageHandlers.bench.postMessage(0);" \
    "      before = now;"                                                                             \
    "      requestAnimationFrame(frame);"                                                             \
    "    };"                                                                                          \
    "    requestAnimationFrame(frame);"                                                               \
    "  };"                                                                                            \
    "  if (document.querySelector(selector)) return painted();"                                       \
    "  const watch = new MutationObserver(() => {"                                                    \
    "    if (!document.querySelector(selector)) return;"                                              \
    "    watch.disconnect();"                                                                         \
    "    painted();"                                                                                  \
    "  });"                                                                                           \
    "  watch.observe(document.documentElement, {childList: true, subtree: true});"                    \
    "})();"

#endif
