/*
 * Plays a shared controller for one object: setters write parameter values, play() files a request
 * per layer, and advance() turns both into state time, transitions, events and root motion.
 * Parameters, layers and states are reached by index, so values_ and layers_ must match the
 * controller's arrays in size and order. Within a layer, apply_play settles the state, move leaves
 * a time window in the Playhead, and raise_events, holds and add_motion read that window before
 * take changes the state. Results gather in events_ and the two deltas, which the next advance()
 * or reset() overwrites.
 */
#include "platform/animation/animator_runtime.hpp"

#include <algorithm>
#include <cmath>

namespace hc {

namespace {

// First k >= 0 with k + e inside the window [lo, hi] (or (lo, hi] when not inclusive), or -1.
double first_crossing(double lo, double hi, bool inclusive, double e) {
    // The smallest whole k with k + e >= lo. For the window 1.9 to 2.3 and e = 0.25, ceil(1.65) =
    // 2 and 2.25 is inside, so the result is 2; for 1.3 to 1.9 the candidate is again 2.25, past
    // hi, so the result is -1.
    double k = std::ceil(lo - e);
    if (k < 0)
        k = 0;
    // A position exactly at lo belonged to the previous window, whose end is inclusive. Skipping
    // to the next cycle keeps one crossing from counting twice.
    if (!inclusive && k + e <= lo)
        k += 1;
    return k + e <= hi ? k : -1;
}

} // namespace

AnimatorRuntime::AnimatorRuntime(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
    // The controller must not be null. The sizes are set before reset(), which writes through the
    // same indices.
    values_.resize(controller_->parameters().size());
    layers_.resize(controller_->layers().size());
    events_.reserve(16);
    reset();
}

// Also restores layer weights and the speed, and empties events_, so the span of an earlier step
// must not be used afterwards.
void AnimatorRuntime::reset() {
    const auto params = controller_->parameters();
    for (std::size_t i = 0; i < params.size(); ++i)
        values_[i] =
            Value{params[i].default_float, 0, params[i].default_int, params[i].default_bool};
    const auto layers = controller_->layers();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        Layer& l = layers_[i];
        // A blank Layer drops any fade and pending play in one go, but its weight is 1, so the
        // controller's weight has to be copied in after it.
        l = Layer{};
        l.weight = layers[i].weight;
        start(l.current, layers[i].default_state, 0);
    }
    speed_ = 1;
    events_.clear();
    delta_position_ = Vec3{};
    delta_rotation_ = Quat{};
}

// ---- parameters ------------------------------------------------------------------------------
// Calls by name check the name itself, so a name outside the controller whose id happens to
// equal a parameter's never aliases it; calls by id trust the id.

AnimatorRuntime::Value* AnimatorRuntime::slot(std::int32_t index, Type type) {
    // A failed find() arrives here as a negative index, and the null result is what makes setters
    // return false and getters read 0. There is no upper bound check: other indices must come from
    // the controller.
    if (index < 0 || controller_->parameters()[static_cast<std::size_t>(index)].type != type)
        return nullptr;
    return &values_[static_cast<std::size_t>(index)];
}

const AnimatorRuntime::Value* AnimatorRuntime::slot(std::int32_t index, Type type) const {
    // The non-const overload only computes an address, and the result goes back to const here, so
    // nothing is modified.
    return const_cast<AnimatorRuntime&>(*this).slot(index, type);
}

bool AnimatorRuntime::put_float(std::int32_t index, float v) {
    Value* x = slot(index, Type::floating);
    if (!x || !std::isfinite(v))
        return false;
    x->f = v;
    // Drops the speed left by earlier damping; otherwise the next damp_float would start with
    // momentum towards an old target.
    x->velocity = 0;
    return true;
}

bool AnimatorRuntime::damp_float(std::int32_t index, float target, float damp_time, float dt) {
    // Written as a negation so that a NaN damp time also sets the value outright.
    if (!(damp_time > 0))
        return put_float(index, target);
    Value* x = slot(index, Type::floating);
    if (!x || !std::isfinite(target) || !std::isfinite(damp_time) || !std::isfinite(dt))
        return false;
    // A dt of 0 or less leaves the value alone yet still returns true, since the parameter and the
    // target were valid.
    if (dt > 0)
        x->f = smooth_damp(x->f, target, x->velocity, damp_time, dt);
    return true;
}

bool AnimatorRuntime::put(std::int32_t index, Type type, bool v) {
    Value* x = slot(index, type);
    return x ? (x->b = v, true) : false;
}

