#include "adapters/base64_codec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VORTELLO_BASE64_AVX2 1
#endif

namespace vortello {

namespace {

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

// Every byte from `in` on, the tail padded.
void EncodeWithTables(const std::uint8_t* in, std::size_t size, char* out) {
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3, out += 4) {
        const std::uint32_t group = std::uint32_t{in[i]} << 16 | std::uint32_t{in[i + 1]} << 8 | in[i + 2];
        std::memcpy(out, kPairs[group >> 12].data(), 2);
        std::memcpy(out + 2, kPairs[group & 0xFFF].data(), 2);
    }
    const std::size_t rest = size - i;
    if (rest == 0) return;
    const std::uint32_t group = std::uint32_t{in[i]} << 16 | (rest == 2 ? std::uint32_t{in[i + 1]} << 8 : 0);
    std::memcpy(out, kPairs[group >> 12].data(), 2);
    out[2] = rest == 2 ? kPairs[group & 0xFFF][0] : '=';
    out[3] = '=';
}

// Whole groups without padding; returns the OR of their entries, so a bad character shows at the end.
std::uint32_t DecodeWithTables(const char* in, std::size_t groups, std::uint8_t* out) {
    std::uint32_t seen = 0;
    for (std::size_t g = 0; g < groups; ++g, in += 4, out += 3) {
        const std::uint32_t group = Placed(0, in[0]) | Placed(1, in[1]) | Placed(2, in[2]) | Placed(3, in[3]);
        seen |= group;
        out[0] = static_cast<std::uint8_t>(group >> 16);
        out[1] = static_cast<std::uint8_t>(group >> 8);
        out[2] = static_cast<std::uint8_t>(group);
    }
    return seen;
}

// 24 bytes make 32 characters.
constexpr std::size_t kBlockBytes = 24;
constexpr std::size_t kBlockCharacters = 32;

#ifdef VORTELLO_BASE64_AVX2

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}

// Each 32-bit lane takes one group of three bytes and ends holding its four characters.
__attribute__((target("avx2"))) __m256i EncodeBlock(const std::uint8_t* in) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 12));
    __m256i bytes = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    // Bytes a, b, c of a group go to a lane as b, a, c, b, so each sextet can be shifted into its byte.
    bytes = _mm256_shuffle_epi8(bytes, _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10, 1, 0, 2, 1,
                                                        4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10));
    const __m256i first_third = _mm256_mulhi_epu16(_mm256_and_si256(bytes, _mm256_set1_epi32(0x0FC0FC00)),
                                                   _mm256_set1_epi32(0x04000040));
    const __m256i second_fourth = _mm256_mullo_epi16(_mm256_and_si256(bytes, _mm256_set1_epi32(0x003F03F0)),
                                                     _mm256_set1_epi32(0x01000010));
    const __m256i sextets = _mm256_or_si256(first_third, second_fourth);
    // Sextets map to characters by ranges: 0-25 "A", 26-51 "a", 52-61 "0", 62 "+", 63 "/". Each range
    // gets a row of the table, which holds what its sextets need added.
    __m256i row = _mm256_subs_epu8(sextets, _mm256_set1_epi8(51));
    row = _mm256_or_si256(row, _mm256_and_si256(_mm256_cmpgt_epi8(_mm256_set1_epi8(26), sextets), _mm256_set1_epi8(13)));
    const __m256i offsets =
        _mm256_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                         '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0, 'a' - 26, '0' - 52, '0' - 52, '0' - 52,
                         '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A',
                         0, 0);
    return _mm256_add_epi8(sextets, _mm256_shuffle_epi8(offsets, row));
}

// Whole blocks while 32 bytes can be read; returns the bytes encoded.
__attribute__((target("avx2"))) std::size_t EncodeBlocks(const std::uint8_t* in, std::size_t size, char* out) {
    std::size_t done = 0;
    for (; size - done >= 32; done += kBlockBytes, out += kBlockCharacters)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), EncodeBlock(in + done));
    return done;
}

