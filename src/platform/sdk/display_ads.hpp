#pragma once
// The display advert network (banners, interstitials, app-open adverts), as a scripted fake.
// Adverts are value handles; their events arrive on the main thread, from frame_update, at
// times measured in real (unscaled) seconds, so a video that stops the game clock does not stop
// them. A script chooses whether the next load of each format fails; a device without internet
// fails every load.

#include "platform/core/service.hpp"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

class Time;

enum class AdFormat { banner, interstitial, app_open };
std::string_view ad_format_name(AdFormat f);

enum class AdSize { banner };
enum class AdPosition { top, bottom };
enum class ScreenOrientation { landscape_left, landscape_right, portrait };
// A load request; the game sends them empty.
struct AdRequest {};

// An advert of the network; 0 is none. A destroyed advert's handle answers nothing.
struct AdHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const AdHandle&) const = default;
};

// What an advert reports. Each receives the event's text; a failed load receives the error's
// message.
struct DisplayAdEvents {
    std::function<void(const std::string&)> loaded;
    std::function<void(const std::string&)> failed_to_load;
    std::function<void(const std::string&)> opening;
    std::function<void(const std::string&)> closed;
};

class DisplayAds : public Service {
public:
    explicit DisplayAds(const Time& time) : time_(time) {}

    AdHandle create_banner(std::string_view unit, AdSize size, AdPosition position,
                           DisplayAdEvents events);
    AdHandle create_interstitial(std::string_view unit, DisplayAdEvents events);
    void load(AdHandle ad, const AdRequest& request);
    // Loaded and not yet shown (a full-screen advert shows once).
    bool is_loaded(AdHandle ad) const;
    // A banner shows (once loaded) until hidden; an interstitial or app-open advert opens if it
    // has loaded and closes after `show_seconds`.
    void show(AdHandle ad);
    void hide(AdHandle ad);
    void destroy(AdHandle ad);
    bool on_screen(AdHandle ad) const;

    // The answer to an app-open load: the advert, or none and the error's message.
    using AppOpenLoaded = std::function<void(AdHandle, const std::string& error)>;
    void load_app_open(std::string_view unit, ScreenOrientation orientation,
                       const AdRequest& request, AppOpenLoaded done);

    // ---- the script ----
    float load_seconds = 0.5f;
    float show_seconds = 3.0f;
    std::string no_fill_message = "No fill";
    std::string offline_message = "No internet connection";
    // The next load of this format fails (true) or succeeds (false); loads nobody scripted
    // succeed while the device is online.
    void script_next_load(AdFormat format, bool fails);
    // Every call made and event raised, in order ("interstitial load test-unit/interstitial").
    const std::vector<std::string>& calls() const { return calls_; }

    void frame_update(Scene& scene, float dt) override;

private:
    struct Ad {
        std::uint32_t id = 0;
        AdFormat format = AdFormat::banner;
        std::string unit;
        DisplayAdEvents events;
        AppOpenLoaded app_open_done;
        bool loading = false, loaded = false, on_screen = false, shown_once = false;
    };
    struct Due {
        double at = 0;
        std::uint32_t ad = 0;
        enum class What { answer_load, close } what = What::answer_load;
    };

    Ad* find(AdHandle h);
    const Ad* find(AdHandle h) const;
    AdHandle add(AdFormat format, std::string_view unit);
    void note(std::string line) { calls_.push_back(std::move(line)); }
    void schedule(Due d);
    bool next_load_fails(AdFormat format);
    void answer_load(Scene& scene, std::uint32_t id);
    void close(std::uint32_t id);

    const Time& time_;
    std::vector<Ad> ads_;
    std::vector<Due> due_;
    std::vector<Due> ready_; // scratch of frame_update
    std::array<std::deque<bool>, 3> scripted_loads_;
    std::vector<std::string> calls_;
    std::uint32_t next_id_ = 1;
};

} // namespace hc
