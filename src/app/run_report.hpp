#pragma once
// The run's timeline for `herocity play --report FILE`: one sample per second of game time
// (cash, the player, the population) and the events the game reported through its telemetry
// service (the run's event log), with totals. Described by schema/report.schema.json.

#include "app/event_log.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hc {

class Runtime;

class RunReport {
public:
    struct Sample {
        std::int32_t t = 0;
        std::int32_t cash = 0;
        bool player_seen = false;
        Vec3 position{};
        float health = 0;
        float stamina = 0;
        std::string vehicle; // empty: on foot
        float speed = 0;     // m/s, the vehicle's while in one
        std::int32_t walkers = 0, police = 0, cars = 0;
        std::int32_t wanted = 0;                          // stars
        std::int32_t police_on_foot = 0, police_cars = 0; // brought by the wanted level
    };

    explicit RunReport(const EventLog& log) : log_(log) {}

    // Call after each frame: takes a sample at each whole second of game time.
    void observe(Runtime& runtime);

    const std::vector<Sample>& samples() const { return samples_; }
    std::int64_t count(std::string_view type) const;
    std::string json() const;
    // A few lines for the printed summary: the events by type.
    std::vector<std::string> summary_lines() const;

private:
    struct Total {
        std::int64_t count = 0;
        std::int64_t amount = 0; // of the events that carry an "amount"
        bool has_amount = false;
    };
    std::map<std::string, Total, std::less<>> totals() const;
    std::string wanted_line() const;
    std::string vehicles_line() const;
    std::string crashes_line() const;
    std::int64_t count_flagged(std::string_view type, std::string_view key) const;

    const EventLog& log_;
    std::vector<Sample> samples_;
    std::int32_t next_second_ = 0;
};

} // namespace hc
