// Records attempts in a loop as a window of the program would, saving the notebook after each:
//   carnet_writer PREFIX COUNT KEY
// reads the stored notebook once, then for i from 0 records the attempt at "PREFIX-<i>" under KEY
// and, once its save has returned, prints i on a line of its own.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "web/carnet/carnet.h"

int main(int argc, char** argv) {
    using namespace vorla;
    if (argc != 4) return 2;
    const std::string prefix = argv[1];
    const long count = std::strtol(argv[2], nullptr, 10);
    const std::string key = argv[3];
    const CarnetCtx ctx{framework::Signal<Carnet>(load_stored_carnet()), framework::Signal<std::optional<std::string>>()};
    for (long i = 0; i < count; ++i) {
        char at[64];
        std::snprintf(at, sizeof at, "%s-%06ld", prefix.c_str(), i);
        record_attempt(ctx, key, LessonAttempt{at, i % 7, 10, i}, false);
        std::printf("%ld\n", i);
        std::fflush(stdout);
    }
    return 0;
}
