/*
 * Collects the transforms below a path's root into a node list and answers index questions about
 * it. Lookups go through nodes(), which can gather before on_create() has run. An index outside
 * the list is replaced by 0.
 */
#include "npc/path_maker.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"

#include <string>

namespace hc {

namespace {
void add_active_descendants(const Transform& t, std::vector<Ref<Transform>>& out) {
    for (Transform* child : t.children()) {
        // An inactive child takes its whole subtree out of the path, even active nodes below it.
        if (!child->game_object().active_self())
            continue;
        out.emplace_back(child);
        add_active_descendants(*child, out);
    }
}
} // namespace

void Path_maker::describe(TypeBuilder<Path_maker>& b) {
    b.field("optimized_list_of_nodes", &Path_maker::optimized_list_of_nodes);
}

void Path_maker::on_create() {
    gather();
}

void Path_maker::gather() {
    optimized_list_of_nodes.clear();
    add_active_descendants(transform(), optimized_list_of_nodes);
    gathered_ = true;
}

const std::vector<Ref<Transform>>& Path_maker::nodes() {
    // The flag keeps a path without nodes from being searched again on every call.
    if (!gathered_ && optimized_list_of_nodes.empty())
        gather();
    return optimized_list_of_nodes;
}

std::int32_t Path_maker::checked_index(std::int32_t index) {
    const std::int32_t n = node_count();
    if (index >= 0 && index < n)
        return index;
    log::warning("path " + game_object().path() + ": node " + std::to_string(index) +
                 " is not among its " + std::to_string(n) + " nodes; node 0 is used");
    return 0;
}

std::int32_t Path_maker::next_index(std::int32_t index) {
    const std::int32_t n = node_count();
    // With 4 nodes, 3 gives 0; a stale 9 is first turned into 0 and so gives 1. The test for 0
    // nodes avoids a remainder by zero.
    return n == 0 ? 0 : (checked_index(index) + 1) % n;
}

std::int32_t Path_maker::previous_index(std::int32_t index) {
    const std::int32_t n = node_count();
    if (n == 0)
        return 0;
    const std::int32_t i = checked_index(index);
    return i == 0 ? n - 1 : i - 1;
}

Transform* Path_maker::node(std::int32_t index) {
    if (node_count() == 0)
        return nullptr;
    return optimized_list_of_nodes[static_cast<std::size_t>(checked_index(index))].get();
}

} // namespace hc
