/*
 * Runs the main menu by switching panels on and off, with some actions that reach the saved
 * preferences, the adverts and the device. On start it draws a cash offer and keeps it in
 * random_int_value until test pays it, so the amount shown is the amount paid. The delayed steps
 * after2 and test are started by name through invoke. Panels, texts, the advert manager and the
 * device may be missing; the step that needs one is then skipped.
 */
#include "menus/menu_manager.hpp"

#include "ads/ads_manager.hpp"
#include "game_services/game_service.hpp"
#include "game_services/telemetry.hpp"
#include "menus/cash_offer.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/settings.hpp"
#include "platform/sdk/device.hpp"
#include "state/game_state.hpp"
#include "state/save_playerpref.hpp"

namespace hc {

namespace {

void set_active(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get())
        g->set_active(on);
}

// `page` points to a string member of Device, so each button only picks which address is opened.
// Without a device service the click does nothing.
void open_page(Scene& scene, std::string Device::*page) {
    if (Device* d = scene.service<Device>())
        d->open_url(d->*page);
}

} // namespace

void menu_manager::on_start() {
    scene().settings().set_sleep_timeout(static_cast<int>(SleepTimeout::never_sleep));
    getting_score = Save_Playerpref::Get_Save_int(Enum_save_var::score);
    // The range is 1200 to 1999, as the end is exclusive. The number stays the same until the menu
    // starts again.
    random_int_value = draw_cash_offer(kOfferMin, kOfferEnd);
    if (Text* t = text_mesh_reward_money_decide_text.get())
        t->text = "+" + std::to_string(random_int_value);
    // Any non-empty text counts as consent already given, whatever it says.
    if (!Save_Playerpref::Get_Save_string(kConsentKey).empty()) {
        set_active(gdpr_panel, false);
    } else if (const GameObject* panel = gdpr_panel.get(); panel && panel->active_in_hierarchy()) {
        // The question is reported only when the panel can really be seen: active_in_hierarchy
        // also takes the parents into account, so a panel under a hidden parent sends no event.
        game_service<Telemetry>(scene()).event("consent_asked", {});
    }
    // Every start of the menu begins at the highest quality.
    set_quality(0, false);
    // Both kinds of advert are requested here because Exit_Game and the cash video later show them
    // without requesting them first.
    if (AdsManager* ads = AdsManager::instance.get()) {
        ads->RequestInterstitial();
        ads->LoadRewardedAd();
        ads->showOpenApp();
    }
}

// Hides the object this component sits on, not a child panel. back_btn reverses both switches.
void menu_manager::Play_btn() {
    game_object().set_active(false);
    set_active(character_Selection_panel, true);
}

void menu_manager::back_btn() {
    set_active(character_Selection_panel, false);
    game_object().set_active(true);
}

void menu_manager::superboy_scene() {
    set_active(loading_panel_scene1, true);
}

void menu_manager::rewarded_video_prompt() {
    set_active(ad_prompt, true);
}

// Two seconds pass before after2 shows the second loading panel, whereas superboy_scene shows the
// first one at once.
void menu_manager::Falcon_scene_reward() {
    invoke("after2", 2);
}

void menu_manager::after2() {
    set_active(loading_panel_scene2, true);
}

void menu_manager::gdpr_yes() {
    set_active(gdpr_panel, false);
    // The value only has to be non-empty for on_start to skip the question, so the key doubles as
    // its own value.
    Save_Playerpref::Save_string(kConsentKey, kConsentKey);
    game_service<Telemetry>(scene()).event("consent_given", {});
}

void menu_manager::Settings_btn() {
    set_active(settings_panel, true);
}

void menu_manager::Exit_Settings_btn() {
    set_active(settings_panel, false);
}

// Levels run from 0, the highest quality, to 3, the lowest. `report` tells a player's choice from
// the reset in on_start, which must not appear as a "quality" event. The settings panel closes
// either way, so a choice also leaves the settings.
void menu_manager::set_quality(std::int32_t level, bool report) {
    // The headless runtime has no expensive changes to apply; a port applies them here.
    scene().settings().set_quality_level(level);
    set_active(settings_panel, false);
    if (report)
        game_service<Telemetry>(scene()).event("quality", {{"level", level}});
}

