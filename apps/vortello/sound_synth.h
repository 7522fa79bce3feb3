#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vortello::desktop {

// Stand-in sounds made from the clip name: the same name always sounds the same.
// Mono signed 16-bit samples.
constexpr int kSynthRate = 44100;

// A short effect (a fraction of a second): rising for points and gems, falling for crashes and ends.
std::vector<std::int16_t> SynthesizeEffect(std::string_view clip);
// A few seconds of melody over a bass line that loops without a click.
std::vector<std::int16_t> SynthesizeMusic(std::string_view clip);

bool LooksLikeMusic(std::string_view clip);

// A RIFF/WAVE file image of the samples, so the mixer can convert them to the device's format.
std::vector<std::uint8_t> WaveFile(const std::vector<std::int16_t>& samples, int rate = kSynthRate);

}  // namespace vortello::desktop
