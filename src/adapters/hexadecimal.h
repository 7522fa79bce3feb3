#pragma once

#include <cstdint>
#include <string>

#include "platform/crypto.h"

namespace vortello {

// Lower-case hexadecimal digits, two per byte (device tokens, one-time codes).
inline std::string Hexadecimal(const Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

}  // namespace vortello
