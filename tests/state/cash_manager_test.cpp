/*
 * Loads scenes holding a Cash_Manager and checks what a start adds to the stored score, what the
 * linked text shows and which instance the static `cash` refers to. Loading creates the objects;
 * the grant comes only with the first frame after it, so the tests load, step one frame and then
 * read. The stored value, the component's `score` and the text are checked separately because they
 * have to agree. The score lives in the preferences, so it carries over from one load to the next
 * and across launch().
 */
#include "state/cash_manager.hpp"
#include "state/game_state.hpp"
#include "state/save_playerpref.hpp"
#include "state_world.hpp"

#include <climits>

namespace hc::test {
namespace {

// "#cash" links score_text to the object whose id is "cash". The "$0" it starts with lets a test
// tell an untouched text from one the grant has rewritten.
constexpr const char* kGame = R"({"objects": [
    {"name": "Game state", "components": [
        {"type": "Cash_Manager", "fields": {"score_text": "#cash"}}]},
    {"name": "Cash", "id": "cash", "components": [{"type": "Text", "fields": {"text": "$0"}}]}
]})";

class CashManager : public StateTest {
protected:
    void SetUp() override { write_scene("Game", kGame); }
    std::int32_t money() { return Save_Playerpref::Get_Save_int(Enum_save_var::score); }
    const std::string& shown() { return component<Text>("/Cash").text; }
};

// The third start, for example, expects 240000 in the store, in `score` and as "$240000".
TEST_F(CashManager, EveryStartOfItsSceneGrantsEightyThousandAndShowsTheSum) {
    for (int start = 1; start <= 4; ++start) {
        runtime().load_scene_now("Game");
        EXPECT_EQ(shown(), "$0") << "the grant is a start step, not a create step";
        world().frames(1);
        const std::int32_t expected = 80000 * start;
        EXPECT_EQ(money(), expected) << "start " << start;
        EXPECT_EQ(component<Cash_Manager>("/Game state").score, expected);
        EXPECT_EQ(shown(), "$" + std::to_string(expected));
        world().frames(10);
        EXPECT_EQ(money(), expected) << "granted once per start, not per frame";
    }
    // Four grants have left 320000 in the data folder that launch() keeps, so the fifth gives
    // 400000.
    launch(); // the next run of the game keeps the cash and grants again
    runtime().load_scene_now("Game");
    world().frames(1);
    EXPECT_EQ(money(), 5 * 80000);
}

struct StartingCash {
    std::int32_t stored;
    std::int32_t after;
};

void PrintTo(const StartingCash& c, std::ostream* os) {
    *os << "stored " << c.stored;
}

class CashManagerStart : public CashManager, public ::testing::WithParamInterface<StartingCash> {};

TEST_P(CashManagerStart, AddsToTheStoredCashSaturatingAtTheTop) {
    prefs().set_int(Enum_save_var::score, GetParam().stored);
    runtime().load_scene_now("Game");
    world().frames(1);
    EXPECT_EQ(money(), GetParam().after);
    EXPECT_EQ(component<Cash_Manager>("/Game state").score, GetParam().after);
    EXPECT_EQ(shown(), "$" + std::to_string(GetParam().after));
    runtime().load_scene_now("Game"); // at the limit, a further start stays there
    world().frames(1);
    // Comparing before adding keeps the expected value itself from overflowing: 92345 becomes
    // 172345, while anything above INT32_MAX - 80000 expects the limit.
    EXPECT_EQ(money(), GetParam().after > INT32_MAX - 80000 ? INT32_MAX : GetParam().after + 80000);
}

// INT32_MAX - 80000 reaches the limit exactly with nothing cut off; INT32_MAX - 79999 is the
// smallest stored value that has to be clamped.
INSTANTIATE_TEST_SUITE_P(Table, CashManagerStart,
                         ::testing::Values(StartingCash{12345, 92345},
                                           StartingCash{-100000, -20000}, // no lower bound
                                           StartingCash{INT32_MIN, INT32_MIN + 80000},
                                           StartingCash{INT32_MAX - 80000, INT32_MAX},
                                           StartingCash{INT32_MAX - 79999, INT32_MAX},
                                           StartingCash{INT32_MAX - 1, INT32_MAX},
                                           StartingCash{INT32_MAX, INT32_MAX}));

TEST_F(CashManager, TheFirstInstanceCreatedIsTheSingleInstanceUntilItIsGone) {
    world().load(R"({"objects": [
        {"name": "First", "components": [{"type": "Cash_Manager"}]},
        {"name": "Second", "components": [{"type": "Cash_Manager"}]}]})");
    Cash_Manager& first = component<Cash_Manager>("/First");
    EXPECT_EQ(Cash_Manager::cash.get(), &first);
    world().frames(1);
    EXPECT_EQ(Cash_Manager::cash.get(), &first);
    EXPECT_EQ(money(), 160000) << "each instance grants at its start";

    // Once the scene holding it is gone, the next scene's instance takes over.
    runtime().load_scene_now("Game");
    EXPECT_EQ(Cash_Manager::cash.get(), &component<Cash_Manager>("/Game state"));
}

TEST_F(CashManager, WithoutATextItStillGrantsAndShowDoesNothing) {
    world().load(R"({"objects": [{"name": "Bare", "components": [{"type": "Cash_Manager"}]}]})");
    world().frames(1);
    EXPECT_EQ(money(), 80000);
    // No score_text is linked here, so the call passes simply by returning.
    component<Cash_Manager>("/Bare").show(5);
}

} // namespace
} // namespace hc::test
