#pragma once
// Checks shared by every reader of JSON text (scene files, input scripts): a nesting bound, so
// nothing that walks a document recursively can run out of stack, messages for the JSON
// library's errors that name the line and column, and one-line messages.

#include <exception>
#include <string>
#include <string_view>

namespace hc {

// Arrays and objects nested deeper than this are refused before the text is parsed. A scene
// object's children take two levels each, so a hierarchy may be about 120 objects deep.
inline constexpr int kMaxJsonNesting = 256;

// What was expected when the text nests deeper than kMaxJsonNesting, else empty.
std::string json_nesting_problem(std::string_view text);

// What was expected, for an error thrown while parsing `text` ("well-formed JSON (syntax error
// at line 2, column 7)", "numbers within the range of a double (...)").
std::string json_parse_problem(std::string_view text, const std::exception& error);

// `s` with NUL, tab, newline and carriage return as \0 \t \n \r and every other control byte as
// \xHH (UTF-8 left as it is), so a message built from outside names stays one line.
std::string one_line(std::string_view s);

} // namespace hc
