#pragma once
// Run-time settings the game may change: quality level, screen, sleep timeout, frame rate.

#include <algorithm>
#include <string>

namespace hc {

enum class SleepTimeout { system_setting = -2, never_sleep = -1 };

class Settings {
public:
    // 0 great, 1 normal, 2 low, 3 very low.
    int quality_level() const { return quality_; }
    void set_quality_level(int q) { quality_ = std::clamp(q, 0, 3); }
    int screen_width() const { return width_; }
    int screen_height() const { return height_; }
    void set_screen_size(int w, int h) {
        width_ = std::max(1, w);
        height_ = std::max(1, h);
    }
    int sleep_timeout() const { return sleep_timeout_; }
    void set_sleep_timeout(int t) { sleep_timeout_ = t; }
    int target_frame_rate() const { return target_frame_rate_; }
    void set_target_frame_rate(int fps) { target_frame_rate_ = fps; }
    // Library name written into record files.
    const std::string& record_library() const { return record_library_; }
    void set_record_library(std::string n) { record_library_ = std::move(n); }

private:
    int quality_ = 0;
    int width_ = 1920;
    int height_ = 1080;
    int sleep_timeout_ = static_cast<int>(SleepTimeout::system_setting);
    int target_frame_rate_ = 60;
    std::string record_library_ = "GameLogic";
};

} // namespace hc
