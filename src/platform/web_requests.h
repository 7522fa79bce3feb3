#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/result.h"

namespace vortello {

// One field of a web form. Values may hold secrets (an access token), so adapters never log them.
struct FormField {
    std::string name;
    std::string value;

    bool operator==(const FormField&) const = default;
};
// Fields in the order they are sent.
using WebForm = std::vector<FormField>;

// What the device says about its network, before any request is made.
enum class NetworkReachability {
    NotReachable,         // no network at all: a request can only fail
    ViaCarrierNetwork,    // mobile data
    ViaLocalAreaNetwork,  // wired or wireless local network
};

// HTTP requests to outside web services (the notification relay, the connectivity probe).
//
// Called on the main thread only. A request returns at once; its completion runs on the main loop
// (platform/main_loop.h) in a later frame, never inside the call, once per request. The result is the
// HTTP status the server answered with (below 400), or a failure:
//   Offline   no connection, the address did not resolve, the secure connection could not be trusted,
//             or no answer within the time-out;
//   Refused   the server answered with an error status (400 and up; the reason names it), or the
//             address is not an http or https address.
// Addresses starting with "https://" go over TLS with the server's certificate checked. Redirects are
// never followed: a 3xx status is the answer. A time-out covers the whole request; zero or less means
// the default. Requests still running when the adapter is destroyed
// never complete.
class WebRequests {
public:
    using Completion = std::function<void(Result<int> status)>;
    // Where the caller sets none.
    static constexpr std::chrono::milliseconds kDefaultTimeout{10'000};

    virtual ~WebRequests() = default;

    // POSTs the fields url-encoded ("application/x-www-form-urlencoded").
    virtual void PostForm(const std::string& url, const WebForm& fields, Completion done,
                          std::chrono::milliseconds timeout = kDefaultTimeout) = 0;
    // Sends a HEAD request: only the status is of interest.
    virtual void Head(const std::string& url, std::chrono::milliseconds timeout, Completion done) = 0;
    // Main thread; answers at once from what the device knows, without a request.
    virtual NetworkReachability Reachability() const = 0;
};

}  // namespace vortello
