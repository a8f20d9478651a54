#include "app/player_report.hpp"

#include "app/records_text.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/runtime.hpp"
#include "platform/storage/storage.hpp"
#include "player/player_tps_controller.hpp"

#include <cmath>
#include <cstdio>

namespace hc {

namespace {

std::string format(const char* fmt, auto... args) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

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

void PlayerReport::observe(const Runtime& runtime) {
    const Player_Tps_Controller* p = Player_Tps_Controller::tps_controller.get();
    if (!p)
        return;
    const double now = runtime.time().unscaled_time_precise();
    if (!seen_)
        first_sight(*p, now);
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
    if (p->gun_name_selected == gun_) {
        if (p->bullets_in_clip < clip_)
            shots_ += clip_ - p->bullets_in_clip;
        else if (p->bullets_in_clip > clip_ && p->total_bullets_selected < reserve_)
            ++reloads_;
    }
    gun_ = p->gun_name_selected;
    clip_ = p->bullets_in_clip;
    reserve_ = p->total_bullets_selected;
}

std::vector<std::string> PlayerReport::lines() const {
    std::vector<std::string> out;
    if (!seen_)
        return out;
    std::string path =
        format("player: walked %.1f m, at (%.1f, %.1f, %.1f); path (x z) each second:", walked_,
               last_position_.x, last_position_.y, last_position_.z);
    for (const Vec3& v : path_)
        path += format(" %.1f %.1f,", v.x, v.z);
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