bool AnimatorRuntime::put_integer(std::int32_t index, std::int32_t v) {
    Value* x = slot(index, Type::integer);
    return x ? (x->i = v, true) : false;
}

bool AnimatorRuntime::read(std::int32_t index, Type type) const {
    const Value* x = slot(index, type);
    return x && x->b;
}

std::int32_t AnimatorRuntime::read_integer(std::int32_t index) const {
    const Value* x = slot(index, Type::integer);
    return x ? x->i : 0;
}

float AnimatorRuntime::read_float(std::int32_t index) const {
    const Value* x = slot(index, Type::floating);
    return x ? x->f : 0.0f;
}

std::int32_t AnimatorRuntime::find(AnimatorHash id) const {
    return controller_->find_parameter(id);
}
std::int32_t AnimatorRuntime::find(std::string_view name) const {
    return controller_->find_parameter(name);
}

// ---- layers and states -----------------------------------------------------------------------

float AnimatorRuntime::layer_weight(std::size_t layer) const {
    return layer < layers_.size() ? layers_[layer].weight : 0.0f;
}

void AnimatorRuntime::set_layer_weight(std::size_t layer, float weight) {
    // NaN is ignored and the old weight kept.
    if (layer < layers_.size() && !std::isnan(weight))
        layers_[layer].weight = clamp01(weight);
}

AnimatorStateInfo AnimatorRuntime::info(std::size_t layer, const Playhead& p) const {
    AnimatorStateInfo out;
    if (p.state < 0)
        return out;
    const AnimatorState& s = controller_->layers()[layer].states[static_cast<std::size_t>(p.state)];
    out.state = p.state;
    out.name = s.name;
    out.name_hash = s.hash;
    out.normalized_time = static_cast<float>(p.time);
    out.length = s.length;
    out.loop = s.loop;
    return out;
}

AnimatorStateInfo AnimatorRuntime::current_state(std::size_t layer) const {
    return layer < layers_.size() ? info(layer, layers_[layer].current) : AnimatorStateInfo{};
}

AnimatorStateInfo AnimatorRuntime::next_state(std::size_t layer) const {
    if (layer >= layers_.size() || !layers_[layer].fading)
        return {};
    return info(layer, layers_[layer].next);
}

bool AnimatorRuntime::in_transition(std::size_t layer) const {
    return layer < layers_.size() && layers_[layer].fading;
}

bool AnimatorRuntime::play(std::string_view state, int layer,
                           std::optional<float> normalized_time) {
    const auto layers = controller_->layers();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layer >= 0 && static_cast<std::size_t>(layer) != i)
            continue;
        // Passes the layer found here, not the caller's. With -1 the id overload would search from
        // the first layer again and could stop at a state of another name with the same id.
        if (layers[i].find_state(state) >= 0)
            return play(animator_hash(state), static_cast<int>(i), normalized_time);
    }
    return false;
}

bool AnimatorRuntime::play(AnimatorHash state, int layer, std::optional<float> normalized_time) {
    const auto layers = controller_->layers();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layer >= 0 && static_cast<std::size_t>(layer) != i)
            continue;
        std::int32_t s = layers[i].find_state(state);
        if (s < 0)
            continue;
        Layer& l = layers_[i];
        // Only files the request; apply_play acts on it in the next advance. All three fields are
        // overwritten, so a later call without a time also discards an earlier call's time.
        l.pending = true;
        l.pending_state = s;
        l.pending_time = normalized_time;
        // A non-finite time still counts as a given time: the state restarts at 0 even if it is
        // already playing.
        if (l.pending_time && !std::isfinite(*l.pending_time))
            l.pending_time = 0.0f;
        return true;
    }
    return false;
}

void AnimatorRuntime::set_speed(float speed) {
    // Infinity becomes 0 too, not a very high speed.
    speed_ = std::isfinite(speed) && speed > 0 ? speed : 0;
}

// ---- advance ---------------------------------------------------------------------------------

float AnimatorRuntime::state_rate(const AnimatorState& s) const {
    // The rate is never negative, so states do not play backwards: speed 1.5 with a parameter of 2
    // gives 3, while a parameter of -1 gives 0 and holds the state still.
    float r = s.speed;
    if (s.speed_parameter >= 0)
        r *= values_[static_cast<std::size_t>(s.speed_parameter)].f;
    return r > 0 && std::isfinite(r) ? r : 0.0f;
}

