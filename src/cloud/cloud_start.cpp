/*
 * Runs the start-up as a chain in which each answer begins the next step: anonymous sign-in,
 * dependency check, then crash reporting, push registration and `ready`. A failed sign-in ends the
 * chain with a log line alone, calling neither `ready` nor `unavailable`; a failed dependency
 * check calls `unavailable`. SendNotice is independent of the chain and posts a form to the relay.
 */
#include "cloud/cloud_start.h"

#include <utility>

namespace vortello {

void CloudStart::Start(Handlers handlers) {
    signIn_.SignInAnonymously(guard_.Bind([this, handlers = std::move(handlers)](Status signedIn) {
        OnSignedIn(signedIn, handlers);
    }));
}

void CloudStart::OnSignedIn(const Status& signedIn, Handlers handlers) {
    if (!signedIn.Ok()) {
        if (signedIn.Error().kind == FailureKind::Cancelled) {
            log_.Error("App: Firebase: SignInAnonymouslyAsync was canceled.");
        } else {
            log_.Error("App: Firebase: SignInAnonymouslyAsync encountered an error: " + signedIn.Error().reason);
        }
        return;
    }
    log_.Info("App: Firebase: User signed in successfully");
    signIn_.CheckAndFixDependencies(guard_.Bind([this, handlers = std::move(handlers)](DependencyStatus status) {
        OnDependenciesChecked(status, handlers);
    }));
}

void CloudStart::OnDependenciesChecked(DependencyStatus status, Handlers handlers) {
    if (status != DependencyStatus::Available) {
        log_.Error("App: Firebase: Could not resolve all Firebase dependencies: " +
                   std::string(DependencyStatusName(status)));
        handlers.unavailable(signIn_.DependencyProblem());
        return;
    }
    log_.Info("App: Firebase: Firebase is ready");
    crashReporting_.ReportUncaughtExceptionsAsFatal();
    push_.Register(std::move(handlers.token), std::move(handlers.message));
    handlers.ready();
}

void CloudStart::SendNotice(WebRequests& web, const std::string& relayAddress, const std::string& recipientId, const std::string& title,
                            const std::string& message, WebRequests::Completion done) {
    // Logs the recipient but not the relay address, because that address carries the access token.
    log_.Info("App: Notification: Notification send start: " + recipientId);
    const WebForm form{{"recipientId", recipientId}, {"title", title}, {"message", message}};
    web.PostForm(relayAddress, form, std::move(done));
}

}  // namespace vortello
