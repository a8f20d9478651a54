#pragma once
// Outside text (keys, record names, paths) shown inside a one-line message: control bytes are
// escaped, so a name holding a newline keeps the message on one line and shows what was there.

#include <string>
#include <string_view>

namespace hc {

// `text` with NUL, tab, newline and carriage return as \0 \t \n \r and every other control
// byte as \xHH; everything else (UTF-8 included) as it is.
std::string printable(std::string_view text);

// printable(text) in single quotes.
std::string quote(std::string_view text);

} // namespace hc
