#include "app/player_report.hpp"

#include "app/records_text.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/storage/storage.hpp"
#include "platform/ui/audio.hpp"
#include "player/player_tps_controller.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hc {

namespace {

std::string format(const char* fmt, auto... args) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

// Rounded to a tenth, without printing "-0.0".
float tenths(float v) {
    return std::round(v * 10.0f) / 10.0f + 0.0f;
}

// A long run prints every n-th sample, so the line stays readable.
constexpr std::size_t kMaxPathPoints = 240;

float horizontal_distance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

} // namespace

void PlayerReport::first_sight(const Player_Tps_Controller& p, double now) {
    seen_ = true;
    start_time_ = now;
    last_position_ = p.transform().position();
}

void PlayerReport::take_loadout(const Player_Tps_Controller& p) {
    for (const Guns& g : p.guns) {
        const GameObject* gun = g.Gun.get();
        start_loadout_.push_back(
            {gun ? gun->name() : std::string("?"), g.total_bullets, g.clip_size});
    }
}

void PlayerReport::count_sounds(Runtime& runtime) {
    const ScriptedAudio* audio = runtime.scene().service<ScriptedAudio>();
    if (!audio || audio->played_count() <= sounds_seen_)
        return;
    // The service keeps the latest few; a frame plays far fewer than that.
    const auto& recent = audio->recent();
    const auto fresh = static_cast<std::size_t>(
        std::min<std::uint64_t>(audio->played_count() - sounds_seen_, recent.size()));
    for (std::size_t i = recent.size() - fresh; i < recent.size(); ++i)
        ++sounds_[recent[i].clip];
    sounds_seen_ = audio->played_count();
}

void PlayerReport::observe(Runtime& runtime) {
    const Player_Tps_Controller* p = Player_Tps_Controller::tps_controller.get();
    if (!p)
        return;
    const double now = runtime.time().unscaled_time_precise();
    if (!seen_) {
        first_sight(*p, now);
        // Sounds before the game scene (the menu's) are not the player's.
        if (const ScriptedAudio* audio = runtime.scene().service<ScriptedAudio>())
            sounds_seen_ = audio->played_count();
    }
    count_sounds(runtime);
    // The player appears when the game scene replaces the menu and starts up (restoring the
    // saved loadout) in the first frame that follows: by the second frame it is seen, the
    // loadout is the one the records gave.
    if (++frames_seen_ == 2)
        take_loadout(*p);

    const Vec3 pos = p->transform().position();
    walked_ += horizontal_distance(pos, last_position_);
    last_position_ = pos;
    while (now - start_time_ + 1e-9 >= next_sample_) {
        path_.push_back(pos);
        ++next_sample_;
    }

    // A round leaves the clip per shot; a refill of the same gun from its reserve is a reload
    // (a pickup or a quick selection changes the gun, or leaves the reserve as it was).
    if (p->selected.gun_name_selected == gun_) {
        if (p->selected.bullets_in_clip < clip_)
            shots_ += clip_ - p->selected.bullets_in_clip;
        else if (p->selected.bullets_in_clip > clip_ &&
                 p->selected.total_bullets_selected < reserve_)
            ++reloads_;
    }
    gun_ = p->selected.gun_name_selected;
    clip_ = p->selected.bullets_in_clip;
    reserve_ = p->selected.total_bullets_selected;
}

std::vector<std::string> PlayerReport::lines() const {
    std::vector<std::string> out;
    if (!seen_)
        return out;
    const std::size_t every = (path_.size() + kMaxPathPoints - 1) / kMaxPathPoints;
    std::string path = format("player: walked %.1f m, at (%.1f, %.1f, %.1f); path (x z) every "
                              "%zu s:",
                              walked_, tenths(last_position_.x), tenths(last_position_.y),
                              tenths(last_position_.z), std::max<std::size_t>(every, 1));
    for (std::size_t i = 0; i < path_.size(); i += std::max<std::size_t>(every, 1))
        path += format(" %.1f %.1f,", tenths(path_[i].x), tenths(path_[i].z));
    if (!path_.empty())
        path.pop_back();
    out.push_back(path);

    out.push_back(format("player: %d shots, %d reloads; gun %s, %d in the clip, %d in reserve",
                         shots_, reloads_, gun_.empty() ? "none" : gun_.c_str(), clip_, reserve_));

    std::string loadout = "player: guns at start:";
    for (const Loadout& l : start_loadout_)
        loadout += format(" %s %d rounds (clip %d),", l.gun.c_str(), l.total_bullets, l.clip_size);
    if (!start_loadout_.empty())
        loadout.pop_back();
    out.push_back(loadout);

    std::string sounds = "player: sounds:";
    for (const auto& [clip, n] : sounds_)
        sounds += format(" %s %d,", clip.c_str(), n);
    if (!sounds_.empty())
        sounds.pop_back();
    out.push_back(sounds);

    out.push_back("saved gun records:");
    if (Storage* storage = Storage::current()) {
        for (const RecordListing& r : storage->records().list())
            for (const Loadout& l : start_loadout_)
                if (l.gun == r.name)
                    out.push_back("  " + record_line(r));
    }
    return out;
}

} // namespace hc
