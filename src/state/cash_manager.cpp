/*
 * Adds the starting grant to the stored cash and shows the resulting sum; an instance claims the
 * shared reference only while it is empty.
 */
#include "state/cash_manager.hpp"

#include "state/game_state.hpp"

namespace hc {

void Cash_Manager::on_create() {
    if (!cash)
        cash = this;
}

void Cash_Manager::on_start() {
    score = add_money(kStartGrant);
    show(score);
}

void Cash_Manager::show(std::int32_t value) {
    if (Text* t = score_text.get())
        t->text = "$" + std::to_string(value);
}

} // namespace hc
