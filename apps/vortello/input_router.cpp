#include "input_router.h"

#include <cmath>

#include "engine/rect_layout.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"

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
                PointerDown(*p, scene);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) PointerUp(scene);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            if (auto p = ToCanvas(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))) {
                scene.Pointer().SetPointerPosition(*p);
                PointerMoved(*p);
            }
            break;
        case SDL_MOUSEWHEEL: {
            const engine::Vector2 pointer = scene.Pointer().PointerPosition();
            if (engine::ScrollView* view = ScrollViewAt(pointer, scene)) {
                // Either wheel direction scrolls the sideways rows; down and right go on.
                const float notches = static_cast<float>(event.wheel.x != 0 ? event.wheel.x : -event.wheel.y);
                if (view->HorizontalRoom() <= 0.0f) view->ScrollVerticallyBy(notches * kWheelStep);
                view->ScrollBy(notches * kWheelStep);
            }
            break;
        }
        case SDL_FINGERDOWN:
            if (auto p = ToCanvas(event.tfinger.x * static_cast<float>(windowWidth_),
                                  event.tfinger.y * static_cast<float>(windowHeight_)))
                PointerDown(*p, scene);
            break;
        case SDL_FINGERMOTION:
            if (auto p = ToCanvas(event.tfinger.x * static_cast<float>(windowWidth_),
                                  event.tfinger.y * static_cast<float>(windowHeight_)))
                PointerMoved(*p);
            break;
        case SDL_FINGERUP:
            PointerUp(scene);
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

engine::ScrollView* InputRouter::ScrollViewAt(engine::Vector2 point, const engine::Scene& scene) {
    engine::ScrollView* top = nullptr;
    for (engine::ScrollView* view : scene.FindObjectsOfType<engine::ScrollView>()) {
        const auto* layout = view->Object().GetComponent<engine::RectLayout>();
        if (view->Enabled() && layout != nullptr && layout->ShowsPoint(point)) top = view;
    }
    return top;
}

void InputRouter::PointerDown(engine::Vector2 point, engine::Scene& scene) {
    if (engine::ScrollView* view = ScrollViewAt(point, scene)) {
        drag_ = Drag{engine::Handle<engine::ScrollView>(view), point, point, false};
        return;
    }
    scene.Pointer().QueueTap(point);
}

void InputRouter::PointerMoved(engine::Vector2 point) {
    if (!drag_) return;
    if (!drag_->view) {
        drag_.reset();
        return;
    }
    if (!drag_->dragging && std::hypot(point.x - drag_->start.x, point.y - drag_->start.y) >= kDragStart)
        drag_->dragging = true;
    if (drag_->dragging) drag_->view->ScrollBy(drag_->last.x - point.x);
    // A column follows the finger up and down (canvas y grows upwards).
    if (drag_->dragging && drag_->view->HorizontalRoom() <= 0.0f)
        drag_->view->ScrollVerticallyBy(point.y - drag_->last.y);
    drag_->last = point;
}

void InputRouter::PointerUp(engine::Scene& scene) {
    if (!drag_) return;
    if (!drag_->dragging) scene.Pointer().QueueTap(drag_->start);
    drag_.reset();
}

}  // namespace vortello::desktop