void AnimatorRuntime::start(Playhead& p, std::int32_t state, float normalized_time) {
    p.state = state;
    // With 0 as the first argument, std::max returns 0 for a NaN time as well as for a negative
    // one.
    const double t = std::max(0.0f, normalized_time);
    p.time = t;
    p.prev = t;
    // Makes the first move's window include its start, so an event placed exactly at the start
    // time is raised.
    p.fresh = true;
}

// Needs a valid p.state, so callers raise exit hooks before they clear or replace a playhead.
// Unlike messages, hooks do not depend on the layer's weight.
void AnimatorRuntime::hook(AnimatorEventKind kind, std::uint16_t layer, const Playhead& p) {
    const AnimatorState& s = controller_->layers()[layer].states[static_cast<std::size_t>(p.state)];
    if (!s.behaviours.empty())
        events_.push_back(AnimatorEvent{kind, layer, p.state, 0, static_cast<float>(p.time)});
}

// Moves a playhead by `delta` cycles and leaves the window from prev to time for raise_events,
// holds and add_motion, so it has to run before them in each advance.
void AnimatorRuntime::move(std::uint16_t layer, Playhead& p, double delta, bool raise) {
    const AnimatorState& s = controller_->layers()[layer].states[static_cast<std::size_t>(p.state)];
    if (!s.loop && p.time > 1)
        p.time = 1; // a start time past the end of a state that does not loop
    p.prev = p.time;
    // A state without length is at its end after one move, whatever the delta, so an exit time of
    // up to 1 is met at once.
    if (s.length <= 0)
        p.time = 1;
    else if (s.loop) {
        // Bounded so that whole cycles stay exact in a double: a step covers at most 2^30
        // cycles, and past 2^40 cycles the count starts again from 0 (the phase is kept).
        p.time += std::min(delta, 1073741824.0);
        // The same whole number leaves both ends, so the window keeps its width: 2^40 + 0.5 to
        // 2^40 + 0.75 becomes 0.5 to 0.75.
        if (p.prev >= 1099511627776.0) {
            const double whole = std::floor(p.prev);
            p.prev -= whole;
            p.time -= whole;
        }
    } else
        p.time = std::min(1.0, p.time + delta);
    // Saved before fresh is cleared because holds() needs it later in the same advance. A step of
    // 0 uses up fresh too, so the start event is not raised again.
    p.inclusive = p.fresh;
    p.fresh = false;
    if (raise && !s.events.empty())
        raise_events(layer, p);
}

void AnimatorRuntime::raise_events(std::uint16_t layer, const Playhead& p) {
    const AnimatorState& s = controller_->layers()[layer].states[static_cast<std::size_t>(p.state)];
    double lo = p.prev;
    bool inclusive = p.inclusive;
    const double hi = p.time;
    // Keeps the latest cycles: a move from 10 to 100 is cut to the window from 36 to 100, with 36
    // itself left out.
    if (hi - lo > kMaxCyclesPerAdvance) {
        lo = hi - kMaxCyclesPerAdvance;
        inclusive = false;
    }
    // Starts one cycle early because an event at time 1 of cycle 1 sits at 2.0, which an inclusive
    // window starting at 2.0 must still find. A state that does not loop has just cycle 0.
    const double first = s.loop ? std::max(0.0, std::floor(lo) - 1) : 0.0;
    const double last = s.loop ? std::floor(hi) : 0.0;
    for (double k = first; k <= last; k += 1) {
        for (std::size_t e = 0; e < s.events.size(); ++e) {
            const double pos = k + s.events[e].time;
            // Relies on the state's events being sorted by time. It ends this cycle's scan only.
            if (pos > hi)
                break;
            if (pos > lo || (inclusive && pos == lo))
                events_.push_back(AnimatorEvent{AnimatorEventKind::message, layer, p.state,
                                                static_cast<std::uint32_t>(e),
                                                static_cast<float>(pos)});
        }
    }
}

