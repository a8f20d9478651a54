// The display network: the banner at the top, interstitials (each close loads the next) and the
// app-open advert loaded once per run.

#include "ads/ads_manager.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"

namespace hc {

// Builds the banner's callbacks by position: loaded, failed, opened, closed. Swapping two of them
// would still compile where the signatures match, so keep the order. Each captures a Ref instead
// of a bare this, because the network may call back after the manager is gone; the call is then
// dropped.
DisplayAdEvents AdsManager::banner_events() {
    Ref<AdsManager> self = this;
    return {
        [self](const std::string& t) {
            if (AdsManager* m = self.get())
                m->HandleOnBannerAdLoaded(t);
        },
        [self](const std::string& e) {
            if (AdsManager* m = self.get())
                m->HandleOnBannerAdFailedToLoad(e);
        },
        [self](const std::string& t) {
            if (AdsManager* m = self.get())
                m->HandleOnBannerAdOpened(t);
        },
        [self](const std::string& t) {
            if (AdsManager* m = self.get())
                m->HandleOnBannerAdClosed(t);
        },
    };
}

// Same positional order and same Ref guard as banner_events(). The closed callback matters most
// here, since it starts the load of the next interstitial.
DisplayAdEvents AdsManager::interstitial_events() {
    Ref<AdsManager> self = this;
    return {
        [self](const std::string& t) {
            if (AdsManager* m = self.get())
                m->HandleOnInterstitialAdLoaded(t);
        },
        [self](const std::string& e) {
            if (AdsManager* m = self.get())
                m->HandleOnInterstitialAdFailedToLoad(e);
        },
        [self](const std::string& t) {
            if (AdsManager* m = self.get())
                m->HandleOnInterstitialAdOpening(t);
        },
        [self](const std::string& t) {
            if (AdsManager* m = self.get())
                m->HandleOnInterstitialAdClosed(t);
        },
    };
}

// ---- banner ----

void AdsManager::RequestBanner() {
    DisplayAds* network = display();
    if (!device_condition() || !network)
        return;
    const std::string& unit = testAds ? testBannerId : bannerId;
    // Only one banner is held at a time, so the previous one is given back to the network before
    // its handle is overwritten.
    if (bannerView)
        network->destroy(bannerView);
    // Cleared before the load starts, so that a result from the former banner can't make
    // ShowBanner() report the new one as shown.
    banner_loaded_ = false;
    bannerView = network->create_banner(unit, AdSize::banner, AdPosition::top, banner_events());
    log::info("Reuesting banner");
    network->load(bannerView, AdRequest{});
}

// Does nothing while a banner already counts as showing, so repeated calls report a single "shown"
// event.
void AdsManager::ShowBanner() {
    DisplayAds* network = display();
    if (!device_condition() || showingBanner)
        return;
    if (bannerView && network) {
        network->show(bannerView);
        // The event is sent here only if the load has already finished. Otherwise
        // HandleOnBannerAdLoaded() sends it once the banner arrives: when Initialization() calls
        // RequestBanner() and then ShowBanner(), a slow load is reported from the handler.
        if (banner_loaded_)
            report("banner", "shown");
    }
    // Records the wish to show, even when the banner has not loaded yet; the loaded handler reads
    // it.
    showingBanner = true;
}

void AdsManager::HideBanner() {
    DisplayAds* network = display();
    if (!device_condition())
        return;
    if (bannerView && network)
        network->hide(bannerView);
    // Also stops a load that finishes later from being reported as shown, and lets ShowBanner()
    // act again.
    showingBanner = false;
}

void AdsManager::HandleOnBannerAdLoaded(const std::string& text) {
    log::info("Banner Ad loaded " + text);
    banner_loaded_ = true;
    // A banner asked to show before it loaded appears now.
    if (showingBanner)
        report("banner", "shown");
}

void AdsManager::HandleOnBannerAdFailedToLoad(const std::string& error) {
    log::info("Banner Ad failed to load " + error);
    report("banner", "failed");
}

void AdsManager::HandleOnBannerAdOpened(const std::string& text) {
    log::info("Banner Ad opened " + text);
}

void AdsManager::HandleOnBannerAdClosed(const std::string& text) {
    log::info("Banner Ad closed " + text);
}

// ---- interstitial ----

void AdsManager::RequestInterstitial() {
    DisplayAds* network = display();
    if (!device_condition() || !network)
        return;
    const std::string& unit = testAds ? testInterstitialId : interstitialId;
    // The old advert is released first, since its handle is about to be replaced.
    if (interstitial)
        network->destroy(interstitial);
    interstitial = network->create_interstitial(unit, interstitial_events());
    network->load(interstitial, AdRequest{});
}

void AdsManager::ShowInterstital() {
    DisplayAds* network = display();
    // An interstitial that is not ready is skipped rather than waited for: the call returns
    // without an event and without starting a load.
    if (!device_condition() || !network || !interstitial || !network->is_loaded(interstitial))
        return;
    log::info("Showing interstitial");
    network->show(interstitial);
    report("interstitial", "shown");
}

void AdsManager::DestroyInterstitial() {
    DisplayAds* network = display();
    // Asks only for initialisation, not for device_condition(), so a used advert is released even
    // when the internet has dropped out. RequestInterstitial() makes the full check itself; if
    // that fails, no interstitial is held until a later request.
    if (!initialized || !interstitial)
        return;
    log::info("Interstitial destroyed");
    if (network)
        network->destroy(interstitial);
    // The handle must be emptied before the new request, which would otherwise destroy the same
    // advert a second time.
    interstitial = AdHandle{};
    RequestInterstitial();
}

void AdsManager::HandleOnInterstitialAdLoaded(const std::string& text) {
    log::info("Ad loaded " + text);
}

void AdsManager::HandleOnInterstitialAdFailedToLoad(const std::string& error) {
    log::info("Could not load ad due to " + error);
    report("interstitial", "failed");
}

void AdsManager::HandleOnInterstitialAdOpening(const std::string& text) {
    log::info("Ad opened " + text);
}

void AdsManager::HandleOnInterstitialAdClosed(const std::string& text) {
    log::info("Ad closed " + text);
    // Closing is what keeps the supply going: the spent advert is destroyed and the next one
    // requested, ready for a later ShowInterstital().
    DestroyInterstitial();
}

// ---- app-open ----

void AdsManager::loadOpenApp() {
    DisplayAds* network = display();
    if (!initialized || !network)
        return;
    const std::string& unit = testAds ? testOpenAppId : openAppId;
    Ref<AdsManager> self = this;
    // The result arrives through the callback, so openApp is still unchanged when this method
    // returns unless the network answers at once. Showing is a separate step, left to
    // showOpenApp().
    network->load_app_open(unit, ScreenOrientation::landscape_left, AdRequest{},
                           [self](AdHandle ad, const std::string& error) {
                               AdsManager* m = self.get();
                               if (!m)
                                   return;
                               // An empty handle means the load failed, with the reason in error;
                               // openApp then keeps its former value.
                               if (!ad) {
                                   log::info("Failed to load the ad. (reason: " + error + ")");
                                   m->report("app_open", "failed");
                                   return;
                               }
                               m->openApp = ad;
                           });
}

void AdsManager::showOpenApp() {
    DisplayAds* network = display();
    if (!device_condition())
        return;
    log::info("Showing OpenApp");
    // An app-open advert shows once; a later call finds it spent.
    if (!openApp || !network || !network->is_loaded(openApp))
        return;
    network->show(openApp);
    report("app_open", "shown");
}

} // namespace hc
