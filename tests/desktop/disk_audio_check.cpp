// disk_audio_check OUT.raw: reads what SDL's "disk" audio driver wrote (44.1 kHz, 16-bit stereo) and
// checks that it is not silent and that the flap sound is in it: somewhere the left channel follows
// the generated flap closely (normalised correlation), music or not.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "sound_synth.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: disk_audio_check OUT.raw\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> left;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        const auto lo = static_cast<std::uint8_t>(bytes[i]);
        const auto hi = static_cast<std::uint8_t>(bytes[i + 1]);
        left.push_back(static_cast<double>(static_cast<std::int16_t>(lo | (hi << 8))));
    }
    const double loudest = left.empty() ? 0.0 : std::abs(*std::max_element(
                                                    left.begin(), left.end(),
                                                    [](double a, double b) { return std::abs(a) < std::abs(b); }));
    std::printf("disk_audio_check: %.2f s, loudest sample %.0f\n", static_cast<double>(left.size()) / 44100.0, loudest);
    if (loudest < 1000.0) {
        std::fprintf(stderr, "disk_audio_check: the output is silent\n");
        return 1;
    }
    const std::vector<std::int16_t> flap = vortello::desktop::SynthesizeEffect("Sounds/Flap");
    double flapEnergy = 0.0;
    for (const std::int16_t s : flap) flapEnergy += static_cast<double>(s) * s;
    double best = 0.0;
    for (std::size_t at = 0; at + flap.size() <= left.size(); ++at) {
        double dot = 0.0, energy = 0.0;
        for (std::size_t i = 0; i < flap.size(); ++i) {
            dot += left[at + i] * flap[i];
            energy += left[at + i] * left[at + i];
        }
        if (energy > 0.0) best = std::max(best, dot / std::sqrt(energy * flapEnergy));
    }
    std::printf("disk_audio_check: the flap's best match %.2f\n", best);
    return best >= 0.6 ? 0 : 1;
}
