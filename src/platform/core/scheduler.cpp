/*
 * Runs delayed calls and routines for components. Calls sit in slots, and a heap of due times and
 * slot indices decides which runs next; cancelling only marks a slot, whose index is reused once
 * its heap entry has been popped. Routines sit in a plain vector and note what they wait for when
 * a resume leaves them unfinished. Stopping one clears its flag, and a run_routines pass erases it
 * at the end, so indices stay steady while routines run.
 */
#include "platform/core/scheduler.hpp"

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/time.hpp"

#include <algorithm>
#include <exception>

namespace hc {
namespace {
// The standard heap functions keep the largest element in front, so comparing by "later" puts the
// earliest call there. On equal due times the lower sequence number wins, so calls run in the
// order they were queued.
bool later(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
} // namespace

void Scheduler::invoke(Component& target, const MessageInfo& message, double due, float interval) {
    std::uint32_t index;
    if (!free_calls_.empty()) {
        index = free_calls_.back();
        free_calls_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(calls_.size());
        calls_.emplace_back();
    }
    calls_[index] = Call{due, next_seq_++, Ref<Component>(target), &message, interval, true};
    ++live_calls_;
    push_heap(index);
}

void Scheduler::push_heap(std::uint32_t call) {
    heap_.push_back(HeapEntry{calls_[call].due, calls_[call].seq, call});
    std::push_heap(heap_.begin(), heap_.end(),
                   [](const HeapEntry& a, const HeapEntry& b) { return later(a, b); });
}

void Scheduler::cancel(const Component& target, std::string_view message) {
    for (std::uint32_t i = 0; i < calls_.size(); ++i) {
        Call& c = calls_[i];
        if (c.live && c.target.get() == &target &&
            (message.empty() || c.message->name == message)) {
            // The slot is not freed yet, because its heap entry still points at it; run_due_calls
            // frees it when that entry comes up.
            c.live = false;
            --live_calls_;
        }
    }
}

bool Scheduler::is_invoking(const Component& target, std::string_view message) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return c.live && c.target.get() == &target &&
               (message.empty() || c.message->name == message);
    });
}

void Scheduler::run_due_calls(double now) {
    auto cmp = [](const HeapEntry& a, const HeapEntry& b) { return later(a, b); };
    while (!heap_.empty() && heap_.front().due <= now) {
        std::pop_heap(heap_.begin(), heap_.end(), cmp);
        HeapEntry e = heap_.back();
        heap_.pop_back();
        Call& c = calls_[e.call];
        if (!c.live || c.seq != e.seq) {
            if (!c.live && c.seq == e.seq)
                free_calls_.push_back(e.call);
            continue;
        }
        Component* target = c.target.get();
        if (!target) {
            c.live = false;
            --live_calls_;
            free_calls_.push_back(e.call);
            continue;
        }
        const MessageInfo* message = c.message;
        // The slot is settled before the message runs, since the message may queue calls and grow
        // calls_, which would leave c dangling. Adding the interval to the old due time keeps the
        // rhythm and catches up: due 1.0, interval 0.5 and now 2.1 give runs for 1.0, 1.5 and 2.0,
        // then the entry waits for 2.5.
        if (c.interval > 0) {
            c.due += c.interval;
            c.seq = next_seq_++;
            push_heap(e.call);
        } else {
            c.live = false;
            --live_calls_;
            free_calls_.push_back(e.call);
        }
        message->call(*target, MessageArg{});
    }
}

bool Scheduler::start(Component& owner, Routine routine, std::string name, const Time& time) {
    if (!routine.valid())
        return false;
    Running r;
    r.owner = Ref<Component>(owner);
    r.object_slot = owner.game_object().slot();
    r.name = std::move(name);
    r.routine = std::move(routine);
    if (!resume(r, time))
        return true; // finished without waiting
    routines_.push_back(std::move(r));
    return true;
}

// Resumes a routine once; false when it has finished.
bool Scheduler::resume(Running& r, const Time& time) {
    r.routine.handle().resume();
    auto& p = r.routine.promise();
    // An exception ends only the routine that threw it; it is logged here so the pass can go on to
    // the others.
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            log::error(std::string("routine ") + r.name + " failed: " + e.what());
        } catch (...) {
            log::error("routine " + r.name + " failed");
        }
        return false;
    }
    if (r.routine.done())
        return false;
    switch (p.wait) {
    case RoutineWait::none:
    case RoutineWait::frame:
        r.by_frame = true;
        // A frame wait made at frame 10 ends at frame 11, so run_routines can't resume the routine
        // twice in one frame.
        r.wake_frame = time.frame_count() + 1;
        break;
    case RoutineWait::scaled_seconds:
        r.by_frame = false;
        r.unscaled = false;
        // Counted from this resume, not from the previous wake time, so a late wake-up also delays
        // the waits after it.
        r.wake_at = time.time_precise() + p.seconds;
        break;
    case RoutineWait::unscaled_seconds:
        r.by_frame = false;
        r.unscaled = true;
        r.wake_at = time.unscaled_time_precise() + p.seconds;
        break;
    }
    return true;
}

void Scheduler::stop(const Component& owner, std::string_view name) {
    for (auto& r : routines_)
        if (r.live && r.owner.get() == &owner && (name.empty() || r.name == name))
            r.live = false;
}

void Scheduler::stop_object(const GameObject& object) {
    for (auto& r : routines_)
        if (r.live && r.object_slot == object.slot())
            r.live = false;
}

bool Scheduler::is_running(const Component& owner, std::string_view name) const {
    return std::any_of(routines_.begin(), routines_.end(), [&](const Running& r) {
        return r.live && r.owner.get() == &owner && r.name == name;
    });
}

std::size_t Scheduler::running_routines() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const Running& r) { return r.live; }));
}

void Scheduler::run_routines(const Time& time) {
    // Routines started during the pass are appended beyond this count; they have already run to
    // their first wait and are first checked in the next pass.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Running& r = routines_[i];
        if (!r.live)
            continue;
        if (!r.owner) {
            r.live = false;
            continue;
        }
        bool due = r.by_frame ? time.frame_count() >= r.wake_frame
                              : (r.unscaled ? time.unscaled_time_precise() : time.time_precise()) >=
                                    r.wake_at;
        if (!due)
            continue;
        // Resuming may start routines (growing the vector), so resume a moved-out copy.
        // A stop during the resume only clears the flag left behind in the vector.
        Running current = std::move(routines_[i]);
        routines_[i].live = true;
        bool alive = resume(current, time);
        // Indexes the vector again because r may dangle once the resume has made it grow.
        if (alive && routines_[i].live)
            routines_[i] = std::move(current);
        else
            routines_[i].live = false;
    }
    std::erase_if(routines_, [](const Running& r) { return !r.live; });
}

void Scheduler::clear() {
    calls_.clear();
    free_calls_.clear();
    heap_.clear();
    live_calls_ = 0;
    routines_.clear();
}

} // namespace hc
