#include "app/records_text.hpp"

#include <variant>

namespace hc {

std::string record_line(const RecordListing& r) {
    if (!r.record)
        return r.name + ".dat: unreadable: " + r.error;
    std::string line = r.name + ".dat: " + r.record->class_name;
    for (const NrbfMember& m : r.record->members) {
        line += " " + m.name + "=";
        if (const auto* i = std::get_if<std::int32_t>(&m.value))
            line += std::to_string(*i);
        else
            line += std::get<bool>(m.value) ? "true" : "false";
    }
    return line;
}

} // namespace hc
