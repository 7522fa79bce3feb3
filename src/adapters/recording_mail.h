#pragma once

#include <vector>

#include "platform/mail.h"
#include "platform/main_loop.h"

namespace vortello {

// Mail for tests and the simulator: nothing leaves the process. Every mail handed in while the
// connection is up is recorded and reported sent on the main loop in the next frame; while it is
// down it fails Offline and is not recorded. Main thread only.
class RecordingMail : public Mail {
public:
    explicit RecordingMail(MainLoop& mainLoop) : mainLoop_(mainLoop) {}

    void Send(const MailServer& server, const MailMessage& message, Completion done) override;

    void SetOnline(bool online) { online_ = online; }
    // Mails submitted so far, oldest first.
    const std::vector<MailMessage>& Sent() const { return sent_; }
    // Where the last mail was sent (to check the settings reached the adapter).
    const MailServer& LastServer() const { return lastServer_; }
    int Attempts() const { return attempts_; }

private:
    MainLoop& mainLoop_;
    bool online_ = true;
    int attempts_ = 0;
    MailServer lastServer_;
    std::vector<MailMessage> sent_;
};

}  // namespace vortello
