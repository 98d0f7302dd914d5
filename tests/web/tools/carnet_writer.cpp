// Records in a loop as a window of the program would, saving the notebook after each record:
//   carnet_writer PREFIX COUNT KEY
// reads the stored notebook once, then for i from 0 records the attempt at "PREFIX-<i>", in turn
// as a lesson's ("KEY/lesson/L", not done), a recitation's ("KEY/recitation/PREFIX-<i>", done) and
// a test's ("KEY/test/all", then "KEY/lesson/PREFIX-<i>" marked acquired), and, once its saves
// are written, prints i on a line of its own. A save that could not be written is tried again
// until it is, as the program's notebook task does (this process has no runtime to run it).

#include <cstdio>
#include <cstdlib>
#include <string>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "web/carnet/carnet.h"

int main(int argc, char** argv) {
    using namespace vorla;
    if (argc != 4) return 2;
    const std::string prefix = argv[1];
    const long count = std::strtol(argv[2], nullptr, 10);
    const std::string key = argv[3];
    // The lines on standard output are the confirmed records; warnings go beside them.
    spdlog::set_default_logger(spdlog::stderr_color_st("writer"));
    const CarnetCtx ctx = carnet_context(read_stored_carnet());
    for (long i = 0; i < count; ++i) {
        char at[64];
        std::snprintf(at, sizeof at, "%s-%06ld", prefix.c_str(), i);
        const LessonAttempt attempt{at, i % 7, 10, i};
        bool saved = true;
        switch (i % 3) {
            case 0: saved = record_attempt(ctx, key + "/lesson/L", attempt, false); break;
            case 1: saved = record_attempt(ctx, key + "/recitation/" + at, attempt, true); break;
            default:
                saved = record_attempt(ctx, key + "/test/all", attempt, false);
                saved = mark_acquired(ctx, {key + "/lesson/" + at}) && saved;
        }
        while (!saved) saved = save_current_carnet(ctx);
        std::printf("%ld\n", i);
        std::fflush(stdout);
    }
    return 0;
}
