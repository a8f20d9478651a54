/*
 * Turns a pair of words from an input script into settings on the scene's services.
 * check_advert_script tests the pair and returns an error text, and apply_advert_script routes it
 * to Device, DisplayAds or VideoAds. Both go through the same helpers, so a word added to
 * kShowWords is accepted by both, but the error texts list the words by hand and must be kept in
 * step.
 */
#include "platform/sdk/advert_script.hpp"

#include "platform/core/scene.hpp"
#include "platform/sdk/device.hpp"
#include "platform/sdk/display_ads.hpp"
#include "platform/sdk/video_ads.hpp"

#include <array>
#include <optional>

namespace hc {

namespace {

struct ShowWord {
    std::string_view word;
    VideoOutcome outcome;
};
constexpr std::array<ShowWord, 6> kShowWords{{{"complete", VideoOutcome::completed},
                                              {"skip", VideoOutcome::skipped},
                                              {"undetermined", VideoOutcome::unknown},
                                              {"fail_to_show", VideoOutcome::fails},
                                              {"complete_twice", VideoOutcome::completed_twice},
                                              {"throw", VideoOutcome::throws}}};

// An empty result means the word names no display format, and the callers then treat it as one of
// the other advert words.
std::optional<AdFormat> display_format(std::string_view advert) {
    if (advert == "banner")
        return AdFormat::banner;
    if (advert == "interstitial")
        return AdFormat::interstitial;
    if (advert == "app_open")
        return AdFormat::app_open;
    return std::nullopt;
}

bool is_load_word(std::string_view will) {
    return will == "load" || will == "fail_to_load";
}

std::optional<VideoOutcome> show_outcome(std::string_view will) {
    for (const ShowWord& w : kShowWords)
        if (w.word == will)
            return w.outcome;
    return std::nullopt;
}

} // namespace

std::string check_advert_script(std::string_view advert, std::string_view will) {
    if (display_format(advert)) {
        if (is_load_word(will))
            return {};
        return "\"will\": load or fail_to_load";
    }
    if (advert == "rewarded") {
        // A rewarded video can have its load or its show scripted, so both sets of words are
        // accepted.
        if (is_load_word(will) || show_outcome(will))
            return {};
        return "\"will\": load, fail_to_load, complete, skip, undetermined, fail_to_show, "
               "complete_twice or throw";
    }
    if (advert == "network") {
        if (will == "offline" || will == "online")
            return {};
        return "\"will\": offline or online";
    }
    return "\"advert\": banner, interstitial, app_open, rewarded or network";
}

void apply_advert_script(Scene& scene, std::string_view advert, std::string_view will) {
    if (advert == "network") {
        // Anything but "offline" counts as online here, which is why the pair has to pass
        // check_advert_script first.
        if (Device* d = scene.service<Device>())
            d->internet_reachability = will == "offline"
                                           ? NetworkReachability::not_reachable
                                           : NetworkReachability::via_local_area_network;
        return;
    }
    if (const auto format = display_format(advert)) {
        if (DisplayAds* ads = scene.service<DisplayAds>())
            ads->script_next_load(*format, will == "fail_to_load");
        return;
    }
    VideoAds* videos = scene.service<VideoAds>();
    if (!videos)
        return;
    // For a checked pair only "rewarded" gets this far: "fail_to_load" scripts the next load with
    // true, "load" with false, and "skip" scripts the next show with VideoOutcome::skipped.
    if (is_load_word(will))
        videos->script_next_load(will == "fail_to_load");
    else if (const auto outcome = show_outcome(will))
        videos->script_next_show(*outcome);
}

} // namespace hc
