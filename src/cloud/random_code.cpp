/*
 * Draws a code from a generator made and seeded anew in each call, so no state is kept between
 * codes.
 */
#include "cloud/random_code.h"

#include <cstdint>
#include <random>
#include <string_view>

namespace vortello {

std::string RandomCode(Crypto& crypto, int length) {
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t seed = 0;
    // Earlier bytes end up higher: 0x01 followed by 0x02 gives 0x0102.
    for (const std::uint8_t byte : crypto.SecureRandomBytes(sizeof seed)) seed = seed << 8 | byte;
    std::mt19937_64 generator(seed);
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string code;
    for (int i = 0; i < length; ++i) code += kAlphabet[pick(generator)];
    return code;
}

}  // namespace vortello
