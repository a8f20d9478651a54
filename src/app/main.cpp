// herocity: plays the game headless, and inspects saved state.
//
//   herocity play  [--data-dir DIR] [--scenes DIR] [--seconds S] [--script FILE] [--seed N]
//                  [--quiet] [--report FILE] [--picture FILE.png [--picture-at T]...
//                  [--picture-size N]]
//   herocity saves [--data-dir DIR]
//
// Exit status: 0 done, 1 usage, 2 bad input (scene file, script, save folder).

#include "app/commands.hpp"
#include "platform/storage/printable.hpp"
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
        "                     [--seed N] [--quiet] [--report FILE]\n"
        "                     [--picture FILE.png [--picture-at T]... [--picture-size N]]\n"
        "       herocity saves [--data-dir DIR]\n",
        stderr);
}

// A number in [lo, hi], the whole text of `v`.
bool number_in(const char* v, double lo, double hi, double& out) {
    // strtod leaves `end` at the first character it did not use: "12x" fails on *end, and an empty
    // text fails on end != v. NaN fails the range comparisons. `out` is written even on failure,
    // so test the result before using it.
    char* end = nullptr;
    out = std::strtod(v, &end);
    return end != v && *end == '\0' && out >= lo && out <= hi;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        usage();
        return 1;
    }
    const std::string_view command = argv[1];
    hc::AppOptions options;
    bool picture_size_given = false;
    // Read before the arguments, so that --scenes overrides the environment.
    if (const char* scenes = std::getenv("HEROCITY_SCENES"))
        options.scenes_dir = scenes;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the argument after the option and moves i onto it, so that the loop's ++i goes on
        // to the next option. The text is taken whatever it looks like: "--script --quiet" names a
        // script "--quiet". With no argument left it ends the program with status 1, so callers
        // never see a null.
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
        } else if (arg == "--report") {
            options.report = value();
        } else if (arg == "--seconds") {
            const char* v = value();
            char* end = nullptr;
            options.seconds = std::strtod(v, &end);
            // Written as !(x > 0) rather than x <= 0 so that NaN, which strtod accepts, is refused
            // too. Zero is refused because 0 in the options means that the script's length
            // decides.
            if (end == v || *end != '\0' || !(options.seconds > 0) ||
                !(options.seconds <= hc::kMaxRunSeconds)) {
                std::fprintf(stderr,
                             "herocity: --seconds needs a time in seconds above 0 and up to %s, "
                             "not \"%s\"\n",
                             hc::max_run_seconds_text().c_str(), v);
                return 1;
            }
        } else if (arg == "--seed") {
            const char* v = value();
            double n = 0;
            // The range check must come first, since converting a double that does not fit the
            // integer type is undefined. The round trip then finds fractions: 1.5 becomes 1, which
            // differs from 1.5. A double holds every 32-bit whole number exactly, so no valid seed
            // is altered.
            if (!number_in(v, 0, 4294967295.0, n) || n != static_cast<double>(std::uint32_t(n))) {
                std::fprintf(stderr,
                             "herocity: --seed needs a whole number 0 to 4294967295, not "
                             "\"%s\"\n",
                             v);
                return 1;
            }
            options.seed = static_cast<std::uint32_t>(n);
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--picture") {
            options.picture = value();
        } else if (arg == "--picture-at") {
            const char* v = value();
            double t = 0;
            if (!number_in(v, 0, 1e6, t)) {
                std::fprintf(stderr, "herocity: --picture-at needs a time in seconds, not \"%s\"\n",
                             v);
                return 1;
            }
            // The option may be repeated; times are kept in the order given, not sorted.
            options.picture_at.push_back(t);
        } else if (arg == "--picture-size") {
            const char* v = value();
            double n = 0;
            // The same round trip as for the seed: 640.5 is cut to 640 and refused.
            if (!number_in(v, 320, 8192, n) || n != static_cast<int>(n)) {
                std::fprintf(stderr,
                             "herocity: --picture-size needs a whole number of pixels, 320 "
                             "to 8192, not \"%s\"\n",
                             v);
                return 1;
            }
            options.picture_size = static_cast<int>(n);
            // The size has a default, so its value alone cannot tell whether the option was given.
            picture_size_given = true;
        } else {
            std::fprintf(stderr, "herocity: unknown option \"%s\"\n", argv[i]);
            usage();
            return 1;
        }
    }
    // Checked after the loop, so that --picture may also follow the options that depend on it.
    if (options.picture.empty() && (!options.picture_at.empty() || picture_size_given)) {
        std::fputs("herocity: --picture-at and --picture-size need --picture FILE.png\n", stderr);
        return 1;
    }
    // The commands catch the errors they can name; this is the last stop for anything else, so
    // the program never ends by an uncaught exception.
    try {
        // The command is compared only after the options are parsed, so a bad option is reported
        // before an unknown command. An unknown command matches neither test and falls through to
        // the usage text below the handlers.
        if (command == "play")
            return hc::run_play(options);
        if (command == "saves")
            return hc::run_saves(options);
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler has to stand first. A fixed text
        // is written here because building a string could fail again.
        std::fputs("herocity: out of memory\n", stderr);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "herocity: %s\n", hc::printable(e.what()).c_str());
        return 2;
    } catch (...) {
        std::fputs("herocity: stopped by an unknown error\n", stderr);
        return 2;
    }
    usage();
    return 1;
}
