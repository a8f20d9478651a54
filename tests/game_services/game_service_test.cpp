// A game service is the installed implementation or, until a subsystem installs one, the
// interface's do-nothing default; an installed fake goes with its world.

#include "game_services/character_damage.hpp"
#include "game_services/game_service.hpp"
#include "game_services/wanted_level.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

namespace hc::test {
namespace {

class CountingWanted final : public WantedLevel {
public:
    void police_five_stars() override { ++crimes; }
    std::int32_t stars() const override { return crimes >= 3 ? 1 : 0; }
    int crimes = 0;
};

TEST(GameService, DefaultsDoNothingAndAnInstalledServiceAnswers) {
    TestWorld world;
    GameObject& walker = world.scene().create_object("Walker");
    CharacterDamage& characters = game_service<CharacterDamage>(world.scene());
    characters.health_system_ai_ragdoll(walker, 50);
    EXPECT_EQ(characters.health(walker), std::nullopt);
    EXPECT_EQ(&characters, &CharacterDamage::none());

    WantedLevel& before = game_service<WantedLevel>(world.scene());
    before.police_five_stars();
    EXPECT_EQ(before.stars(), 0);

    auto& installed = world.scene().add_service(std::make_unique<CountingWanted>());
    for (int i = 0; i < 3; ++i)
        game_service<WantedLevel>(world.scene()).police_five_stars();
    EXPECT_EQ(installed.crimes, 3);
    EXPECT_EQ(game_service<WantedLevel>(world.scene()).stars(), 1);

    // Another world starts with the default again: nothing carried between scenes.
    TestWorld other;
    EXPECT_EQ(&game_service<WantedLevel>(other.scene()), &WantedLevel::none());
}

} // namespace
} // namespace hc::test
