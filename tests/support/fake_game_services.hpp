/*
 * Stands in for the game's damage, car, wanted-level, ragdoll, melee, tutorial and advert services
 * by writing down what is asked of them and answering from plain data. All the fakes hold a
 * reference to one GameServiceCalls, which the test owns, fills before the action and reads
 * afterwards. Because they share it, the order of entries in `calls` also shows the order of calls
 * across different services. Objects are identified by name alone, so two objects with the same
 * name share one health entry and cannot be told apart in the log.
 */
#pragma once
// Fakes of the game services for tests of one subsystem: each records the calls it receives in
// one shared log and answers from maps a test fills. Installed into a scene with `install`,
// dropped with the scene.

#include "game_services/car_damage.hpp"
#include "game_services/character_damage.hpp"
#include "game_services/interstitial_adverts.hpp"
#include "game_services/melee_targets.hpp"
#include "game_services/ragdolls.hpp"
#include "game_services/rewarded_adverts.hpp"
#include "game_services/tutorial_guide.hpp"
#include "game_services/wanted_level.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace hc::test {

// Tutorial steps, car queries and ragdoll switches have lists of their own, so they do not appear
// in `calls` and a test comparing that list exactly is not disturbed by them.
struct GameServiceCalls {
    std::vector<std::string> calls;
    std::map<std::string, std::int32_t> character_health; // by object name; absent: no health
    std::map<std::string, float> car_health;              // by car object name; absent: no car
    bool tutorial = false;
    std::vector<std::int32_t> tutorial_steps;
    // Makes every object count as ragdolled, whatever the set below holds; set_ragdolled does not
    // change it.
    bool ragdolled = false;
    std::set<std::string> ragdolled_objects;   // by name, set by set_ragdolled
    std::vector<std::string> cars_asked;       // objects asked whether they are cars
    std::vector<std::string> ragdoll_switches; // "NAME on" / "NAME off", in order
};

// The four damage methods log under different words ("damage", "blow", "finished", "hurt"), so a
// test can tell which entry point was used even where the effect on health is the same.
class FakeCharacters final : public CharacterDamage {
public:
    explicit FakeCharacters(GameServiceCalls& c) : c_(c) {}
    void health_system_ai_ragdoll(GameObject& who, std::int32_t damage) override {
        c_.calls.push_back("damage " + who.name() + " " + std::to_string(damage));
        // Using find keeps a character without health that way, since indexing the map would
        // create an entry. The result is not clamped: 30 health and 50 damage leave -20.
        if (auto it = c_.character_health.find(who.name()); it != c_.character_health.end())
            it->second -= damage;
    }
    void health_system_AI_Melee_Death(GameObject& who, std::int32_t damage) override {
        c_.calls.push_back("blow " + who.name() + " " + std::to_string(damage));
        if (auto it = c_.character_health.find(who.name()); it != c_.character_health.end())
            it->second -= damage;
    }
    void health_system_AI_Melee_force_fantacy_Death(GameObject& who) override {
        c_.calls.push_back("finished " + who.name());
        // Sets health to 0 instead of subtracting, as this call carries no damage amount.
        if (auto it = c_.character_health.find(who.name()); it != c_.character_health.end())
            it->second = 0;
    }
    void health_system_AI(GameObject& who, std::int32_t damage) override {
        c_.calls.push_back("hurt " + who.name() + " " + std::to_string(damage));
        if (auto it = c_.character_health.find(who.name()); it != c_.character_health.end())
            it->second -= damage;
    }
    // An empty result means the name has no entry, which is distinct from a character whose health
    // is 0.
    std::optional<std::int32_t> health(const GameObject& who) const override {
        auto it = c_.character_health.find(who.name());
        return it == c_.character_health.end() ? std::nullopt : std::optional(it->second);
    }
    // Only the request is logged; neither object is changed, so a test checks who was told to
    // react, to whom and with what radius.
    void which_action_behaviour_should_perform_next(GameObject& who, GameObject& attacker,
                                                    std::int32_t radius) override {
        c_.calls.push_back("react " + who.name() + " to " + attacker.name() + " " +
                           std::to_string(radius));
    }

private:
    GameServiceCalls& c_;
};

