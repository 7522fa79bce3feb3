#pragma once

#include <functional>
#include <string>

namespace vortello {

// A push message that reached this device.
struct PushMessage {
    std::string from;  // the sender
    std::string title;
    std::string body;

    bool operator==(const PushMessage&) const = default;
};

// Push messaging: this device's token, which other players' notices are addressed by, and the
// messages that arrive.
//
// Called on the main thread. Register hands over the game's two handlers; the service calls them on
// the main loop (platform/main_loop.h), in a later frame, never inside Register: onToken with the
// device's token once it is known, and again whenever it changes (the latest one counts); onMessage
// with each message that arrives. A message goes to the handler registered when it arrived; messages
// that arrive before any registration are kept and handed over after it. Registering again replaces
// the handlers.
class PushMessaging {
public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const PushMessage& message)>;

    virtual ~PushMessaging() = default;

    virtual void Register(TokenHandler onToken, MessageHandler onMessage) = 0;
};

}  // namespace vortello
