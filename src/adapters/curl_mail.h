#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/log.h"
#include "platform/mail.h"
#include "platform/main_loop.h"

namespace vortello {

// Mail submission through libcurl's SMTP client. One worker thread carries the mails one after
// another and only posts their completions to the main loop. The connection must be upgraded to TLS
// (STARTTLS) with the server's certificate and host name checked before the account signs in, and
// neither the password nor the mail's text is ever logged.
class CurlMail : public Mail {
public:
    struct Options {
        // A PEM file of the certificate authorities to trust instead of the system's.
        std::string trustedCertificates;
        // The whole exchange of one mail, connection included.
        std::chrono::milliseconds timeout{30'000};
    };

    CurlMail(MainLoop& mainLoop, Log& log);
    CurlMail(MainLoop& mainLoop, Log& log, Options options);
    CurlMail(const CurlMail&) = delete;
    CurlMail& operator=(const CurlMail&) = delete;
    // Abandons a running exchange and the mails still waiting; none of them completes.
    ~CurlMail() override;

    void Send(const MailServer& server, const MailMessage& message, Completion done) override;

private:
    struct Submission {
        MailServer server;
        MailMessage message;
        Completion done;
    };

    void RunWorker();
    Status Submit(const Submission& submission);

    MainLoop& mainLoop_;
    Log& log_;
    const Options options_;

    std::mutex mutex_;  // guards waiting_ and stopping_
    std::condition_variable wake_;
    std::deque<Submission> waiting_;
    bool stopping_ = false;
    // Read by the running exchange, which stops at its next progress report.
    std::atomic<bool> abandon_{false};
    std::thread worker_;
};

}  // namespace vortello
