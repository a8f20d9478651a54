#pragma once
// Outside text (keys, record names, paths) shown inside a one-line message: control bytes are
// escaped, so a name holding a newline keeps the message on one line and shows what was there.

#include <string>
#include <string_view>

namespace hc {

// `text` escaped as one_line does (platform/core/json_text.hpp): NUL, tab, newline and carriage
// return as \0 \t \n \r, every other control byte as \xHH.
std::string printable(std::string_view text);

// printable(text) in single quotes.
std::string quote(std::string_view text);

} // namespace hc
