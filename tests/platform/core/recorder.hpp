/*
 * Gives tests one component type that logs its hooks and one that stays silent, plus the call that
 * registers both. Hook calls go through note(), which appends "label.hook" to a single vector, so
 * entries from several instances interleave in call order and the label tells them apart. Tests
 * register the types before loading a scene that names them, and clear the journal just before the
 * step they measure.
 */
#pragma once
// A component that writes every hook it receives into a shared journal, so tests read the
// lifecycle as a timeline.

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/type_registry.hpp"

#include <string>
#include <vector>

namespace hc::test {

// Lives as long as the process, so entries from one test are still there in the next unless
// cleared.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public Component {
public:
    std::string label = "r";
    Ref<GameObject> other;
    Ref<Recorder> peer;
    std::vector<Ref<GameObject>> list;
    std::int32_t count = 0;

    // These names are the keys scene data may use under "fields"; a key missing here is refused at
    // load.
    static void describe(TypeBuilder<Recorder>& b) {
        b.field("label", &Recorder::label)
            .field("other", &Recorder::other)
            .field("peer", &Recorder::peer)
            .field("list", &Recorder::list)
            .field("count", &Recorder::count)
            .message("ping", &Recorder::ping)
            .message("add", &Recorder::add)
            .routine("ticker", &Recorder::ticker);
    }

    void note(const std::string& what) { journal().push_back(label + "." + what); }
    void on_create() override { note("create"); }
    void on_enable() override { note("enable"); }
    void on_disable() override { note("disable"); }
    void on_start() override { note("start"); }
    void update() override { note("update"); }
    void late_update() override { note("late"); }
    void fixed_update() override { note("fixed"); }
    void on_destroy() override { note("destroy"); }
    void ping() { note("ping"); }
    void add(std::int32_t n) { count += n; }
    // Has no end of its own: each pass notes one tick and suspends, and without the co_await the
    // loop would never give control back.
    Routine ticker() {
        for (;;) {
            note("tick");
            co_await next_frame();
        }
    }
};

// A component with no hooks at all: costs nothing per frame.
class Idle : public Component {
public:
    std::int32_t value = 0;
    static void describe(TypeBuilder<Idle>& b) { b.field("value", &Idle::value); }
};

// May be called at the start of each test, since adding the same type under the same name again
// returns the existing entry.
inline void register_test_types() {
    TypeRegistry::global().add<Recorder>("Recorder");
    TypeRegistry::global().add<Idle>("Idle");
}

} // namespace hc::test
