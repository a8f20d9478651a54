#pragma once
// A small JSON writer for the program's reports: keys in the order written, numbers with a
// fixed number of decimals, so the same run writes the same bytes.

#include "platform/core/math.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace hc {

class JsonOut {
public:
    JsonOut& begin_object();
    JsonOut& end_object();
    JsonOut& begin_array();
    JsonOut& end_array();
    JsonOut& key(std::string_view k);
    JsonOut& null();
    JsonOut& boolean(bool v);
    JsonOut& integer(std::int64_t v);
    // Non-finite reals are written as null: JSON has no infinity.
    JsonOut& real(double v, int decimals = 3);
    JsonOut& vec3(Vec3 v, int decimals = 2);
    JsonOut& string(std::string_view s);
    // A newline between the elements of the outermost arrays keeps the file readable by line.
    JsonOut& newline();

    const std::string& text() const { return out_; }

private:
    void comma();
    std::string out_;
    bool first_ = true;
};

} // namespace hc
