#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/cloud_sign_in.h"
#include "platform/document_database.h"
#include "platform/main_loop.h"

namespace vortello {

// The embedded cloud's sign-in: there is no account to reach, so a sign-in succeeds, answered in the
// next frame. The one dependency is the cloud database itself: given one, the check reads from it and
// answers UnavailableOther when it cannot be used (a file that could not be opened, or is damaged);
// without one the dependencies are available in the next frame. Tests and the simulator can make
// either step fail. Main thread only.
class LocalCloudSignIn : public CloudSignIn {
public:
    explicit LocalCloudSignIn(MainLoop& mainLoop, DocumentDatabase* database = nullptr)
        : mainLoop_(mainLoop), database_(database) {}

    void SignInAnonymously(SignInCompletion done) override;
    void CheckAndFixDependencies(DependencyCompletion done) override;
    std::optional<std::string> DependencyProblem() const override { return problem_; }

    // While set, every sign-in ends with this failure; nullopt lets them succeed again.
    void FailSignIns(std::optional<Failure> failure) { signInFailure_ = std::move(failure); }
    // What every later dependency check answers.
    void SetDependencyStatus(DependencyStatus status) { dependencyStatus_ = status; }

    int SignInCount() const { return signIns_; }
    int DependencyCheckCount() const { return dependencyChecks_; }

private:
    void ProbeDatabase(DependencyCompletion done);

    MainLoop& mainLoop_;
    DocumentDatabase* database_ = nullptr;
    std::optional<std::string> problem_;
    std::optional<Failure> signInFailure_;
    DependencyStatus dependencyStatus_ = DependencyStatus::Available;
    int signIns_ = 0;
    int dependencyChecks_ = 0;
};

}  // namespace vortello
