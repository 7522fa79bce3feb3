#include "sprite_textures.h"

#include <cstdint>
#include <vector>

namespace vortello::desktop {

SpriteTextures::~SpriteTextures() {
    for (auto& [name, texture] : textures_)
        if (texture != nullptr) SDL_DestroyTexture(texture);
    if (plate_ != nullptr) SDL_DestroyTexture(plate_);
}

SDL_Texture* SpriteTextures::Upload(const Picture& picture) {
    // ARGB8888 is what window surfaces and most drivers use, so copies need no conversion.
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
    if (texture == nullptr) return nullptr;
    std::vector<std::uint8_t> pixels(picture.rgba.size());
    SDL_ConvertPixels(picture.width, picture.height, SDL_PIXELFORMAT_RGBA32, picture.rgba.data(), picture.width * 4,
                      SDL_PIXELFORMAT_ARGB8888, pixels.data(), picture.width * 4);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), picture.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    bool opaque = true;
    for (std::size_t i = 3; i < picture.rgba.size() && opaque; i += 4) opaque = picture.rgba[i] == 255;
    opaque_[texture] = opaque;
    return texture;
}

bool SpriteTextures::IsOpaque(SDL_Texture* texture) const {
    const auto it = opaque_.find(texture);
    return it != opaque_.end() && it->second;
}

SDL_Texture* SpriteTextures::Get(const std::string& spriteName) {
    if (const auto it = textures_.find(spriteName); it != textures_.end()) return it->second;
    // A failed upload is remembered as nothing, so it is not retried every frame.
    return textures_[spriteName] = Upload(MakeArt(spriteName));
}

SDL_Texture* SpriteTextures::ButtonPlate() {
    if (plate_ == nullptr) plate_ = Upload(MakeArt("button plate", ArtKind::Plate));
    return plate_;
}

}  // namespace vortello::desktop
