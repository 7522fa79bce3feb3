#pragma once

#include <functional>
#include <optional>
#include <string>

#include "cloud/life_guard.h"
#include "platform/cloud_sign_in.h"
#include "platform/crash_reporting.h"
#include "platform/log.h"
#include "platform/push_messaging.h"
#include "platform/web_requests.h"

namespace vortello {

// The cloud's start-up (the anonymous sign-in, the dependency check, the push registration) and the
// push notices players send each other through the relay.
class CloudStart {
public:
    struct Handlers {
        std::function<void()> ready;
        // The platform's reason in words for the player, when it knows one.
        std::function<void(const std::optional<std::string>& problem)> unavailable;
        PushMessaging::TokenHandler token;
        PushMessaging::MessageHandler message;
    };

    CloudStart(CloudSignIn& signIn, PushMessaging& push, CrashReporting& crashReporting, Log& log)
        : signIn_(signIn), push_(push), crashReporting_(crashReporting), log_(log) {}

    // `ready` once signed in with every dependency there and the push handlers registered.
    void Start(Handlers handlers);
    // Asks the relay at `relayAddress` to send a push notice to `recipientId`, through `web`.
    void SendNotice(WebRequests& web, const std::string& relayAddress, const std::string& recipientId, const std::string& title,
                    const std::string& message, WebRequests::Completion done);

private:
    void OnSignedIn(const Status& signedIn, Handlers handlers);
    void OnDependenciesChecked(DependencyStatus status, Handlers handlers);

    CloudSignIn& signIn_;
    PushMessaging& push_;
    CrashReporting& crashReporting_;
    Log& log_;
    LifeGuard guard_;
};

}  // namespace vortello
