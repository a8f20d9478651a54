// The adverts' per-frame work allocates nothing once warmed up: the idle countdown and the
// networks' fakes waiting for their next event.

#include "ads/ads_ai.hpp"
#include "ads_world.hpp"
#include "support/allocation_counter.hpp"

namespace hc::test {
namespace {

class AdsAllocation : public AdsTest {};

TEST_F(AdsAllocation, IdleFramesAllocateNothing) {
    start(ads_manager_object() + R"(,
        {"name": "Countdown", "components": [{"type": "Ads_ai"}]})");
    world().seconds(3); // initialised, banner and app-open loaded
    ads().RequestInterstitial();
    ads().LoadRewardedAd();
    world().seconds(0.2); // both still loading: the fakes hold what is due
    const long before = allocations();
    world().frames(10);
    EXPECT_EQ(allocations() - before, 0);
}

} // namespace
} // namespace hc::test
