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
    void Awake() override { ClaimInstance(this); }
    void OnDestroy() override { ReleaseInstance(this); }

    void AppleLoggedInCallback() { answers.emplace_back("AppleLoggedInCallback"); }
    void AppleLoggedOutCallback() { answers.emplace_back("AppleLoggedOutCallback"); }
    void AppleLoggedInFailCallback() { answers.emplace_back("AppleLoggedInFailCallback"); }
    void AppleLoggedOutFailedCallback() { answers.emplace_back("AppleLoggedOutFailedCallback"); }
    void AppleAccountAlreadyInUseCallback() { answers.emplace_back("AppleAccountAlreadyInUseCallback"); }

    std::vector<std::string> answers;
};

}  // namespace vortello
