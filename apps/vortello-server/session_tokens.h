#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vortello::server {

// Session tokens: "<player id>.<expiry, Unix seconds>.<HMAC-SHA256 of both, hexadecimal>" under the
// server's identity key. Any server process with the key checks them; nothing is kept per session.
class SessionTokens {
public:
    using Seconds = std::chrono::sys_seconds;

    SessionTokens(std::string key, std::chrono::seconds lifetime) : key_(std::move(key)), lifetime_(lifetime) {}

    std::string Issue(const std::string& playerId, Seconds now) const;
    // The player a token proves, while it is unexpired and its signature is the key's.
    std::optional<std::string> Verify(std::string_view token, Seconds now) const;
    std::chrono::seconds Lifetime() const { return lifetime_; }

private:
    std::string Sign(std::string_view payload) const;

    std::string key_;
    std::chrono::seconds lifetime_;
};

}  // namespace vortello::server
