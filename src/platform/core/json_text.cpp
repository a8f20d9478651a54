/*
 * Turns trouble in JSON text into short phrases saying what was expected. The nesting check scans
 * the raw characters without parsing, while json_parse_problem interprets an exception from the
 * parser; both use place to turn a byte offset into a position.
 */
#include "platform/core/json_text.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace hc {

namespace {

std::string place(std::string_view text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n')
            ++line, column = 1;
        else
            ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

std::string json_nesting_problem(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // Skip the escaped character, so that \" does not end the string and brackets after it
            // are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonNesting)
                return "arrays and objects nested at most " + std::to_string(kMaxJsonNesting) +
                       " deep (deeper at " + place(text, i) + ")";
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return {};
}

std::string json_parse_problem(std::string_view text, const std::exception& error) {
    // The library counts bytes from 1 and place from 0; a byte of 0 stays 0, since subtracting
    // would wrap the unsigned value.
    if (const auto* e = dynamic_cast<const nlohmann::json::parse_error*>(&error))
        return "well-formed JSON (syntax error at " + place(text, e->byte ? e->byte - 1 : 0) + ")";
    if (const auto* e = dynamic_cast<const nlohmann::json::out_of_range*>(&error)) {
        // "number overflow parsing '1e999'": find the number to name its place.
        std::string_view what = e->what();
        const auto open = what.find('\'');
        const auto close = what.rfind('\'');
        // With a single quote mark, find and rfind return the same index, so there is no number to
        // cut out.
        if (open != std::string_view::npos && close > open) {
            const std::string_view number = what.substr(open + 1, close - open - 1);
            if (const auto at = text.find(number); at != std::string_view::npos)
                return "numbers within the range of a double (" + one_line(number) + " at " +
                       place(text, at) + " is not)";
        }
        return "numbers within the range of a double";
    }
    return "well-formed JSON (" + one_line(error.what()) + ")";
}

std::string one_line(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        // Where plain char is signed, UTF-8 bytes are negative and would pass for control bytes in
        // the test below.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\0':
            out += "\\0";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (u < 0x20 || u == 0x7f) {
                out += "\\x";
                out += kHex[u >> 4];
                out += kHex[u & 0xf];
            } else {
                out += c;
            }
        }
    }
    return out;
}

} // namespace hc
