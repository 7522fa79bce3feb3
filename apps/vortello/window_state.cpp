/*
 * Keeps the window's size between runs, and sets its icon and full-screen mode. Reading accepts
 * only text that the writer's format and the size limits allow, so a damaged file counts as no
 * saved size.
 */
#include "window_state.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

#include "procedural_art.h"

namespace vortello::desktop {

namespace {
constexpr int kSmallest = 320;
constexpr int kLargest = 16384;
}  // namespace

std::optional<WindowSize> ReadWindowSize(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string text;
    if (!in || !std::getline(in, text)) return std::nullopt;
    WindowSize size;
    char by = 0;
    char rest = 0;
    // Exactly three conversions must succeed: "1280x720" gives three, while "1280x720p" fills the
    // fourth and is refused.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &size.width, &by, &size.height, &rest) != 3 || by != 'x')
        return std::nullopt;
    const auto fits = [](int v) { return v >= kSmallest && v <= kLargest; };
    if (!fits(size.width) || !fits(size.height)) return std::nullopt;
    return size;
}

bool WriteWindowSize(const std::filesystem::path& file, WindowSize size) {
    std::filesystem::path temporary = file;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << size.width << 'x' << size.height << '\n';
        // Flushing here brings out a failed open or write before the rename, leaving the old file
        // untouched.
        if (!out.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    return !error;
}

void SetWindowIcon(SDL_Window* window, std::string_view sprite) {
    Picture art = MakeArt(sprite);
    // The surface borrows the picture's pixels, so art must outlive it.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(art.rgba.data(), art.width, art.height, 32, art.width * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

bool ToggleFullscreen(SDL_Window* window, const SDL_Event& event) {
    // Key repeats are ignored, or holding F11 would keep flipping the mode.
    if (event.type != SDL_KEYDOWN || event.key.keysym.sym != SDLK_F11 || event.key.repeat != 0) return false;
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        std::fprintf(stderr, "vortello: cannot switch full screen: %s\n", SDL_GetError());
    // The key counts as handled even if the switch failed.
    return true;
}

}  // namespace vortello::desktop
