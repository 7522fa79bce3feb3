// Checks that a screenshot shows a scene: enough distinct colours and no colour covering nearly all
// of it (a blank, black or single-colour picture fails).
#include <cstdio>
#include <map>

#include <SDL.h>
#include <SDL_image.h>

// Exits with 0 for a picture that passes, 1 for one that fails or cannot be read, and 2 for a
// wrong argument count.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshot_check FILE.png\n");
        return 2;
    }
    SDL_Surface* loaded = IMG_Load(argv[1]);
    if (loaded == nullptr) {
        std::fprintf(stderr, "screenshot_check: cannot read %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    // RGBA32 puts the bytes in memory as R, G, B, A on either endianness, so the loop can read
    // four bytes a pixel.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (image == nullptr) return 1;
    std::map<Uint32, long> counts;
    for (int y = 0; y < image->h; ++y) {
        // Rows start pitch bytes apart, which padding can make more than w * 4.
        const auto* row = static_cast<const Uint8*>(image->pixels) + y * image->pitch;
        for (int x = 0; x < image->w; ++x) {
            const Uint8* p = row + x * 4;
            // Alpha is left out, so pixels differing only in it count as one colour; bytes 255,
            // 128, 0 give 0xFF8000.
            ++counts[(Uint32{p[0]} << 16) | (Uint32{p[1]} << 8) | p[2]];
        }
    }
    long largest = 0;
    for (const auto& [colour, count] : counts) largest = count > largest ? count : largest;
    const long total = static_cast<long>(image->w) * image->h;
    SDL_FreeSurface(image);
    const double share = static_cast<double>(largest) / static_cast<double>(total);
    std::printf("screenshot_check: %s: %ld pixels, %zu distinct colours, commonest colour %.1f%%\n", argv[1], total,
                counts.size(), share * 100.0);
    constexpr std::size_t kMinColours = 200;
    constexpr double kMaxShare = 0.6;
    // Exactly 200 colours or a share of exactly 0.6 still passes.
    if (counts.size() < kMinColours || share > kMaxShare) {
        std::fprintf(stderr, "screenshot_check: the picture looks empty (need >= %zu colours, commonest <= %.0f%%)\n",
                     kMinColours, kMaxShare * 100.0);
        return 1;
    }
    return 0;
}