bool AnimatorRuntime::holds(const AnimatorTransition& t, const AnimatorState& from,
                            const Playhead& p) const {
    if (t.has_exit_time) {
        // In a loop, an exit time below 1 recurs every cycle and holds only in the step that
        // crosses it: 0.75 holds for the window 1.6 to 1.8 but not for 1.8 to 2.0. If a condition
        // fails in that step, the transition waits for the next cycle. Other exit times are plain
        // thresholds that stay met once reached.
        if (from.loop && t.exit_time < 1) {
            if (first_crossing(p.prev, p.time, p.inclusive, t.exit_time) < 0)
                return false;
        } else if (p.time < t.exit_time) {
            return false;
        }
    }
    // Conditions are joined by "and"; an empty list holds.
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = values_[c.parameter];
        const AnimatorParameter& param = controller_->parameters()[c.parameter];
        // Integers compare against their own threshold, so large values are not rounded through a
        // float.
        const bool is_int = param.type == Type::integer;
        switch (c.mode) {
        case AnimatorConditionMode::if_true:
        case AnimatorConditionMode::trigger_set:
            if (!v.b)
                return false;
            break;
        case AnimatorConditionMode::if_false:
            if (v.b)
                return false;
            break;
        case AnimatorConditionMode::greater:
            if (is_int ? !(v.i > c.int_threshold) : !(v.f > c.threshold))
                return false;
            break;
        case AnimatorConditionMode::less:
            if (is_int ? !(v.i < c.int_threshold) : !(v.f < c.threshold))
                return false;
            break;
        case AnimatorConditionMode::equals:
            if (is_int ? v.i != c.int_threshold : v.f != c.threshold)
                return false;
            break;
        case AnimatorConditionMode::not_equals:
            if (is_int ? v.i == c.int_threshold : v.f == c.threshold)
                return false;
            break;
        }
    }
    return true;
}

void AnimatorRuntime::take(std::uint16_t layer, Layer& l, const AnimatorTransition& t) {
    // Values are shared by all layers, so a later layer in this same advance already sees these
    // triggers reset.
    for (const AnimatorCondition& c : t.conditions)
        if (c.mode == AnimatorConditionMode::trigger_set)
            values_[c.parameter].b = false;
    // The new state starts at its offset and first moves in the next advance; no part of this step
    // carries over to it.
    if (t.duration <= 0) {
        hook(AnimatorEventKind::state_exit, layer, l.current);
        start(l.current, t.to, t.offset);
        hook(AnimatorEventKind::state_enter, layer, l.current);
        return;
    }
    // The source stays in l.current and keeps playing during the fade. Reaching this point means
    // the duration is not 0 or less, which advance() relies on when it divides by it.
    start(l.next, t.to, t.offset);
    l.fading = true;
    l.elapsed = 0;
    l.duration = t.duration;
    hook(AnimatorEventKind::state_enter, layer, l.next);
}

void AnimatorRuntime::apply_play(std::uint16_t layer, Layer& l) {
    if (!l.pending)
        return;
    // Cleared before the early return below, so a request for the state already playing is used up
    // and not tried again.
    l.pending = false;
    if (!l.pending_time && !l.fading && l.current.state == l.pending_state)
        return;
    // Both exit hooks read their playheads, so they come before next.state is cleared and before
    // start() overwrites current.
    hook(AnimatorEventKind::state_exit, layer, l.current);
    if (l.fading) {
        hook(AnimatorEventKind::state_exit, layer, l.next);
        l.fading = false;
        l.next.state = -1;
    }
    start(l.current, l.pending_state, l.pending_time.value_or(0.0f));
    hook(AnimatorEventKind::state_enter, layer, l.current);
}

void AnimatorRuntime::add_motion(const AnimatorState& s, const Playhead& p, double delta,
                                 float weight, Vec3& velocity, float& turn) const {
    // The test on delta also protects the division below from a zero step.
    if (weight <= 0 || !s.motion.moves() || s.length <= 0 || !(delta > 0))
        return;
    // A state that does not loop stops moving when it ends, part-way through the step.
    const float played = static_cast<float>(std::min(1.0, (p.time - p.prev) / delta));
    // Time going from 0.8 to 1 under a delta of 0.4 gives played = 0.5, so half the step's motion
    // counts. The rate makes a state playing twice as fast also travel twice as fast.
    const float k = weight * played * state_rate(s);
    if (k <= 0)
        return;
    // Each listed parameter multiplies the motion, so one at 0 stops it and a negative one
    // reverses it.
    float linear = k;
    for (std::uint16_t i : s.motion.velocity_scale)
        linear *= values_[i].f;
    float angular = k;
    for (std::uint16_t i : s.motion.angular_scale)
        angular *= values_[i].f;
    velocity += s.motion.velocity * linear;
    turn += s.motion.angular_velocity * angular;
}

