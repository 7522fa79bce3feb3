#pragma once

#include "platform/crypto.h"

namespace vortello {

// AES-256-CBC through OpenSSL's EVP interface, strict Base64, and OpenSSL's random generator. The
// cipher is fetched once per process and each thread keeps a context per direction, which keeps the
// last key's schedule: a call with the same key costs the blocks, not a look-up, a new context and
// a key set-up.
class OpenSslCrypto : public Crypto {
public:
    using Crypto::EncryptAes256Cbc;
    std::optional<std::size_t> EncryptAes256Cbc(ByteView key, ByteView iv, ByteView plain,
                                                ByteSpan cipher) const override;
    std::optional<std::size_t> DecryptAes256Cbc(ByteView key, ByteView iv, ByteView cipher,
                                                ByteSpan plain) const override;
    // Encodes with the standard alphabet and "=" padding, no line breaks.
    std::string Base64Encode(ByteView data) const override;
    // Accepts only canonical padded Base64: a multiple of four characters from the standard alphabet,
    // "=" only as the last one or two characters, and zero bits under the padding. No whitespace.
    std::optional<std::size_t> Base64Decode(std::string_view text, ByteSpan data) const override;
    Bytes SecureRandomBytes(std::size_t count) override;
};

}  // namespace vortello