// `blocks` blocks of 32 characters, each written as 32 bytes of which the first 24 count. Returns
// false when a character outside the alphabet (padding too) stands in them.
__attribute__((target("avx2"))) bool DecodeBlocks(const char* in, std::size_t blocks, std::uint8_t* out) {
    // A character is bad when the entries of its low and of its high nibble share a bit.
    const __m256i lowNibbleBits = _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13,
                                                   0x1A, 0x1B, 0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11,
                                                   0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i highNibbleBits = _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10,
                                                    0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08,
                                                    0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    // What a good character needs added to become its sextet, by its high nibble ("/" one row down).
    const __m256i offsets = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4,
                                             -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i slash = _mm256_set1_epi8(0x2F);
    __m256i bad = _mm256_setzero_si256();
    for (std::size_t b = 0; b < blocks; ++b, in += kBlockCharacters, out += kBlockBytes) {
        const __m256i text = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
        // 0x2F keeps the nibble and clears bit 7, which would make the shuffle give zero.
        const __m256i high = _mm256_and_si256(_mm256_srli_epi32(text, 4), slash);
        const __m256i low = _mm256_and_si256(text, slash);
        bad = _mm256_or_si256(bad, _mm256_and_si256(_mm256_shuffle_epi8(lowNibbleBits, low),
                                                    _mm256_shuffle_epi8(highNibbleBits, high)));
        const __m256i row = _mm256_add_epi8(_mm256_cmpeq_epi8(text, slash), high);
        const __m256i sextets = _mm256_add_epi8(text, _mm256_shuffle_epi8(offsets, row));
        // Sextet pairs to 12 bits, pairs of those to a group's 24 bits, then the groups' bytes in order.
        const __m256i pairs = _mm256_maddubs_epi16(sextets, _mm256_set1_epi32(0x01400140));
        const __m256i groups = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
        const __m256i laneBytes = _mm256_shuffle_epi8(
            groups, _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4, 10, 9,
                                     8, 14, 13, 12, -1, -1, -1, -1));
        const __m256i packed = _mm256_permutevar8x32_epi32(laneBytes, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), packed);
    }
    return _mm256_testz_si256(bad, bad) != 0;
}

#else

bool HasAvx2() {
    return false;
}
std::size_t EncodeBlocks(const std::uint8_t*, std::size_t, char*) {
    return 0;
}
bool DecodeBlocks(const char*, std::size_t, std::uint8_t*) {
    return true;
}

#endif

}  // namespace

void EncodeBase64(ByteView data, std::span<char> text) {
    const std::size_t blocked = HasAvx2() ? EncodeBlocks(data.data(), data.size(), text.data()) : 0;
    EncodeWithTables(data.data() + blocked, data.size() - blocked, text.data() + blocked / 3 * 4);
}

std::optional<std::size_t> DecodeBase64(std::string_view text, ByteSpan data) {
    if (text.size() % 4 != 0 || data.size() < Base64DecodedCapacity(text)) {
        return std::nullopt;
    }
    if (text.empty()) {
        return 0;
    }
    const std::size_t padding = text.back() != '=' ? 0 : text[text.size() - 2] == '=' ? 2 : 1;
    const std::size_t wholeGroups = text.size() / 4 - (padding > 0 ? 1 : 0);
    // A block stores 32 bytes, so the last one must end 8 bytes before the room does.
    std::size_t blocks = 0;
    if (HasAvx2() && data.size() >= kBlockCharacters) {
        blocks = std::min(wholeGroups * 4 / kBlockCharacters, (data.size() - kBlockCharacters) / kBlockBytes + 1);
    }
    const char* in = text.data();
    std::uint8_t* out = data.data();
    if (!DecodeBlocks(in, blocks, out)) {
        return std::nullopt;
    }
    const std::size_t blockedGroups = blocks * kBlockCharacters / 4;
    in += blockedGroups * 4;
    out += blockedGroups * 3;
    std::uint32_t seen = DecodeWithTables(in, wholeGroups - blockedGroups, out);
    in += (wholeGroups - blockedGroups) * 4;
    out += (wholeGroups - blockedGroups) * 3;
    std::size_t written = wholeGroups * 3;
    if (padding > 0) {
        const std::uint32_t group = Placed(0, in[0]) | Placed(1, in[1]) | (padding == 1 ? Placed(2, in[2]) : 0);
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

}  // namespace vortello
