/*
 * Answers sign-ins from a settable failure and dependency checks from a settable status or a trial
 * read of the database. Replies without a read go through the main loop.
 */
#include "adapters/local_cloud_sign_in.h"

#include <utility>

namespace vortello {

void LocalCloudSignIn::SignInAnonymously(SignInCompletion done) {
    ++signIns_;
    // Copied at the call, so changing the failure afterwards does not affect a sign-in under way.
    Status outcome = signInFailure_ ? Status(*signInFailure_) : Status(Done{});
    mainLoop_.Post([done = std::move(done), outcome = std::move(outcome)] {
        if (done) done(outcome);
    });
}

void LocalCloudSignIn::CheckAndFixDependencies(DependencyCompletion done) {
    ++dependencyChecks_;
    // A status set to anything but Available wins over the database, which is then not read.
    if (database_ != nullptr && dependencyStatus_ == DependencyStatus::Available) {
        ProbeDatabase(std::move(done));
        return;
    }
    mainLoop_.Post([done = std::move(done), status = dependencyStatus_] {
        if (done) done(status);
    });
}

// A read of a document nobody writes: its answer comes once the database has opened, or failed to.
void LocalCloudSignIn::ProbeDatabase(DependencyCompletion done) {
    database_->Get({"users", "dependencyCheck"}, [this, done = std::move(done)](Result<DocumentSnapshot> read) {
        // Stored before done runs, so the callback can already ask for the reason; a successful
        // read clears an earlier one.
        problem_ = read.Ok() ? std::nullopt : std::optional<std::string>(read.Error().reason);
        if (done) done(read.Ok() ? DependencyStatus::Available : DependencyStatus::UnavailableOther);
    });
}

}  // namespace vortello
