#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vortello {

using Bytes = std::vector<std::uint8_t>;
// Bytes read in place, and room written in place, so callers holding text need not copy it into Bytes.
using ByteView = std::span<const std::uint8_t>;
using ByteSpan = std::span<std::uint8_t>;

constexpr std::size_t kAesBlockBytes = 16;

// Room enough for the bytes a Base64 text decodes to.
constexpr std::size_t Base64DecodedCapacity(std::string_view text) {
    return text.size() / 4 * 3;
}

// Cipher, encoding and randomness. Failures (bad key size, bad padding, text that is not Base64, too
// little room) are empty results, never exceptions; what a failed call wrote into the caller's room
// is undefined. The cipher and the encoding may be used from any thread, also from two at once.
class Crypto {
public:
    virtual ~Crypto() = default;
    // AES-256-CBC with PKCS#7 padding; key must be 32 bytes and iv 16 bytes. Writes the cipher text to
    // the start of `cipher`, which must not overlap `plain` and must hold plain.size() + kAesBlockBytes
    // bytes, and returns its length.
    virtual std::optional<std::size_t> EncryptAes256Cbc(ByteView key, ByteView iv, ByteView plain,
                                                        ByteSpan cipher) const = 0;
    // The same into new bytes.
    std::optional<Bytes> EncryptAes256Cbc(ByteView key, ByteView iv, ByteView plain) const {
        Bytes cipher(plain.size() + kAesBlockBytes);
        const auto written = EncryptAes256Cbc(key, iv, plain, cipher);
        if (!written) return std::nullopt;
        cipher.resize(*written);
        return cipher;
    }
    // Writes the plain text to the start of `plain`, which must not overlap `cipher` and must hold
    // cipher.size() + kAesBlockBytes bytes, and returns its length.
    virtual std::optional<std::size_t> DecryptAes256Cbc(ByteView key, ByteView iv, ByteView cipher,
                                                        ByteSpan plain) const = 0;
    // Standard Base64 with padding.
    virtual std::string Base64Encode(ByteView data) const = 0;
    // Writes the bytes to the start of `data`, which must hold Base64DecodedCapacity(text) bytes, and
    // returns their count.
    virtual std::optional<std::size_t> Base64Decode(std::string_view text, ByteSpan data) const = 0;
    // Cryptographically strong random bytes.
    virtual Bytes SecureRandomBytes(std::size_t count) = 0;
};

}  // namespace vortello
