// The advert manager's registration, start and initialisation, and the game services through
// which the player and other subsystems reach it.

#include "ads/ads_manager.hpp"

#include "game_services/game_service.hpp"
#include "game_services/interstitial_adverts.hpp"
#include "game_services/rewarded_adverts.hpp"
#include "game_services/telemetry.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/statics.hpp"
#include "platform/sdk/device.hpp"
#include "state/save_playerpref.hpp"

#include <exception>

namespace hc {

namespace {

constexpr std::int32_t kMinimumMemoryToStart = 1024; // more than this starts the routine
constexpr std::int32_t kMinimumMemoryToShow = 1100;  // at least this lets the network act
constexpr std::string_view kCoinsKey = "coins";

// The game services route to the registered manager, so they outlive any one manager.
class AdvertsRewarded final : public RewardedAdverts {
public:
    void ShowRavixRewardedVideo() override {
        if (AdsManager* m = AdsManager::instance.get())
            m->ShowRavixRewardedVideo();
    }
};

class AdvertsInterstitial final : public InterstitialAdverts {
public:
    void ShowInterstital() override {
        if (AdsManager* m = AdsManager::instance.get())
            m->ShowInterstital();
    }
};

// Installed once per scene (the scene lives across loads); the exact type is the key, so an
// installed manager answers before any test fake of the same interface.
void install_services(Scene& scene) {
    if (!dynamic_cast<AdvertsRewarded*>(scene.service<RewardedAdverts>()))
        scene.add_service<RewardedAdverts>(std::make_unique<AdvertsRewarded>());
    if (!dynamic_cast<AdvertsInterstitial*>(scene.service<InterstitialAdverts>()))
        scene.add_service<InterstitialAdverts>(std::make_unique<AdvertsInterstitial>());
}

bool reachable(const Device* d) {
    return d && d->internet_reachability != NetworkReachability::not_reachable;
}

const bool statics_registered = [] {
    on_reset_statics([] { AdsManager::instance = nullptr; });
    return true;
}();

} // namespace

void AdsManager::on_create() {
    if (AdsManager* first = instance.get(); first && first != this) {
        // A scene that holds another manager was loaded again: the first one stays in charge
        // and this one leaves without starting anything.
        duplicate_ = true;
        log::info("a second advert manager removes itself");
        scene().destroy(game_object());
        return;
    }
    instance = this;
    scene().keep_across_loads(game_object());
    coins = Save_Playerpref::Get_int_or(kCoinsKey, coins);
    install_services(scene());
}

void AdsManager::on_start() {
    if (duplicate_)
        return;
    try {
        InitRavixAd();
        const Device* device = scene().service<Device>();
        if (device && device->system_memory_mb > kMinimumMemoryToStart && reachable(device))
            start_routine("Initialization");
    } catch (const std::exception&) {
        // The networks' failures never reach the game.
    }
}

Routine AdsManager::Initialization() {
    co_await wait(1);
    initialized = true;
    co_await wait(1);
    RequestBanner();
    ShowBanner();
    loadOpenApp();
}

bool AdsManager::device_condition() const {
    const Device* device = scene().service<Device>();
    return initialized && device && device->system_memory_mb >= kMinimumMemoryToShow &&
           reachable(device);
}

DisplayAds* AdsManager::display() const {
    return scene().service<DisplayAds>();
}

VideoAds* AdsManager::videos() const {
    return scene().service<VideoAds>();
}

void AdsManager::report(std::string_view kind, std::string_view outcome, std::int32_t coins_added) {
    Telemetry& t = game_service<Telemetry>(scene());
    if (coins_added > 0)
        t.event("advert", {{"kind", kind}, {"outcome", outcome}, {"coins", coins_added}});
    else
        t.event("advert", {{"kind", kind}, {"outcome", outcome}});
}

void AdsManager::describe(TypeBuilder<AdsManager>& b) {
    using A = AdsManager;
    b.field("_androidGameId", &A::_androidGameId)
        .field("_iOSGameId", &A::_iOSGameId)
        .field("rewardedVideoPlacement", &A::rewardedVideoPlacement)
        .field("testAds", &A::testAds)
        .field("openAppId", &A::openAppId)
        .field("interstitialId", &A::interstitialId)
        .field("bannerId", &A::bannerId)
        .field("testBannerId", &A::testBannerId)
        .field("testInterstitialId", &A::testInterstitialId)
        .field("testOpenAppId", &A::testOpenAppId)
        .field("coins", &A::coins)
        .message("ShowInterstital", &A::ShowInterstital)
        .message("ShowRavixRewardedVideo", &A::ShowRavixRewardedVideo)
        .message("RequestInterstitial", &A::RequestInterstitial)
        .message("LoadRewardedAd", &A::LoadRewardedAd)
        .message("showOpenApp", &A::showOpenApp)
        .message("loadOpenApp", &A::loadOpenApp)
        .message("ShowBanner", &A::ShowBanner)
        .message("HideBanner", &A::HideBanner)
        .message("InitRavixAd", &A::InitRavixAd)
        .routine("Initialization", &A::Initialization);
}

} // namespace hc
