// window_capture OUT.png: writes what the X display ($DISPLAY) shows now, the whole screen, as a PNG.
// The window tour uses it to see the game's real window as a player would, under Xvfb.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_capture OUT.png\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window_capture: no display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::fprintf(stderr, "window_capture: the screen could not be read\n");
        XCloseDisplay(display);
        return 1;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, image->width, image->height, 32, SDL_PIXELFORMAT_RGB888);
    for (int y = 0; y < image->height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < image->width; ++x) row[x] = static_cast<Uint32>(XGetPixel(image, x, y)) & 0xffffffu;
    }
    const bool saved = IMG_SavePNG(surface, argv[1]) == 0;
    if (!saved) std::fprintf(stderr, "window_capture: cannot write %s: %s\n", argv[1], SDL_GetError());
    SDL_FreeSurface(surface);
    XDestroyImage(image);
    XCloseDisplay(display);
    return saved ? 0 : 1;
}
