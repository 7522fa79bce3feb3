#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "procedural_art.h"
#include "sdl.h"

namespace vortello::desktop {

// One texture per picture name, made on first use and kept: a flight only ever uses a few dozen names.
class SpriteTextures {
public:
    explicit SpriteTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;
    ~SpriteTextures();

    SDL_Texture* Get(const std::string& spriteName);
    // Whether the texture has no see-through pixel, so it may be copied without blending.
    bool IsOpaque(SDL_Texture* texture) const;
    // The texture's pixels as it holds them (ARGB8888), or null for one not made here.
    const SDL_Surface* Pixels(SDL_Texture* texture) const;
    // The plate drawn for a button that has no picture of its own.
    SDL_Texture* ButtonPlate();
    std::size_t Count() const { return textures_.size(); }

private:
    SDL_Texture* Upload(const Picture& picture);
    static SDL_Texture* Smoothed(SDL_Texture* texture, ArtKind kind);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, SDL_Texture*> textures_;
    struct Kept {
        bool opaque = false;
        SDL_Surface* pixels = nullptr;
    };
    std::unordered_map<SDL_Texture*, Kept> kept_;
    SDL_Texture* plate_ = nullptr;
};

}  // namespace vortello::desktop
