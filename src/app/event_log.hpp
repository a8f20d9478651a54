#pragma once
// The run's events as the game reports them (shots, deaths, purchases), each with the run's
// time and the game time it happened at: the program installs this as the scene's telemetry,
// and the run's report and pictures read it.

#include "game_services/telemetry.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hc {

class Time;

struct LoggedEvent {
    double run_time = 0;  // seconds of real time since the start, as the log lines show
    double game_time = 0; // seconds of game time (scaled by the time scale)
    std::string type;
    std::vector<std::pair<std::string, EventValue>> fields;
    std::optional<Vec3> where;
};

class EventLog : public Telemetry {
public:
    explicit EventLog(const Time& time) : time_(time) {}

    void event(std::string_view type, std::initializer_list<EventField> fields,
               std::optional<Vec3> where = std::nullopt) override;

    const std::vector<LoggedEvent>& events() const { return events_; }

private:
    const Time& time_;
    std::vector<LoggedEvent> events_;
};

} // namespace hc
