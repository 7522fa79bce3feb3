#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vortello {

using Bytes = std::vector<std::uint8_t>;

// Cipher, encoding and randomness. Failures (bad key size, bad padding, text that is not Base64) are
// empty results, never exceptions.
class Crypto {
public:
    virtual ~Crypto() = default;
    // AES-256-CBC with PKCS#7 padding; key must be 32 bytes and iv 16 bytes.
    virtual std::optional<Bytes> EncryptAes256Cbc(const Bytes& key, const Bytes& iv, const Bytes& plain) const = 0;
    virtual std::optional<Bytes> DecryptAes256Cbc(const Bytes& key, const Bytes& iv,
                                                  const Bytes& cipher) const = 0;
    // Standard Base64 with padding.
    virtual std::string Base64Encode(const Bytes& data) const = 0;
    virtual std::optional<Bytes> Base64Decode(std::string_view text) const = 0;
    // Cryptographically strong random bytes.
    virtual Bytes SecureRandomBytes(std::size_t count) = 0;
};

}  // namespace vortello
