/*
 * Counts each call and remembers its server even while offline, then posts the outcome to the main
 * loop, so a completion is not run inside Send.
 */
#include "adapters/recording_mail.h"

#include <utility>

namespace vortello {

void RecordingMail::Send(const MailServer& server, const MailMessage& message, Completion done) {
    ++attempts_;
    lastServer_ = server;
    Status outcome = Done{};
    if (online_) {
        sent_.push_back(message);
    } else {
        outcome = Fail(FailureKind::Offline, "no connection");
    }
    if (!done) return;
    mainLoop_.Post([done = std::move(done), outcome = std::move(outcome)] { done(outcome); });
}

}  // namespace vortello
