#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "sdl.h"

namespace vortello::desktop {

struct WindowSize {
    int width = 0;
    int height = 0;
};

// The window's size the player left it at, kept as "WxH" in a small file of the data folder; nothing
// for a missing or unreadable file, or a size no window could have.
std::optional<WindowSize> ReadWindowSize(const std::filesystem::path& file);
// Written whole to a temporary file first, then moved over the old one; false when it cannot be.
bool WriteWindowSize(const std::filesystem::path& file, WindowSize size);

// The window's icon: the stand-in art of that picture name.
void SetWindowIcon(SDL_Window* window, std::string_view sprite);
// F11 toggles between full screen on the desktop's resolution and the window; true when it was F11.
bool ToggleFullscreen(SDL_Window* window, const SDL_Event& event);

}  // namespace vortello::desktop
