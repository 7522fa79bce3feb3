#include "adapters/local_push_messaging.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace vortello {

namespace {

constexpr std::size_t kTokenBytes = 32;

std::string Hexadecimal(const Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

}  // namespace

void LocalPushMessaging::Register(TokenHandler onToken, MessageHandler onMessage) {
    onMessage_ = std::move(onMessage);
    if (onToken) {
        mainLoop_.Post([onToken = std::move(onToken), token = DeviceToken()] { onToken(token); });
    }
    if (!onMessage_) return;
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
    mainLoop_.Post([onMessage = onMessage_, message = std::move(message)] { onMessage(message); });
}

}  // namespace vortello
