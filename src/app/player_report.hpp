#pragma once
// What the player did in a headless run, watched from outside the game after every frame: the
// path (a position each second), the shots and reloads, the gun in the hand, and the loadout
// the game scene started with, and the sounds played. Printed under the run's summary line.

#include "platform/core/math.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace hc {

class Runtime;
class Player_Tps_Controller;

class PlayerReport {
public:
    // Call after each frame.
    void observe(Runtime& runtime);
    // The report's lines, empty when the player was never seen.
    std::vector<std::string> lines() const;

    struct Loadout {
        std::string gun;
        std::int32_t total_bullets = 0;
        std::int32_t clip_size = 0;
    };
    int shots() const { return shots_; }
    int reloads() const { return reloads_; }

private:
    void first_sight(const Player_Tps_Controller& p, double now);
    void take_loadout(const Player_Tps_Controller& p);
    void count_sounds(Runtime& runtime);

    bool seen_ = false;
    int frames_seen_ = 0;
    double start_time_ = 0;
    int next_sample_ = 0; // whole seconds since the player was first seen
    std::vector<Vec3> path_;
    float walked_ = 0;
    Vec3 last_position_{};
    std::vector<Loadout> start_loadout_;
    // The gun in the hand as the last frame left it.
    std::string gun_;
    std::int32_t clip_ = 0;
    std::int32_t reserve_ = 0;
    int shots_ = 0;
    int reloads_ = 0;
    // Sounds by clip name; the count already taken from the audio service.
    std::map<std::string, int> sounds_;
    std::uint64_t sounds_seen_ = 0;
};

} // namespace hc
