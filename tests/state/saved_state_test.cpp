/*
 * Checks the saved preferences, the saturating money sum, the values a new run resets and the
 * one-time start-up check of the analytics service. Most tests run inside the game that StateTest
 * launches; calling launch() again drops that runtime and opens the same data folder, which
 * separates what was saved from what was only held in memory. One test uses plain TEST so that no
 * runtime exists and the calls take their no-storage path. Two parameterised suites run tables of
 * sums and of check results.
 */
#include "state/game_state.hpp"
#include "state/save_playerpref.hpp"
#include "state_world.hpp"

#include <climits>
#include <gmock/gmock.h>

namespace hc::test {
namespace {

using ::testing::ElementsAre;

class SavedState : public StateTest {};

TEST_F(SavedState, AnEmptyStoreReadsZeroAndTheEmptyString) {
    EXPECT_EQ(Save_Playerpref::Get_Save_int(Enum_save_var::score), 0);
    EXPECT_EQ(Save_Playerpref::Get_Save_int("health"), 0);
    EXPECT_EQ(Save_Playerpref::Get_Save_string("Combo2"), "");
    EXPECT_EQ(Save_Playerpref::Get_Save_string("gdpr"), "");
    EXPECT_EQ(Save_Playerpref::Get_int_or("Target", 7), 7) << "a direct read keeps its default";
    EXPECT_TRUE(prefs().entries().empty()) << "reading writes nothing";
}

// The stored 0 for "Target" matters because Get_int_or must fall back to 7 only when the key is
// absent, not when its value happens to be zero.
TEST_F(SavedState, WritesAreSeenAtOnceAndByTheNextRun) {
    Save_Playerpref::Save_int("stamina", 250);
    Save_Playerpref::Save_string("Combo3", "Combo3");
    Save_Playerpref::Save_int("Target", 0);
    EXPECT_EQ(Save_Playerpref::Get_Save_int("stamina"), 250);
    EXPECT_EQ(Save_Playerpref::Get_int_or("Target", 7), 0) << "a stored 0 is not a missing key";

    // The values below can only come from the data folder, since the runtime that took the writes
    // is gone.
    launch();
    EXPECT_EQ(Save_Playerpref::Get_Save_int("stamina"), 250);
    EXPECT_EQ(Save_Playerpref::Get_Save_string("Combo3"), "Combo3");
    EXPECT_EQ(Save_Playerpref::Get_Save_string("stamina"), "") << "an int read as a string";

    // Deleting one key must leave its neighbours, so "Combo3" is read again afterwards.
    Save_Playerpref::delete_playerpref("stamina");
    EXPECT_EQ(Save_Playerpref::Get_Save_int("stamina"), 0);
    EXPECT_EQ(Save_Playerpref::Get_Save_string("Combo3"), "Combo3");
}

// If the money key matched one of these, saving cash would overwrite that other setting, and the
// reverse.
TEST_F(SavedState, TheMoneyKeyIsNoneOfTheOtherKeys) {
    for (const char* key :
         {"health", "stamina", "health_inc_price", "stamina_inc_price", "Clothes_save", "Combo2",
          "Combo3", "Tutorial_ingame", "gdpr", "Target", "savedlevel", "coins", "savesplash"})
        EXPECT_NE(Enum_save_var::score, key);
    EXPECT_FALSE(Enum_save_var::score.empty());
}

struct MoneyChange {
    std::int32_t stored;
    std::int32_t amount;
    std::int32_t after;
};

void PrintTo(const MoneyChange& c, std::ostream* os) {
    *os << c.stored << " + " << c.amount;
}

class AddMoney : public StateTest, public ::testing::WithParamInterface<MoneyChange> {};

// The returned sum and the stored one are both checked, so clamping only one of them would fail.
TEST_P(AddMoney, SaturatesAtTheThirtyTwoBitLimits) {
    prefs().set_int(Enum_save_var::score, GetParam().stored);
    EXPECT_EQ(add_money(GetParam().amount), GetParam().after);
    EXPECT_EQ(prefs().get_int(Enum_save_var::score), GetParam().after);
}

// Both edges are tried from each side: INT32_MAX - 5 plus 5 fits exactly, plus 6 is one too many
// and is clamped. The last row mixes the two extremes, whose true sum of -1 needs no clamping.
INSTANTIATE_TEST_SUITE_P(Table, AddMoney,
                         ::testing::Values(MoneyChange{0, 80000, 80000},
                                           MoneyChange{100, -2000, -1900},
                                           MoneyChange{INT32_MAX - 5, 5, INT32_MAX},
                                           MoneyChange{INT32_MAX - 5, 6, INT32_MAX},
                                           MoneyChange{INT32_MAX, INT32_MAX, INT32_MAX},
                                           MoneyChange{INT32_MIN + 5, -6, INT32_MIN},
                                           MoneyChange{INT32_MIN, INT32_MIN, INT32_MIN},
                                           MoneyChange{INT32_MIN, INT32_MAX, -1}));

// Needs Storage::current() to be null, hence no fixture. The seven calls must leave seven log
// lines, one each, and the reads fall back to 0, the given default or the empty string.
TEST(SavedStateWithoutAGame, EveryOperationLogsAndDoesNothing) {
    LogCapture log;
    ASSERT_EQ(Storage::current(), nullptr);
    Save_Playerpref::Save_int("money", 5);
    Save_Playerpref::Save_string("Combo2", "Combo2");
    Save_Playerpref::delete_playerpref("money");
    EXPECT_EQ(Save_Playerpref::Get_Save_int("money"), 0);
    EXPECT_EQ(Save_Playerpref::Get_int_or("Target", 7), 7);
    EXPECT_EQ(Save_Playerpref::Get_Save_string("Combo2"), "");
    EXPECT_EQ(add_money(100), 100) << "the sum of nothing stored and the amount";
    ASSERT_EQ(log.lines().size(), 7u);
    EXPECT_TRUE(
        log.contains("Save_Playerpref: Save_int of key 'money' ignored: no game is running"));
    EXPECT_TRUE(log.contains("Save_Playerpref: Add_int of key 'money' ignored"));
}

// Both values are static and would outlive the runtime, so they are set to non-default values
// first to show that a launch puts them back.
TEST_F(SavedState, ANewRunStartsUnpausedWithNoAdvertReward) {
    Pause_functionality::pause = true;
    GameConstants::AdReward = 3;
    launch();
    EXPECT_FALSE(Pause_functionality::pause);
    EXPECT_EQ(GameConstants::AdReward, 0);
}

class Initialize : public StateTest, public ::testing::WithParamInterface<DependencyStatus> {};

TEST_P(Initialize, SwitchesCollectionOnOnceTheCheckFinishesWhateverItFound) {
    // The scripted answer has to be in place before the first frame, when the check runs.
    analytics().scripted_result = GetParam();
    world().load(R"({"objects": [{"name": "Startup", "components": [{"type": "initialize"}]}]})");
    EXPECT_TRUE(analytics().calls().empty()) << "the check is a first-frame step";
    world().frames(1);
    EXPECT_THAT(analytics().calls(), ElementsAre("check_dependencies", "collection on"));
    EXPECT_TRUE(analytics().collection_enabled());
    world().frames(5);
    EXPECT_EQ(analytics().calls().size(), 2u) << "checked once";
}

// Both statuses expect the same calls, which shows that the result does not decide whether
// collection is switched on.
INSTANTIATE_TEST_SUITE_P(Table, Initialize,
                         ::testing::Values(DependencyStatus::available,
                                           DependencyStatus::unavailable));

} // namespace
} // namespace hc::test
