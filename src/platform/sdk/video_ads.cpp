/*
 * Listener answers pass through one time-ordered queue: initialize, load and show put closures
 * into due_ through after(), and frame_update runs those whose time has come, so no listener is
 * called from inside the request itself. A load or a show can succeed only once the closure queued
 * by initialize has set initialized_. A successful answer_load puts the placement into loaded_ and
 * an accepted show takes it out again, so each video needs its own load. Scripted results wait in
 * two queues, and each load answer or show call takes one from the front.
 */
#include "platform/sdk/video_ads.hpp"

#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/sdk/device.hpp"

#include <algorithm>
#include <iterator>

namespace hc {

std::string_view error_name(VideoAdsInitError e) {
    switch (e) {
    case VideoAdsInitError::internal_error:
        return "INTERNAL_ERROR";
    case VideoAdsInitError::invalid_argument:
        return "INVALID_ARGUMENT";
    case VideoAdsInitError::ad_blocker_detected:
        return "AD_BLOCKER_DETECTED";
    }
    // Reached only by a value outside the enumerators, which a cast can produce. With no default
    // in the switch, a compiler can warn about an enumerator that has no case.
    return "INTERNAL_ERROR";
}

std::string_view error_name(VideoAdsLoadError e) {
    switch (e) {
    case VideoAdsLoadError::initialize_failed:
        return "INITIALIZE_FAILED";
    case VideoAdsLoadError::internal_error:
        return "INTERNAL_ERROR";
    case VideoAdsLoadError::invalid_argument:
        return "INVALID_ARGUMENT";
    case VideoAdsLoadError::no_fill:
        return "NO_FILL";
    case VideoAdsLoadError::timeout:
        return "TIMEOUT";
    }
    return "INTERNAL_ERROR";
}

std::string_view error_name(VideoAdsShowError e) {
    switch (e) {
    case VideoAdsShowError::not_initialized:
        return "NOT_INITIALIZED";
    case VideoAdsShowError::not_ready:
        return "NOT_READY";
    case VideoAdsShowError::video_player_error:
        return "VIDEO_PLAYER_ERROR";
    case VideoAdsShowError::invalid_argument:
        return "INVALID_ARGUMENT";
    case VideoAdsShowError::no_connection:
        return "NO_CONNECTION";
    case VideoAdsShowError::already_showing:
        return "ALREADY_SHOWING";
    case VideoAdsShowError::internal_error:
        return "INTERNAL_ERROR";
    }
    return "INTERNAL_ERROR";
}

std::string_view state_name(ShowCompletionState s) {
    switch (s) {
    case ShowCompletionState::skipped:
        return "skipped";
    case ShowCompletionState::completed:
        return "completed";
    case ShowCompletionState::unknown:
        return "unknown";
    }
    return "unknown";
}

// Queues work for a later frame_update and never runs it here, even for a delay of 0. Something
// queued by a running callback waits for the next frame_update, since the current one has already
// picked its entries.
void VideoAds::after(double seconds, std::function<void(Scene&)> fire) {
    // Kept in time order (equal times in the order asked), so a frame takes a prefix.
    Due d{time_.unscaled_time_precise() + seconds, std::move(fire)};
    // upper_bound finds the first entry that is strictly later: with entries at 1.0, 2.0 and 3.0,
    // a new one at 2.0 goes to index 2, behind the 2.0 already there.
    const auto at = std::upper_bound(due_.begin(), due_.end(), d.at,
                                     [](double t, const Due& e) { return t < e.at; });
    due_.insert(at, std::move(d));
}

void VideoAds::initialize(std::string_view game_id, bool test_mode, VideoInitListener listener) {
    note("initialize " + std::string(game_id) + (test_mode ? " test" : ""));
    // A repeated call is noted but changes nothing: the first game id and mode stay, and its
    // listener is not kept. After a failed start both flags are false, so a new attempt gets
    // through.
    if (initialized_ || initializing_)
        return;
    initializing_ = true;
    game_id_ = game_id;
    test_mode_ = test_mode;
    // The delay is fixed now, but init_fails is read when the closure runs, so a change made
    // during the wait still decides the result.
    after(init_seconds, [this, listener = std::move(listener)](Scene&) {
        // Cleared before any listener runs, so a failed listener can call initialize again and
        // start a new attempt.
        initializing_ = false;
        if (init_fails || game_id_.empty()) {
            note("initialization failed");
            waiting_for_init_.clear();
            if (listener.failed)
                listener.failed(game_id_.empty() ? VideoAdsInitError::invalid_argument
                                                 : VideoAdsInitError::internal_error,
                                game_id_.empty() ? "no game identifier"
                                                 : "the network could not start");
            return;
        }
        // Must precede the listener: initializing_ is already false, so a load made inside
        // complete would otherwise be answered with initialize_failed.
        initialized_ = true;
        note("initialized");
        if (listener.complete)
            listener.complete();
        // Loads asked for before now are answered as if asked now.
        auto waiting = std::move(waiting_for_init_);
        waiting_for_init_.clear();
        // The load delay starts here. With the default delays, initialize at 0 and a load at 0.2
        // give an answer at about 1.5, not 1.2.
        for (auto& entry : waiting)
            after(load_seconds, [this, placement = entry.first, l = entry.second](Scene& s) {
                answer_load(s, placement, l);
            });
    });
}

void VideoAds::load(std::string_view placement, VideoLoadListener listener) {
    note("load " + std::string(placement));
    if (!initialized_) {
        if (initializing_) {
            waiting_for_init_.emplace_back(std::string(placement), std::move(listener));
            return;
        }
        // The refusal is queued as well, so a caller sees the same order as for other loads: load
        // returns first, the listener is called later.
        after(0, [placement = std::string(placement), listener](Scene&) {
            if (listener.failed)
                listener.failed(placement, VideoAdsLoadError::initialize_failed,
                                "the network is not initialised");
        });
        return;
    }
    after(load_seconds, [this, placement = std::string(placement), listener = std::move(listener)](
                            Scene& scene) { answer_load(scene, placement, listener); });
}

void VideoAds::answer_load(Scene& scene, const std::string& placement, const VideoLoadListener& l) {
    // Reachability is read when the answer falls due, not when the load was asked for, so a
    // connection lost in between fails the load. A scene without a Device counts as online.
    const Device* device = scene.service<Device>();
    const bool offline =
        device && device->internet_reachability == NetworkReachability::not_reachable;
    bool scripted_failure = false;
    // An offline load also uses up its scripted result. With true then false scripted, a first
    // load made offline consumes the true, and the second load follows the false. When both
    // reasons apply, the offline one is reported.
    if (!scripted_loads_.empty()) {
        scripted_failure = scripted_loads_.front();
        scripted_loads_.pop_front();
    }
    if (offline || scripted_failure) {
        note("failed to load " + placement);
        if (l.failed)
            l.failed(placement,
                     offline ? VideoAdsLoadError::internal_error : VideoAdsLoadError::no_fill,
                     offline ? "no internet connection" : "no advert to show");
        return;
    }
    // A set holds a placement once, so two loads before a show still allow one show.
    loaded_.insert(placement);
    note("loaded " + placement);
    if (l.loaded)
        l.loaded(placement);
}

void VideoAds::show(std::string_view placement_view, VideoShowListener listener) {
    const std::string placement(placement_view);
    note("show " + placement);
    VideoOutcome outcome = VideoOutcome::completed;
    // The outcome is taken before the checks below, so a show refused as not ready still uses up
    // one scripted entry.
    if (!scripted_shows_.empty()) {
        outcome = scripted_shows_.front();
        scripted_shows_.pop_front();
    }
    // Leaves before anything is queued: the listener hears nothing, and loaded_ and showing_ stay
    // as they were.
    if (outcome == VideoOutcome::throws)
        throw VideoAdsError("the video player could not start");
    // The outer lambda may capture by reference because it is called only while show runs. The
    // queued one runs after show has returned, so it holds copies.
    auto fail = [&](VideoAdsShowError e, std::string message) {
        note("show failed " + placement);
        after(0, [placement, listener, e, message = std::move(message)](Scene&) {
            if (listener.failure)
                listener.failure(placement, e, message);
        });
    };
    if (!initialized_)
        return fail(VideoAdsShowError::not_initialized, "the network is not initialised");
    // Tested before loaded_: a second show of the placement now playing no longer finds it there
    // and would be reported as not_ready.
    if (showing_)
        return fail(VideoAdsShowError::already_showing, "a video is already showing");
    if (!loaded_.count(placement))
        return fail(VideoAdsShowError::not_ready, "the placement has not loaded");
    // Returns before the erase, so the placement stays loaded and can be shown again without
    // another load.
    if (outcome == VideoOutcome::fails)
        return fail(VideoAdsShowError::video_player_error, "the video could not play");
    loaded_.erase(placement);
    // Set at once rather than with the start callback, so a second show in the same frame is
    // refused.
    showing_ = true;
    after(0, [placement, listener](Scene&) {
        if (listener.start)
            listener.start(placement);
    });
    const ShowCompletionState state =
        outcome == VideoOutcome::skipped   ? ShowCompletionState::skipped
        : outcome == VideoOutcome::unknown ? ShowCompletionState::unknown
                                           : ShowCompletionState::completed;
    // A skipped video ends half-way: with the default 3.0 seconds its completion falls due after
    // 1.5. Even with a length of 0 the start callback comes first, because it was queued first.
    const double length = outcome == VideoOutcome::skipped ? video_seconds * 0.5 : video_seconds;
    const int reports = outcome == VideoOutcome::completed_twice ? 2 : 1;
    after(length, [this, placement, listener, state, reports](Scene&) {
        // Cleared before the listener runs, so complete can show another loaded placement straight
        // away.
        showing_ = false;
        note("complete " + placement + " " + std::string(state_name(state)));
        // completed_twice carries the ordinary completed state and calls complete twice in a row
        // within one frame.
        for (int i = 0; i < reports; ++i)
            if (listener.complete)
                listener.complete(placement, state);
    });
}

void VideoAds::script_next_load(bool fails) {
    scripted_loads_.push_back(fails);
}

void VideoAds::script_next_show(VideoOutcome outcome) {
    scripted_shows_.push_back(outcome);
}

void VideoAds::frame_update(Scene& scene, float) {
    const double now = time_.unscaled_time_precise();
    std::size_t n = 0;
    // The small tolerance absorbs rounding: an entry at 0.1 + 0.2, stored as 0.30000000000000004,
    // is still due when the clock reads 0.3. Because due_ is sorted, the first entry that is not
    // due ends the count.
    while (n < due_.size() && due_[n].at <= now + 1e-9)
        ++n;
    if (n == 0)
        return;
    // Taken out first: a callback may schedule more into due_, never into this list.
    ready_.clear();
    std::move(due_.begin(), due_.begin() + static_cast<std::ptrdiff_t>(n),
              std::back_inserter(ready_));
    due_.erase(due_.begin(), due_.begin() + static_cast<std::ptrdiff_t>(n));
    for (Due& d : ready_)
        d.fire(scene);
    ready_.clear();
}

} // namespace hc
