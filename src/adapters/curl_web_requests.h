#pragma once

#include <curl/curl.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/web_requests.h"

namespace vortello {

// Web requests through libcurl. One worker thread runs every transfer (a curl multi handle) and only
// posts completions to the main loop; the calls themselves only queue the request. Only http and https
// are spoken, TLS peers and host names are verified, redirects are never followed, and neither
// addresses nor form values are ever logged (they carry access tokens).
class CurlWebRequests : public WebRequests {
public:
    struct Options {
        // A PEM file of the certificate authorities to trust instead of the system's.
        std::string trustedCertificates;
    };

    CurlWebRequests(MainLoop& mainLoop, Log& log, Options options = {});
    CurlWebRequests(const CurlWebRequests&) = delete;
    CurlWebRequests& operator=(const CurlWebRequests&) = delete;
    // Stops the worker at once; requests still running are abandoned without completing.
    ~CurlWebRequests() override;

    void PostForm(const std::string& url, const WebForm& fields, Completion done,
                  std::chrono::milliseconds timeout = kDefaultTimeout) override;
    void Head(const std::string& url, std::chrono::milliseconds timeout, Completion done) override;
    // Reachable through the local network when an interface other than loopback is up with an address.
    NetworkReachability Reachability() const override;

private:
    struct Transfer;

    // nullptr when no request can be made.
    CURL* NewHandle(const std::string& url, std::chrono::milliseconds timeout) const;
    // Queues the request for the worker; without a handle, fails it in the next frame.
    void Submit(CURL* handle, Completion done);
    void FailLater(Completion done, Failure failure);
    void RunWorker();
    void StartQueued();
    void FinishDone();

    MainLoop& mainLoop_;
    Log& log_;
    const Options options_;
    CURLM* multi_ = nullptr;

    std::mutex mutex_;  // guards queued_ and stopping_
    std::vector<std::unique_ptr<Transfer>> queued_;
    bool stopping_ = false;

    // Worker only, then the destructor once the worker is gone.
    std::map<CURL*, std::unique_ptr<Transfer>> running_;
    std::thread worker_;
};

}  // namespace vortello
