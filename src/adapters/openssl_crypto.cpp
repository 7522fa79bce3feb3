#include "adapters/openssl_crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <random>

namespace vortello {

namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kIvSize = 16;
constexpr std::size_t kBlockSize = 16;
// EVP takes int lengths; feeding it in chunks keeps any input size safe.
constexpr std::size_t kChunk = std::size_t{1} << 20;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& entry : table) {
        entry = kInvalid;
    }
    for (std::uint8_t i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    }
    return table;
}

constexpr auto kDecodeTable = MakeDecodeTable();

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<Bytes> RunCipher(bool encrypt, const Bytes& key, const Bytes& iv, const Bytes& input) {
    if (key.size() != kKeySize || iv.size() != kIvSize) {
        return std::nullopt;
    }
    if (!encrypt && (input.empty() || input.size() % kBlockSize != 0)) {
        return std::nullopt;
    }
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(),
                                      encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    Bytes output(input.size() + kBlockSize);
    std::size_t written = 0;
    for (std::size_t offset = 0; offset < input.size(); offset += kChunk) {
        int chunk = static_cast<int>(std::min(kChunk, input.size() - offset));
        int produced = 0;
        if (EVP_CipherUpdate(context.get(), output.data() + written, &produced, input.data() + offset,
                             chunk) != 1) {
            return std::nullopt;
        }
        written += static_cast<std::size_t>(produced);
    }
    int produced = 0;
    // For decryption this is where a wrong key or damaged text shows, as bad padding.
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &produced) != 1) {
        return std::nullopt;
    }
    output.resize(written + static_cast<std::size_t>(produced));
    return output;
}

}  // namespace

std::optional<Bytes> OpenSslCrypto::EncryptAes256Cbc(const Bytes& key, const Bytes& iv,
                                                     const Bytes& plain) const {
    return RunCipher(true, key, iv, plain);
}

std::optional<Bytes> OpenSslCrypto::DecryptAes256Cbc(const Bytes& key, const Bytes& iv,
                                                     const Bytes& cipher) const {
    return RunCipher(false, key, iv, cipher);
}

std::string OpenSslCrypto::Base64Encode(const Bytes& data) const {
    std::string text((data.size() + 2) / 3 * 4, '\0');
    // Whole groups of three bytes per call, so the chunks join without padding in between.
    constexpr std::size_t kEncodeChunk = kChunk / 3 * 3;
    std::size_t written = 0;
    for (std::size_t offset = 0; offset < data.size(); offset += kEncodeChunk) {
        const int chunk = static_cast<int>(std::min(kEncodeChunk, data.size() - offset));
        written += static_cast<std::size_t>(
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()) + written, data.data() + offset, chunk));
    }
    text.resize(written);
    return text;
}

std::optional<Bytes> OpenSslCrypto::Base64Decode(std::string_view text) const {
    // OpenSSL's decoder is lenient (blanks, missing padding); only canonical text gets that far.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    }
    const std::size_t symbols = text.size() - padding;
    for (std::size_t i = 0; i < symbols; ++i) {
        if (kDecodeTable[static_cast<unsigned char>(text[i])] == kInvalid) {
            return std::nullopt;
        }
    }
    // Bits under the padding must be zero, or two texts would decode to the same bytes.
    if (padding == 1 && (kDecodeTable[static_cast<unsigned char>(text[symbols - 1])] & 0x03) != 0) {
        return std::nullopt;
    }
    if (padding == 2 && (kDecodeTable[static_cast<unsigned char>(text[symbols - 1])] & 0x0F) != 0) {
        return std::nullopt;
    }
    Bytes data(text.size() / 4 * 3);
    constexpr std::size_t kDecodeChunk = kChunk / 4 * 4;
    std::size_t written = 0;
    for (std::size_t offset = 0; offset < text.size(); offset += kDecodeChunk) {
        const int chunk = static_cast<int>(std::min(kDecodeChunk, text.size() - offset));
        const int produced = EVP_DecodeBlock(data.data() + written,
                                             reinterpret_cast<const unsigned char*>(text.data()) + offset, chunk);
        if (produced < 0) {
            return std::nullopt;
        }
        written += static_cast<std::size_t>(produced);
    }
    data.resize(written - padding);
    return data;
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
