#pragma once
// Starts the analytics service: checks its dependencies, then switches collection on whatever
// the check found.

#include "platform/core/component.hpp"

namespace hc {

class initialize : public Component {
public:
    void on_start() override;
    static void describe(TypeBuilder<initialize>&) {}
};

} // namespace hc
