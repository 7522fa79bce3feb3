#include "adapters/openssl_crypto.h"

#include <openssl/evp.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>

namespace vortello {

namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kIvSize = 16;
// EVP takes int lengths; feeding it in chunks keeps any input size safe.
constexpr std::size_t kChunk = std::size_t{1} << 20;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two characters of every 12 bits, so a group of three bytes takes two look-ups.
constexpr std::array<std::array<char, 2>, 4096> MakePairTable() {
    std::array<std::array<char, 2>, 4096> table{};
    for (std::size_t bits = 0; bits < table.size(); ++bits) {
        table[bits] = {kAlphabet[bits >> 6], kAlphabet[bits & 0x3F]};
    }
    return table;
}

constexpr auto kPairs = MakePairTable();

// A group's 24 bits are the OR of its four characters' entries: each character's sextet already at
// its place, and for a character outside the alphabet a bit above the 24 that marks the text bad.
constexpr std::uint32_t kBadCharacter = std::uint32_t{1} << 24;

constexpr std::array<std::array<std::uint32_t, 256>, 4> MakePlacedSextetTables() {
    std::array<std::array<std::uint32_t, 256>, 4> tables{};
    for (std::size_t position = 0; position < 4; ++position) {
        for (auto& entry : tables[position]) {
            entry = kBadCharacter;
        }
        for (std::uint32_t sextet = 0; sextet < 64; ++sextet) {
            tables[position][static_cast<unsigned char>(kAlphabet[sextet])] = sextet << (18 - 6 * position);
        }
    }
    return tables;
}

constexpr auto kPlacedSextets = MakePlacedSextetTables();

std::uint32_t Placed(std::size_t position, char c) {
    return kPlacedSextets[position][static_cast<unsigned char>(c)];
}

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
        std::memcpy(out, kPairs[group >> 12].data(), 2);
        std::memcpy(out + 2, kPairs[group & 0xFFF].data(), 2);
    }
    const std::size_t rest = data.size() - i;
    if (rest > 0) {
        const std::uint32_t group =
            std::uint32_t{data[i]} << 16 | (rest == 2 ? std::uint32_t{data[i + 1]} << 8 : 0);
        std::memcpy(out, kPairs[group >> 12].data(), 2);
        if (rest == 2) out[2] = kPairs[group & 0xFFF][0];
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
    std::uint32_t seen = 0;
    for (std::size_t g = 0; g < wholeGroups; ++g, in += 4, out += 3) {
        const std::uint32_t group = Placed(0, in[0]) | Placed(1, in[1]) | Placed(2, in[2]) | Placed(3, in[3]);
        seen |= group;
        out[0] = static_cast<std::uint8_t>(group >> 16);
        out[1] = static_cast<std::uint8_t>(group >> 8);
        out[2] = static_cast<std::uint8_t>(group);
    }
    std::size_t written = wholeGroups * 3;
    if (padding > 0) {
        const std::uint32_t group =
            Placed(0, in[0]) | Placed(1, in[1]) | (padding == 1 ? Placed(2, in[2]) : 0);
        seen |= group;
        // Bits under the padding must be zero, or two texts would decode to the same bytes.
        if ((group & (padding == 1 ? 0xFF : 0xFFFF)) != 0) {
            return std::nullopt;
        }
        out[0] = static_cast<std::uint8_t>(group >> 16);
        if (padding == 1) out[1] = static_cast<std::uint8_t>(group >> 8);
        written += 3 - padding;
    }
    if ((seen & kBadCharacter) != 0) {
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
