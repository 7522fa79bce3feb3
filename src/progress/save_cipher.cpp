/*
 * Turns save text into Base64 cipher text and back, leaving the AES and Base64 work to the Crypto
 * passed in. Encryption pads and encrypts into a per-thread buffer, then encodes the bytes
 * produced. Decryption runs the steps in reverse in DecryptSaveTextInto, which DecryptSaveText
 * wraps with buffers of its own. Both directions need the same key and vector byte.
 */
#include "progress/save_cipher.h"

#include <algorithm>

namespace vortello {

namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

ByteView AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The view points into the string, so it holds only until the string is next resized.
ByteSpan AsWritableBytes(std::string& text) {
    return {reinterpret_cast<std::uint8_t*>(text.data()), text.size()};
}

std::array<std::uint8_t, kAesBlockBytes> MakeIv(std::uint8_t ivByte) {
    std::array<std::uint8_t, kAesBlockBytes> iv;
    iv.fill(ivByte);
    return iv;
}

}  // namespace

std::optional<std::string> EncryptSaveText(const Crypto& crypto, std::string_view key,
                                           std::string_view plainText, std::uint8_t ivByte) {
    if (key.size() != kKeyBytes) return std::nullopt;
    // The cipher bytes live only until they are encoded; their room is kept for the next save.
    thread_local Bytes cipher;
    // PKCS#7 adds 1 to 16 bytes, so one extra block is enough: 32 bytes of text become 48. The
    // buffer never shrinks, so bytes past cipherSize can be left from a longer save.
    cipher.resize(std::max(cipher.size(), plainText.size() + kAesBlockBytes));
    const auto cipherSize = crypto.EncryptAes256Cbc(AsBytes(key), MakeIv(ivByte), AsBytes(plainText), cipher);
    if (!cipherSize) return std::nullopt;
    return crypto.Base64Encode(ByteView(cipher).first(*cipherSize));
}

std::optional<std::string> DecryptSaveText(const Crypto& crypto, std::string_view key,
                                           std::string_view cipherText, std::uint8_t ivByte) {
    Bytes cipher;
    std::string plain;
    if (!DecryptSaveTextInto(crypto, key, cipherText, ivByte, cipher, plain)) return std::nullopt;
    return plain;
}

bool DecryptSaveTextInto(const Crypto& crypto, std::string_view key, std::string_view cipherText, std::uint8_t ivByte,
                         Bytes& cipher, std::string& plain) {
    if (key.size() != kKeyBytes) return false;
    cipher.resize(Base64DecodedCapacity(cipherText));
    const auto cipherSize = crypto.Base64Decode(cipherText, cipher);
    if (!cipherSize) return false;
    // The plain text is written straight into the caller's string.
    plain.resize(*cipherSize + kAesBlockBytes);
    const auto plainSize = crypto.DecryptAes256Cbc(AsBytes(key), MakeIv(ivByte), ByteView(cipher).first(*cipherSize),
                                                   AsWritableBytes(plain));
    if (!plainSize) return false;
    // Cut to length before the mark is erased; afterwards, this size would take in three bytes
    // past the text.
    plain.resize(*plainSize);
    // Writers that prepend a UTF-8 byte-order mark are read as if they had not.
    if (plain.starts_with(kByteOrderMark)) plain.erase(0, kByteOrderMark.size());
    return true;
}

}  // namespace vortello
