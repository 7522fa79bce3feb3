#include "accounts/facebook_user.h"

namespace vortello {

void FacebookUser::Awake() {
    ClaimInstance(this);
}

void FacebookUser::OnDestroy() {
    ReleaseInstance(this);
}

void FacebookUser::FacebookLoggedInCallback() {
    answers.emplace_back("FacebookLoggedInCallback");
}

void FacebookUser::FacebookLoggedOutCallback() {
    answers.emplace_back("FacebookLoggedOutCallback");
}

void FacebookUser::FacebookLoggedInFailCallback() {
    answers.emplace_back("FacebookLoggedInFailCallback");
}

void FacebookUser::FacebookLoggedOutFailedCallback() {
    answers.emplace_back("FacebookLoggedOutFailedCallback");
}

void FacebookUser::FacebookAccountAlreadyInUseCallback() {
    answers.emplace_back("FacebookAccountAlreadyInUseCallback");
}

}  // namespace vortello
