/*
 * Shows a notice for kSeconds whenever the copy count changes. Line notices the change and times
 * the notice; Paint asks it once and draws the text centred on a dark plate, or nothing.
 */
#include "copy_notice.h"

#include <algorithm>
#include <utility>

namespace vortello::desktop {

// seen_ starts from the member copies_, so copies_ must stay declared before it; counts reached
// before construction show no notice.
CopyNotice::CopyNotice(SDL_Renderer* renderer, TextTextures& texts, std::function<int()> copies,
                       std::function<double()> seconds)
    : renderer_(renderer), texts_(texts), copies_(std::move(copies)), seconds_(std::move(seconds)), seen_(copies_()) {}

std::optional<std::string> CopyNotice::Line() {
    const double now = seconds_();
    if (const int copies = copies_(); copies != seen_) {
        seen_ = copies;
        shownAt_ = now;
    }
    // A negative shownAt_ means no copy yet. After a copy seen at 10.0 the line shows through
    // 11.5, and another copy restarts the time.
    if (shownAt_ < 0.0 || now - shownAt_ > kSeconds) return std::nullopt;
    return "Copied!";
}

void CopyNotice::Paint() {
    const std::optional<std::string> line = Line();
    if (!line) return;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const int size = std::max(12, height / 24);
    const TextTextures::Entry entry = texts_.Get(*line, size, 0, {255, 255, 255, 255});
    if (entry.texture == nullptr) return;
    const float w = static_cast<float>(entry.width), h = static_cast<float>(entry.height);
    const float x = (static_cast<float>(width) - w) / 2.0f, y = static_cast<float>(height) * 0.78f;
    const SDL_FRect plate{x - h * 0.6f, y - h * 0.25f, w + h * 1.2f, h * 1.5f};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 20, 24, 44, 220);
    SDL_RenderFillRectF(renderer_, &plate);
    const SDL_FRect rect{x, y, w, h};
    SDL_RenderCopyF(renderer_, entry.texture, nullptr, &rect);
}

}  // namespace vortello::desktop
