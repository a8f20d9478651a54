#pragma once
// The market's store panel: it opens over the gun posters, which hide whenever it is enabled.

#include "platform/core/component.hpp"

#include <vector>

namespace hc {

class stroreopen : public Component {
public:
    std::vector<Ref<GameObject>> guns_poster_features;
    Ref<GameObject> store;

    void on_enable() override;
    void open_store();
    void cross();

    static void describe(TypeBuilder<stroreopen>& b) {
        b.field("guns_poster_features", &stroreopen::guns_poster_features)
            .field("store", &stroreopen::store)
            .message("open_store", &stroreopen::open_store)
            .message("cross", &stroreopen::cross);
    }
};

} // namespace hc
