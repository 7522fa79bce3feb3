#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto.h"

namespace vortello {

// The save cipher: AES-256-CBC with PKCS#7 over the UTF-8 text, a 16-byte vector of one repeated
// byte, and the cipher text as standard padded Base64. The same cipher protects the local score log.
// Failures (a key that is not 32 bytes, text that is not Base64, bad padding) are nullopt; the key is
// never logged or kept.
std::optional<std::string> EncryptSaveText(const Crypto& crypto, std::string_view key, std::string_view plainText,
                                           std::uint8_t ivByte);
std::optional<std::string> DecryptSaveText(const Crypto& crypto, std::string_view key, std::string_view cipherText,
                                           std::uint8_t ivByte);
// The same into `plain`, with `cipher` as room for the decoded bytes. Both keep their room, so a
// caller that reads save after save can reuse them; on failure `plain` holds nothing of use.
bool DecryptSaveTextInto(const Crypto& crypto, std::string_view key, std::string_view cipherText, std::uint8_t ivByte,
                         Bytes& cipher, std::string& plain);

}  // namespace vortello
