#pragma once
// Interstitial adverts at fixed moments (a declined offer, a paid revival): the advert manager
// answers; until it is installed nothing is shown.

#include "platform/core/service.hpp"

namespace hc {

class InterstitialAdverts : public Service {
public:
    virtual void ShowInterstital() {}

    static InterstitialAdverts& none() {
        static InterstitialAdverts blank;
        return blank;
    }
};

} // namespace hc
