// The video network: initialisation, the rewarded placement's loads and shows, and the tally
// a completed video adds to. The screen that offered the video grants its own reward; the
// tally here is the manager's.

#include "ads/ads_manager.hpp"
#include "platform/core/log.hpp"
#include "platform/core/math.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/sdk/device.hpp"
#include "state/game_state.hpp"
#include "state/save_playerpref.hpp"

#include <exception>

namespace hc {

namespace {
constexpr std::string_view kCoinsKey = "coins";

// Changes the speed of the whole scene's time: 0 stops it while a video plays, 1 is normal speed.
void set_time_scale(Scene& scene, float scale) {
    scene.mutable_time().set_time_scale(scale);
}
} // namespace

void AdsManager::InitRavixAd() {
    const Device* device = scene().service<Device>();
    // The conditional applies to the whole "device && device->iphone" test, so a missing Device
    // service selects the Android id. The id is stored even when there is no video network to
    // initialise.
    _gameId = device && device->iphone ? _iOSGameId : _androidGameId;
    VideoAds* network = videos();
    if (!network)
        return;
    // The callbacks may run long after this method has returned, so they hold a Ref and do nothing
    // once the manager is gone.
    Ref<AdsManager> self = this;
    network->initialize(_gameId, testAds,
                        {[self] {
                             if (AdsManager* m = self.get())
                                 m->OnInitializationComplete();
                         },
                         [self](VideoAdsInitError e, const std::string& message) {
                             if (AdsManager* m = self.get())
                                 m->OnInitializationFailed(e, message);
                         }});
}

void AdsManager::OnInitializationComplete() {
    log::info("Ravix Ads initialization complete.");
}

void AdsManager::OnInitializationFailed(VideoAdsInitError error, const std::string& message) {
    log::info("Ravix Ads Initialization Failed: " + std::string(error_name(error)) + " - " +
              message);
}

// The two callbacks are positional, loaded then failed, and each is dropped if the manager no
// longer exists.
VideoLoadListener AdsManager::load_listener() {
    Ref<AdsManager> self = this;
    return {[self](const std::string& placement) {
                if (AdsManager* m = self.get())
                    m->OnRavixAdsAdLoaded(placement);
            },
            [self](const std::string& placement, VideoAdsLoadError e, const std::string& msg) {
                if (AdsManager* m = self.get())
                    m->OnRavixAdsFailedToLoad(placement, e, msg);
            }};
}

// Callbacks in the order failure, start, click, complete. Only the last needs the video number,
// which ties a completion to the show that caused it.
VideoShowListener AdsManager::show_listener(std::uint32_t video) {
    Ref<AdsManager> self = this;
    return {[self](const std::string& placement, VideoAdsShowError e, const std::string& msg) {
                if (AdsManager* m = self.get())
                    m->OnRavixAdsShowFailure(placement, e, msg);
            },
            [self](const std::string& placement) {
                if (AdsManager* m = self.get())
                    m->OnRavixAdsShowStart(placement);
            },
            [self](const std::string& placement) {
                if (AdsManager* m = self.get())
                    m->OnRavixAdsShowClick(placement);
            },
            [self, video](const std::string& placement, ShowCompletionState state) {
                AdsManager* m = self.get();
                if (!m)
                    return;
                // This check must come before the handler: a repeated completion would otherwise
                // pay the reward again, report it again and reset the time scale.
                if (!m->first_completion_of(video)) {
                    log::info("OnRavixAdsShowComplete again for the same video: ignored");
                    return;
                }
                m->OnRavixAdsShowComplete(placement, state);
            }};
}

// Show numbers start at 1, so the initial 0 means that no video has completed. The first
// completion of video 1 passes (1 > 0) and is stored; a repeat is refused (1 <= 1); video 2 then
// passes. It records the number as it answers, so call it once per completion.
bool AdsManager::first_completion_of(std::uint32_t video) {
    if (video <= last_video_completed_)
        return false;
    last_video_completed_ = video;
    return true;
}

void AdsManager::LoadRewardedAd() {
    try {
        if (VideoAds* network = videos())
            network->load(rewardedVideoPlacement, load_listener());
    } catch (const std::exception&) {
        // The network's failures never reach the game.
    }
}

void AdsManager::ShowRavixRewardedVideo() {
    VideoAds* network = videos();
    try {
        if (network && network->is_initialized()) {
            // The number is taken before the show, so the listener has its own even if the network
            // calls back immediately. A show that throws still uses up its number.
            const std::uint32_t video = ++videos_shown_;
            network->show(rewardedVideoPlacement, show_listener(video));
        }
    } catch (const std::exception& e) {
        log::info(std::string("Exception Generated") + e.what());
        report("rewarded", "failed");
    }
}

void AdsManager::OnRavixAdsAdLoaded(const std::string&) {
    log::info("OnRavixAdsAdLoaded");
}

void AdsManager::OnRavixAdsFailedToLoad(const std::string& placement, VideoAdsLoadError error,
                                        const std::string& message) {
    // The Ref behind this listener reaches the manager at any later time, so a failed load is only
    // logged and reported; no retry starts here.
    log::info("Error showing Ad Unit " + placement + ": " + std::string(error_name(error)) + " - " +
              message);
    report("rewarded", "failed");
}

void AdsManager::OnRavixAdsShowFailure(const std::string&, VideoAdsShowError, const std::string&) {
    log::info("OnRavixAdsShowFailure");
    report("rewarded", "failed");
}

void AdsManager::OnRavixAdsShowStart(const std::string&) {
    log::info("OnRavixAdsShowStart");
    // The game stands still behind the video.
    set_time_scale(scene(), 0);
    report("rewarded", "shown");
}

void AdsManager::OnRavixAdsShowClick(const std::string&) {
    log::info("OnRavixAdsShowClick");
}

void AdsManager::OnRavixAdsShowComplete(const std::string& placement, ShowCompletionState state) {
    log::info("OnRavixAdsShowComplete " + std::string(state_name(state)));
    std::int32_t added = 0;
    // Only a video watched to the end on the configured placement pays. A skipped one, or one from
    // another placement, leaves added at 0, and report() then leaves the coins value out of the
    // event.
    if (placement == rewardedVideoPlacement && state == ShowCompletionState::completed) {
        log::info("rewared Player");
        const std::int32_t before = coins;
        RewardGiven();
        // Measured from the tally instead of returned by RewardGiven(), so it is the amount really
        // added. With 1000 coins and a reward of 2500, coins becomes 3500 and added is 2500; near
        // the integer limit the saturated sum makes it smaller.
        added = sat_sub(coins, before);
        // Fetches the next video now, so that one can be ready for the next offer.
        LoadRewardedAd();
    }
    // Undoes the stop made by OnRavixAdsShowStart(), for skipped videos as well as completed ones.
    set_time_scale(scene(), 1);
    report("rewarded", state == ShowCompletionState::completed ? "completed" : "skipped", added);
}

void AdsManager::RewardGiven() {
    try {
        // GameConstants::AdReward selects the amount: 0 adds a random one, 1 adds a fixed 2500.
        // Another value adds nothing, though the unchanged tally is still saved. sat_add keeps a
        // very large tally from overflowing.
        if (GameConstants::AdReward == static_cast<std::int32_t>(Reward::RewardCoins))
            coins = sat_add(coins, Random::range(1300, 1700));
        else if (GameConstants::AdReward == static_cast<std::int32_t>(Reward::DouleCoins))
            coins = sat_add(coins, 2500);
        // Saved under the same key that on_create() reads, which carries the tally into the next
        // run. The sum in memory is updated first, so it stands even if saving throws.
        Save_Playerpref::Save_int(kCoinsKey, coins);
    } catch (const std::exception&) {
        // A failed save loses this reward only.
    }
}

} // namespace hc
