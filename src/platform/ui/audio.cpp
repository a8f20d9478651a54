/*
 * Turns source playback into PlayedSound entries for the scene's Audio service, if it has one;
 * ScriptedAudio keeps them in a bounded history.
 */
#include "platform/ui/audio.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"

namespace hc {

Audio& Scene::audio() const {
    return required_service<Audio>();
}

void ScriptedAudio::play(PlayedSound s) {
    ++count_;
    // The 257th sound drops the oldest, while count_ goes on counting past kHistory.
    if (recent_.size() == kHistory)
        recent_.erase(recent_.begin());
    recent_.push_back(std::move(s));
}

void AudioSource::play() {
    if (!is_active_and_enabled() || !clip)
        return;
    // Set before the service lookup, so is_playing is true even without an Audio.
    playing_ = true;
    if (Audio* a = scene().service<Audio>())
        a->play({game_object().name(), clip.name(), loop, pitch, time().time()});
}

void AudioSource::play_one_shot(const AssetRef<AudioClip>& other) {
    if (!is_active_and_enabled() || !other)
        return;
    if (Audio* a = scene().service<Audio>())
        a->play({game_object().name(), other.name(), false, pitch, time().time()});
}

void AudioSource::on_enable() {
    if (play_on_awake)
        play();
}

} // namespace hc
