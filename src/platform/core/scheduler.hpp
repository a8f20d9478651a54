#pragma once
// Delayed calls (once or repeating, by message name) and running routines.

#include "platform/core/handle.hpp"
#include "platform/core/routine.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

class Component;
class GameObject;
class Time;
struct MessageInfo;

class Scheduler {
public:
    // Delayed calls: `message` runs at the first delayed-call phase whose scaled time is at least
    // `due`; a repeating call then runs every `interval` seconds after that.
    void invoke(Component& target, const MessageInfo& message, double due, float interval);
    void cancel(const Component& target, std::string_view message); // empty name: all
    bool is_invoking(const Component& target, std::string_view message) const;
    void run_due_calls(double now);
    std::size_t pending_calls() const { return live_calls_; }

    // Routines: start runs the routine at once up to its first wait.
    bool start(Component& owner, Routine routine, std::string name, const Time& time);
    void stop(const Component& owner, std::string_view name); // empty name: all of the owner's
    void stop_object(const GameObject& object);
    bool is_running(const Component& owner, std::string_view name) const;
    void run_routines(const Time& time);
    std::size_t running_routines() const;

    void clear();

private:
    struct Call {
        double due = 0;
        std::uint64_t seq = 0;
        Ref<Component> target;
        const MessageInfo* message = nullptr;
        float interval = 0;
        bool live = false;
    };
    struct HeapEntry {
        double due;
        std::uint64_t seq;
        std::uint32_t call;
    };
    struct Running {
        Ref<Component> owner;
        std::uint32_t object_slot = 0;
        std::string name;
        Routine routine;
        std::uint64_t wake_frame = 0;
        double wake_at = 0;
        bool unscaled = false;
        bool by_frame = true;
        bool live = true;
    };
    void push_heap(std::uint32_t call);
    bool resume(Running& r, const Time& time);

    std::vector<Call> calls_;
    std::vector<std::uint32_t> free_calls_;
    std::vector<HeapEntry> heap_;
    std::uint64_t next_seq_ = 0;
    std::size_t live_calls_ = 0;

    std::vector<Running> routines_;
    int iterating_ = 0;
};

} // namespace hc
