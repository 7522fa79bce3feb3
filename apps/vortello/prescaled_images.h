#pragma once

#include <cstdint>
#include <map>
#include <tuple>

#include "sdl.h"

namespace vortello::desktop {

// Pictures drawn at one size frame after frame (the backdrop, panels, controls, the walls), scaled
// once and then copied pixel for pixel. A software renderer would otherwise scale each of them again
// every frame (the backdrop alone is a whole screen of pixels), and for a turned copy make a scaled
// picture first. The copy is scaled the way the renderer itself scales, so the picture stays as it was.
class PrescaledImages {
public:
    // Does nothing for renderers that scale on a GPU.
    explicit PrescaledImages(SDL_Renderer* renderer);
    PrescaledImages(const PrescaledImages&) = delete;
    PrescaledImages& operator=(const PrescaledImages&) = delete;
    ~PrescaledImages();

    struct Copy {
        SDL_Texture* source;
        const SDL_Surface* pixels;  // the source's own pixels, ARGB8888
        SDL_Rect part;              // of the source
        SDL_Rect onto;              // in output pixels, as the renderer rounds it
        SDL_Rect clip;              // what the renderer clips to
        bool turned;                // a turned copy scales the whole picture before it turns it
        bool plain;                 // opaque, and copied without blending or tint
    };
    // The part scaled to onto's size, or null: for a size first seen this frame (animations change
    // size every frame; a scale that is used once is not worth keeping) and for an upright copy that
    // clipping would make the renderer scale differently.
    SDL_Texture* Get(const Copy& copy);
    // Drops what the frame did not use.
    void EndFrame();
    // Scaled copies kept.
    std::size_t Count() const;

private:
    using Key = std::tuple<SDL_Texture*, int, int, int, int, int, int, bool>;
    struct Scaled {
        SDL_Texture* texture = nullptr;
        bool used = true;
        bool made = false;
    };
    SDL_Texture* Make(const Copy& copy) const;
    SDL_Surface* Scale(const Copy& copy, SDL_ScaleMode mode) const;

    SDL_Renderer* renderer_;
    bool active_ = false;
    Uint32 outputFormat_ = SDL_PIXELFORMAT_UNKNOWN;  // of the window, when there is one
    std::map<Key, Scaled> scaled_;
};

}  // namespace vortello::desktop
