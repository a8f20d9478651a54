// The player's health, death and recovery: every source of harm lowers the health through one
// operation; at 0 the game freezes behind the offer to refill it by a video; declining lets the
// player fall as a ragdoll behind the lose panel, which revives him for a third of the cash or
// for another video; two seconds after a revival he stands at his start position again.
//
// The cycle runs once per life: alive -> offered (frozen) -> alive again, or dead -> reviving
// -> alive at the start. Harm while offered, dead or reviving changes nothing, so the health
// never goes below 0 and a player is never killed twice for one death.

#include "game_services/game_service.hpp"
#include "game_services/interstitial_adverts.hpp"
#include "game_services/ragdolls.hpp"
#include "game_services/rewarded_adverts.hpp"
#include "game_services/telemetry.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "player/free_look_cam.hpp"
#include "player/player_describe.hpp"
#include "player/player_helpers.hpp"
#include "player/player_tps_controller.hpp"
#include "state/game_state.hpp"
#include "state/save_playerpref.hpp"

#include <algorithm>

namespace hc {

using namespace player_helpers;
using Life = Player_Tps_Controller::Health::Life;

namespace {

constexpr float kAdvertRevivalDelay = 1;
constexpr float kRestartDelay = 2;

float maximum(const Player_Tps_Controller& p) {
    return static_cast<float>(p.health.default_saved_health);
}

void show_health(Player_Tps_Controller& p) {
    if (Image* bar = p.health.player_health_bar.get())
        bar->set_fill_amount(p.health.default_saved_health > 0 ? p.health.player_health / maximum(p)
                                                               : 0.0f);
}

void refill(Player_Tps_Controller& p) {
    p.health.player_health = maximum(p);
    show_health(p);
}

// The advert services report nothing back; whatever they raise is not the game's concern.
void show_rewarded_video(Scene& scene) {
    try {
        game_service<RewardedAdverts>(scene).ShowRavixRewardedVideo();
    } catch (...) {
    }
}

void show_interstitial(Scene& scene) {
    try {
        game_service<InterstitialAdverts>(scene).ShowInterstital();
    } catch (...) {
    }
}

void follow(Player_Tps_Controller& p, bool on) {
    if (FreeLookCam* rig = p.free_look_cam_script.get())
        rig->SetTarget(on ? Ref<Transform>(&p.transform()) : Ref<Transform>{});
}

// A third of the cash, rounded towards zero as whole-number division does.
std::int32_t revival_price(std::int32_t cash) {
    return cash / 3;
}

} // namespace

float Player_Tps_Controller::player_health_functionality(std::int32_t damage) {
    if (health.life == Life::alive) {
        // Never above the maximum, never below 0 (a second blow to a body at 0 is no second
        // death).
        const float top = std::max(health.player_health, maximum(*this));
        health.player_health =
            std::clamp(health.player_health - static_cast<float>(damage), 0.0f, top);
        if (health.player_health <= 0 && !shown(health.lose_panel)) {
            health.life = Life::offered;
            show_health(*this);
            show_rewarded_health_panel();
            return health.player_health;
        }
    }
    show_health(*this);
    return health.player_health;
}

void Player_Tps_Controller::show_rewarded_health_panel() {
    // Without an offer to answer, a frozen game could never go on: the player dies at once.
    if (!health.watch_video_get_health) {
        health.life = Life::offered;
        cross_health_reward();
        return;
    }
    set_time_scale_and_step(scene(), 0);
    set_active(health.watch_video_get_health, true);
}

void Player_Tps_Controller::continue_get_health_reward() {
    if (health.life != Life::offered)
        return;
    show_rewarded_video(scene());
    health.life = Life::alive;
    refill(*this);
    set_time_scale_and_step(scene(), 1);
    set_active(health.watch_video_get_health, false);
    game_service<Telemetry>(scene()).event("health_offer", {{"answer", "watched"}},
                                           transform().position());
}

void Player_Tps_Controller::cross_health_reward() {
    if (health.life != Life::offered)
        return;
    show_interstitial(scene());
    set_time_scale_and_step(scene(), 1);
    set_active(health.watch_video_get_health, false);
    game_service<Telemetry>(scene()).event("health_offer", {{"answer", "declined"}},
                                           transform().position());
    player_died();
}

void Player_Tps_Controller::player_died() {
    health.life = Life::dead;
    game_service<Ragdolls>(scene()).set_ragdolled(game_object(), true);
    set_active(health.lose_panel, true);
    getting_score = Save_Playerpref::Get_Save_int(Enum_save_var::score);
    const std::int32_t price = revival_price(getting_score);
    const bool affordable = getting_score >= price;
    if (affordable)
        if (Text* t = health.money_deduction_text.get())
            t->text = "-" + std::to_string(price) + "$";
    if (Button* pay = health.retrieve_money_btn.get())
        pay->interactable = affordable;
    game_service<Telemetry>(scene()).event("player_death", {{"cash", getting_score}},
                                           transform().position());
}

void Player_Tps_Controller::Retrieve_with_money() {
    // Once per death: the panel stays up while the body gets up, and a second press would
    // pay again.
    if (health.life != Life::dead)
        return;
    show_interstitial(scene());
    const std::int32_t cash = Save_Playerpref::Get_Save_int(Enum_save_var::score);
    const std::int32_t price = revival_price(cash);
    if (cash < price)
        return;
    // cash - cash / 3 stays within the cash's own range.
    Save_Playerpref::Save_int(Enum_save_var::score, cash - price);
    show_score_or_money();
    follow(*this, false);
    game_service<Telemetry>(scene()).event("revive", {{"by", "cash"}, {"price", price}},
                                           transform().position());
    retrieve_ragdoll();
}

void Player_Tps_Controller::Retrieve_With_Rewarded_video() {
    if (health.life != Life::dead)
        return;
    health.life = Life::reviving;
    show_rewarded_video(scene());
    invoke("test_reward", kAdvertRevivalDelay);
}

void Player_Tps_Controller::test_reward() {
    if (health.life != Life::reviving || retrieve_now)
        return;
    follow(*this, false);
    game_service<Telemetry>(scene()).event("revive", {{"by", "advert"}}, transform().position());
    retrieve_ragdoll();
}

void Player_Tps_Controller::retrieve_ragdoll() {
    health.life = Life::reviving;
    refill(*this);
    game_service<Ragdolls>(scene()).set_ragdolled(game_object(), false);
    retrieve_now = true;
    invoke("Restart", kRestartDelay);
}

void Player_Tps_Controller::Restart() {
    transform().set_position(
        Vec3{player_default_home_pos_x, player_default_home_pos_y, player_default_home_pos_z});
    set_active(health.lose_panel, false);
    follow(*this, true);
    retrieve_now = false;
    health.life = Life::alive;
}

void describe_health_messages(TypeBuilder<Player_Tps_Controller>& b) {
    using C = Player_Tps_Controller;
    // The offer's and the lose panel's buttons.
    b.message("show_rewarded_health_panel", &C::show_rewarded_health_panel);
    b.message("continue_get_health_reward", &C::continue_get_health_reward);
    b.message("cross_health_reward", &C::cross_health_reward);
    b.message("player_died", &C::player_died);
    b.message("Retrieve_with_money", &C::Retrieve_with_money);
    b.message("Retrieve_With_Rewarded_video", &C::Retrieve_With_Rewarded_video);
    // Delayed calls.
    b.message("test_reward", &C::test_reward);
    b.message("retrieve_ragdoll", &C::retrieve_ragdoll);
    b.message("Restart", &C::Restart);
}

} // namespace hc
