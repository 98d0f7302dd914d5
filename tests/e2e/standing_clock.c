// Preloaded into a program under test: its wall clock, std::chrono::system_clock::now(), stands
// at STANDING_CLOCK (seconds since 1970). Nothing else is touched. A preload that stands every
// clock must also wrap the threads' timed waits, and libfaketime's wrapping holds a lock across
// the wait: a window starting its threads deadlocked in it now and then.
#include <stdint.h>
#include <stdlib.h>

// The libstdc++ function by its symbol; its time_point of nanoseconds comes back as one integer.
int64_t standing_now(void) __asm__("_ZNSt6chrono3_V212system_clock3nowEv");

static int64_t standing;

__attribute__((constructor)) static void stand(void) {
    const char* at = getenv("STANDING_CLOCK");
    standing = at ? strtoll(at, NULL, 10) * INT64_C(1000000000) : 0;
}

int64_t standing_now(void) { return standing; }
