#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/shared_instance.h"

namespace vortello {

// The Facebook account link of the user menu. Minimal for now: no Facebook sign-in exists yet, so it
// only keeps, in order, the answers the cloud gave to the link operations.
class FacebookUser : public engine::ComponentOf<FacebookUser>, public engine::SharedInstance<FacebookUser> {
public:
    std::string_view TypeName() const override { return "FacebookUser"; }
    void Awake() override;
    void OnDestroy() override;

    void FacebookLoggedInCallback();
    void FacebookLoggedOutCallback();
    void FacebookLoggedInFailCallback();
    void FacebookLoggedOutFailedCallback();
    void FacebookAccountAlreadyInUseCallback();

    std::vector<std::string> answers;
};

}  // namespace vortello
