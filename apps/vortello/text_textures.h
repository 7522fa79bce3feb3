#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "sdl.h"

namespace vortello::desktop {

// Text laid out once per (text, pixel size, wrap width) and kept as textures already in the colours
// it is drawn in, so a frame copies them with plain blending and no per-copy colour change (the
// software renderer's slowest path). Entries not used for a few seconds are dropped, so a changing
// score does not pile up textures.
class TextTextures {
public:
    // The colour and opacity a text is drawn in.
    struct Tint {
        Uint8 r = 255, g = 255, b = 255, a = 255;
        bool operator==(const Tint&) const = default;
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    TextTextures(SDL_Renderer* renderer, std::string fontPath);
    TextTextures(const TextTextures&) = delete;
    TextTextures& operator=(const TextTextures&) = delete;
    ~TextTextures();

    bool HasFont() const { return fontUsable_; }
    // Nothing (a null texture) for empty text or when no font could be opened.
    Entry Get(const std::string& text, int pixelSize, int wrapWidth, Tint tint);
    void EndFrame();
    // Texts laid out (each with its tints), and the tinted textures they hold.
    std::size_t Count() const { return entries_.size(); }
    std::size_t TintCount() const;

private:
    struct Tinted {
        Tint tint;
        SDL_Texture* texture = nullptr;
        std::int64_t lastUsed = 0;
    };
    struct Cached {
        SDL_Surface* glyphs = nullptr;  // white, coverage in alpha
        std::vector<Tinted> tinted;
        std::int64_t lastUsed = 0;
    };
    TTF_Font* Font(int pixelSize);
    SDL_Surface* Layout(const std::string& text, int pixelSize, int wrapWidth);
    SDL_Texture* MakeTinted(SDL_Surface* glyphs, Tint tint);
    void DropOldestTint(Cached& cached) const;
    static void Release(Cached& cached);

    SDL_Renderer* renderer_;
    std::string fontPath_;
    bool fontUsable_ = true;
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<std::string, Cached> entries_;
    std::int64_t frame_ = 0;
};

}  // namespace vortello::desktop
