#pragma once
// The main menu: the character choice, the one-time privacy consent, the cash video, the
// graphics quality, the outside pages and quitting. Every public method is a button's handler.

#include "platform/core/component.hpp"
#include "platform/ui/audio.hpp"
#include "platform/ui/text.hpp"

#include <cstdint>

namespace hc {

class menu_manager : public Component {
public:
    Ref<Text> text_mesh_money_score;
    Ref<Text> text_mesh_reward_money_decide_text;
    Ref<GameObject> settings_panel;
    Ref<AudioSource> audio_source;
    AssetRef<AudioClip> btn_sound_clip;
    Ref<GameObject> loading_panel_scene1, loading_panel_scene2;
    Ref<GameObject> gdpr_panel;
    Ref<GameObject> character_Selection_panel;
    Ref<GameObject> ad_prompt;
    Ref<GameObject> internet_panel;
    Ref<GameObject> ExitPanel;

    static constexpr std::int32_t kOfferMin = 1200, kOfferEnd = 2000; // 1200..1999
    static constexpr std::string_view kConsentKey = "gdpr";

    void on_start() override;

    void Play_btn();
    void back_btn();
    void superboy_scene();
    void rewarded_video_prompt();
    void Falcon_scene_reward();
    void after2();
    void gdpr_yes();
    void Settings_btn();
    void Exit_Settings_btn();
    void great_quality_seeting();
    void normal_quality_seeting();
    void low_quality_seeting();
    void verylow_quality_seeting();
    void show_rewarded_to_collect_money();
    void test(); // the video reward, a second after the request
    void MoreApps();
    void RateUs();
    void privacy_policy_btn();
    void youtube_sharing_btn();
    void Exit_Game();
    void ExitYes();
    void ok();
    void play_btn_sound();

    std::int32_t offer() const { return random_int_value; }
    std::int32_t money_seen() const { return getting_score; }

    static void describe(TypeBuilder<menu_manager>& b);

private:
    void set_quality(std::int32_t level, bool report);
    std::int32_t getting_score = 0;
    std::int32_t random_int_value = 0;
};

} // namespace hc
