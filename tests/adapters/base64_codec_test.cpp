#include "adapters/base64_codec.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>

namespace vortello {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

Bytes RandomBytes(std::size_t count, std::mt19937& generator) {
    Bytes bytes(count);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

std::string Encode(const Bytes& data) {
    std::string text(Base64EncodedSize(data.size()), '?');
    EncodeBase64(data, text);
    return text;
}

std::optional<Bytes> Decode(std::string_view text) {
    Bytes data(Base64DecodedCapacity(text));
    const auto size = DecodeBase64(text, data);
    if (!size) return std::nullopt;
    data.resize(*size);
    return data;
}

// Long texts take the wide path in blocks and the tables for what is left, so every length up to a
// few blocks past the first shows a seam between the two; OpenSSL's encoder is the reference.
TEST(Base64CodecTest, EncodesLikeOpenSslAndDecodesBackAtEveryLength) {
    std::mt19937 generator(28);
    for (std::size_t size = 0; size <= 200; ++size) {
        const Bytes data = RandomBytes(size, generator);
        std::string expected(Base64EncodedSize(size) + 1, '\0');
        expected.resize(static_cast<std::size_t>(
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(expected.data()), data.data(), static_cast<int>(size))));
        const std::string text = Encode(data);
        ASSERT_EQ(text, expected) << size << " bytes";
        ASSERT_EQ(Decode(text), data) << size << " bytes";
    }
}

// Every byte value at every position of a text long enough for several blocks: only the alphabet
// decodes, and the padding character counts as outside it anywhere but at the end (where it is
// padding, whose own rules the canonical-text cases check).
TEST(Base64CodecTest, RejectsEveryCharacterOutsideTheAlphabetWhereverItStands) {
    std::mt19937 generator(6);
    const std::string good = Encode(RandomBytes(150, generator));
    ASSERT_EQ(good.size(), 200u);
    for (std::size_t position = 0; position < good.size(); ++position) {
        for (int value = 0; value < 256; ++value) {
            if (value == '=' && position + 1 == good.size()) continue;
            std::string text = good;
            text[position] = static_cast<char>(value);
            const bool inAlphabet = kAlphabet.find(static_cast<char>(value)) != std::string_view::npos;
            ASSERT_EQ(Decode(text).has_value(), inAlphabet) << "byte " << value << " at " << position;
        }
    }
}

// The wide path stores more than a block's bytes at a time; nothing may land past the room asked for.
TEST(Base64CodecTest, DecodingWritesNothingPastTheRoomItNeeds) {
    std::mt19937 generator(3);
    constexpr std::uint8_t kGuard = 0xA5;
    for (std::size_t size = 0; size <= 150; ++size) {
        const Bytes data = RandomBytes(size, generator);
        const std::string text = Encode(data);
        const std::size_t room = Base64DecodedCapacity(text);
        Bytes buffer(room + 64, kGuard);
        const auto written = DecodeBase64(text, ByteSpan(buffer).first(room));
        ASSERT_EQ(written, size);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size)), data);
        EXPECT_EQ(Bytes(buffer.begin() + static_cast<std::ptrdiff_t>(room), buffer.end()), Bytes(64, kGuard))
            << size << " bytes";
    }
}

}  // namespace
}  // namespace vortello