void menu_manager::great_quality_seeting() {
    set_quality(0, true);
}
void menu_manager::normal_quality_seeting() {
    set_quality(1, true);
}
void menu_manager::low_quality_seeting() {
    set_quality(2, true);
}
void menu_manager::verylow_quality_seeting() {
    set_quality(3, true);
}

void menu_manager::show_rewarded_to_collect_money() {
    if (AdsManager* ads = AdsManager::instance.get())
        ads->ShowRavixRewardedVideo();
    // The offer is paid whatever the video does: the offering screen grants it, not the advert.
    invoke("test", 1);
}

// Shows the total returned by the payment instead of adding the offer to the older getting_score,
// so the text stays right if the money changed since on_start or reached its upper limit.
void menu_manager::test() {
    getting_score = pay_cash_offer(scene(), random_int_value, "menu");
    if (Text* t = text_mesh_money_score.get())
        t->text = "$" + std::to_string(getting_score);
}

void menu_manager::MoreApps() {
    open_page(scene(), &Device::developer_page);
}
void menu_manager::RateUs() {
    open_page(scene(), &Device::store_page);
}
void menu_manager::privacy_policy_btn() {
    open_page(scene(), &Device::privacy_policy_page);
}
void menu_manager::youtube_sharing_btn() {
    open_page(scene(), &Device::video_channel_page);
}

// Only opens the exit question, with an interstitial if adverts are present. ExitYes does the
// quitting.
void menu_manager::Exit_Game() {
    set_active(ExitPanel, true);
    if (AdsManager* ads = AdsManager::instance.get())
        ads->ShowInterstital();
}

void menu_manager::ExitYes() {
    if (Device* d = scene().service<Device>())
        d->quit();
}

void menu_manager::ok() {
    set_active(internet_panel, false);
}

void menu_manager::play_btn_sound() {
    if (AudioSource* s = audio_source.get())
        s->play_one_shot(btn_sound_clip);
}

void menu_manager::describe(TypeBuilder<menu_manager>& b) {
    using M = menu_manager;
    b.field("text_mesh_money_score", &M::text_mesh_money_score)
        .field("text_mesh_reward_money_decide_text", &M::text_mesh_reward_money_decide_text)
        .field("settings_panel", &M::settings_panel)
        .field("audio_source", &M::audio_source)
        .field("btn_sound_clip", &M::btn_sound_clip)
        .field("loading_panel_scene1", &M::loading_panel_scene1)
        .field("loading_panel_scene2", &M::loading_panel_scene2)
        .field("gdpr_panel", &M::gdpr_panel)
        .field("character_Selection_panel", &M::character_Selection_panel)
        .field("ad_prompt", &M::ad_prompt)
        .field("internet_panel", &M::internet_panel)
        .field("ExitPanel", &M::ExitPanel);
    // The strings are separate from the C++ names, so renaming a method does not rename its
    // message. "after2" and "test" are also passed to invoke and have to match there too.
    b.message("Play_btn", &M::Play_btn)
        .message("back_btn", &M::back_btn)
        .message("superboy_scene", &M::superboy_scene)
        .message("rewarded_video_prompt", &M::rewarded_video_prompt)
        .message("Falcon_scene_reward", &M::Falcon_scene_reward)
        .message("after2", &M::after2)
        .message("gdpr_yes", &M::gdpr_yes)
        .message("Settings_btn", &M::Settings_btn)
        .message("Exit_Settings_btn", &M::Exit_Settings_btn)
        .message("great_quality_seeting", &M::great_quality_seeting)
        .message("normal_quality_seeting", &M::normal_quality_seeting)
        .message("low_quality_seeting", &M::low_quality_seeting)
        .message("verylow_quality_seeting", &M::verylow_quality_seeting)
        .message("show_rewarded_to_collect_money", &M::show_rewarded_to_collect_money)
        .message("test", &M::test)
        .message("MoreApps", &M::MoreApps)
        .message("RateUs", &M::RateUs)
        .message("privacy_policy_btn", &M::privacy_policy_btn)
        .message("youtube_sharing_btn", &M::youtube_sharing_btn)
        .message("Exit_Game", &M::Exit_Game)
        .message("ExitYes", &M::ExitYes)
        .message("ok", &M::ok)
        .message("play_btn_sound", &M::play_btn_sound);
}

} // namespace hc
