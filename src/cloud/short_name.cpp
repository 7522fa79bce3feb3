#include "cloud/short_name.h"

#include <cstddef>
#include <vector>

namespace vortello {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0 when it is not one
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t SequenceLength(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continuation = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2)) return 0;
        if (lead == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
        if (lead == 0xED && byte(1) >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
        if (lead == 0xF0 && byte(1) < 0x90) return 0;   // overlong
        if (lead == 0xF4 && byte(1) >= 0x90) return 0;  // past U+10FFFF
        return 4;
    }
    return 0;
}

// The name's characters, each as the valid UTF-8 it is shown with.
std::vector<std::string_view> Characters(std::string_view name) {
    std::vector<std::string_view> characters;
    while (!name.empty()) {
        const std::size_t length = SequenceLength(name);
        characters.push_back(length == 0 ? kReplacement : name.substr(0, length));
        name.remove_prefix(length == 0 ? 1 : length);
    }
    return characters;
}

}  // namespace

std::string ShortenName(std::string_view name, int length) {
    const std::vector<std::string_view> characters = Characters(name);
    const std::size_t limit = length > 3 ? static_cast<std::size_t>(length) : 4;
    const bool cut = characters.size() >= limit;
    std::string shown;
    const std::size_t kept = cut ? limit - 3 : characters.size();
    for (std::size_t i = 0; i < kept; ++i) shown += characters[i];
    if (cut) {
        shown += "..";
        shown += characters.back();
    }
    return shown;
}

}  // namespace vortello
