/*
 * Hands the device token and injected messages to their handlers by posting to the main loop, not
 * by calling them directly. Messages injected while no message handler is set wait in waiting_;
 * the next Register that brings one posts them in arrival order, after any token.
 */
#include "adapters/local_push_messaging.h"

#include <cstddef>
#include <utility>

#include "adapters/hexadecimal.h"

namespace vortello {

namespace {

constexpr std::size_t kTokenBytes = 32;

}  // namespace

void LocalPushMessaging::Register(TokenHandler onToken, MessageHandler onMessage) {
    onMessage_ = std::move(onMessage);
    if (onToken) {
        mainLoop_.Post([onToken = std::move(onToken), token = DeviceToken()] { onToken(token); });
    }
    if (!onMessage_) return;
    // The exchange empties waiting_ first, so a later Register does not post these again.
    for (PushMessage& message : std::exchange(waiting_, {})) Deliver(std::move(message));
}

void LocalPushMessaging::Inject(PushMessage message) {
    if (!onMessage_) {
        waiting_.push_back(std::move(message));
        return;
    }
    Deliver(std::move(message));
}

std::string LocalPushMessaging::DeviceToken() {
    std::string token = settings_.GetString(kTokenKey);
    if (token.empty()) {
        token = Hexadecimal(crypto_.SecureRandomBytes(kTokenBytes));
        settings_.SetString(kTokenKey, token);
        // A store that cannot save says so itself; the token then serves this run only.
        settings_.Save();
    }
    return token;
}

void LocalPushMessaging::Deliver(PushMessage message) {
    // The work holds its own copy of the handler, so a later Register does not redirect messages
    // already posted.
    mainLoop_.Post([onMessage = onMessage_, message = std::move(message)] { onMessage(message); });
}

}  // namespace vortello
