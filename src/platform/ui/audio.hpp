#pragma once
// Sound, as state: audio sources with a clip, loop, pitch and volume, and a record of what
// played so tests and the program can observe it.

#include "platform/core/component.hpp"
#include "platform/core/service.hpp"

#include <string>
#include <vector>

namespace hc {

struct PlayedSound {
    std::string object;
    std::string clip;
    bool loop = false;
    float pitch = 1;
    float time = 0;
};

// Where audio sources send what they play. A port plays it; the headless runtime installs
// ScriptedAudio, which records it.
class Audio : public Service {
public:
    static constexpr std::string_view kServiceName = "Audio";
    virtual void play(PlayedSound s) = 0;
};

class ScriptedAudio final : public Audio {
public:
    void play(PlayedSound s) override;
    // The most recent sounds, oldest first (at most kHistory).
    const std::vector<PlayedSound>& recent() const { return recent_; }
    std::uint64_t played_count() const { return count_; }
    static constexpr std::size_t kHistory = 256;

private:
    std::vector<PlayedSound> recent_;
    std::uint64_t count_ = 0;
};

class AudioSource : public Component {
public:
    AssetRef<AudioClip> clip;
    bool loop = false;
    bool play_on_awake = false;
    float pitch = 1;
    float volume = 1;

    void play();
    void play_one_shot(const AssetRef<AudioClip>& other);
    void stop() { playing_ = false; }
    bool is_playing() const { return playing_; }

    void on_enable() override;
    void on_disable() override { playing_ = false; }

    static void describe(TypeBuilder<AudioSource>& b) {
        b.needs<Audio>();
        b.field("clip", &AudioSource::clip)
            .field("loop", &AudioSource::loop)
            .field("play_on_awake", &AudioSource::play_on_awake)
            .field("pitch", &AudioSource::pitch)
            .field("volume", &AudioSource::volume)
            .message("Play", &AudioSource::play);
    }

private:
    bool playing_ = false;
};

} // namespace hc
