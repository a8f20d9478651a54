#include "app/records_text.hpp"

#include "platform/storage/printable.hpp"

#include <variant>

namespace hc {

// Names come from the files as they are: escaped, so every record stays on its line.
std::string record_line(const RecordListing& r) {
    if (!r.record)
        return printable(r.name) + ".dat: unreadable: " + printable(r.error);
    std::string line = printable(r.name) + ".dat: " + printable(r.record->class_name);
    for (const NrbfMember& m : r.record->members) {
        line += " " + printable(m.name) + "=";
        if (const auto* i = std::get_if<std::int32_t>(&m.value))
            line += std::to_string(*i);
        else
            line += std::get<bool>(m.value) ? "true" : "false";
    }
    return line;
}

} // namespace hc
