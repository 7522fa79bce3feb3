#pragma once

#include <cstdint>
#include <random>

#include "adapters/openssl_crypto.h"
#include "platform/crypto.h"

namespace vortello {

// The real cipher and Base64, with "random" bytes that repeat for a given seed, so tests and seeded
// simulator runs are reproducible. Not for players' builds.
class SeededCrypto : public Crypto {
public:
    explicit SeededCrypto(std::uint64_t seed);

    using Crypto::EncryptAes256Cbc;
    std::optional<std::size_t> EncryptAes256Cbc(ByteView key, ByteView iv, ByteView plain,
                                                ByteSpan cipher) const override;
    std::optional<std::size_t> DecryptAes256Cbc(ByteView key, ByteView iv, ByteView cipher,
                                                ByteSpan plain) const override;
    std::string Base64Encode(ByteView data) const override;
    std::optional<std::size_t> Base64Decode(std::string_view text, ByteSpan data) const override;
    Bytes SecureRandomBytes(std::size_t count) override;

private:
    OpenSslCrypto real_;
    std::mt19937_64 generator_;
};

}  // namespace vortello
