#pragma once

#include <optional>
#include <utility>

#include "platform/cloud_sign_in.h"
#include "platform/main_loop.h"

namespace vortello {

// The embedded cloud's sign-in: there is no account to reach, so a sign-in succeeds and the
// dependencies are available, each answered in the next frame. Tests and the simulator can make either
// step fail. Main thread only.
class LocalCloudSignIn : public CloudSignIn {
public:
    explicit LocalCloudSignIn(MainLoop& mainLoop) : mainLoop_(mainLoop) {}

    void SignInAnonymously(SignInCompletion done) override;
    void CheckAndFixDependencies(DependencyCompletion done) override;

    // While set, every sign-in ends with this failure; nullopt lets them succeed again.
    void FailSignIns(std::optional<Failure> failure) { signInFailure_ = std::move(failure); }
    // What every later dependency check answers.
    void SetDependencyStatus(DependencyStatus status) { dependencyStatus_ = status; }

    int SignInCount() const { return signIns_; }
    int DependencyCheckCount() const { return dependencyChecks_; }

private:
    MainLoop& mainLoop_;
    std::optional<Failure> signInFailure_;
    DependencyStatus dependencyStatus_ = DependencyStatus::Available;
    int signIns_ = 0;
    int dependencyChecks_ = 0;
};

}  // namespace vortello
