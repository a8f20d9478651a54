#pragma once
// Process-wide values shared by many behaviours: the money key, the advert reward selector and
// the global pause flag.

#include <cstdint>
#include <string>

namespace hc {

struct Enum_save_var {
    // The preference key under which the player's cash is stored.
    static inline const std::string score = "money";
};

struct GameConstants {
    // Advert reward selector; nothing assigns it, so it stays 0.
    static inline std::int32_t AdReward = 0;
};

struct Pause_functionality {
    // While set, the player, the characters and the cars stand frozen.
    static inline bool pause = false;
};

// Adds to the cash held under the money key, saturating at the 32-bit limits; returns the sum.
std::int32_t add_money(std::int32_t amount);

} // namespace hc