class FakeCars final : public CarDamage {
public:
    explicit FakeCars(GameServiceCalls& c) : c_(c) {}
    bool is_car(const GameObject& o) const override {
        // The query itself is recorded, even when the answer is no. A const method can do this
        // because c_ is a reference, and constness does not extend to what it refers to.
        c_.cars_asked.push_back(o.name());
        return c_.car_health.count(o.name()) > 0;
    }
    // The amount is added with its sign, so 100 plus -30 leaves 70. The log drops the fraction, so
    // -12.7 is written as "-12" while the map takes the full value. Indexing creates an entry at 0
    // for an unknown name, and is_car answers true for it from then on.
    void car_health_add(GameObject& car, float amount) override {
        c_.calls.push_back("car " + car.name() + " " + std::to_string(static_cast<int>(amount)));
        c_.car_health[car.name()] += amount;
    }
    std::optional<float> car_health(const GameObject& car) const override {
        auto it = c_.car_health.find(car.name());
        return it == c_.car_health.end() ? std::nullopt : std::optional(it->second);
    }

private:
    GameServiceCalls& c_;
};

class FakeWanted final : public WantedLevel {
public:
    explicit FakeWanted(GameServiceCalls& c) : c_(c) {}
    void police_five_stars() override { c_.calls.push_back("police"); }

private:
    GameServiceCalls& c_;
};

class FakeRagdolls final : public Ragdolls {
public:
    explicit FakeRagdolls(GameServiceCalls& c) : c_(c) {}
    bool ragdolled(const GameObject& who) const override {
        // Either source is enough: the flag for all objects, or the object's name in the set.
        return c_.ragdolled || c_.ragdolled_objects.count(who.name()) > 0;
    }
    // The list keeps repeated switches, while the set holds only the current state; switching on
    // twice gives two entries but one name, and a single "off" clears it.
    void set_ragdolled(GameObject& who, bool on) override {
        c_.ragdoll_switches.push_back(who.name() + (on ? " on" : " off"));
        if (on)
            c_.ragdolled_objects.insert(who.name());
        else
            c_.ragdolled_objects.erase(who.name());
    }

private:
    GameServiceCalls& c_;
};

class FakeMeleeTargets final : public MeleeTargets {
public:
    explicit FakeMeleeTargets(GameServiceCalls& c) : c_(c) {}
    void set_behaviour_death(GameObject& who) override {
        c_.calls.push_back("death " + who.name());
    }

private:
    GameServiceCalls& c_;
};

class FakeTutorial final : public TutorialGuide {
public:
    explicit FakeTutorial(GameServiceCalls& c) : c_(c) {}
    // Read afresh at each call, so a test can change the mode while the scene is running.
    bool tutorial_mode() const override { return c_.tutorial; }
    void next_tutorial(std::int32_t step) override { c_.tutorial_steps.push_back(step); }

private:
    GameServiceCalls& c_;
};

class FakeAdverts final : public RewardedAdverts {
public:
    explicit FakeAdverts(GameServiceCalls& c) : c_(c) {}
    // Logs the request and nothing else: no reward is reported back from here.
    void ShowRavixRewardedVideo() override { c_.calls.push_back("rewarded video"); }

private:
    GameServiceCalls& c_;
};

class FakeInterstitials final : public InterstitialAdverts {
public:
    explicit FakeInterstitials(GameServiceCalls& c) : c_(c) {}
    void ShowInterstital() override { c_.calls.push_back("interstitial"); }

private:
    GameServiceCalls& c_;
};

// Installs every fake, all writing into `calls` (which must outlive the scene).
inline void install_fake_game_services(Scene& scene, GameServiceCalls& calls) {
    // The scene takes ownership of the fakes, while the record stays with the caller, so a test
    // can still read it after the scene is gone.
    scene.add_service(std::make_unique<FakeCharacters>(calls));
    scene.add_service(std::make_unique<FakeCars>(calls));
    scene.add_service(std::make_unique<FakeWanted>(calls));
    scene.add_service(std::make_unique<FakeRagdolls>(calls));
    scene.add_service(std::make_unique<FakeMeleeTargets>(calls));
    scene.add_service(std::make_unique<FakeTutorial>(calls));
    scene.add_service(std::make_unique<FakeAdverts>(calls));
    scene.add_service(std::make_unique<FakeInterstitials>(calls));
}

} // namespace hc::test
