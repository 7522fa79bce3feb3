/*
 * Hands text to SDL's clipboard and counts a copy only once SDL has accepted it.
 */
#include "sdl_clipboard.h"

#include <cstdio>

#include "sdl.h"

namespace vortello::desktop {

void SdlClipboard::SetText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        std::fprintf(stderr, "vortello: cannot put the text on the clipboard: %s\n", SDL_GetError());
        return;
    }
    ++copies_;
}

}  // namespace vortello::desktop
