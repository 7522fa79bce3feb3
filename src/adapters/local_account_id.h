#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/crypto.h"

namespace vortello {

// The local services' account ids: a letter naming the service, then a 64-bit number from the secure
// random source as 20 decimal digits (every 64-bit number fits). Made once and kept in the settings.
inline constexpr std::size_t kLocalAccountIdDigits = 20;

inline bool IsLocalAccountId(const std::string& id, char service) {
    return id.size() == 1 + kLocalAccountIdDigits && id.front() == service &&
           std::all_of(id.begin() + 1, id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

inline std::string NewLocalAccountId(Crypto& crypto, char service) {
    const Bytes bytes = crypto.SecureRandomBytes(sizeof(std::uint64_t));
    std::uint64_t number = 0;
    std::memcpy(&number, bytes.data(), std::min(bytes.size(), sizeof number));
    const std::string digits = std::to_string(number);
    return std::string(1, service) + std::string(kLocalAccountIdDigits - digits.size(), '0') + digits;
}

}  // namespace vortello