AnimatorStep AnimatorRuntime::advance(float dt) {
    events_.clear();
    // An unusable dt becomes a step of 0, not an early return: pending plays, hooks and
    // transitions are still processed.
    const float step = std::isfinite(dt) && dt > 0 ? dt * speed_ : 0.0f;
    const auto layers = controller_->layers();
    Vec3 velocity{}; // local, metres per second of step
    float turn = 0;  // degrees per second of step

    for (std::size_t li = 0; li < layers_.size(); ++li) {
        const auto layer = static_cast<std::uint16_t>(li);
        const AnimatorLayer& data = layers[li];
        Layer& l = layers_[li];
        // Has to come before `cur` is bound, since it can change which state is current.
        apply_play(layer, l);

        const bool raise = l.weight > 0 && controller_->has_events();
        const AnimatorState& cur = data.states[static_cast<std::size_t>(l.current.state)];
        // Seconds turned into cycles: a step of 0.1 s at rate 2 over a length of 0.5 s is 0.4.
        const double cur_delta =
            cur.length > 0 ? static_cast<double>(step) * state_rate(cur) / cur.length : 0.0;
        move(layer, l.current, cur_delta, raise);
        double next_delta = 0;
        if (l.fading) {
            const AnimatorState& nxt = data.states[static_cast<std::size_t>(l.next.state)];
            next_delta =
                nxt.length > 0 ? static_cast<double>(step) * state_rate(nxt) / nxt.length : 0.0;
            move(layer, l.next, next_delta, raise);
        }
        hook(AnimatorEventKind::state_update, layer, l.current);
        if (l.fading)
            hook(AnimatorEventKind::state_update, layer, l.next);

        if (l.fading) {
            l.elapsed += step;
            // The fade's share at the end of this step: with a duration of 0.4 s, the first step
            // of 0.1 s gives the target 0.25 and the source 0.75. On the finishing step the source
            // adds no motion.
            const float a = clamp01(l.elapsed / l.duration);
            const AnimatorState& nxt = data.states[static_cast<std::size_t>(l.next.state)];
            add_motion(cur, l.current, cur_delta, l.weight * (1 - a), velocity, turn);
            add_motion(nxt, l.next, next_delta, l.weight * a, velocity, turn);
            if (l.elapsed >= l.duration) {
                hook(AnimatorEventKind::state_exit, layer, l.current);
                // Copies the whole playhead, so the target goes on from the time it reached while
                // fading in. Its enter hook was already raised by take().
                l.current = l.next;
                l.next.state = -1;
                l.fading = false;
            }
            // No transition is tested during a fade, including the step that ends it; the new
            // current state gets its first test in the next advance.
            continue;
        }
        // Added before a transition is taken, so this step's motion belongs to the state that
        // played it.
        add_motion(cur, l.current, cur_delta, l.weight, velocity, turn);

        // At most one transition is taken per layer and advance, so a chain of states that are
        // ready at once needs one advance for each link.
        const AnimatorTransition* chosen = nullptr;
        for (const AnimatorTransition& t : data.any_state_transitions) {
            if (t.to == l.current.state && !t.can_transition_to_self)
                continue;
            if (holds(t, cur, l.current)) {
                chosen = &t;
                break;
            }
        }
        if (!chosen)
            for (const AnimatorTransition& t : cur.transitions)
                if (holds(t, cur, l.current)) {
                    chosen = &t;
                    break;
                }
        if (chosen)
            take(layer, l, *chosen);
    }

    // Constant linear and angular velocity in a turning frame: the chord of the arc, which is
    // the straight displacement turned by half the angle and shortened by sin(h)/h.
    const float angle = turn * step * kDeg2Rad;
    // Turning 90 degrees in a step gives half = 0.785 and chord = 0.90: the displacement points 45
    // degrees round and is a tenth shorter than the path. Near 0 the ratio tends to 1, and using 1
    // there avoids 0/0.
    const float half = angle * 0.5f;
    const float chord = std::abs(half) > 1e-6f ? std::sin(half) / half : 1.0f;
    // A quaternion stores the sine and cosine of half its angle, so a turn by `half` takes half *
    // 0.5, while the full turn further down takes `half`.
    const Quat half_turn{0, std::sin(half * 0.5f), 0, std::cos(half * 0.5f)};
    delta_position_ = half_turn * (velocity * (step * chord));
    delta_rotation_ = Quat{0, std::sin(half), 0, std::cos(half)};
    // Both are dropped together, so the object never gets a turn without its matching movement, or
    // the reverse.
    if (!delta_position_.finite() || !delta_rotation_.finite()) { // absurd speeds or scales
        delta_position_ = Vec3{};
        delta_rotation_ = Quat{};
    }
    // The returned span views events_ without copying it.
    return last_step();
}

} // namespace hc
