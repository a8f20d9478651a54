/*
 * Builds JSON by appending to one string, with the flag first_ deciding where commas go. Each
 * value or opening bracket passes through comma(), and a closing bracket clears the flag so that
 * the next sibling is separated. Nesting is not tracked: the caller must balance begin and end
 * calls and follow each key with one value.
 */
#include "app/json_out.hpp"

#include <cmath>
#include <cstdio>

namespace hc {

void JsonOut::comma() {
    if (!first_)
        out_ += ',';
    first_ = false;
}

JsonOut& JsonOut::begin_object() {
    comma();
    out_ += '{';
    first_ = true;
    return *this;
}

JsonOut& JsonOut::end_object() {
    out_ += '}';
    first_ = false;
    return *this;
}

JsonOut& JsonOut::begin_array() {
    comma();
    out_ += '[';
    first_ = true;
    return *this;
}

JsonOut& JsonOut::end_array() {
    out_ += ']';
    first_ = false;
    return *this;
}

JsonOut& JsonOut::key(std::string_view k) {
    string(k);
    out_ += ':';
    // Set again so that the value after the colon gets no comma; writing that value clears the
    // flag for the next key.
    first_ = true;
    return *this;
}

JsonOut& JsonOut::null() {
    comma();
    out_ += "null";
    return *this;
}

JsonOut& JsonOut::boolean(bool v) {
    comma();
    out_ += v ? "true" : "false";
    return *this;
}

JsonOut& JsonOut::integer(std::int64_t v) {
    comma();
    out_ += std::to_string(v);
    return *this;
}

JsonOut& JsonOut::real(double v, int decimals) {
    if (!std::isfinite(v))
        return null();
    comma();
    char buf[64];
    const double scale = std::pow(10.0, decimals);
    // Rounding comes before the zero test: -0.0004 at 3 decimals becomes -0 here, and only then
    // can its sign be dropped.
    double r = std::round(v * scale) / scale;
    if (r == 0)
        r = 0; // no "-0.000"
    std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
    // Trailing zeros carry nothing.
    std::string s = buf;
    // Without a point the zeros are significant: 100 at 0 decimals stays "100", while "2.500"
    // becomes "2.5" and "3.000" becomes "3".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
    }
    out_ += s;
    return *this;
}

JsonOut& JsonOut::vec3(Vec3 v, int decimals) {
    begin_array();
    real(v.x, decimals);
    real(v.y, decimals);
    real(v.z, decimals);
    return end_array();
}

JsonOut& JsonOut::string(std::string_view s) {
    comma();
    out_ += '"';
    for (const char c : s) {
        switch (c) {
        case '"':
            out_ += "\\\"";
            break;
        case '\\':
            out_ += "\\\\";
            break;
        case '\n':
            out_ += "\\n";
            break;
        case '\r':
            out_ += "\\r";
            break;
        case '\t':
            out_ += "\\t";
            break;
        default:
            // Where char is signed, UTF-8 bytes from 0x80 up are negative; the cast keeps them out
            // of this branch, so they are copied unchanged.
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                out_ += buf;
            } else {
                out_ += c;
            }
        }
    }
    out_ += '"';
    return *this;
}

JsonOut& JsonOut::newline() {
    out_ += '\n';
    return *this;
}

} // namespace hc
