// herocity: plays the game headless, and inspects saved state.
//
//   herocity play  [--data-dir DIR] [--scenes DIR] [--seconds S] [--script FILE]
//   herocity saves [--data-dir DIR]
//
// Exit status: 0 done, 1 usage, 2 bad input (scene file, script, save folder).

#include "app/commands.hpp"
#include "platform/core/json_text.hpp"
#include "platform/headless/input_script.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <string_view>

namespace {

void usage() {
    std::fputs(
        "usage: herocity play [--data-dir DIR] [--scenes DIR] [--seconds S] [--script FILE]\n"
        "       herocity saves [--data-dir DIR]\n",
        stderr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        usage();
        return 1;
    }
    const std::string_view command = argv[1];
    hc::AppOptions options;
    if (const char* scenes = std::getenv("HEROCITY_SCENES"))
        options.scenes_dir = scenes;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "herocity: %s needs a value\n", argv[i]);
                std::exit(1);
            }
            return argv[++i];
        };
        if (arg == "--data-dir") {
            options.data_dir = value();
        } else if (arg == "--scenes") {
            options.scenes_dir = value();
        } else if (arg == "--script") {
            options.script = value();
        } else if (arg == "--seconds") {
            const char* v = value();
            char* end = nullptr;
            options.seconds = std::strtod(v, &end);
            if (end == v || *end != '\0' || !(options.seconds > 0) ||
                !(options.seconds <= hc::kMaxRunSeconds)) {
                std::fprintf(stderr,
                             "herocity: --seconds needs a time in seconds above 0 and up to %s, "
                             "not \"%s\"\n",
                             hc::max_run_seconds_text().c_str(), v);
                return 1;
            }
        } else {
            std::fprintf(stderr, "herocity: unknown option \"%s\"\n", argv[i]);
            usage();
            return 1;
        }
    }
    // The commands catch the errors they can name; this is the last stop for anything else, so
    // the program never ends by an uncaught exception.
    try {
        if (command == "play")
            return hc::run_play(options);
        if (command == "saves")
            return hc::run_saves(options);
    } catch (const std::bad_alloc&) {
        std::fputs("herocity: out of memory\n", stderr);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "herocity: %s\n", hc::one_line(e.what()).c_str());
        return 2;
    }
    usage();
    return 1;
}
