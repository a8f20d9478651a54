#pragma once
// The root of one waypoint path: its active descendants, in depth-first order, are the path's
// nodes, walked and driven as a closed loop (after the last node comes node 0). Nodes are
// colliders on the path's layer, so the population manager finds them with a sphere query.

#include "platform/core/component.hpp"
#include "platform/core/transform.hpp"

#include <cstdint>
#include <vector>

namespace hc {

class Path_maker : public Component {
public:
    // Filled when the path first becomes active; the index is what walkers and cars use.
    std::vector<Ref<Transform>> optimized_list_of_nodes;

    void on_create() override;

    // The node list, gathered on first use if the path has not been created yet.
    const std::vector<Ref<Transform>>& nodes();
    std::int32_t node_count() { return static_cast<std::int32_t>(nodes().size()); }
    // The node after (or before) `index` on the loop.
    std::int32_t next_index(std::int32_t index);
    std::int32_t previous_index(std::int32_t index);
    // Node `index`; an index outside the list (stale scene data, a shorter path) is refused
    // with a log line and node 0 is used instead. Null only for a path without nodes.
    Transform* node(std::int32_t index);
    // `index` if it names a node, otherwise 0 (with the same log line as node()).
    std::int32_t checked_index(std::int32_t index);

    static void describe(TypeBuilder<Path_maker>& b);

private:
    void gather();
    bool gathered_ = false;
};

} // namespace hc
