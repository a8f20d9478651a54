#pragma once
// What a player would notice, as events for the run report: a shot, a death, a purchase. The
// headless program installs a recorder; a port may install its own analytics sink. Events are
// rare (a few per second at most), so each carries its fields by value.

#include "platform/core/math.hpp"
#include "platform/core/service.hpp"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace hc {

class Scene;

// A field's value: null, a flag, a whole number, a real, a text or a position.
using EventValue = std::variant<std::monostate, bool, std::int64_t, double, std::string, Vec3>;

struct EventField {
    std::string_view key;
    EventValue value;

    EventField(std::string_view k, std::monostate) : key(k), value(std::monostate{}) {}
    EventField(std::string_view k, bool v) : key(k), value(v) {}
    EventField(std::string_view k, std::int32_t v) : key(k), value(std::int64_t{v}) {}
    EventField(std::string_view k, std::int64_t v) : key(k), value(v) {}
    EventField(std::string_view k, float v) : key(k), value(double{v}) {}
    EventField(std::string_view k, double v) : key(k), value(v) {}
    EventField(std::string_view k, const char* v) : key(k), value(std::string(v)) {}
    EventField(std::string_view k, std::string_view v) : key(k), value(std::string(v)) {}
    EventField(std::string_view k, std::string v) : key(k), value(std::move(v)) {}
    EventField(std::string_view k, Vec3 v) : key(k), value(v) {}
    // A name that may be missing: null when empty.
    static EventField name_or_null(std::string_view k, std::string_view v) {
        return v.empty() ? EventField(k, std::monostate{}) : EventField(k, v);
    }
};

class Telemetry : public Service {
public:
    // `type` names the event ("shot", "death", "purchase"); `where` is the place in the world
    // it happened, when it has one.
    virtual void event(std::string_view /*type*/, std::initializer_list<EventField> /*fields*/,
                       std::optional<Vec3> /*where*/ = std::nullopt) {}

    static Telemetry& none() {
        static Telemetry quiet;
        return quiet;
    }
};

} // namespace hc
