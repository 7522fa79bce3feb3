/*
 * Turns arbitrary bytes into text that can be shown, in a single pass from left to right.
 * Printable copies plain ASCII, asks PrintableSequence how many bytes of UTF-8 may stay, and gives
 * one byte to AppendEscaped when the answer is 0, so each round of its loop moves on by at least
 * one byte. Quoted cuts its text first and escapes it afterwards.
 */
#include "printable_text.h"

#include <cstdint>

namespace vortello::sim {

namespace {

constexpr std::size_t kQuotedLength = 80;

// The length of the well-formed UTF-8 sequence at `at` that is not a C1 control, or 0.
std::size_t PrintableSequence(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    std::size_t length = 0;
    std::uint32_t point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() - at < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
        point = (point << 6) | (byte(at + i) & 0x3Fu);
    }
    // The lead byte alone does not rule these out: E0 80 80 comes to point 0, below 0x800, and is
    // refused. Two-byte forms need no check, since leads below C2 were turned away above.
    const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    const bool control = point >= 0x80 && point <= 0x9F;
    if (overlong || surrogate || control || point > 0x10FFFF) return 0;
    return length;
}

void AppendEscaped(std::string& out, std::uint8_t byte) {
    constexpr char kHex[] = "0123456789abcdef";
    switch (byte) {
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
    }
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += text[i++];
        } else if (const std::size_t length = byte >= 0x80 ? PrintableSequence(text, i) : 0; length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            AppendEscaped(out, byte);
            ++i;
        }
    }
    return out;
}

std::string Quoted(std::string_view text) {
    // The limit counts input bytes, so escapes can make the result longer, and a sequence split by
    // the cut shows its remaining bytes as \xNN.
    if (text.size() <= kQuotedLength) return "'" + Printable(text) + "'";
    return "'" + Printable(text.substr(0, kQuotedLength)) + "...'";
}

}  // namespace vortello::sim
