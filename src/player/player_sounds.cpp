// Sounds raised by animation events and buttons, and the in-game menu and rating buttons.

#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/sdk/device.hpp"
#include "player/player_helpers.hpp"
#include "player/player_tps_controller.hpp"
#include "state/game_state.hpp"

namespace hc {

using namespace player_helpers;

void Player_Tps_Controller::Jump_Start_Sound() {
    play_once(audio_source, jump_start_sound);
}

// Footsteps are muted while a gun is aimed; the gun walk has its own events.
void Player_Tps_Controller::walksound() {
    if (!gun_active_check)
        play_once(audio_source, walk_sound);
}

void Player_Tps_Controller::walksound2() {
    if (!gun_active_check)
        play_once(audio_source, walk_sound2);
}

void Player_Tps_Controller::walksound_withgun() {
    play_once(audio_source, walk_sound);
}

void Player_Tps_Controller::walksound_withgun2() {
    play_once(audio_source, walk_sound2);
}

void Player_Tps_Controller::click_sound_1() {
    play_once(audio_source, button_sound_1);
}

void Player_Tps_Controller::click_sound_2() {
    play_once(audio_source, button_sound_2);
}

void Player_Tps_Controller::click_sound_3() {
    play_once(audio_source, button_sound_3);
}

void Player_Tps_Controller::menu() {
    invoke("wait_menu", 1);
}

void Player_Tps_Controller::wait_menu() {
    Pause_functionality::pause = false;
    scene().runtime().load_scene("Menu");
}

void Player_Tps_Controller::RateUs() {
    if (Device* d = scene().service<Device>())
        d->open_url(d->store_page);
}

} // namespace hc
