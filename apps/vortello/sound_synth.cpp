/*
 * Turns a clip name into 16-bit samples by arithmetic alone. Words found in the name choose an
 * effect's notes, while a hash of the name sets its pitch and tone and the whole tune of the
 * music. Both synthesizers build lists of notes and pass them to one renderer; music renders two
 * voices and mixes them. The samples can then be wrapped in a WAV header.
 */
#include "sound_synth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "procedural_art.h"

namespace vortello::desktop {

namespace {

constexpr double kTau = 6.283185307179586;

std::string Lower(std::string_view s) {
    // The lambda takes unsigned char because std::tolower is undefined for the negative values a
    // plain char may hold.
    std::string lower(s);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return lower;
}

// Matches anywhere in the text and minds case, so callers lower the name first and list lowercase
// words.
bool Has(const std::string& lower, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return lower.find(w) != std::string::npos; });
}

double Square(double phase) { return std::sin(phase) >= 0 ? 1.0 : -1.0; }

// Clamping before scaling keeps the result within 32000 either way, so a value that is too loud
// flattens instead of wrapping round.
std::int16_t Sample(double v) { return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32000.0)); }

struct Note {
    double frequency;
    double seconds;
};

// Plays notes back to back, each with a short attack and a decay so notes do not click.
void Render(std::vector<std::int16_t>& out, const std::vector<Note>& notes, double squareMix, double level) {
    for (const Note& note : notes) {
        const int count = static_cast<int>(note.seconds * kSynthRate);
        double phase = 0.0;
        for (int i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSynthRate;
            const double attack = std::min(1.0, t / 0.005);
            // Falls to almost zero by the last sample. As the attack starts from zero, the next
            // note, or the loop's restart, joins without a jump.
            const double release = std::min(1.0, (note.seconds - t) / 0.02);
            const double decay = std::exp(-3.0 * t / note.seconds);
            phase += kTau * note.frequency / kSynthRate;
            // The square wave enters at half height: a mix of 0.6 peaks at 0.4 + 0.3 = 0.7, before
            // level and envelope.
            const double v = (1.0 - squareMix) * std::sin(phase) + squareMix * 0.5 * Square(phase);
            out.push_back(Sample(v * level * attack * release * decay));
        }
    }
}

}  // namespace

bool LooksLikeMusic(std::string_view clip) { return Has(Lower(clip), {"music", "theme", "track", "song", "loop"}); }

std::vector<std::int16_t> SynthesizeEffect(std::string_view clip) {
    const std::string lower = Lower(clip);
    const std::uint64_t h = NameHash(clip);
    // Picks one of twelve semitones: remainder 0 gives 330 Hz, remainder 11 about 623 Hz.
    const double base = 330.0 * std::pow(2.0, static_cast<double>(h % 12) / 12.0);
    const double squareMix = (h >> 8) % 2 == 0 ? 0.15 : 0.6;
    std::vector<Note> notes;
    // The first matching group wins, so order matters: a name holding both "end" and "score" gets
    // the falling notes.
    if (Has(lower, {"end", "crash", "die", "dead", "lose", "fail", "hit"})) {
        notes = {{base, 0.12}, {base * 0.75, 0.12}, {base * 0.5, 0.25}};
    } else if (Has(lower, {"flap"})) {
        // A quick rising chirp, short enough for taps in a row.
        notes = {{base * 1.5, 0.025}, {base * 2.25, 0.035}};
    } else if (Has(lower, {"win", "reward", "unlock", "complete", "best"})) {
        notes = {{base, 0.08}, {base * 1.25, 0.08}, {base * 1.5, 0.08}, {base * 2.0, 0.2}};
    } else if (Has(lower, {"gem", "coin", "collect", "purchase"})) {
        notes = {{base * 2.0, 0.05}, {base * 3.0, 0.12}};
    } else if (Has(lower, {"score", "point"})) {
        notes = {{base * 1.5, 0.04}, {base * 2.0, 0.08}};
    } else if (Has(lower, {"click", "button", "tap", "press"})) {
        notes = {{base * 2.0, 0.03}};
    } else {
        // The second note is 1 to 1.5 times the first, in steps of an eighth; remainder 2 gives
        // 1.25.
        notes = {{base, 0.06}, {base * (1.0 + static_cast<double>((h >> 16) % 5) / 8.0), 0.1}};
    }
    std::vector<std::int16_t> out;
    Render(out, notes, squareMix, 0.6);
    return out;
}

std::vector<std::int16_t> SynthesizeMusic(std::string_view clip) {
    const std::uint64_t h = NameHash(clip);
    static constexpr std::array<int, 5> pentatonic{0, 2, 4, 7, 9};
    const double root = 196.0 * std::pow(2.0, static_cast<double>(h % 7) / 12.0);
    constexpr double beat = 0.25;
    constexpr int beats = 32;  // 8 s a loop
    std::vector<Note> melody;
    // The lowest bit is forced on because a xorshift state of zero would stay zero and repeat one
    // note.
    std::uint64_t s = h | 1;
    for (int i = 0; i < beats; ++i) {
        s ^= s << 13, s ^= s >> 7, s ^= s << 17;
        // Adds an octave when the remainder is 0, so degrees run from 0 to 21 semitones.
        const int degree = pentatonic[s % pentatonic.size()] + ((s >> 8) % 3 == 0 ? 12 : 0);
        melody.push_back({root * 2.0 * std::pow(2.0, degree / 12.0), beat});
    }
    std::vector<Note> bass;
    static constexpr std::array<int, 4> progression{0, -5, -3, -7};
    // Eight bars of four notes match the melody's 32 beats, going through the progression twice.
    for (int bar = 0; bar < beats / 4; ++bar)
        for (int i = 0; i < 4; ++i) bass.push_back({root * 0.5 * std::pow(2.0, progression[bar % 4] / 12.0), beat});
    std::vector<std::int16_t> lead, low;
    Render(lead, melody, 0.35, 0.25);
    Render(low, bass, 0.1, 0.3);
    const std::size_t n = std::min(lead.size(), low.size());
    std::vector<std::int16_t> out(n);
    // The sum is made in int, so two loud samples cannot overflow before halving brings them back
    // into range.
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::int16_t>((lead[i] + low[i]) / 2);
    return out;
}

std::vector<std::uint8_t> WaveFile(const std::vector<std::int16_t>& samples, int rate) {
    std::vector<std::uint8_t> out;
    out.reserve(44 + samples.size() * 2);
    auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&out](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&out](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    tag("RIFF");
    // This size leaves out the first 8 of the 44 header bytes: 100 samples give 200 data bytes and
    // 236 here.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * 2));
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (std::int16_t v : samples) u16(static_cast<std::uint16_t>(v));
    return out;
}

}  // namespace vortello::desktop
