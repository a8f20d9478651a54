/*
 * Reads a JSON list of timed input events and plays them into a running scene. Parsing checks each
 * event in full, throws InputScriptError with the path of the first problem, and leaves the events
 * sorted by time. During the run, apply_due is meant to be called once per frame; it moves a
 * cursor through the sorted list and hands each due event to a button, the scripted input service
 * or the advert script. A problem met while playing, such as a missing button, is logged and the
 * run goes on.
 */
#include "platform/headless/input_script.hpp"

#include "platform/core/json_text.hpp"
#include "platform/core/log.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/sdk/advert_script.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/input.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace hc {

using json = nlohmann::json;

// The cast drops any fraction, so the limit reads as whole seconds in messages.
std::string max_run_seconds_text() {
    return std::to_string(static_cast<int>(kMaxRunSeconds));
}

InputScript InputScript::load(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are in the file, so positions in parse errors are not
    // shifted by newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw InputScriptError(file.string() + ": /: a readable input script");
    std::ostringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), file.string());
}

InputScript InputScript::parse(const std::string& text, const std::string& label) {
    // Throws on every call, so the code after a failed check can rely on what was checked. The
    // message has the form label, JSON path, what was expected.
    auto fail = [&](const std::string& where, const std::string& what) {
        throw InputScriptError(one_line(label + ": " + where + ": " + what));
    };
    // Nesting is checked on the raw text, before the JSON parser is given it.
    if (std::string problem = json_nesting_problem(text); !problem.empty())
        fail("/", problem);
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        fail("/", json_parse_problem(text, e));
    }
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
        fail("/", "an object with an \"events\" array");
    InputScript script;
    const json& list = doc["events"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string p = "/events/" + std::to_string(i);
        const json& e = list[i];
        if (!e.is_object())
            fail(p, "an event object");
        // The order matters: presence, then type, then range, as get would throw the library's own
        // exception on a non-number. Both limits are included.
        if (!e.contains("at") || !e["at"].is_number() || !(e["at"].get<double>() >= 0) ||
            !(e["at"].get<double>() <= kMaxRunSeconds))
            fail(p + "/at", "a time in seconds from 0 to " + max_run_seconds_text());
        InputEvent ev;
        ev.at = e["at"].get<double>();
        // The key must be known to exist, because indexing a const JSON object with a missing key
        // is undefined. Each caller tests contains first.
        auto name_of = [&](const char* key) {
            if (!e[key].is_string() || e[key].get<std::string>().empty())
                fail(p + "/" + key, "a non-empty name");
            return e[key].get<std::string>();
        };
        // A missing key takes the fallback, but a present key of the wrong type is an error. The
        // 0.0 only stands in until the type test on the next statement fails; 1000000 passes and
        // 1000001 is refused.
        auto number = [&](const char* key, float fallback) {
            if (!e.contains(key))
                return fallback;
            const double v = e[key].is_number() ? e[key].get<double>() : 0.0;
            if (!e[key].is_number() || !(std::fabs(v) <= 1e6))
                fail(p + "/" + key, "a number from -1000000 to 1000000");
            return static_cast<float>(v);
        };
        // The first matching key in this chain decides the kind, so an event with both "click" and
        // "hold" is a click and its "hold" is ignored.
        if (e.contains("click")) {
            ev.kind = InputEvent::Kind::click, ev.name = name_of("click");
        } else if (e.contains("hold")) {
            ev.kind = InputEvent::Kind::hold, ev.name = name_of("hold");
        } else if (e.contains("let_go")) {
            ev.kind = InputEvent::Kind::let_go, ev.name = name_of("let_go");
        } else if (e.contains("axis")) {
            ev.kind = InputEvent::Kind::axis, ev.name = name_of("axis");
            ev.value = number("value", 0);
        } else if (e.contains("press")) {
            ev.kind = InputEvent::Kind::press, ev.name = name_of("press");
        } else if (e.contains("release")) {
            ev.kind = InputEvent::Kind::release, ev.name = name_of("release");
        } else if (e.contains("key_press")) {
            ev.kind = InputEvent::Kind::key_press, ev.name = name_of("key_press");
        } else if (e.contains("key_release")) {
            ev.kind = InputEvent::Kind::key_release, ev.name = name_of("key_release");
        } else if (e.contains("joystick")) {
            ev.kind = InputEvent::Kind::joystick, ev.name = name_of("joystick");
            // Tested before value(), which would throw a JSON type error instead of an
            // InputScriptError. A joystick event without "touched" counts as touched.
            if (e.contains("touched") && !e["touched"].is_boolean())
                fail(p + "/touched", "true or false");
            ev.touched = e.value("touched", true);
            ev.x = number("x", 0), ev.y = number("y", 0);
        } else if (e.contains("advert")) {
            ev.kind = InputEvent::Kind::advert, ev.name = name_of("advert");
            if (!e.contains("will"))
                fail(p + "/will", "a non-empty name");
            ev.will = name_of("will");
            // Checking the pair at load refuses a bad advert event before the run starts, not in
            // the middle of it.
            if (const std::string expected = check_advert_script(ev.name, ev.will);
                !expected.empty())
                fail(p, expected);
        } else {
            fail(p, "one of click, hold, let_go, axis, press, release, key_press, key_release, "
                    "joystick, advert");
        }
        script.events_.push_back(std::move(ev));
    }
    // The file may list events in any order. The stable sort keeps file order for equal times, so
    // a press and a release both at 1.0 s are played as written.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.at < b.at; });
    return script;
}

