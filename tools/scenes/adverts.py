"""The advert manager (in the menu scene; it lives on across scene loads) and the interstitial
countdown of the game scene. The headless build runs on the advert networks' test units."""

from .common import comp, obj, panel, text


def advert_manager():
    return obj("Adverts", components=[comp(
        "AdsManager",
        _androidGameId="4400001", _iOSGameId="4400002",
        rewardedVideoPlacement="Rewarded_Android",
        testAds=True,
        openAppId="herocity/app-open", interstitialId="herocity/interstitial",
        bannerId="herocity/banner",
        testBannerId="test-unit/banner", testInterstitialId="test-unit/interstitial",
        testOpenAppId="test-unit/app-open",
    )])


def advert_countdown():
    """Every 177 s a panel counts down to an interstitial; every 120 s a hint invites the
    player to the market."""
    announce = panel("Advert coming", text("Advert countdown", "3", id="advert_count"),
                     id="advert_panel")
    hint = panel("Buy hint", text("Hint", "Visit the market!"), id="buy_hint", active=False)
    return obj("Advert countdown", announce, hint, components=[comp(
        "Ads_ai", guider="#buy_hint", timeLeft=3.0, startText="#advert_count",
        adpanel="#advert_panel")])
