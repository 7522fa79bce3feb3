#pragma once

#include <string>

#include "screen_notes.h"

namespace vortello::desktop {

// A short transition between screens: when the screens and panels up change, the new one comes up out
// of a dim that clears in a fraction of a second. The first screen of a run comes up as it is.
// Presentation only: it reads the facts and never holds up a press.
class ScreenFade : public Overlay {
public:
    static constexpr double kSeconds = 0.25;
    static constexpr float kDeepest = 0.6f;  // how dark the dim starts, as an alpha

    ScreenFade(SDL_Renderer* renderer, ScenePainter& painter, ScreenNotes::Reader read);

    void Paint() override;
    bool Takes(const SDL_Event&) override { return false; }

    // The dim over the canvas now, from 0 (none) to kDeepest; call once a frame.
    float Dim(const ScreenFacts& facts);

private:
    SDL_Renderer* renderer_;
    ScenePainter& painter_;
    ScreenNotes::Reader read_;
    bool seen_ = false;
    std::string screen_;
    double changedAt_ = -1e9;
};

}  // namespace vortello::desktop
