/*
 * Turns a play into a timeline and a printed summary. observe, run after each frame, copies the
 * state of the game into one sample per second, while events are not copied but read from the log
 * whenever a result is asked for. The log is held by reference, so it must outlive the report.
 * json writes samples, events and totals; summary_lines condenses the same two sources into a few
 * sentences. Peaks come mostly from samples and so can miss what happens between two seconds,
 * whereas counts come from events and are exact.
 */
#include "app/run_report.hpp"

#include "app/json_out.hpp"
#include "game_services/game_service.hpp"
#include "game_services/wanted_level.hpp"
#include "npc/ai_manager.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/kits/bike_controller.hpp"
#include "platform/physics/rigidbody.hpp"
#include "player/player_tps_controller.hpp"
#include "state/game_state.hpp"
#include "state/save_playerpref.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace hc {

namespace {

// Population kinds by tag: who counts as a walker, as police, as a car.
constexpr std::string_view kWalkerTags[] = {"Enemy_Civilian", "Enemy_Gangster"};
constexpr std::string_view kPoliceTags[] = {"Enemy_Police", "Enemy_Army"};
constexpr std::string_view kCarTags[] = {"AI_Cars", "Five_Star"};

// Whether `o` sits inside a car: a car's colliders carry its tag, and a seated driver is a
// person but no walker, so neither counts on its own.
bool inside_a_car(const GameObject& o) {
    // The walk starts at the parent, so a car's own root is not inside a car and is counted. A
    // root tagged AI_Cars with two child colliders of the same tag therefore gives 1, not 3.
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        for (std::string_view tag : kCarTags)
            if (t->game_object().compare_tag(tag))
                return true;
    return false;
}

std::int32_t active_with_tag(const Scene& scene, std::string_view tag) {
    std::int32_t n = 0;
    for (const GameObject* o : scene.find_all_with_tag(tag))
        n += inside_a_car(*o) ? 0 : 1;
    return n;
}

template <std::size_t N>
std::int32_t active_with_tags(const Scene& scene, const std::string_view (&tags)[N]) {
    std::int32_t n = 0;
    for (std::string_view tag : tags)
        n += active_with_tag(scene, tag);
    return n;
}

void write_value(JsonOut& out, const EventValue& v) {
    std::visit(
        [&out](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // The order does not matter, but the last branch takes every type not named above it,
            // so a new alternative of EventValue needs a branch of its own unless it can be
            // written as a vector.
            if constexpr (std::is_same_v<T, std::monostate>)
                out.null();
            else if constexpr (std::is_same_v<T, bool>)
                out.boolean(x);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                out.integer(x);
            else if constexpr (std::is_same_v<T, double>)
                out.real(x);
            else if constexpr (std::is_same_v<T, std::string>)
                out.string(x);
            else
                out.vec3(x);
        },
        v);
}

// The player's speed: his bike's, his car's body's, or his own body's on foot.
float player_speed(const Player_Tps_Controller& p) {
    const GameObject* vehicle = p.vehicle_ridden();
    // A bike is asked for its own speed, which may be negative, hence the absolute value. Another
    // vehicle is measured by its rigid body, and one without a body reads as 0 rather than falling
    // back to the player's body.
    if (vehicle)
        if (const BikeController* bike = vehicle->get_component<BikeController>())
            return std::abs(bike->speed());
    const Rigidbody* body = vehicle ? vehicle->get_component<Rigidbody>() : p.rb.get();
    return body ? body->velocity().magnitude() : 0.0f;
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    // The limit is tested before adding, since signed overflow is undefined. Subtracting b from
    // the limit cannot overflow itself, because b has the matching sign: with a two below the
    // maximum and b = 5, the result is the maximum.
    if (b > 0 && a > std::numeric_limits<std::int64_t>::max() - b)
        return std::numeric_limits<std::int64_t>::max();
    if (b < 0 && a < std::numeric_limits<std::int64_t>::min() - b)
        return std::numeric_limits<std::int64_t>::min();
    return a + b;
}

} // namespace

std::map<std::string, RunReport::Total, std::less<>> RunReport::totals() const {
    std::map<std::string, Total, std::less<>> out;
    for (const LoggedEvent& e : log_.events()) {
        Total& total = out[e.type];
        ++total.count;
        // Only an integer "amount" is summed; one of another type is ignored and leaves has_amount
        // unset. The event itself is counted either way.
        for (const auto& [key, value] : e.fields)
            if (key == "amount")
                if (const auto* n = std::get_if<std::int64_t>(&value)) {
                    total.amount = saturating_add(total.amount, *n);
                    total.has_amount = true;
                }
    }
    return out;
}

