#pragma once
// A telemetry sink for tests: every event as one line of text, "advert kind=rewarded
// outcome=completed coins=1500", in order.

#include "game_services/telemetry.hpp"

#include <string>
#include <vector>

namespace hc::test {

class RecordingTelemetry final : public Telemetry {
public:
    void event(std::string_view type, std::initializer_list<EventField> fields,
               std::optional<Vec3> = std::nullopt) override {
        std::string line(type);
        for (const EventField& f : fields) {
            line += " " + std::string(f.key) + "=";
            if (const auto* s = std::get_if<std::string>(&f.value))
                line += *s;
            else if (const auto* i = std::get_if<std::int64_t>(&f.value))
                line += std::to_string(*i);
            else if (const auto* b = std::get_if<bool>(&f.value))
                line += *b ? "true" : "false";
            else if (const auto* d = std::get_if<double>(&f.value))
                line += std::to_string(*d);
            else
                line += "null";
        }
        events.push_back(std::move(line));
    }
    // The events whose line starts with `prefix`.
    std::vector<std::string> starting(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.starts_with(prefix))
                out.push_back(e);
        return out;
    }
    std::vector<std::string> events;
};

} // namespace hc::test
