#pragma once
// The cash display: each start of a scene that holds one grants 80000 and shows the cash.

#include "platform/core/component.hpp"
#include "platform/ui/text.hpp"

namespace hc {

class Cash_Manager : public Component {
public:
    std::int32_t score = 0;
    Ref<Text> score_text;
    static inline Ref<Cash_Manager> cash;

    static constexpr std::int32_t kStartGrant = 80000;

    void on_create() override;
    void on_start() override;
    // Shows a cash value in `score_text` as "$" and the number.
    void show(std::int32_t value);

    static void describe(TypeBuilder<Cash_Manager>& b) {
        b.field("score", &Cash_Manager::score).field("score_text", &Cash_Manager::score_text);
    }
};

} // namespace hc
