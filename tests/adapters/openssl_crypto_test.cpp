/*
 * Checks AES-256-CBC with padding, strict Base64 and random bytes against published vectors, round
 * trips and input that must be refused. Failures come back as an empty optional, which the tests
 * read through two helpers that supply the output buffer and cut it to the size reported. The
 * cipher keeps state between calls on the same thread, so several tests mix keys, vectors,
 * directions and failures in a chosen order, and one runs two threads on a shared object. The
 * order of calls in those tests is what they test, so it should not be rearranged.
 */
#include "adapters/openssl_crypto.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace vortello {
namespace {

// Takes two digits at a time, so "fbff" gives the bytes 0xfb and 0xff. An odd digit at the end is
// ignored.
Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

Bytes FromText(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// The plain text in a buffer of its own, or nullopt.
std::optional<Bytes> Decrypt(const Crypto& crypto, const Bytes& key, const Bytes& iv, const Bytes& cipher) {
    // One block more than the cipher text is the least room that decryption accepts, even though
    // the plain text is always shorter. For 18 bytes of text the cipher has 32, the buffer 48, and
    // the resize below cuts it back to 18.
    Bytes plain(cipher.size() + kAesBlockBytes);
    const auto size = crypto.DecryptAes256Cbc(key, iv, cipher, plain);
    if (!size) return std::nullopt;
    plain.resize(*size);
    return plain;
}

std::optional<Bytes> Decode(const Crypto& crypto, std::string_view text) {
    // The capacity is computed from the text before it is checked, so the buffer may be larger
    // than the result. The size that the decoder returns is the one that counts.
    Bytes data(Base64DecodedCapacity(text));
    const auto size = crypto.Base64Decode(text, data);
    if (!size) return std::nullopt;
    data.resize(*size);
    return data;
}

// NIST SP800-38A, F.2.5 CBC-AES256.Encrypt.
const Bytes kNistKey = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const Bytes kNistIv = FromHex("000102030405060708090a0b0c0d0e0f");
// Four whole blocks, 64 bytes. The vector is defined without padding, so the cipher text below has
// 64 bytes as well, while the class under test adds a fifth block.
const Bytes kNistPlain = FromHex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const Bytes kNistCipher = FromHex(
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");

TEST(OpenSslCryptoTest, MatchesNistVectorThenAddsOneFullPaddingBlock) {
    OpenSslCrypto crypto;
    auto cipher = crypto.EncryptAes256Cbc(kNistKey, kNistIv, kNistPlain);
    ASSERT_TRUE(cipher.has_value());
    // A plain text that fills whole blocks gets a whole block of padding.
    ASSERT_EQ(cipher->size(), kNistCipher.size() + 16);
    // In CBC a block depends only on itself and those before it, so the padding block at the end
    // leaves the first 64 bytes equal to the vector.
    EXPECT_EQ(Bytes(cipher->begin(), cipher->begin() + 64), kNistCipher);
    EXPECT_EQ(Decrypt(crypto, kNistKey, kNistIv, *cipher), kNistPlain);
}

TEST(OpenSslCryptoTest, RoundTripsEveryPaddingLength) {
    OpenSslCrypto crypto;
    // The sizes lie on and around the block borders, where the padding length changes, with 0 as
    // the smallest case.
    for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u}) {
        Bytes plain(size);
        for (std::size_t i = 0; i < size; ++i) {
            plain[i] = static_cast<std::uint8_t>(i * 7 + 3);
        }
        auto cipher = crypto.EncryptAes256Cbc(kNistKey, kNistIv, plain);
        ASSERT_TRUE(cipher.has_value()) << size;
        // Padding is at least one byte and fills up the block: 15 bytes give 16, 16 give 32, and
        // 1000 give 63 * 16 = 1008. Even an empty text gives one block.
        EXPECT_EQ(cipher->size(), (size / 16 + 1) * 16) << size;
        EXPECT_EQ(Decrypt(crypto, kNistKey, kNistIv, *cipher), plain) << size;
    }
}

TEST(OpenSslCryptoTest, RejectsWrongKeyAndIvSizes) {
    OpenSslCrypto crypto;
    // Made with good sizes, so that a refused decryption below can only be due to the key or the
    // vector.
    auto cipher = *crypto.EncryptAes256Cbc(kNistKey, kNistIv, kNistPlain);
    struct Case {
        std::size_t keySize;
        std::size_t ivSize;
    };
    // Only 32 and 16 pass. A 16-byte key is a proper AES key but not for AES-256, and longer input
    // must be refused rather than cut to size.
    for (auto [keySize, ivSize] : {Case{0, 16}, Case{16, 16}, Case{31, 16}, Case{33, 16}, Case{32, 0},
                                   Case{32, 15}, Case{32, 17}, Case{32, 32}}) {
        Bytes key(keySize, 1);
        Bytes iv(ivSize, 2);
        EXPECT_FALSE(crypto.EncryptAes256Cbc(key, iv, kNistPlain).has_value()) << keySize << "/" << ivSize;
        EXPECT_FALSE(Decrypt(crypto, key, iv, cipher).has_value()) << keySize << "/" << ivSize;
    }
}

TEST(OpenSslCryptoTest, DecryptRejectsTextThatIsNotOurs) {
    OpenSslCrypto crypto;
    // 18 bytes of text make two blocks, the second holding 2 bytes of text and 14 of padding.
    auto cipher = *crypto.EncryptAes256Cbc(kNistKey, kNistIv, FromText("level 12, 300 gems"));
    Bytes otherKey = kNistKey;
    otherKey[0] ^= 0x01;
    Bytes tamperedLastBlock = cipher;
    // Changing one bit of a cipher block garbles the whole plain block it decrypts to, here the
    // one with the padding. The refusals below rest on that block not ending in valid padding,
    // which garbled bytes can do by chance, so other fixed inputs may need another look at the
    // results.
    tamperedLastBlock.back() ^= 0x80;

    // Encryption never gives an empty result, so an empty cipher text is an error and not an empty
    // plain text.
    EXPECT_FALSE(Decrypt(crypto, kNistKey, kNistIv, {}).has_value());
    // 31 bytes are no whole number of blocks.
    EXPECT_FALSE(Decrypt(crypto, kNistKey, kNistIv, Bytes(cipher.begin(), cipher.end() - 1)));
    // The NIST text carries no padding, so its last byte (0x10) claims a padding block that is not there.
    EXPECT_FALSE(Decrypt(crypto, kNistKey, kNistIv, kNistCipher).has_value());
    EXPECT_FALSE(Decrypt(crypto, otherKey, kNistIv, cipher).has_value());
    EXPECT_FALSE(Decrypt(crypto, kNistKey, kNistIv, tamperedLastBlock).has_value());
}

TEST(OpenSslCryptoTest, Base64MatchesRfc4648Vectors) {
    OpenSslCrypto crypto;
    struct Case {
        const char* plain;
        const char* encoded;
    };
    // The lengths 0 to 6 go through each tail twice: one byte left over gives two padding
    // characters, two give one, and three give none.
    for (auto [plain, encoded] :
         {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"}, Case{"foob", "Zm9vYg=="},
          Case{"fooba", "Zm9vYmE="}, Case{"foobar", "Zm9vYmFy"}}) {
        EXPECT_EQ(crypto.Base64Encode(FromText(plain)), encoded);
        EXPECT_EQ(Decode(crypto, encoded), FromText(plain)) << encoded;
    }
}

TEST(OpenSslCryptoTest, Base64RoundTripsEveryByteValueWithTheStandardAlphabet) {
    OpenSslCrypto crypto;
    Bytes all(256);
    for (int i = 0; i < 256; ++i) {
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    // 256 is 85 groups of three and one byte more, so this covers a padded tail as well.
    EXPECT_EQ(Decode(crypto, crypto.Base64Encode(all)), all);
    // Chosen to reach the last two characters of the alphabet: the bits split into 62, 63 and 60,
    // which are '+', '/' and '8'. The URL-safe alphabet would give '-' and '_' here.
    EXPECT_EQ(crypto.Base64Encode(FromHex("fbff")), "+/8=");
}

// Canonical means that data has one accepted spelling. "Zg==" and "Zh==" differ only in bits that
// decoding throws away, so a lenient decoder would read both as "f".
TEST(OpenSslCryptoTest, Base64DecodeRejectsAnythingButCanonicalText) {
    OpenSslCrypto crypto;
    const char* rejected[] = {
        "Zg",         // unpadded
        "Zg=",        // short padding
        "Zg===",      // too much padding
        "Z===",       // three padding characters
        "====",       // padding only
        "Zm8",        // length not a multiple of four
        "Zg==Zm8=",   // padding before the end
        "Zm=v",       // padding inside a group
        "=Zm9",       // padding first
        "Zh==",       // bits under the padding not zero
        "Zm9=",       // the same for a two-byte tail
        "Zm9v\n",     // line break
        " Zm9v",      // leading space
        "Zm9v YmFy",  // inner space
        "Zm-v",       // URL-safe alphabet
        "Zm_v",
        "Zm9\xc3",  // non-ASCII
        "Zm9.",
    };
    for (const char* text : rejected) {
        EXPECT_FALSE(Decode(crypto, text).has_value()) << '"' << text << '"';
    }
    // Needs the explicit length, as a plain literal would end at the zero byte. With four
    // characters it passes the length rule, so the zero byte itself has to be refused.
    EXPECT_FALSE(Decode(crypto, std::string_view("Zm\0v", 4)).has_value());
}

TEST(OpenSslCryptoTest, RefusesTooLittleRoom) {
    OpenSslCrypto crypto;
    const Bytes cipher = *crypto.EncryptAes256Cbc(kNistKey, kNistIv, kNistPlain);
    // The cipher text has 80 bytes, so 96 are needed and 95 are offered. The 64 bytes of plain
    // text would fit, but the rule goes by the cipher size, which is known before decrypting.
    Bytes plain(cipher.size() + kAesBlockBytes - 1);
    EXPECT_FALSE(crypto.DecryptAes256Cbc(kNistKey, kNistIv, cipher, plain).has_value());
    // Here 80 bytes are needed for 64 of text and a block of padding, and 79 are offered.
    Bytes shortCipher(kNistPlain.size() + kAesBlockBytes - 1);
    EXPECT_FALSE(crypto.EncryptAes256Cbc(kNistKey, kNistIv, kNistPlain, shortCipher).has_value());
    // "Zm9v" decodes to three bytes.
    Bytes data(2);
    EXPECT_FALSE(crypto.Base64Decode("Zm9v", data).has_value());
}

// Each thread keeps one cipher context for every call, so a call must not inherit anything from the
// one before: another key, the other direction, or a failure half way.
TEST(OpenSslCryptoTest, EachCallStartsAfreshOnTheKeptContext) {
    OpenSslCrypto crypto;
    Bytes otherKey = kNistKey;
    otherKey[31] ^= 0x01;
    const Bytes plain = FromText("level 12, 300 gems");
    const Bytes cipher = *crypto.EncryptAes256Cbc(kNistKey, kNistIv, plain);
    // Fails at the padding, after the context has already been set up with the other key. The next
    // call must not be touched by that.
    EXPECT_FALSE(Decrypt(crypto, otherKey, kNistIv, cipher).has_value());
    EXPECT_EQ(Decrypt(crypto, kNistKey, kNistIv, cipher), plain);
    // Switches both the direction and the key after a decryption. The line after it goes back to
    // the first key and must give the same bytes as at the start.
    EXPECT_NE(crypto.EncryptAes256Cbc(otherKey, kNistIv, plain), cipher);
    EXPECT_EQ(crypto.EncryptAes256Cbc(kNistKey, kNistIv, plain), cipher);
    auto nist = crypto.EncryptAes256Cbc(kNistKey, kNistIv, kNistPlain);
    ASSERT_TRUE(nist.has_value());
    EXPECT_EQ(Bytes(nist->begin(), nist->begin() + 64), kNistCipher);
}

// The same key again keeps its schedule: the vector still changes with every call, and a decryption
// that failed with that key (damaged text) leaves it good for the next.
TEST(OpenSslCryptoTest, AKeptKeyTakesEachCallsVectorAndOutlivesAFailure) {
    OpenSslCrypto crypto;
    Bytes otherIv = kNistIv;
    otherIv[0] ^= 0x80;
    const Bytes shifted = *crypto.EncryptAes256Cbc(kNistKey, otherIv, kNistPlain);
    // The vector is mixed into the first block before encryption, so a changed vector shows there
    // at once. Equal blocks would mean that the second vector was ignored.
    EXPECT_NE(Bytes(shifted.begin(), shifted.begin() + 16), Bytes(kNistCipher.begin(), kNistCipher.begin() + 16));
    const Bytes cipher = *crypto.EncryptAes256Cbc(kNistKey, kNistIv, kNistPlain);
    EXPECT_EQ(Bytes(cipher.begin(), cipher.begin() + 64), kNistCipher);

    Bytes damaged = cipher;
    damaged.back() ^= 0x01;  // the padding block no longer decrypts to padding
    EXPECT_FALSE(Decrypt(crypto, kNistKey, kNistIv, damaged).has_value());
    // Same key right after the failure, then the same key with the other vector, so neither the
    // failure nor the previous vector may linger.
    EXPECT_EQ(Decrypt(crypto, kNistKey, kNistIv, cipher), kNistPlain);
    EXPECT_EQ(Decrypt(crypto, kNistKey, otherIv, shifted), kNistPlain);
}

// Both threads share one object but use different keys, so state leaking from one to the other
// would show as a wrong cipher text or a failed round trip.
TEST(OpenSslCryptoTest, TwoThreadsCipherAtOnce) {
    OpenSslCrypto crypto;
    const Bytes expected = *crypto.EncryptAes256Cbc(kNistKey, kNistIv, kNistPlain);
    Bytes otherKey = kNistKey;
    otherKey[0] ^= 0x01;
    // Each thread writes only its own element, and the main thread reads them after both joins, so
    // no lock is needed.
    bool allMatched[2] = {true, true};
    auto run = [&](int thread, const Bytes& key) {
        for (int i = 0; i < 2000; ++i) {
            const auto cipher = crypto.EncryptAes256Cbc(key, kNistIv, kNistPlain);
            // The cipher is tested before it is dereferenced. Only thread 0 uses the key that
            // expected was made with, so thread 1 is judged by its round trip alone.
            const bool matched = cipher && Decrypt(crypto, key, kNistIv, *cipher) == kNistPlain &&
                                 (thread == 1 || *cipher == expected);
            // Once false it stays false, so one bad round in 2000 fails the test.
            allMatched[thread] = allMatched[thread] && matched;
        }
    };
    // std::thread copies its arguments unless told otherwise; std::cref passes the key itself,
    // which outlives the thread because of the joins below.
    std::thread first(run, 0, std::cref(kNistKey));
    std::thread second(run, 1, std::cref(otherKey));
    first.join();
    second.join();
    EXPECT_TRUE(allMatched[0]);
    EXPECT_TRUE(allMatched[1]);
}

TEST(OpenSslCryptoTest, SecureRandomBytesHaveTheAskedSizeAndDiffer) {
    OpenSslCrypto crypto;
    EXPECT_TRUE(crypto.SecureRandomBytes(0).empty());
    auto first = crypto.SecureRandomBytes(32);
    auto second = crypto.SecureRandomBytes(32);
    EXPECT_EQ(first.size(), 32u);
    // Two honest draws of 32 bytes are equal with a chance of 1 in 2^256, so a match means that
    // the source repeats itself.
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace vortello
