#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "sdl.h"

namespace vortello::desktop {

// Text drawn once per (text, pixel size, wrap width) in white and tinted when drawn. Entries not used
// for a few seconds are dropped, so a changing score does not pile up textures.
class TextTextures {
public:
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
    Entry Get(const std::string& text, int pixelSize, int wrapWidth);
    void EndFrame();
    std::size_t Count() const { return entries_.size(); }

private:
    struct Cached {
        Entry entry;
        std::int64_t lastUsed = 0;
    };
    TTF_Font* Font(int pixelSize);

    SDL_Renderer* renderer_;
    std::string fontPath_;
    bool fontUsable_ = true;
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<std::string, Cached> entries_;
    std::int64_t frame_ = 0;
};

}  // namespace vortello::desktop
