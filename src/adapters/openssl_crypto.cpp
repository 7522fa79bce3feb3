#include "adapters/openssl_crypto.h"

#include <openssl/evp.h>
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

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Sextets are below 64, so this one bit marks every character outside the alphabet.
constexpr std::uint8_t kInvalid = 0x80;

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

std::uint8_t Sextet(char c) {
    return kDecodeTable[static_cast<unsigned char>(c)];
}

using CipherHandle = std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Fetched once: EVP_aes_256_cbc() would make every set-up look the implementation up again.
const EVP_CIPHER* Aes256Cbc() {
    static const CipherHandle cipher(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr), &EVP_CIPHER_free);
    return cipher.get();
}

// Bound to the cipher once; later set-ups pass no cipher, so OpenSSL keeps the context's state
// instead of freeing and making it again. Null when OpenSSL cannot offer the cipher.
EVP_CIPHER_CTX* ThreadContext() {
    thread_local const CipherContext context = [] {
        CipherContext made(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
        if (made && EVP_CipherInit_ex2(made.get(), Aes256Cbc(), nullptr, nullptr, 1, nullptr) != 1)
            made.reset();
        return made;
    }();
    return context.get();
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
    EVP_CIPHER_CTX* context = ThreadContext();
    if (context == nullptr ||
        EVP_CipherInit_ex2(context, nullptr, key.data(), iv.data(), encrypt ? 1 : 0, nullptr) != 1) {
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

std::optional<Bytes> OpenSslCrypto::EncryptAes256Cbc(ByteView key, ByteView iv, ByteView plain) const {
    Bytes cipher(plain.size() + kAesBlockBytes);
    const auto written = RunCipher(true, key, iv, plain, cipher);
    if (!written) {
        return std::nullopt;
    }
    cipher.resize(*written);
    return cipher;
}

std::optional<std::size_t> OpenSslCrypto::DecryptAes256Cbc(ByteView key, ByteView iv, ByteView cipher,
                                                           ByteSpan plain) const {
    return RunCipher(false, key, iv, cipher, plain);
}

std::string OpenSslCrypto::Base64Encode(ByteView data) const {
    std::string text((data.size() + 2) / 3 * 4, '=');
    char* out = text.data();
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3, out += 4) {
        const std::uint32_t group =
            std::uint32_t{data[i]} << 16 | std::uint32_t{data[i + 1]} << 8 | data[i + 2];
        out[0] = kAlphabet[group >> 18];
        out[1] = kAlphabet[(group >> 12) & 0x3F];
        out[2] = kAlphabet[(group >> 6) & 0x3F];
        out[3] = kAlphabet[group & 0x3F];
    }
    const std::size_t rest = data.size() - i;
    if (rest > 0) {
        const std::uint32_t group =
            std::uint32_t{data[i]} << 16 | (rest == 2 ? std::uint32_t{data[i + 1]} << 8 : 0);
        out[0] = kAlphabet[group >> 18];
        out[1] = kAlphabet[(group >> 12) & 0x3F];
        if (rest == 2) out[2] = kAlphabet[(group >> 6) & 0x3F];
    }
    return text;
}

std::optional<std::size_t> OpenSslCrypto::Base64Decode(std::string_view text, ByteSpan data) const {
    if (text.size() % 4 != 0 || data.size() < Base64DecodedCapacity(text)) {
        return std::nullopt;
    }
    if (text.empty()) {
        return 0;
    }
    const std::size_t padding = text.back() != '=' ? 0 : text[text.size() - 2] == '=' ? 2 : 1;
    // Groups without padding decode whole; a bad character anywhere shows in `seen` at the end.
    const std::size_t wholeGroups = text.size() / 4 - (padding > 0 ? 1 : 0);
    const char* in = text.data();
    std::uint8_t* out = data.data();
    std::uint8_t seen = 0;
    for (std::size_t g = 0; g < wholeGroups; ++g, in += 4, out += 3) {
        const std::uint8_t a = Sextet(in[0]), b = Sextet(in[1]), c = Sextet(in[2]), d = Sextet(in[3]);
        seen |= a | b | c | d;
        out[0] = static_cast<std::uint8_t>(a << 2 | b >> 4);
        out[1] = static_cast<std::uint8_t>(b << 4 | c >> 2);
        out[2] = static_cast<std::uint8_t>(c << 6 | d);
    }
    std::size_t written = wholeGroups * 3;
    if (padding > 0) {
        const std::uint8_t a = Sextet(in[0]), b = Sextet(in[1]);
        const std::uint8_t c = padding == 1 ? Sextet(in[2]) : 0;
        seen |= a | b | c;
        // Bits under the padding must be zero, or two texts would decode to the same bytes.
        const std::uint8_t unused = padding == 1 ? c & 0x03 : b & 0x0F;
        if (unused != 0) {
            return std::nullopt;
        }
        out[0] = static_cast<std::uint8_t>(a << 2 | b >> 4);
        if (padding == 1) out[1] = static_cast<std::uint8_t>(b << 4 | c >> 2);
        written += 3 - padding;
    }
    if ((seen & kInvalid) != 0) {
        return std::nullopt;
    }
    return written;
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
