/*
 * Checks that the seeded crypto gives repeatable random bytes, while its cipher and Base64 give
 * the same results as the OpenSSL-backed class.
 */
#include "adapters/seeded_crypto.h"

#include <gtest/gtest.h>

#include "adapters/openssl_crypto.h"

namespace vortello {
namespace {

TEST(SeededCryptoTest, SameSeedGivesSameBytes) {
    SeededCrypto first(42);
    SeededCrypto second(42);
    SeededCrypto other(43);
    auto a1 = first.SecureRandomBytes(13);
    auto a2 = first.SecureRandomBytes(16);
    // The second object has to ask for the same sizes in the same order, since each call moves the
    // generator on.
    EXPECT_EQ(a1, second.SecureRandomBytes(13));
    EXPECT_EQ(a2, second.SecureRandomBytes(16));
    EXPECT_NE(a1, other.SecureRandomBytes(13));
    // Guards against a generator that starts over on each call: the second draw must not begin
    // with the bytes of the first.
    EXPECT_NE(a1, Bytes(a2.begin(), a2.begin() + 13));
    EXPECT_TRUE(first.SecureRandomBytes(0).empty());
}

TEST(SeededCryptoTest, BytesArePinnedForASeed) {
    // Seeded simulator runs are compared across machines and builds, so the bytes must never drift.
    // mt19937_64 seeded with 5489 yields 14514284786278117030 first; its bytes go out low byte first.
    SeededCrypto crypto(5489);
    EXPECT_EQ(crypto.SecureRandomBytes(8), (Bytes{0xA6, 0xAE, 0xF6, 0xF6, 0x1C, 0x19, 0x6D, 0xC9}));
}

TEST(SeededCryptoTest, CipherAndBase64AreTheRealOnes) {
    SeededCrypto seeded(1);
    OpenSslCrypto real;
    Bytes key(32, 0x11);
    Bytes iv(16, 0x22);
    Bytes plain{'s', 'a', 'v', 'e'};
    auto cipher = real.EncryptAes256Cbc(key, iv, plain);
    ASSERT_TRUE(cipher.has_value());
    EXPECT_EQ(seeded.EncryptAes256Cbc(key, iv, plain), cipher);
    // The output buffer is one block larger than the cipher text. Decryption returns the real
    // length, 4, and leaves the buffer's size alone, so only the first 4 bytes are compared.
    Bytes room(cipher->size() + kAesBlockBytes);
    EXPECT_EQ(seeded.DecryptAes256Cbc(key, iv, *cipher, room), plain.size());
    EXPECT_EQ(Bytes(room.begin(), room.begin() + 4), plain);
    // AES-256 needs a 32-byte key; one byte less must give no result.
    EXPECT_FALSE(seeded.DecryptAes256Cbc(Bytes(31), iv, *cipher, room).has_value());
    EXPECT_EQ(seeded.Base64Encode(plain), "c2F2ZQ==");
    EXPECT_EQ(seeded.Base64Decode("c2F2ZQ==", room), plain.size());
    EXPECT_EQ(Bytes(room.begin(), room.begin() + 4), plain);
    // Seven characters are not a multiple of four, so the missing padding sign makes the text
    // invalid.
    EXPECT_FALSE(seeded.Base64Decode("c2F2ZQ=", room).has_value());
}

}  // namespace
}  // namespace vortello
