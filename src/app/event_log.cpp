/*
 * Keeps reported events in memory in the order they arrive, stamping each with both clocks. The
 * type and field keys are copied into owned strings, so the caller's views need not outlive the
 * call.
 */
#include "app/event_log.hpp"

#include "platform/core/time.hpp"

namespace hc {

void EventLog::event(std::string_view type, std::initializer_list<EventField> fields,
                     std::optional<Vec3> where) {
    LoggedEvent& e = events_.emplace_back();
    e.run_time = time_.unscaled_time_precise();
    e.game_time = time_.time_precise();
    e.type.assign(type);
    e.fields.reserve(fields.size());
    for (const EventField& f : fields)
        e.fields.emplace_back(std::string(f.key), f.value);
    e.where = where;
}

} // namespace hc
