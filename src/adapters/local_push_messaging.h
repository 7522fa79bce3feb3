#pragma once

#include <string>
#include <vector>

#include "platform/crypto.h"
#include "platform/local_settings.h"
#include "platform/main_loop.h"
#include "platform/push_messaging.h"

namespace vortello {

// Push messaging without a push service. The device token is made once, at the first registration,
// from the secure random source (64 hexadecimal digits) and kept in the local settings under
// kTokenKey, so it stays the same across runs of one data folder. Messages come only through Inject.
// Main thread only.
class LocalPushMessaging : public PushMessaging {
public:
    static constexpr const char* kTokenKey = "PushToken";

    LocalPushMessaging(MainLoop& mainLoop, LocalSettings& settings, Crypto& crypto)
        : mainLoop_(mainLoop), settings_(settings), crypto_(crypto) {}

    void Register(TokenHandler onToken, MessageHandler onMessage) override;

    // A message arriving now, as the push service would hand it over.
    void Inject(PushMessage message);

private:
    std::string DeviceToken();
    void Deliver(PushMessage message);

    MainLoop& mainLoop_;
    LocalSettings& settings_;
    Crypto& crypto_;
    MessageHandler onMessage_;
    // Arrived before any registration.
    std::vector<PushMessage> waiting_;
};

}  // namespace vortello
