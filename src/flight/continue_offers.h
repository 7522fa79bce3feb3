#pragma once

#include <string>

#include "engine/shared_instance.h"

namespace vortello {

// What a flight asks of the advertisements: the banner while it runs, and the rewarded advertisement
// that buys a continue after a crash. The advertisement manager answers; there is none before it wakes.
class ContinueOffers : public engine::SharedInstance<ContinueOffers> {
public:
    virtual ~ContinueOffers() = default;

    virtual void RequestBanner() = 0;
    virtual void RequestRewardBasedVideo() = 0;
    virtual void ShowRewardBasedVideo() = 0;
    // A new flight: the continue advertisement has not been shown in it.
    virtual void ClearAdShown() = 0;
    // Whether a root of that name is on show (the flight screen is "Game").
    virtual bool CheckActiveObject(const std::string& name) const = 0;
};

}  // namespace vortello
