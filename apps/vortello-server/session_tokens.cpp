/*
 * Issues and checks signed session tokens. Issue signs the player id and expiry as one text and
 * appends the signature; Verify signs the received text again, compares, and reads the expiry only
 * once the signatures match. Both rely on Sign, so changing its output voids tokens already handed
 * out.
 */
#include "session_tokens.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <charconv>

#include "adapters/hexadecimal.h"

namespace vortello::server {

std::string SessionTokens::Sign(std::string_view payload) const {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()), reinterpret_cast<const unsigned char*>(payload.data()),
         payload.size(), digest, &length);
    return Hexadecimal(Bytes(digest, digest + length));
}

std::string SessionTokens::Issue(const std::string& playerId, Seconds now) const {
    const std::string payload = playerId + "." + std::to_string((now + lifetime_).time_since_epoch().count());
    return payload + "." + Sign(payload);
}

std::optional<std::string> SessionTokens::Verify(std::string_view token, Seconds now) const {
    // The token is split from the right because a player id may hold dots, while the expiry and
    // signature do not.
    const std::size_t signature = token.rfind('.');
    if (signature == std::string_view::npos) return std::nullopt;
    const std::string_view payload = token.substr(0, signature);
    const std::size_t expiry = payload.rfind('.');
    if (expiry == std::string_view::npos || expiry == 0) return std::nullopt;
    const std::string expected = Sign(payload);
    const std::string_view given = token.substr(signature + 1);
    // CRYPTO_memcmp reads the full length from both sides, so the sizes must be compared first.
    if (given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0) {
        return std::nullopt;
    }
    std::int64_t until = 0;
    const std::string_view digits = payload.substr(expiry + 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), until);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    // Issued at 1000 with a lifetime of 3600, a token holds through 4599 and is refused at 4600.
    if (now.time_since_epoch().count() >= until) return std::nullopt;
    return std::string(payload.substr(0, expiry));
}

}  // namespace vortello::server
