#pragma once
// The game's access to the preference store: five static operations on the running game's
// store (the newest storage alive, see Storage::current). Without one (no game running) a call
// logs that and does nothing: reads yield their defaults, writes are dropped. A store that
// fails throws StorageError, which ends the run.

#include <cstdint>
#include <string>
#include <string_view>

namespace hc {

class Save_Playerpref {
public:
    static void Save_int(std::string_view key, std::int32_t value);
    static void Save_string(std::string_view key, std::string_view value);
    static std::int32_t Get_Save_int(std::string_view key);
    static std::string Get_Save_string(std::string_view key);
    static void delete_playerpref(std::string_view key);
    // A direct integer read with a default of the caller's own.
    static std::int32_t Get_int_or(std::string_view key, std::int32_t fallback);
    // Adds to an integer (0 when missing) in one step that no other writer can come between,
    // saturating at the 32-bit limits; returns the sum. Without a store the sum is 0 + amount
    // and nothing is kept, as with a read and a write.
    static std::int32_t Add_int(std::string_view key, std::int32_t amount);
};

} // namespace hc
