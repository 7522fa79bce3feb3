#pragma once

#include <string_view>

#include "engine/component.h"

namespace vortello {

// The tracking-consent component. Asking the player for consent to tracking is an iOS matter; this
// game runs on Android and the desktop, where there is nothing to ask, so the component does
// nothing. It stays so that the screens carry it where an iOS build would need it.
class AppTrackingTransparencyManager : public engine::ComponentOf<AppTrackingTransparencyManager> {
public:
    std::string_view TypeName() const override { return "AppTrackingTransparencyManager"; }
};

}  // namespace vortello
