#pragma once
// The one place the game shows adverts through: banners, interstitials and the app-open advert
// of the display network, rewarded videos of the video network. A single instance that lives
// across scene loads; every operation returns at once and tells its caller nothing. The parts:
// ads_manager.cpp (registration, start, the initialisation routine, the game services),
// ads_display.cpp (banner, interstitial, app-open), ads_rewarded.cpp (rewarded videos).

#include "platform/core/component.hpp"
#include "platform/sdk/display_ads.hpp"
#include "platform/sdk/video_ads.hpp"

#include <cstdint>
#include <string>

namespace hc {

// What a completed rewarded video adds to the manager's tally.
enum class Reward : std::int32_t { RewardCoins = 0, DouleCoins = 1 };

class AdsManager : public Component {
public:
    static inline Ref<AdsManager> instance;

    // ---- scene data ----
    std::string _androidGameId;
    std::string _iOSGameId;
    std::string rewardedVideoPlacement = "Rewarded_Android";
    bool testAds = false;
    std::string openAppId, interstitialId, bannerId;
    // The display network's published test units, used instead of the three above when
    // testAds is set.
    std::string testBannerId = "test-unit/banner";
    std::string testInterstitialId = "test-unit/interstitial";
    std::string testOpenAppId = "test-unit/app-open";

    // ---- state ----
    std::string _gameId;
    AdHandle openApp;
    AdHandle interstitial;
    AdHandle bannerView;
    bool initialized = false;
    bool showingBanner = false;
    std::int32_t coins = 0;

    void on_create() override;
    void on_start() override;

    // ---- operations (ads_display.cpp, ads_rewarded.cpp) ----
    void ShowInterstital();
    void ShowRavixRewardedVideo();
    void RequestInterstitial();
    void LoadRewardedAd();
    void showOpenApp();
    void loadOpenApp();
    void ShowBanner();
    void HideBanner();
    void InitRavixAd();
    void RequestBanner();
    void DestroyInterstitial();
    void RewardGiven();
    Routine Initialization();

    // The first network acts only on an initialised manager, a device with at least 1100 MB
    // and the internet reachable.
    bool device_condition() const;

    static void describe(TypeBuilder<AdsManager>& b);

private:
    // ---- the networks' callbacks ----
    void HandleOnBannerAdLoaded(const std::string& text);
    void HandleOnBannerAdFailedToLoad(const std::string& error);
    void HandleOnBannerAdOpened(const std::string& text);
    void HandleOnBannerAdClosed(const std::string& text);
    void HandleOnInterstitialAdLoaded(const std::string& text);
    void HandleOnInterstitialAdFailedToLoad(const std::string& error);
    void HandleOnInterstitialAdOpening(const std::string& text);
    void HandleOnInterstitialAdClosed(const std::string& text);
    void OnInitializationComplete();
    void OnInitializationFailed(VideoAdsInitError error, const std::string& message);
    void OnRavixAdsAdLoaded(const std::string& placement);
    void OnRavixAdsFailedToLoad(const std::string& placement, VideoAdsLoadError error,
                                const std::string& message);
    void OnRavixAdsShowFailure(const std::string& placement, VideoAdsShowError error,
                               const std::string& message);
    void OnRavixAdsShowStart(const std::string& placement);
    void OnRavixAdsShowClick(const std::string& placement);
    void OnRavixAdsShowComplete(const std::string& placement, ShowCompletionState state);
    // Listeners that reach this manager while it lives; a show's listener knows its video.
    VideoShowListener show_listener(std::uint32_t video);
    VideoLoadListener load_listener();
    DisplayAdEvents banner_events();
    DisplayAdEvents interstitial_events();
    // True for the first completion a video reports.
    bool first_completion_of(std::uint32_t video);
    void report(std::string_view kind, std::string_view outcome, std::int32_t coins_added = 0);

    DisplayAds* display() const;
    VideoAds* videos() const;

    bool duplicate_ = false;     // a later manager that removed itself
    bool banner_loaded_ = false; // the banner's last load succeeded
    // Each show is one video: its completion pays once, however often the network reports it.
    std::uint32_t videos_shown_ = 0;
    std::uint32_t last_video_completed_ = 0;
};

} // namespace hc
