#include "sprite_textures.h"

#include <cstdint>

namespace vortello::desktop {

SpriteTextures::~SpriteTextures() {
    for (auto& [name, texture] : textures_)
        if (texture != nullptr) SDL_DestroyTexture(texture);
    if (plate_ != nullptr) SDL_DestroyTexture(plate_);
    for (auto& [texture, kept] : kept_) SDL_FreeSurface(kept.pixels);
}

SDL_Texture* SpriteTextures::Upload(const Picture& picture) {
    // ARGB8888 is what window surfaces and most drivers use, so copies need no conversion.
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
    if (texture == nullptr) return nullptr;
    // The pixels are kept too, for copies scaled ahead of drawing.
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (pixels == nullptr) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_ConvertPixels(picture.width, picture.height, SDL_PIXELFORMAT_RGBA32, picture.rgba.data(), picture.width * 4,
                      SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch);
    SDL_UpdateTexture(texture, nullptr, pixels->pixels, pixels->pitch);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    bool opaque = true;
    for (std::size_t i = 3; i < picture.rgba.size() && opaque; i += 4) opaque = picture.rgba[i] == 255;
    kept_[texture] = {opaque, pixels};
    return texture;
}

bool SpriteTextures::IsOpaque(SDL_Texture* texture) const {
    const auto it = kept_.find(texture);
    return it != kept_.end() && it->second.opaque;
}

const SDL_Surface* SpriteTextures::Pixels(SDL_Texture* texture) const {
    const auto it = kept_.find(texture);
    return it != kept_.end() ? it->second.pixels : nullptr;
}

SDL_Texture* SpriteTextures::Get(const std::string& spriteName) {
    if (const auto it = textures_.find(spriteName); it != textures_.end()) return it->second;
    // A failed upload is remembered as nothing, so it is not retried every frame.
    return textures_[spriteName] = Smoothed(Upload(MakeArt(spriteName)), ArtKindOf(spriteName));
}

SDL_Texture* SpriteTextures::ButtonPlate() {
    if (plate_ == nullptr) plate_ = Smoothed(Upload(MakeArt("button plate", ArtKind::Plate)), ArtKind::Plate);
    return plate_;
}

// Backdrops, panels and veils are small pictures stretched over much of the window, which a nearest
// scale would draw stair-stepped. They stand still and upright, so they are scaled once ahead
// (PrescaledImages) and smooth costs nothing a frame; what moves or turns keeps the renderer's scale.
SDL_Texture* SpriteTextures::Smoothed(SDL_Texture* texture, ArtKind kind) {
    const bool stretched = kind == ArtKind::Background || kind == ArtKind::Plate || kind == ArtKind::Overlay;
    if (texture != nullptr && stretched) SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

}  // namespace vortello::desktop