namespace {
// A name finds the first active object called so; a path ("/Canvas/Market/Pistol") names one
// object exactly, for buttons that share their name with something else.
Button* find_button(Scene& scene, const std::string& name) {
    GameObject* o = name.starts_with('/') ? scene.find_path(name) : scene.find(name);
    // The object's ancestors count too: a button under an inactive parent is treated as not found.
    if (!o || !o->active_in_hierarchy())
        return nullptr;
    return o->get_component<Button>();
}
} // namespace

void InputScript::apply_due(Runtime& runtime) {
    Scene& scene = runtime.scene();
    ScriptedInput* input = scene.service<ScriptedInput>();
    // Events apply to the frame about to run, whose real time ends one frame later.
    const double now = runtime.time().unscaled_time_precise() + runtime.options().frame_seconds;
    // With a clock at 1.00 s and frames of 0.02 s, an event at 1.02 is applied now and one at 1.03
    // waits for the next frame. The 1e-9 keeps rounding in the sum from delaying an event by a
    // frame. Several events may fall due in one call.
    while (next_ < events_.size() && events_[next_].at <= now + 1e-9) {
        // The cursor moves on before the event is applied, so each event is tried once, and a
        // click that finds no button is not repeated later.
        const InputEvent& e = events_[next_++];
        switch (e.kind) {
        case InputEvent::Kind::click: {
            Button* b = find_button(scene, e.name);
            // A button that is found may still refuse the click; both cases give the same warning.
            if (!b || !b->click())
                log::warning("script: no clickable button \"" + e.name + "\" at " +
                             std::to_string(e.at) + " s");
            else
                log::info("clicked " + e.name);
            break;
        }
        case InputEvent::Kind::hold:
        case InputEvent::Kind::let_go: {
            // Both kinds share the lookup and the messages and differ only in which pointer call
            // is made.
            const bool down = e.kind == InputEvent::Kind::hold;
            Button* b = find_button(scene, e.name);
            if (!b || !(down ? b->pointer_down() : b->pointer_up()))
                log::warning("script: no clickable button \"" + e.name + "\" at " +
                             std::to_string(e.at) + " s");
            else
                log::info(std::string(down ? "held " : "let go of ") + e.name);
            break;
        }
        case InputEvent::Kind::axis:
            // Without a ScriptedInput service, axis, press, key and joystick events are dropped
            // without a message, while button and advert events still work.
            if (input)
                input->set_axis(e.name, e.value);
            break;
        case InputEvent::Kind::press:
            if (input)
                input->press(e.name);
            break;
        case InputEvent::Kind::release:
            if (input)
                input->release(e.name);
            break;
        case InputEvent::Kind::key_press:
            if (input)
                input->press_key(e.name);
            break;
        case InputEvent::Kind::key_release:
            if (input)
                input->release_key(e.name);
            break;
        case InputEvent::Kind::joystick:
            if (input)
                input->set_joystick(e.name, e.touched, e.x, e.y);
            break;
        case InputEvent::Kind::advert:
            // Sets how the next advert of this name will turn out; it goes through the scene and
            // does not need the input service.
            apply_advert_script(scene, e.name, e.will);
            log::info("script: next " + e.name + " will " + e.will);
            break;
        }
    }
}

} // namespace hc