void RunReport::observe(Runtime& runtime) {
    const double now = runtime.time().time_precise();
    // A long frame can pass several seconds: with next_second_ at 2 and the clock at 3.4, samples
    // 2 and 3 are both taken, with the same current state. This keeps the seconds without gaps.
    // The second condition stops sampling at the largest 32-bit value, before the increment below
    // could overflow.
    while (next_second_ <= now && next_second_ < std::numeric_limits<std::int32_t>::max()) {
        Sample s;
        s.t = next_second_++;
        s.cash = Save_Playerpref::Get_Save_int(Enum_save_var::score);
        // Without a player the sample keeps its zero defaults and player_seen stays false, which
        // json turns into a null player.
        if (const Player_Tps_Controller* p = Player_Tps_Controller::tps_controller.get()) {
            s.player_seen = true;
            s.position = p->transform().position();
            s.health = p->health.player_health;
            s.stamina = p->stamina.player_stamina;
            s.speed = player_speed(*p);
            if (const GameObject* v = p->vehicle_ridden())
                s.vehicle = v->name();
        }
        const Scene& scene = runtime.scene();
        s.walkers = active_with_tags(scene, kWalkerTags);
        s.police = active_with_tags(scene, kPoliceTags);
        // Police cars are included here, because Five_Star is one of the car tags; police_cars
        // below counts them again on their own.
        s.cars = active_with_tags(scene, kCarTags);
        s.wanted = game_service<WantedLevel>(scene).stars();
        // With no manager in the scene the count stays 0. It covers the manager's own list, while
        // the police count above goes by tag.
        if (const AI_Manager* m = AI_Manager::ai_manager_singleton.get())
            s.police_on_foot = AI_Manager::active_count(m->all_ai_police_characters_spawned);
        s.police_cars = active_with_tag(scene, "Five_Star");
        samples_.push_back(std::move(s));
    }
}

std::int64_t RunReport::count(std::string_view type) const {
    std::int64_t n = 0;
    for (const LoggedEvent& e : log_.events())
        n += e.type == type ? 1 : 0;
    return n;
}

std::string RunReport::json() const {
    JsonOut out;
    out.begin_object().key("seconds").begin_array();
    for (const Sample& s : samples_) {
        out.newline().begin_object();
        // The key "player" is left open here; both branches below must write exactly one value for
        // it.
        out.key("t").integer(s.t).key("cash").integer(s.cash).key("player");
        if (s.player_seen) {
            out.begin_object()
                .key("position")
                .vec3(s.position)
                .key("health")
                .real(s.health, 2)
                .key("stamina")
                .real(s.stamina, 2)
                .key("vehicle");
            if (s.vehicle.empty())
                out.null();
            else
                out.string(s.vehicle);
            out.key("speed").real(s.speed, 2);
            out.end_object();
        } else {
            out.null();
        }
        out.key("population")
            .begin_object()
            .key("walkers")
            .integer(s.walkers)
            .key("police")
            .integer(s.police)
            .key("cars")
            .integer(s.cars)
            .end_object();
        out.key("wanted").integer(s.wanted);
        out.key("police")
            .begin_object()
            .key("on_foot")
            .integer(s.police_on_foot)
            .key("cars")
            .integer(s.police_cars)
            .end_object();
        out.end_object();
    }
    out.end_array().key("events").begin_array();
    for (const LoggedEvent& e : log_.events()) {
        // Events use game time, the clock the samples are taken by, so the two lists can be lined
        // up.
        out.newline().begin_object().key("t").real(e.game_time).key("type").string(e.type);
        // An event's fields sit in the same object as t, type and at, so a field with one of those
        // names would repeat a key.
        for (const auto& [k, v] : e.fields) {
            out.key(k);
            write_value(out, v);
        }
        if (e.where)
            out.key("at").vec3(*e.where);
        out.end_object();
    }
    out.end_array().newline().key("totals").begin_object();
    for (const auto& [type, total] : totals()) {
        out.key(type).begin_object().key("count").integer(total.count);
        // A type whose amounts cancel out still reports 0, while a type that never carried an
        // amount has no such key.
        if (total.has_amount)
            out.key("amount").integer(total.amount);
        out.end_object();
    }
    out.end_object().end_object().newline();
    return out.text();
}

