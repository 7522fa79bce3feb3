#pragma once

#include <functional>
#include <string>

#include "platform/result.h"

namespace vortello {

// Where a mail is submitted: an SMTP submission server and the account that signs in there. The
// password is a secret: adapters never log or show it.
struct MailServer {
    std::string host;
    int port = 587;
    std::string account;
    std::string password;
};

// One plain-text mail.
struct MailMessage {
    std::string from;
    std::string to;
    std::string subject;
    std::string body;

    bool operator==(const MailMessage&) const = default;
};

// Submits mail (the players' bug reports).
//
// Called on the main thread only. Send returns at once; the exchange with the server runs beside
// the main loop, and its completion runs on the main loop in a later frame, never inside the call,
// exactly once per mail. The connection is always upgraded to TLS (STARTTLS) with the server's
// certificate checked before the account signs in; a server that cannot do that is refused. The
// failure's reason is for the log and never holds the password.
class Mail {
public:
    using Completion = std::function<void(Status sent)>;

    virtual ~Mail() = default;
    virtual void Send(const MailServer& server, const MailMessage& message, Completion done) = 0;
};

}  // namespace vortello
