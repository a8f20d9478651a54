#include "app/commands.hpp"
#include "app/player_report.hpp"
#include "game/game_types.hpp"
#include "platform/core/json_text.hpp"
#include "platform/core/log.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/statics.hpp"
#include "platform/headless/headless.hpp"
#include "platform/headless/input_script.hpp"
#include "platform/storage/storage.hpp"
#include "state/game_state.hpp"
#include "state/save_playerpref.hpp"

#include <cstdio>
#include <optional>

namespace hc {

namespace {

// Prints the run as it happens: "[  3.02 s] panel shown: Main menu". A line repeated frame
// after frame (the aim stick's "pressed") is printed once, then as one count of its repeats.
class Printer {
public:
    explicit Printer(const Runtime*& rt)
        : rt_(rt), scope_([this](LogLevel level, std::string_view line) { write(level, line); }) {}
    ~Printer() { flush(); }
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    void flush() {
        if (repeats_ > 0)
            std::printf("[%7.2f s] (the line above %d more times)\n", last_time_, repeats_);
        repeats_ = 0;
    }

private:
    void write(LogLevel level, std::string_view line) {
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
    std::string last_;
    LogLevel last_level_ = LogLevel::info;
    int repeats_ = 0;
    double last_time_ = 0;
    LogSinkScope scope_;
};

} // namespace

int run_play(const AppOptions& options) {
    const Runtime* current = nullptr;
    Printer printer(current);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    InputScript script;
    const auto script_file =
        options.script.empty() ? options.scenes_dir / "default_script.json" : options.script;
    try {
        script = InputScript::load(script_file);
    } catch (const InputScriptError& e) {
        std::fprintf(stderr, "herocity: %s\n", e.what());
        return 2;
    }
    double seconds = options.seconds;
    if (seconds <= 0)
        seconds = (script.events().empty() ? 0.0 : script.events().back().at) + 3.0;

    register_game_types();
    reset_statics();
    RuntimeOptions ro;
    ro.scenes_dir = options.scenes_dir;
    ro.data_dir = options.data_dir;
    std::unique_ptr<Runtime> runtime;
    try {
        runtime = make_headless_runtime(ro);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "herocity: %s\n", one_line(e.what()).c_str());
        return 2;
    }
    current = runtime.get();
    runtime->on_scene_entered = [](const std::string& name) {
        log::info("scene entered: " + name);
    };
    runtime->before_frame = [&script](Runtime& rt) { script.apply_due(rt); };

    try {
        runtime->load_scene_now("Menu");
    } catch (const SceneLoadError& e) {
        std::fprintf(stderr, "herocity: %s\n", e.what());
        return 2;
    }
    PlayerReport report;
    const int frames = static_cast<int>(seconds / ro.frame_seconds + 0.5);
    try {
        for (int i = 0; i < frames; ++i) {
            runtime->frame();
            report.observe(*runtime);
            if (!runtime->load_error().empty()) {
                std::fprintf(stderr, "herocity: %s\n", runtime->load_error().c_str());
                return 2;
            }
        }
    } catch (const std::exception& e) {
        // Nothing a frame throws ends the process unexplained: one line, and the bad-input exit.
        printer.flush();
        std::fprintf(stderr, "herocity: scene %s at %.2f s: %s\n", runtime->scene().name().c_str(),
                     runtime->time().unscaled_time_precise(), one_line(e.what()).c_str());
        return 2;
    }
    printer.flush();
    std::printf("summary: scene %s after %.2f s, cash $%d\n", runtime->scene().name().c_str(),
                runtime->time().unscaled_time_precise(),
                Save_Playerpref::Get_Save_int(Enum_save_var::score));
    for (const std::string& line : report.lines())
        std::printf("%s\n", line.c_str());
    return 0;
}

} // namespace hc
