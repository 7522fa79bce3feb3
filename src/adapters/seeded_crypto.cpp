/*
 * Passes cipher and Base64 calls straight to the real implementation and replaces only the random
 * bytes, which come from a seeded generator.
 */
#include "adapters/seeded_crypto.h"

namespace vortello {

SeededCrypto::SeededCrypto(std::uint64_t seed) : generator_(seed) {}

std::optional<std::size_t> SeededCrypto::EncryptAes256Cbc(ByteView key, ByteView iv, ByteView plain,
                                                          ByteSpan cipher) const {
    return real_.EncryptAes256Cbc(key, iv, plain, cipher);
}

std::optional<std::size_t> SeededCrypto::DecryptAes256Cbc(ByteView key, ByteView iv, ByteView cipher,
                                                          ByteSpan plain) const {
    return real_.DecryptAes256Cbc(key, iv, cipher, plain);
}

std::string SeededCrypto::Base64Encode(ByteView data) const {
    return real_.Base64Encode(data);
}

std::optional<std::size_t> SeededCrypto::Base64Decode(std::string_view text, ByteSpan data) const {
    return real_.Base64Decode(text, data);
}

Bytes SeededCrypto::SecureRandomBytes(std::size_t count) {
    // mt19937_64's output is fixed by the standard, so a seed gives the same bytes on every platform.
    Bytes bytes(count);
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Each generator word serves eight bytes, lowest first. For a count of 10 the generator
        // runs at i = 0 and i = 8, and six bytes of the second word are dropped, so how requests
        // are split changes the bytes that follow.
        if (i % 8 == 0) {
            word = generator_();
        }
        bytes[i] = static_cast<std::uint8_t>(word >> (8 * (i % 8)));
    }
    return bytes;
}

}  // namespace vortello
