#include "accounts/apple_user.h"

namespace vortello {

void AppleUser::Awake() {
    ClaimInstance(this);
}

void AppleUser::OnDestroy() {
    ReleaseInstance(this);
}

void AppleUser::AppleLoggedInCallback() {
    answers.emplace_back("AppleLoggedInCallback");
}

void AppleUser::AppleLoggedOutCallback() {
    answers.emplace_back("AppleLoggedOutCallback");
}

void AppleUser::AppleLoggedInFailCallback() {
    answers.emplace_back("AppleLoggedInFailCallback");
}

void AppleUser::AppleLoggedOutFailedCallback() {
    answers.emplace_back("AppleLoggedOutFailedCallback");
}

void AppleUser::AppleAccountAlreadyInUseCallback() {
    answers.emplace_back("AppleAccountAlreadyInUseCallback");
}

}  // namespace vortello
