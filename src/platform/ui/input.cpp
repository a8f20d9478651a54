/*
 * Keeps named axes, buttons, keys, joysticks and pointer buttons in memory and answers queries by
 * comparing them with the frame counter of the Time it refers to. Setters add an entry on first
 * use, while queries only look up, so an unknown name reads as zero or up. Buttons, keys and
 * pointer buttons share one pair of transitions, which stamp an edge with a frame number instead
 * of raising a flag, so nothing has to be reset when a frame ends. Input has to be fed before the
 * counter moves on to the frame that should see it.
 */
#include "platform/ui/input.hpp"

#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"

#include <algorithm>

namespace hc {

Input& Scene::input() const {
    return required_service<Input>();
}

namespace {
// Folds ASCII letters only, whatever the locale; other bytes, such as those of UTF-8 sequences,
// pass unchanged.
constexpr char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

// Must fold case just as KeyEqual does: keys that compare equal have to hash alike, or "Space" and
// "space" could end up as two entries.
std::size_t ScriptedInput::KeyHash::operator()(std::string_view s) const {
    // FNV-1a over the lower-cased bytes.
    std::uint64_t h = 14695981039346656037ull;
    for (char c : s) {
        // The cast keeps a negative char from sign-extending into the upper bits of the hash.
        h ^= static_cast<unsigned char>(lower(c));
        h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
}

bool ScriptedInput::KeyEqual::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// Input fed between frames belongs to the frame that comes next.
std::uint64_t ScriptedInput::frame_for_input() const {
    // While the counter reads 7 a press is stamped 8, so its down query is false now, true
    // throughout frame 8 and false again in frame 9.
    return time_.frame_count() + 1;
}

template <class Map> bool ScriptedInput::held(const Map& m, std::string_view name) const {
    auto it = m.find(name);
    return it != m.end() && it->second.held;
}

template <class Map> bool ScriptedInput::down(const Map& m, std::string_view name) const {
    auto it = m.find(name);
    return it != m.end() && it->second.down_frame == time_.frame_count();
}

template <class Map> bool ScriptedInput::up(const Map& m, std::string_view name) const {
    auto it = m.find(name);
    return it != m.end() && it->second.up_frame == time_.frame_count();
}

void ScriptedInput::press_state(ButtonState& s) const {
    // A repeated press must not stamp again, or a key fed as pressed every frame would read as
    // newly down every frame.
    if (s.held)
        return;
    s.held = true;
    s.down_frame = frame_for_input();
}

void ScriptedInput::release_state(ButtonState& s) const {
    // Letting go of something that is not held makes no up edge. The down stamp is left alone
    // below, so a press and release fed between the same two frames read as both down and up in
    // the next one, with held already false.
    if (!s.held)
        return;
    s.held = false;
    s.up_frame = frame_for_input();
}

float ScriptedInput::get_axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void ScriptedInput::set_axis(std::string_view name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end())
        axes_.emplace(std::string(name), value);
    else
        it->second = value;
}

bool ScriptedInput::get_button(std::string_view name) const {
    return held(buttons_, name);
}

bool ScriptedInput::get_button_down(std::string_view name) const {
    return down(buttons_, name);
}

bool ScriptedInput::get_button_up(std::string_view name) const {
    return up(buttons_, name);
}

void ScriptedInput::press(std::string_view name) {
    auto it = buttons_.find(name);
    // The string is built only for a new name; later presses find the entry through the view
    // without allocating.
    if (it == buttons_.end())
        it = buttons_.emplace(std::string(name), ButtonState{}).first;
    press_state(it->second);
}

void ScriptedInput::release(std::string_view name) {
    if (auto it = buttons_.find(name); it != buttons_.end())
        release_state(it->second);
}

bool ScriptedInput::get_key(std::string_view key) const {
    return held(keys_, key);
}

bool ScriptedInput::get_key_down(std::string_view key) const {
    return down(keys_, key);
}

bool ScriptedInput::get_key_up(std::string_view key) const {
    return up(keys_, key);
}

void ScriptedInput::press_key(std::string_view key) {
    auto it = keys_.find(key);
    if (it == keys_.end())
        it = keys_.emplace(std::string(key), ButtonState{}).first;
    press_state(it->second);
}

void ScriptedInput::release_key(std::string_view key) {
    if (auto it = keys_.find(key); it != keys_.end())
        release_state(it->second);
}

bool ScriptedInput::joystick_touched(std::string_view name) const {
    auto it = sticks_.find(name);
    return it != sticks_.end() && it->second.touched;
}

void ScriptedInput::set_joystick(std::string_view name, bool touched, float x, float y) {
    auto it = sticks_.find(name);
    if (it == sticks_.end())
        it = sticks_.emplace(std::string(name), Stick{}).first;
    // Compared before the entry is overwritten, and listeners run after it, so a listener that
    // queries the joystick sees the new state. Moving a finger that stays down changes x and y but
    // notifies nobody.
    const bool changed = it->second.touched != touched;
    it->second = Stick{touched, x, y};
    if (changed)
        for (const auto& f : stick_listeners_)
            f(it->first, touched);
}

float ScriptedInput::joystick_x(std::string_view name) const {
    auto it = sticks_.find(name);
    return it == sticks_.end() ? 0.0f : it->second.x;
}

float ScriptedInput::joystick_y(std::string_view name) const {
    auto it = sticks_.find(name);
    return it == sticks_.end() ? 0.0f : it->second.y;
}

bool ScriptedInput::get_mouse_button(int button) const {
    // The range check comes before the cast, which would turn -1 into a huge index.
    return button >= 0 && button < kPointerButtons &&
           pointer_[static_cast<std::size_t>(button)].held;
}

bool ScriptedInput::get_mouse_button_down(int button) const {
    return button >= 0 && button < kPointerButtons &&
           pointer_[static_cast<std::size_t>(button)].down_frame == time_.frame_count();
}

bool ScriptedInput::get_mouse_button_up(int button) const {
    return button >= 0 && button < kPointerButtons &&
           pointer_[static_cast<std::size_t>(button)].up_frame == time_.frame_count();
}

void ScriptedInput::press_mouse_button(int button) {
    if (button >= 0 && button < kPointerButtons)
        press_state(pointer_[static_cast<std::size_t>(button)]);
}

void ScriptedInput::release_mouse_button(int button) {
    if (button >= 0 && button < kPointerButtons)
        release_state(pointer_[static_cast<std::size_t>(button)]);
}

void ScriptedInput::clear() {
    // Touched joysticks are let go, so listeners see the release; in name order, not the
    // table's, so that a run repeats.
    std::vector<std::string_view> touched;
    // The views point at the keys of sticks_, so the listeners have to be called before that map
    // is emptied.
    for (const auto& [name, stick] : sticks_)
        if (stick.touched)
            touched.push_back(name);
    std::sort(touched.begin(), touched.end());
    for (std::string_view name : touched)
        for (const auto& f : stick_listeners_)
            f(name, false);
    axes_.clear();
    buttons_.clear();
    keys_.clear();
    sticks_.clear();
    // Default states carry kNever in both stamps, so a button held until now reads as neither held
    // nor released in the next frame.
    pointer_ = {};
}

} // namespace hc
