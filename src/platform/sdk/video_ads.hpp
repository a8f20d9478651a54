#pragma once
// The video advert network (rewarded videos by placement), as a scripted fake. Initialisation,
// loads and shows answer through listeners on the main thread, from frame_update, at times in
// real (unscaled) seconds: a video that stops the game clock still ends. A load made before the
// network has initialised waits for it. A script chooses how the next load and the next show
// end; a device without internet fails every load.

#include "platform/core/service.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

class Time;

enum class VideoAdsInitError { internal_error, invalid_argument, ad_blocker_detected };
enum class VideoAdsLoadError {
    initialize_failed,
    internal_error,
    invalid_argument,
    no_fill,
    timeout
};
enum class VideoAdsShowError {
    not_initialized,
    not_ready,
    video_player_error,
    invalid_argument,
    no_connection,
    already_showing,
    internal_error
};
enum class ShowCompletionState { skipped, completed, unknown };
std::string_view error_name(VideoAdsInitError e);
std::string_view error_name(VideoAdsLoadError e);
std::string_view error_name(VideoAdsShowError e);
std::string_view state_name(ShowCompletionState s);

// Raised by a call the network refuses outright.
class VideoAdsError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct VideoInitListener {
    std::function<void()> complete;
    std::function<void(VideoAdsInitError, const std::string& message)> failed;
};
struct VideoLoadListener {
    std::function<void(const std::string& placement)> loaded;
    std::function<void(const std::string& placement, VideoAdsLoadError, const std::string&)> failed;
};
struct VideoShowListener {
    std::function<void(const std::string& placement, VideoAdsShowError, const std::string&)>
        failure;
    std::function<void(const std::string& placement)> start;
    std::function<void(const std::string& placement)> click;
    std::function<void(const std::string& placement, ShowCompletionState)> complete;
};

// How the next show ends.
enum class VideoOutcome {
    completed,       // watched to the end
    skipped,         // closed half-way, before the reward
    unknown,         // ends with an undetermined state
    fails,           // the player cannot show it
    completed_twice, // reports its completion twice
    throws,          // the show call itself raises VideoAdsError
};

class VideoAds : public Service {
public:
    explicit VideoAds(const Time& time) : time_(time) {}

    void initialize(std::string_view game_id, bool test_mode, VideoInitListener listener);
    bool is_initialized() const { return initialized_; }
    void load(std::string_view placement, VideoLoadListener listener);
    // Throws VideoAdsError when the script says so.
    void show(std::string_view placement, VideoShowListener listener);

    // ---- the script ----
    float init_seconds = 0.5f;
    float load_seconds = 1.0f;
    float video_seconds = 3.0f;
    bool init_fails = false;
    // The next load fails (true) or succeeds (false); loads nobody scripted succeed online.
    void script_next_load(bool fails);
    // How the next show ends; shows nobody scripted are watched to the end.
    void script_next_show(VideoOutcome outcome);
    bool loaded(std::string_view placement) const { return loaded_.count(std::string(placement)); }
    bool showing() const { return showing_; }
    const std::string& game_id() const { return game_id_; }
    bool test_mode() const { return test_mode_; }
    const std::vector<std::string>& calls() const { return calls_; }

    void frame_update(Scene& scene, float dt) override;

private:
    struct Due {
        double at = 0;
        std::function<void(Scene&)> fire;
    };
    void after(double seconds, std::function<void(Scene&)> fire);
    void note(std::string line) { calls_.push_back(std::move(line)); }
    void answer_load(Scene& scene, const std::string& placement, const VideoLoadListener& l);

    const Time& time_;
    bool initializing_ = false, initialized_ = false, showing_ = false, test_mode_ = false;
    std::string game_id_;
    std::set<std::string, std::less<>> loaded_;
    std::vector<std::pair<std::string, VideoLoadListener>> waiting_for_init_;
    std::deque<bool> scripted_loads_;
    std::deque<VideoOutcome> scripted_shows_;
    std::vector<Due> due_;
    std::vector<Due> ready_; // scratch of frame_update
    std::vector<std::string> calls_;
};

} // namespace hc
