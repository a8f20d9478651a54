#pragma once
// A script of timed inputs for a headless run: axes, buttons, keys, joysticks and clicks on
// named user-interface buttons, each at a time in seconds of real time since the start.
//
//     {"events": [{"at": 3.5, "click": "Play"},
//                 {"at": 6.0, "axis": "Vertical", "value": 1},
//                 {"at": 7.0, "press": "Jump"}, {"at": 7.1, "release": "Jump"},
//                 {"at": 8.0, "joystick": "Rotate", "touched": true, "x": 0.5, "y": 0},
//                 {"at": 9.0, "advert": "rewarded", "will": "skip"}]}
// An "advert" event scripts the advert networks (platform/sdk/advert_script.hpp).

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace hc {

class Runtime;

// The longest headless run, in seconds of real time: the bound of a script's times and of
// `herocity play --seconds` alike (an hour is 216,000 frames).
inline constexpr double kMaxRunSeconds = 3600;
std::string max_run_seconds_text(); // "3600"

struct InputEvent {
    enum class Kind {
        click,
        hold,
        let_go,
        axis,
        press,
        release,
        key_press,
        key_release,
        joystick,
        advert
    };
    double at = 0;
    Kind kind = Kind::click;
    std::string name;
    float value = 0;
    float x = 0, y = 0;
    bool touched = false;
    std::string will; // of an advert event
};

class InputScriptError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

class InputScript {
public:
    // Throws InputScriptError naming the file and the place.
    static InputScript load(const std::filesystem::path& file);
    static InputScript parse(const std::string& text, const std::string& label);

    // Applies every event due by the runtime's real time; call before each frame.
    void apply_due(Runtime& runtime);
    bool finished() const { return next_ >= events_.size(); }
    const std::vector<InputEvent>& events() const { return events_; }

private:
    std::vector<InputEvent> events_;
    std::size_t next_ = 0;
};

} // namespace hc
