#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/shared_instance.h"

namespace vortello {

// The Apple account link of the user menu. Minimal for now: no Apple sign-in exists yet, so it
// only keeps, in order, the answers the cloud gave to the link operations.
class AppleUser : public engine::ComponentOf<AppleUser>, public engine::SharedInstance<AppleUser> {
public:
    std::string_view TypeName() const override { return "AppleUser"; }
    void Awake() override;
    void OnDestroy() override;

    void AppleLoggedInCallback();
    void AppleLoggedOutCallback();
    void AppleLoggedInFailCallback();
    void AppleLoggedOutFailedCallback();
    void AppleAccountAlreadyInUseCallback();

    std::vector<std::string> answers;
};

}  // namespace vortello
