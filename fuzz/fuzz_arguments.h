#pragma once

// A fuzz input as a command line: the arguments are the stretches between NUL bytes, which no real
// argument can hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vortello::fuzz {

inline std::vector<std::string> ArgumentsOf(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    if (size == 0) return arguments;
    arguments.emplace_back();
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(data[i]);
        }
    }
    return arguments;
}

inline bool HasControlByte(const std::string& text) {
    for (const unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

}  // namespace vortello::fuzz
