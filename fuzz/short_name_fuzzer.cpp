// libFuzzer entry for the shortening of players' names in the league's rows. The first byte picks
// the length allowed, the rest is the name. Whatever the bytes, the result is valid UTF-8, holds at
// most the allowed number of characters, and a valid name shorter than that comes back unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cloud/short_name.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "short_name_fuzzer: %s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

// The number of code points of well-formed UTF-8, or -1 when it is not.
long CodePoints(std::string_view text) {
    long count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                         : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return -1;
        std::uint32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return -1;
            value = (value << 6) | (next & 0x3F);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
        i += length;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int length = 4 + data[0] % 29;
    const std::string_view name(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string shown = vortello::ShortenName(name, length);
    const long characters = CodePoints(shown);
    if (characters < 0) Fail("not UTF-8", shown);
    if (characters > length) Fail("too long", shown);
    const long given = CodePoints(name);
    if (given >= 0 && given < length && shown != name) Fail("a short name was changed", name);
    return 0;
}
