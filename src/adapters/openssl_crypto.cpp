#include "adapters/openssl_crypto.h"

#include "adapters/base64_codec.h"

#include <openssl/evp.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>

namespace vortello {

namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kIvSize = 16;
// EVP takes int lengths; feeding it in chunks keeps any input size safe.
constexpr std::size_t kChunk = std::size_t{1} << 20;

using CipherHandle = std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Fetched once: EVP_aes_256_cbc() would make every set-up look the implementation up again.
const EVP_CIPHER* Aes256Cbc() {
    static const CipherHandle cipher(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr), &EVP_CIPHER_free);
    return cipher.get();
}

// One direction's context, bound to the cipher once; later set-ups pass no cipher, so OpenSSL keeps
// the context's state instead of freeing and making it again. It keeps the last key's schedule
// too: the same key again (every save uses one) sets only the vector.
struct DirectionContext {
    CipherContext context{nullptr, &EVP_CIPHER_CTX_free};
    std::array<std::uint8_t, kKeySize> key{};
    bool keyed = false;

    explicit DirectionContext(bool encrypt) {
        context.reset(EVP_CIPHER_CTX_new());
        if (context && EVP_CipherInit_ex2(context.get(), Aes256Cbc(), nullptr, nullptr, encrypt ? 1 : 0, nullptr) != 1)
            context.reset();
    }
    ~DirectionContext() { OPENSSL_cleanse(key.data(), key.size()); }
    DirectionContext(const DirectionContext&) = delete;
    DirectionContext& operator=(const DirectionContext&) = delete;

    // Null when OpenSSL cannot offer the cipher or refuses the set-up.
    EVP_CIPHER_CTX* SetUp(bool encrypt, ByteView newKey, ByteView iv) {
        if (!context) return nullptr;
        const bool sameKey = keyed && std::equal(newKey.begin(), newKey.end(), key.begin());
        keyed = false;
        if (EVP_CipherInit_ex2(context.get(), nullptr, sameKey ? nullptr : newKey.data(), iv.data(), encrypt ? 1 : 0,
                               nullptr) != 1)
            return nullptr;
        std::copy(newKey.begin(), newKey.end(), key.begin());
        keyed = true;
        return context.get();
    }
};

// Each thread keeps one context per direction, so that a save's write and read each keep their key.
EVP_CIPHER_CTX* ThreadContext(bool encrypt, ByteView key, ByteView iv) {
    thread_local DirectionContext encrypting(true);
    thread_local DirectionContext decrypting(false);
    return (encrypt ? encrypting : decrypting).SetUp(encrypt, key, iv);
}

// Runs the cipher over `input` into `output` (input.size() + one block of room) and returns the
// length written.
std::optional<std::size_t> RunCipher(bool encrypt, ByteView key, ByteView iv, ByteView input,
                                     ByteSpan output) {
    if (key.size() != kKeySize || iv.size() != kIvSize || output.size() < input.size() + kAesBlockBytes) {
        return std::nullopt;
    }
    if (!encrypt && (input.empty() || input.size() % kAesBlockBytes != 0)) {
        return std::nullopt;
    }
    EVP_CIPHER_CTX* context = ThreadContext(encrypt, key, iv);
    if (context == nullptr) {
        return std::nullopt;
    }
    std::size_t written = 0;
    for (std::size_t offset = 0; offset < input.size(); offset += kChunk) {
        int chunk = static_cast<int>(std::min(kChunk, input.size() - offset));
        int produced = 0;
        if (EVP_CipherUpdate(context, output.data() + written, &produced, input.data() + offset, chunk) !=
            1) {
            return std::nullopt;
        }
        written += static_cast<std::size_t>(produced);
    }
    int produced = 0;
    // For decryption this is where a wrong key or damaged text shows, as bad padding.
    if (EVP_CipherFinal_ex(context, output.data() + written, &produced) != 1) {
        return std::nullopt;
    }
    return written + static_cast<std::size_t>(produced);
}

}  // namespace

std::optional<std::size_t> OpenSslCrypto::EncryptAes256Cbc(ByteView key, ByteView iv, ByteView plain,
                                                           ByteSpan cipher) const {
    return RunCipher(true, key, iv, plain, cipher);
}

std::optional<std::size_t> OpenSslCrypto::DecryptAes256Cbc(ByteView key, ByteView iv, ByteView cipher,
                                                           ByteSpan plain) const {
    return RunCipher(false, key, iv, cipher, plain);
}

std::string OpenSslCrypto::Base64Encode(ByteView data) const {
    std::string text(Base64EncodedSize(data.size()), '=');
    EncodeBase64(data, text);
    return text;
}

std::optional<std::size_t> OpenSslCrypto::Base64Decode(std::string_view text, ByteSpan data) const {
    return DecodeBase64(text, data);
}

Bytes OpenSslCrypto::SecureRandomBytes(std::size_t count) {
    Bytes bytes(count);
    for (std::size_t offset = 0; offset < count; offset += kChunk) {
        int chunk = static_cast<int>(std::min(kChunk, count - offset));
        if (RAND_bytes(bytes.data() + offset, chunk) != 1) {
            // The interface has no failure result; the kernel's generator behind random_device is the
            // next best strong source.
            std::random_device device;
            for (int k = 0; k < chunk; ++k) {
                bytes[offset + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(device());
            }
        }
    }
    return bytes;
}

}  // namespace vortello