// "wanted: 5 stars at most, 20 crimes; police on foot 4 at most, police cars 0 at most; the
// player died 1 time, revived 1 by cash, 0 by advert"
std::string RunReport::wanted_line() const {
    std::int32_t stars = 0, on_foot = 0, cars = 0;
    for (const Sample& s : samples_) {
        stars = std::max(stars, s.wanted);
        on_foot = std::max(on_foot, s.police_on_foot);
        cars = std::max(cars, s.police_cars);
    }
    std::int64_t by_cash = 0, by_advert = 0;
    for (const LoggedEvent& e : log_.events()) {
        // Any revival whose "by" text is not "cash" counts as one by advert; a revival without a
        // text "by" counts as neither.
        if (e.type != "revive")
            continue;
        for (const auto& [key, value] : e.fields)
            if (const auto* by = std::get_if<std::string>(&value); key == "by" && by)
                ++(*by == "cash" ? by_cash : by_advert);
    }
    // Samples are a second apart, so a level that rises and falls between two of them would be
    // missed. The wanted events fill that gap: with a sampled peak of 2 and an event carrying
    // stars 3, the line says 3.
    for (const LoggedEvent& e : log_.events())
        if (e.type == "wanted")
            for (const auto& [key, value] : e.fields)
                if (const auto* n = std::get_if<std::int64_t>(&value); key == "stars" && n)
                    stars = std::max(stars, static_cast<std::int32_t>(*n));
    return "wanted: " + std::to_string(stars) + " stars at most, " +
           std::to_string(count("crime")) + " crimes; police on foot " + std::to_string(on_foot) +
           " at most, police cars " + std::to_string(cars) + " at most; the player died " +
           std::to_string(count("player_death")) + " times, revived " + std::to_string(by_cash) +
           " by cash, " + std::to_string(by_advert) + " by advert";
}

// "cars: 2 exploded (1 police car), 2 wrecks cleared"
// How many events of `type` carry `key` set to true.
std::int64_t RunReport::count_flagged(std::string_view type, std::string_view key) const {
    std::int64_t n = 0;
    for (const LoggedEvent& e : log_.events())
        if (e.type == type)
            for (const auto& [k, value] : e.fields)
                if (const auto* b = std::get_if<bool>(&value); k == key && b && *b)
                    ++n;
    return n;
}

std::string RunReport::crashes_line() const {
    const std::int64_t police = count_flagged("explosion", "police");
    return "cars: " + std::to_string(count("explosion")) + " exploded (" + std::to_string(police) +
           " police " + (police == 1 ? "car" : "cars") + "), " +
           std::to_string(count("car_wrecked")) + " wrecks cleared";
}

std::vector<std::string> RunReport::summary_lines() const {
    // The map is ordered by name, so the types appear in the same order in every run, whatever
    // happened first.
    const auto all = totals();
    if (all.empty())
        return {wanted_line(), crashes_line()};
    std::string line = "events:";
    for (const auto& [type, total] : all) {
        line += " " + type + " " + std::to_string(total.count);
        if (total.has_amount)
            line += " ($" + std::to_string(total.amount) + ")";
        line += ',';
    }
    // Each type has added a comma and there is at least one type here, so this removes the one
    // after the last.
    line.pop_back();
    std::vector<std::string> out{line, wanted_line(), crashes_line()};
    if (std::string v = vehicles_line(); !v.empty())
        out.push_back(std::move(v));
    return out;
}

// "vehicles: 1 car taken (1 driver pulled out), 1 left; 1 bike taken, 1 left; top speed
// 12.3 m/s in Red car(Clone)"; empty when the player took none.
std::string RunReport::vehicles_line() const {
    const std::int64_t evicted = count_flagged("car_taken", "driver_evicted");
    const std::int64_t cars = count("car_taken"), bikes = count("bike_taken");
    if (cars == 0 && bikes == 0)
        return {};
    float top = 0;
    std::string fastest;
    // The strict comparison starting from 0 keeps the first vehicle to reach the top speed and
    // ignores standing ones. A vehicle taken and left between two samples leaves no trace here, so
    // fastest can stay empty although cars or bikes were taken; the speed is then left out.
    for (const Sample& s : samples_)
        if (!s.vehicle.empty() && s.speed > top) {
            top = s.speed;
            fastest = s.vehicle;
        }
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.1f", static_cast<double>(top));
    std::string line =
        "vehicles: " + std::to_string(cars) + " car" + (cars == 1 ? "" : "s") + " taken (" +
        std::to_string(evicted) + " driver" + (evicted == 1 ? "" : "s") + " pulled out), " +
        std::to_string(count("car_left")) + " left; " + std::to_string(bikes) + " bike" +
        (bikes == 1 ? "" : "s") + " taken, " + std::to_string(count("bike_left")) + " left";
    if (!fastest.empty())
        line += "; top speed " + std::string(speed) + " m/s in " + fastest;
    return line;
}

} // namespace hc
