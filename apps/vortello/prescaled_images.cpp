#include "prescaled_images.h"

namespace vortello::desktop {

namespace {

bool Inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

PrescaledImages::PrescaledImages(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    active_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (SDL_Window* window = SDL_RenderGetWindow(renderer)) outputFormat_ = SDL_GetWindowPixelFormat(window);
}

PrescaledImages::~PrescaledImages() {
    for (auto& [key, scaled] : scaled_)
        if (scaled.texture != nullptr) SDL_DestroyTexture(scaled.texture);
}

SDL_Texture* PrescaledImages::Get(const Copy& copy) {
    if (!active_ || copy.pixels == nullptr || copy.onto.w <= 0 || copy.onto.h <= 0) return nullptr;
    if (!copy.turned && !Inside(copy.onto, copy.clip)) return nullptr;
    if (copy.onto.w == copy.part.w && copy.onto.h == copy.part.h) return nullptr;  // nothing to scale
    const Key key{copy.source, copy.part.x, copy.part.y, copy.part.w, copy.part.h, copy.onto.w, copy.onto.h, copy.plain};
    const auto [it, fresh] = scaled_.try_emplace(key);
    Scaled& scaled = it->second;
    if (!fresh && !scaled.used && !scaled.made) {
        // A scale that fails is not tried again while it is in use.
        scaled.texture = Make(copy);
        scaled.made = true;
    }
    scaled.used = true;
    return scaled.texture;
}

std::size_t PrescaledImages::Count() const {
    std::size_t n = 0;
    for (const auto& [key, scaled] : scaled_) n += scaled.texture != nullptr;
    return n;
}

void PrescaledImages::EndFrame() {
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (!it->second.used) {
            if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
            it = scaled_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

// The renderer scales smoothly by stretching in the source's format, and nearest by picking the same
// source pixels whichever way it copies; the same stretch here gives the same pixels.
SDL_Surface* PrescaledImages::Scale(const Copy& copy, SDL_ScaleMode mode) const {
    auto* source = const_cast<SDL_Surface*>(copy.pixels);
    SDL_Rect part = copy.part;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, copy.onto.w, copy.onto.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out == nullptr) return nullptr;
    const int failed = mode == SDL_ScaleModeNearest ? SDL_SoftStretch(source, &part, out, nullptr)
                                                    : SDL_SoftStretchLinear(source, &part, out, nullptr);
    if (failed != 0) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

SDL_Texture* PrescaledImages::Make(const Copy& copy) const {
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(copy.source, &mode);
    SDL_Surface* scaled = Scale(copy, mode);
    if (scaled != nullptr && copy.plain && outputFormat_ != SDL_PIXELFORMAT_UNKNOWN) {
        // Already in the window's format, an opaque picture is copied with a plain memory copy.
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(scaled, outputFormat_, 0);
        SDL_FreeSurface(scaled);
        scaled = converted;
    }
    if (scaled == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, scaled);
    SDL_FreeSurface(scaled);
    // A turned copy smooths as its source would.
    if (texture != nullptr) SDL_SetTextureScaleMode(texture, mode);
    return texture;
}

}  // namespace vortello::desktop
