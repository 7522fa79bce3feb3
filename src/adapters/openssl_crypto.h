#pragma once

#include "platform/crypto.h"

namespace vortello {

// AES-256-CBC through OpenSSL's EVP interface, strict Base64, and OpenSSL's random generator.
class OpenSslCrypto : public Crypto {
public:
    std::optional<Bytes> EncryptAes256Cbc(const Bytes& key, const Bytes& iv,
                                          const Bytes& plain) const override;
    std::optional<Bytes> DecryptAes256Cbc(const Bytes& key, const Bytes& iv,
                                          const Bytes& cipher) const override;
    // Encodes with the standard alphabet and "=" padding, no line breaks.
    std::string Base64Encode(const Bytes& data) const override;
    // Accepts only canonical padded Base64: a multiple of four characters from the standard alphabet,
    // "=" only as the last one or two characters, and zero bits under the padding. No whitespace.
    std::optional<Bytes> Base64Decode(std::string_view text) const override;
    Bytes SecureRandomBytes(std::size_t count) override;
};

}  // namespace vortello
