#pragma once

#include <functional>
#include <optional>
#include <string>

#include "desktop_app.h"
#include "sdl.h"
#include "text_textures.h"

namespace vortello::desktop {

// A short "Copied!" near the bottom of the window after each copy to the clipboard, which the game
// itself does without a word.
class CopyNotice : public Overlay {
public:
    static constexpr double kSeconds = 1.5;

    // `copies` counts the copies made so far; `seconds` is a running clock.
    CopyNotice(SDL_Renderer* renderer, TextTextures& texts, std::function<int()> copies,
               std::function<double()> seconds);

    void Paint() override;
    bool Takes(const SDL_Event&) override { return false; }

    // The line to show now, if any; call it once a frame.
    std::optional<std::string> Line();

private:
    SDL_Renderer* renderer_;
    TextTextures& texts_;
    std::function<int()> copies_;
    std::function<double()> seconds_;
    int seen_ = 0;
    double shownAt_ = -1.0;
};

}  // namespace vortello::desktop
