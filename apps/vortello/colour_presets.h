#pragma once

#include <cstdint>
#include <string_view>

namespace vortello::desktop {

struct TextColour {
    std::uint8_t r = 255, g = 255, b = 255;
    bool operator==(const TextColour&) const = default;
};

// The designer's named text colours; a name we do not know reads as plain white.
TextColour ColourOfPreset(std::string_view preset);

}  // namespace vortello::desktop
