#pragma once
// The game's access to the preference store: five static operations on the running game's
// store. Without a store (no game running) reads yield their defaults and writes are dropped.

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
};

} // namespace hc
