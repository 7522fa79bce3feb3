/*
 * Translates SDL events into taps, presses and scrolling for the scene. Handle offers each event
 * to the focused input field first and goes on only if the field leaves it. Pointer positions pass
 * through ToCanvas, which relies on the layout from SetLayout, so that has to be current before
 * Handle runs. Down, move and up share drag_: a press over a scroll view is kept there until later
 * events make it a tap or a drag, while a press elsewhere is queued at once. Keys end in a free
 * tap, the pause control or a binding.
 */
#include "input_router.h"

#include <algorithm>
#include <cmath>

#include "engine/input_field.h"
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

// Window coordinates become output pixels first: at ratio 2, (300, 200) is looked up as (600,
// 400). Callers drop a press or move that yields no canvas point.
std::optional<engine::Vector2> InputRouter::ToCanvas(float windowX, float windowY) const {
    return view_.WindowToCanvas({windowX * ratio_, windowY * ratio_});
}

void InputRouter::Handle(const SDL_Event& event, engine::Scene& scene) {
    if (TypeIntoFocusedField(event)) return;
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
            // A release needs no position, since a tap lands where the press began; so letting go
            // where ToCanvas gives nothing still ends the hold and the drag.
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                held_.reset();
                PointerUp(scene);
            }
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
                // The wheel scrolls within a list's ends; only a drag pulls past them.
                if (view->vertical)
                    view->ScrollVerticallyBy(notches * kWheelStep);
                else
                    view->ScrollBy(notches * kWheelStep);
            }
            break;
        }
        case SDL_FINGERDOWN:
            // SDL gives finger positions as fractions of the window: 0.5 across a width of 1280 is
            // 640.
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
            held_.reset();
            PointerUp(scene);
            break;
        case SDL_KEYDOWN:
            // A key held down acts once here; its repeats still reach a focused field, which was
            // served before the switch.
            if (event.key.repeat != 0) break;
            // The order matters for Escape: a shown hold takes it as a tap, then the pause control
            // if no blocker is shown, and only then the bindings.
            if (event.key.keysym.sym == SDLK_SPACE || (event.key.keysym.sym == SDLK_ESCAPE && AnyShown(holdPaths_, scene))) {
                if (auto p = scene.FreeTapPoint()) scene.Pointer().QueueTap(*p);
            } else if (event.key.keysym.sym == SDLK_ESCAPE && scene.Find(pausePath_) != nullptr &&
                       !AnyShown(pauseBlockers_, scene)) {
                scene.Pointer().QueuePress(*scene.Find(pausePath_));
                ++controlPresses_;
            } else {
                PressBound(event.key.keysym.sym, scene);
            }
            break;
        default:
            break;
    }
}

void InputRouter::BindKey(SDL_Keycode key, std::vector<std::string> controlPaths, std::string onlyWhile,
                          std::function<void()> otherwise) {
    keys_.push_back({key, std::move(controlPaths), std::move(onlyWhile), std::move(otherwise)});
}

bool InputRouter::AnyShown(const std::vector<std::string>& paths, const engine::Scene& scene) {
    return std::any_of(paths.begin(), paths.end(), [&scene](const std::string& path) { return scene.Find(path) != nullptr; });
}

// Bindings are tried in the order they were bound, and one key may have several. One with no
// control on screen and no otherwise passes the key on, so Enter can close a panel, else play,
// else restart. At most one control is pressed per key.
void InputRouter::PressBound(SDL_Keycode key, engine::Scene& scene) {
    for (const KeyBinding& binding : keys_) {
        if (binding.key != key || (!binding.onlyWhile.empty() && scene.Find(binding.onlyWhile) == nullptr)) continue;
        for (const std::string& path : binding.paths) {
            if (engine::GameObject* control = scene.Find(path)) {
                scene.Pointer().QueuePress(*control);
                ++controlPresses_;
                return;
            }
        }
        if (binding.otherwise) {
            binding.otherwise();
            return;
        }
    }
}

// The search runs to the end on purpose: where views overlap, the last match in the scene's order
// wins.
engine::ScrollView* InputRouter::ScrollViewAt(engine::Vector2 point, const engine::Scene& scene) {
    engine::ScrollView* top = nullptr;
    for (engine::ScrollView* view : scene.FindObjectsOfType<engine::ScrollView>()) {
        const auto* layout = view->Object().GetComponent<engine::RectLayout>();
        if (view->Enabled() && layout != nullptr && layout->ShowsPoint(point)) top = view;
    }
    return top;
}

bool InputRouter::TypeIntoFocusedField(const SDL_Event& event) {
    engine::InputField* field = engine::InputField::Focused();
    if (field == nullptr) return false;
    if (event.type == SDL_TEXTINPUT) {
        field->Type(event.text.text);
        return true;
    }
    // A typed letter comes as a key press and as text input. Only the text input enters it; the
    // key press is swallowed below so that it triggers no binding. Pointer events go on to the
    // switch.
    if (event.type != SDL_KEYDOWN) return false;
    const SDL_Keycode key = event.key.keysym.sym;
    const bool command = (event.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    if (key == SDLK_BACKSPACE) {
        field->Backspace();
    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE) {
        field->Unfocus();
    } else if (command && key == SDLK_v) {
        Paste(*field);
    }
    // Every other key belongs to the typing too (space is a character, not a tap).
    return true;
}

void InputRouter::Paste(engine::InputField& field) {
    if (SDL_HasClipboardText() != SDL_TRUE) return;
    // SDL returns a copy that the caller must release with SDL_free.
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return;
    field.Type(text);
    SDL_free(text);
}

void InputRouter::PointerDown(engine::Vector2 point, engine::Scene& scene) {
    held_ = point;
    // A press anywhere ends the editing; a press on a field focuses that field again.
    if (engine::InputField* focused = engine::InputField::Focused()) focused->Unfocus();
    if (engine::ScrollView* view = ScrollViewAt(point, scene)) {
        // Nothing is queued yet: the release or a long enough move decides. The view is kept as a
        // handle because it may be gone by then, so it is tested before use.
        drag_ = Drag{engine::Handle<engine::ScrollView>(view), point, point, false};
        return;
    }
    if (scene.IsPointerOverControl(point)) ++controlPresses_;
    scene.Pointer().QueueTap(point);
}

void InputRouter::PointerMoved(engine::Vector2 point) {
    if (!drag_) return;
    if (!drag_->view) {
        drag_.reset();
        return;
    }
    // Distance counts from the press: 7 across and 7 down is 9.9, still a tap. Once dragging is
    // set, moving back to the start does not undo it.
    if (!drag_->dragging && std::hypot(point.x - drag_->start.x, point.y - drag_->start.y) >= kDragStart) {
        drag_->dragging = true;
        drag_->view->BeginDrag();
    }
    if (drag_->dragging) drag_->view->DragBy(point - drag_->last);
    // Kept up to date before the drag starts too, so the view does not jump by the whole
    // threshold: moves of 8 and then 6 begin the drag with 6, not 14.
    drag_->last = point;
}

void InputRouter::PointerUp(engine::Scene& scene) {
    if (!drag_) return;
    if (!drag_->dragging) {
        if (scene.IsPointerOverControl(drag_->start)) ++controlPresses_;
        // The tap goes to the start of the press, not to where the pointer drifted within the
        // threshold.
        scene.Pointer().QueueTap(drag_->start);
    } else if (drag_->view) {
        drag_->view->EndDrag();
    }
    drag_.reset();
}

}  // namespace vortello::desktop
