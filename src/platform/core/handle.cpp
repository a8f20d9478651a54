/*
 * Hands out and takes back slots of the handle table. Freed slots form a last-in, first-out list
 * linked through next_free, where index 0 ends the list.
 */
#include "platform/core/handle.hpp"

namespace hc::detail {

SlotTable& slot_table() {
    static SlotTable table;
    return table;
}

std::uint32_t acquire_slot(Object* target) {
    SlotTable& t = slot_table();
    if (t.free_head != 0) {
        std::uint32_t i = t.free_head;
        t.free_head = t.slots[i].next_free;
        // release_slot already advanced the generation, so only the target is set here.
        t.slots[i].target = target;
        return i;
    }
    t.slots.push_back(Slot{target, 1, 0});
    return static_cast<std::uint32_t>(t.slots.size() - 1);
}

void release_slot(std::uint32_t index) {
    SlotTable& t = slot_table();
    Slot& s = t.slots[index];
    s.target = nullptr;
    // Generation 0 is reserved for "never valid", so skip it on wrap-around.
    s.generation = s.generation == UINT32_MAX ? 1 : s.generation + 1;
    s.next_free = t.free_head;
    t.free_head = index;
}

} // namespace hc::detail
