/*
 * Forwards to one_line for escaping, so bare and quoted text follow the same rules.
 */
#include "platform/storage/printable.hpp"

#include "platform/core/json_text.hpp"

namespace hc {

std::string printable(std::string_view text) {
    return one_line(text);
}

std::string quote(std::string_view text) {
    return "'" + printable(text) + "'";
}

} // namespace hc
