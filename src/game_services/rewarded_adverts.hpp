#pragma once
// Rewarded videos: the advert manager answers; until it is installed nothing is shown. The
// screen that offers a video grants its reward itself, whatever the video does.

#include "platform/core/service.hpp"

namespace hc {

class RewardedAdverts : public Service {
public:
    virtual void ShowRavixRewardedVideo() {}

    static RewardedAdverts& none() {
        static RewardedAdverts blank;
        return blank;
    }
};

} // namespace hc
