// make_icon OUT.png: the game's icon for desktop menus, the same art as the window's icon.
#include <cstdio>

#include "procedural_art.h"
#include "sdl.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUT.png\n");
        return 2;
    }
    vortello::desktop::Picture art = vortello::desktop::MakeArt("Graphics/Game/Planes/GreenPlane");
    // A square of one of the icon theme's sizes, the craft across its middle.
    constexpr int side = 128;
    SDL_Surface* square = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* craft = SDL_CreateRGBSurfaceWithFormatFrom(art.rgba.data(), art.width, art.height, 32, art.width * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
    if (square == nullptr || craft == nullptr) return 1;
    SDL_SetSurfaceBlendMode(craft, SDL_BLENDMODE_NONE);
    const int height = art.height * side / art.width;
    SDL_Rect at{0, (side - height) / 2, side, height};
    SDL_BlitScaled(craft, nullptr, square, &at);
    const bool saved = IMG_SavePNG(square, argv[1]) == 0;
    if (!saved) std::fprintf(stderr, "make_icon: cannot write %s: %s\n", argv[1], SDL_GetError());
    SDL_FreeSurface(craft);
    SDL_FreeSurface(square);
    return saved ? 0 : 1;
}
