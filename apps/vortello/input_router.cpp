#include "input_router.h"

#include "engine/scene.h"

namespace vortello::desktop {

void InputRouter::SetLayout(const CanvasView& view, float pixelRatio, int windowWidth, int windowHeight) {
    view_ = view;
    ratio_ = pixelRatio;
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
}

std::optional<engine::Vector2> InputRouter::ToCanvas(float windowX, float windowY) const {
    return view_.WindowToCanvas({windowX * ratio_, windowY * ratio_});
}

void InputRouter::Handle(const SDL_Event& event, engine::Scene& scene) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches arrive as finger events too; their mouse echo would tap twice.
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) break;
            if (auto p = ToCanvas(static_cast<float>(event.button.x), static_cast<float>(event.button.y)))
                scene.Pointer().QueueTap(*p);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            if (auto p = ToCanvas(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)))
                scene.Pointer().SetPointerPosition(*p);
            break;
        case SDL_FINGERDOWN:
            if (auto p = ToCanvas(event.tfinger.x * static_cast<float>(windowWidth_),
                                  event.tfinger.y * static_cast<float>(windowHeight_)))
                scene.Pointer().QueueTap(*p);
            break;
        case SDL_KEYDOWN:
            if (event.key.repeat != 0) break;
            if (event.key.keysym.sym == SDLK_SPACE) {
                if (auto p = scene.FreeTapPoint()) scene.Pointer().QueueTap(*p);
            } else if (event.key.keysym.sym == SDLK_ESCAPE) {
                if (engine::GameObject* pause = scene.Find(pausePath_)) scene.Pointer().QueuePress(*pause);
            }
            break;
        default:
            break;
    }
}

}  // namespace vortello::desktop
