#pragma once
// The run's timeline for `herocity play --report FILE`: one sample per second of game time
// (cash, the player, the population) and the events the game reports through its telemetry
// service, with totals. Described by schema/report.schema.json.

#include "game_services/telemetry.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hc {

class Runtime;

class RunReport final : public Telemetry {
public:
    struct Event {
        double t = 0;
        std::string type;
        std::vector<std::pair<std::string, EventValue>> fields;
        std::optional<Vec3> where;
    };
    struct Sample {
        std::int32_t t = 0;
        std::int32_t cash = 0;
        bool player_seen = false;
        Vec3 position{};
        float health = 0;
        float stamina = 0;
        std::string vehicle; // empty: on foot
        std::int32_t walkers = 0, police = 0, cars = 0;
    };

    explicit RunReport(const Runtime& runtime) : runtime_(runtime) {}

    void event(std::string_view type, std::initializer_list<EventField> fields,
               std::optional<Vec3> where = std::nullopt) override;

    // Call after each frame: takes a sample at each whole second of game time.
    void observe(Runtime& runtime);

    const std::vector<Event>& events() const { return events_; }
    const std::vector<Sample>& samples() const { return samples_; }
    std::int64_t count(std::string_view type) const;
    std::string json() const;
    // A few lines for the printed summary: the events by type.
    std::vector<std::string> summary_lines() const;

private:
    const Runtime& runtime_;
    std::vector<Event> events_;
    std::vector<Sample> samples_;
    std::int32_t next_second_ = 0;
    struct Total {
        std::int64_t count = 0;
        std::int64_t amount = 0; // of the events that carry an "amount"
        bool has_amount = false;
    };
    std::map<std::string, Total, std::less<>> totals_;
};

} // namespace hc
