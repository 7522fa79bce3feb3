#include "progress/save_cipher.h"

namespace vortello {

namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kIvBytes = 16;

Bytes ToBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

Bytes MakeIv(std::uint8_t ivByte) {
    return Bytes(kIvBytes, ivByte);
}

}  // namespace

std::optional<std::string> EncryptSaveText(const Crypto& crypto, std::string_view key, std::string_view plainText,
                                           std::uint8_t ivByte) {
    if (key.size() != kKeyBytes) return std::nullopt;
    auto cipher = crypto.EncryptAes256Cbc(ToBytes(key), MakeIv(ivByte), ToBytes(plainText));
    if (!cipher) return std::nullopt;
    return crypto.Base64Encode(*cipher);
}

std::optional<std::string> DecryptSaveText(const Crypto& crypto, std::string_view key, std::string_view cipherText,
                                           std::uint8_t ivByte) {
    if (key.size() != kKeyBytes) return std::nullopt;
    auto cipher = crypto.Base64Decode(cipherText);
    if (!cipher) return std::nullopt;
    auto plain = crypto.DecryptAes256Cbc(ToBytes(key), MakeIv(ivByte), *cipher);
    if (!plain) return std::nullopt;
    std::size_t start = 0;
    // Writers that prepend a UTF-8 byte-order mark are read as if they had not.
    if (plain->size() >= 3 && (*plain)[0] == 0xEF && (*plain)[1] == 0xBB && (*plain)[2] == 0xBF) start = 3;
    return std::string(plain->begin() + static_cast<std::ptrdiff_t>(start), plain->end());
}

}  // namespace vortello
