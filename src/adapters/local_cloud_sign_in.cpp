#include "adapters/local_cloud_sign_in.h"

#include <utility>

namespace vortello {

void LocalCloudSignIn::SignInAnonymously(SignInCompletion done) {
    ++signIns_;
    Status outcome = signInFailure_ ? Status(*signInFailure_) : Status(Done{});
    mainLoop_.Post([done = std::move(done), outcome = std::move(outcome)] {
        if (done) done(outcome);
    });
}

void LocalCloudSignIn::CheckAndFixDependencies(DependencyCompletion done) {
    ++dependencyChecks_;
    mainLoop_.Post([done = std::move(done), status = dependencyStatus_] {
        if (done) done(status);
    });
}

}  // namespace vortello
