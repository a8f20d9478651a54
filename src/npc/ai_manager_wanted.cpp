// The wanted level: crimes counted towards the stars, a rise at each star's threshold, the
// star image, and the decay straight back to zero when a star's time runs out. The level is
// shared by the scene; the registered manager runs it and answers the wanted-level service.

#include "game_services/game_service.hpp"
#include "game_services/telemetry.hpp"
#include "game_services/wanted_level.hpp"
#include "npc/ai_manager.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"

#include <array>
#include <memory>
#include <optional>

namespace hc {

namespace {

// One row per level: the crimes counted before the next crime raises it, and the star image's
// fill and the seconds before it falls back to zero once reached.
struct StarRow {
    std::int32_t threshold;
    float fill;
    float seconds;
};
constexpr std::array<StarRow, 6> kStars{{
    {2, 0.0f, 0},   // zero_star
    {3, 0.2f, 15},  // first_star
    {5, 0.4f, 30},  // secnd_star
    {8, 0.6f, 40},  // third_star
    {13, 0.8f, 45}, // fourth_star
    {0, 1.0f, 50},  // fifth_star, reached by a rise
}};
// At five stars every crime keeps the level and sets this time.
constexpr float kFifthStarCrimeSeconds = 20;
// Chains of the police routine: one more per rise, so at most one per star.
constexpr std::int32_t kMostPoliceChains = 5;

const StarRow& row(five_star_police level) {
    return kStars[static_cast<std::size_t>(level)];
}

std::optional<Vec3> player_position(const AI_Manager& m) {
    if (const GameObject* p = m.Player.get())
        return p->transform().position();
    return std::nullopt;
}

// The wanted-level service: the registered manager's level. Crimes with no manager registered
// count for nothing; the stars are the shared level.
class ManagerWantedLevel final : public WantedLevel {
public:
    explicit ManagerWantedLevel(Scene& scene) : scene_(scene) {}
    void police_five_stars() override { crime("crime"); }
    void crime(std::string_view kind) override {
        AI_Manager* m = AI_Manager::ai_manager_singleton.get();
        if (!m)
            return;
        game_service<Telemetry>(scene_).event("crime", {{"kind", kind}}, player_position(*m));
        m->police_five_stars();
    }
    std::int32_t stars() const override { return AI_Manager::stars_now(); }

private:
    Scene& scene_;
};

} // namespace

void install_wanted_level(Scene& scene) {
    if (!dynamic_cast<ManagerWantedLevel*>(scene.service<WantedLevel>()))
        scene.add_service<WantedLevel>(std::make_unique<ManagerWantedLevel>(scene));
}

void AI_Manager::set_level(five_star_police level) {
    const bool changed = level != police_star;
    police_star = level;
    if (Image* image = police_star_img.get())
        image->set_fill_amount(row(level).fill);
    timer_decrement_police_stars = row(level).seconds;
    if (changed)
        game_service<Telemetry>(scene()).event("wanted", {{"stars", stars_now()}},
                                               player_position(*this));
    if (level != five_star_police::zero_star)
        start_police_chain();
}

void AI_Manager::start_police_chain() {
    // Every crime at five stars would otherwise start one more chain for as long as the
    // level holds: they pile up without bound while each places at most one officer a pass.
    if (police_chains_ >= kMostPoliceChains)
        return;
    if (start_routine("Update_police_ai"))
        ++police_chains_;
}

void AI_Manager::police_five_stars() {
    if (police_star == five_star_police::fifth_star) {
        if (Image* image = police_star_img.get())
            image->set_fill_amount(1);
        start_police_chain();
        timer_decrement_police_stars = kFifthStarCrimeSeconds;
        return;
    }
    if (counter_increment_star < row(police_star).threshold) {
        ++counter_increment_star;
        return;
    }
    set_level(static_cast<five_star_police>(stars_now() + 1));
}

void AI_Manager::star_change_first() {
    set_level(five_star_police::first_star);
}
void AI_Manager::star_change_secnd() {
    set_level(five_star_police::secnd_star);
}
void AI_Manager::star_change_third() {
    set_level(five_star_police::third_star);
}
void AI_Manager::star_change_fourth() {
    set_level(five_star_police::fourth_star);
}
void AI_Manager::star_change_fifth() {
    set_level(five_star_police::fifth_star);
}

void AI_Manager::late_update() {
    // One decay for the scene, however many managers it holds.
    if (ai_manager_singleton.get() != this || timer_decrement_police_stars <= 0)
        return;
    // Scaled time: a zero time scale holds the level where it is.
    timer_decrement_police_stars -= time().delta_time();
    if (timer_decrement_police_stars > 0)
        return;
    timer_decrement_police_stars = 0;
    if (Image* image = police_star_img.get())
        image->set_fill_amount(0);
    counter_increment_star = 0;
    const bool was_wanted = police_star != five_star_police::zero_star;
    police_star = five_star_police::zero_star;
    if (was_wanted)
        game_service<Telemetry>(scene()).event("wanted", {{"stars", 0}}, player_position(*this));
}

void AI_Manager::on_disable() {
    // Deactivation ends every routine of the object, the police chains with them.
    police_chains_ = 0;
}

} // namespace hc
