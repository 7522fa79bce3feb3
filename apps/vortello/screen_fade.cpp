/*
 * Lays a fading dark rectangle over the canvas after the screen string changes; the canvas
 * placement comes from the painter's latest Paint, so the scene is painted first.
 */
#include "screen_fade.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "scene_painter.h"

namespace vortello::desktop {

ScreenFade::ScreenFade(SDL_Renderer* renderer, ScenePainter& painter, ScreenNotes::Reader read)
    : renderer_(renderer), painter_(painter), read_(std::move(read)) {}

float ScreenFade::Dim(const ScreenFacts& facts) {
    // The first call only records the screen, so it starts no dim.
    if (seen_ && facts.screen != screen_) changedAt_ = facts.now;
    seen_ = true;
    screen_ = facts.screen;
    // At 0.1 s after a change, left is 0.6 and the dim 0.36.
    const double left = 1.0 - (facts.now - changedAt_) / kSeconds;
    return left <= 0.0 ? 0.0f : kDeepest * static_cast<float>(std::min(left, 1.0));
}

void ScreenFade::Paint() {
    const float dim = Dim(read_());
    if (dim <= 0.0f) return;
    const CanvasView& view = painter_.View();
    const SDL_FRect canvas{view.Left(), view.Top(), view.Width(), view.Height()};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 8, 10, 24, static_cast<Uint8>(std::lround(255.0f * dim)));
    SDL_RenderFillRectF(renderer_, &canvas);
}

}  // namespace vortello::desktop
