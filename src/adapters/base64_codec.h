#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "platform/crypto.h"

namespace vortello {

// Standard Base64 with "=" padding and no line breaks, the codec behind OpenSslCrypto. Long texts
// go 24 bytes at a time through AVX2 where the processor has it; the rest, and every text on other
// processors, through tables. Both give the same text and accept the same texts.

constexpr std::size_t Base64EncodedSize(std::size_t bytes) {
    return (bytes + 2) / 3 * 4;
}

// Writes Base64EncodedSize(data.size()) characters to the start of `text`, which must hold them.
void EncodeBase64(ByteView data, std::span<char> text);

// Accepts only canonical padded Base64: a multiple of four characters from the standard alphabet,
// "=" only as the last one or two characters, and zero bits under the padding. No whitespace.
// Writes the bytes to the start of `data`, which must hold Base64DecodedCapacity(text) bytes.
std::optional<std::size_t> DecodeBase64(std::string_view text, ByteSpan data);

}  // namespace vortello
