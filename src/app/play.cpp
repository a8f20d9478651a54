#include "app/commands.hpp"
#include "app/event_log.hpp"
#include "app/player_report.hpp"
#include "app/progress_line.hpp"
#include "app/run_pictures.hpp"
#include "app/run_report.hpp"
#include "game/game_types.hpp"
#include "platform/core/json_text.hpp"
#include "platform/core/log.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/statics.hpp"
#include "platform/headless/headless.hpp"
#include "platform/headless/input_script.hpp"
#include "platform/picture/scene_reader.hpp"
#include "platform/sdk/device.hpp"
#include "platform/storage/printable.hpp"
#include "platform/storage/storage.hpp"
#include "state/game_state.hpp"
#include "state/save_playerpref.hpp"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace hc {

namespace {

// Prints the run as it happens: "[  3.02 s] panel shown: Main menu". A line repeated frame
// after frame (the aim stick's "pressed") is printed once, then as one count of its repeats.
class Printer {
public:
    Printer(const Runtime*& rt, bool quiet, ProgressLine& progress)
        : rt_(rt), quiet_(quiet), progress_(progress),
          scope_([this](LogLevel level, std::string_view line) { write(level, line); }) {}
    ~Printer() { flush(); }
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    void flush() {
        progress_.clear();
        if (repeats_ > 0)
            std::printf("[%7.2f s] (the line above %d more times)\n", last_time_, repeats_);
        repeats_ = 0;
    }

private:
    void write(LogLevel level, std::string_view line) {
        if (quiet_)
            return;
        const double t = rt_ ? rt_->time().unscaled_time_precise() : 0.0;
        if (level == last_level_ && line == last_) {
            ++repeats_;
            last_time_ = t;
            return;
        }
        flush();
        last_level_ = level;
        last_.assign(line);
        const char* mark = level == LogLevel::error     ? "error: "
                           : level == LogLevel::warning ? "warning: "
                                                        : "";
        const std::string text = one_line(line); // a name from a file may hold a newline
        std::printf("[%7.2f s] %s%s\n", t, mark, text.c_str());
    }

    const Runtime*& rt_;
    bool quiet_;
    ProgressLine& progress_;
    std::string last_;
    LogLevel last_level_ = LogLevel::info;
    int repeats_ = 0;
    double last_time_ = 0;
    LogSinkScope scope_;
};

// The one line a refused run ends with.
int refuse(std::string_view what) {
    std::fprintf(stderr, "herocity: %s\n", printable(what).c_str());
    return 2;
}

// Empty when `file` is missing (its reader says so) or a regular file, after links; otherwise
// why it is refused. A named pipe in its place would block the read for ever.
std::string not_a_readable_file(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return {};
    return S_ISDIR(info.st_mode)    ? "a folder"
           : S_ISFIFO(info.st_mode) ? "a named pipe"
                                    : "a device";
}

// The first failure of the store, once the game swallowed it (a routine logs its error and
// ends); empty while the store works.
std::string storage_failure(Runtime& runtime) {
    const Storage* storage = runtime.scene().service<Storage>();
    return storage ? storage->prefs().failure() : std::string();
}

} // namespace

int run_play(const AppOptions& options) {
    const Runtime* current = nullptr;
    ProgressLine progress(!options.quiet);
    Printer printer(current, options.quiet, progress);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    InputScript script;
    const auto script_file =
        options.script.empty() ? options.scenes_dir / "default_script.json" : options.script;
    if (const std::string kind = not_a_readable_file(script_file); !kind.empty())
        return refuse(script_file.string() + ": /: a readable input script, not " + kind);
    try {
        script = InputScript::load(script_file);
    } catch (const InputScriptError& e) {
        return refuse(e.what());
    }
    double seconds = options.seconds;
    if (seconds <= 0)
        seconds = (script.events().empty() ? 0.0 : script.events().back().at) + 3.0;
    if (const std::string why = RunPictures::check(options, seconds); !why.empty()) {
        std::fprintf(stderr, "herocity: %s\n", why.c_str());
        return 1;
    }
    RunPictures pictures(options, seconds);

    register_game_types();
    reset_statics();
    RuntimeOptions ro;
    ro.scenes_dir = options.scenes_dir;
    ro.data_dir = options.data_dir;
    ro.seed = options.seed;
    std::unique_ptr<Runtime> runtime;
    // The printer outlives the runtime: lines logged while it is destroyed carry no time.
    struct Forget {
        const Runtime*& rt;
        ~Forget() { rt = nullptr; }
    } forget{current};
    PlayerReport report;
    // A failure in the middle of a frame (the store's disk full, its lock held too long by
    // another program, a picture that cannot be written) ends the run here with its line; what
    // was committed before stays.
    try {
        runtime = make_headless_runtime(ro);
        current = runtime.get();
        const auto& events = static_cast<const EventLog&>(
            runtime->scene().add_service<Telemetry>(std::make_unique<EventLog>(runtime->time())));
        RunReport run_report(events);
        runtime->on_scene_entered = [](const std::string& name) {
            log::info("scene entered: " + name);
        };
        runtime->before_frame = [&script](Runtime& rt) { script.apply_due(rt); };
        runtime->before_scene_replaced = [&pictures, &events](Runtime& rt) {
            pictures.before_scene_replaced(rt, events);
        };

        runtime->load_scene_now("Menu");
        const int frames = static_cast<int>(seconds / ro.frame_seconds + 0.5);
        for (int i = 0; i < frames; ++i) {
            runtime->frame();
            report.observe(*runtime);
            run_report.observe(*runtime);
            if (!runtime->load_error().empty())
                return refuse(runtime->load_error());
            if (const std::string failure = storage_failure(*runtime); !failure.empty())
                return refuse(failure);
            // The player quit from the menu.
            if (const ScriptedDevice* device = runtime->scene().service<ScriptedDevice>();
                device && device->quit_requested())
                break;
            pictures.after_frame(*runtime, events);
            if (progress.due())
                progress.update(runtime->time().unscaled_time_precise(), seconds,
                                Save_Playerpref::Get_Save_int(Enum_save_var::score),
                                count_characters(runtime->scene()));
        }
        pictures.at_end(*runtime, events);
        printer.flush();
        std::printf("summary: scene %s after %.2f s, cash $%d\n", runtime->scene().name().c_str(),
                    runtime->time().unscaled_time_precise(),
                    Save_Playerpref::Get_Save_int(Enum_save_var::score));
        for (const std::string& line : report.lines())
            std::printf("%s\n", line.c_str());
        for (const std::string& line : run_report.summary_lines())
            std::printf("%s\n", line.c_str());
        if (!options.report.empty()) {
            std::ofstream out(options.report, std::ios::binary | std::ios::trunc);
            out << run_report.json();
            out.close();
            if (!out)
                return refuse(options.report.string() + ": cannot write the report");
        }
    } catch (const std::exception& e) {
        printer.flush();
        return refuse(e.what());
    }
    return 0;
}

} // namespace hc
