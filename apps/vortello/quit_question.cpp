/*
 * Puts a yes-or-no panel in front of the game and keeps input from it meanwhile. Events enter
 * through Takes, which turns window positions into canvas points and passes them to Press, and
 * passes key presses to Key. Both settle an open question through Answer, which closes it and runs
 * the quit callback on a yes. Paint and the point conversion borrow the painter's view, so they
 * follow the canvas placement of its latest Paint.
 */
#include "quit_question.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "scene_painter.h"

namespace vortello::desktop {

namespace {

constexpr engine::Vector2 kCentre{960.0f, 540.0f};

engine::Rect Around(engine::Vector2 centre, engine::Vector2 size) {
    return {centre.x - size.x / 2.0f, centre.y - size.y / 2.0f, size.x, size.y};
}

}  // namespace

QuitQuestion::QuitQuestion(SDL_Renderer* renderer, ScenePainter& painter,
                           std::function<std::optional<engine::Rect>()> control, std::function<void()> quit)
    : renderer_(renderer), painter_(painter), control_(std::move(control)), quit_(std::move(quit)) {}

engine::Rect QuitQuestion::Panel() { return Around(kCentre, {900.0f, 420.0f}); }
// With the centre at (960, 540), Quit spans x 610 to 910 and y 380 to 480, and Cancel x 1010 to
// 1310, which leaves 100 between them.
engine::Rect QuitQuestion::QuitAnswer() { return Around(kCentre + engine::Vector2{-200.0f, -110.0f}, {300.0f, 100.0f}); }
engine::Rect QuitQuestion::CancelAnswer() { return Around(kCentre + engine::Vector2{200.0f, -110.0f}, {300.0f, 100.0f}); }

bool QuitQuestion::Press(engine::Vector2 canvas) {
    if (!asking_) {
        const std::optional<engine::Rect> control = control_();
        if (!control || !control->Contains(canvas)) return false;
        asking_ = true;
        return true;
    }
    // Anything outside the Quit rectangle answers no, so the panel's own empty space, such as its
    // centre, closes the question as Cancel does.
    Answer(QuitAnswer().Contains(canvas));
    return true;
}

bool QuitQuestion::Key(int key) {
    if (!asking_) return false;
    if (key == SDLK_ESCAPE) Answer(false);
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) Answer(true);
    return true;
}

void QuitQuestion::Answer(bool quit) {
    // Cleared before the callback runs, so quit_ already finds the question closed.
    asking_ = false;
    if (quit) quit_();
}

std::optional<engine::Vector2> QuitQuestion::CanvasPoint(float windowX, float windowY) const {
    // Events come in window coordinates, the view is in output pixels.
    int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    // A 960 wide window with a 1920 wide output gives ratio 2, so x 400 becomes 800. Without a
    // window the ratio stays 1. The width's ratio serves both axes.
    const float ratio = windowWidth > 0 ? static_cast<float>(outputWidth) / static_cast<float>(windowWidth) : 1.0f;
    return painter_.View().WindowToCanvas({windowX * ratio, windowY * ratio});
}

bool QuitQuestion::Takes(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN: {
            // A touch's mouse echo: the touch itself was the press.
            if (event.button.which == SDL_TOUCH_MOUSEID) return asking_;
            const auto point = CanvasPoint(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            if (!point) return asking_;
            if (!Press(*point)) return false;
            // The press may just have cleared asking_, and then the matching release would slip
            // past the asking_ test below without this flag.
            swallowRelease_ = true;
            return true;
        }
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            if (event.type == SDL_MOUSEBUTTONUP && swallowRelease_) {
                swallowRelease_ = false;
                return true;
            }
            return asking_;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return asking_;
        case SDL_KEYDOWN:
            return Key(event.key.keysym.sym);
        default:
            return false;
    }
}

void QuitQuestion::Paint() {
    if (!asking_) return;
    const CanvasView& view = painter_.View();
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 150);
    // The shade covers the whole output, letterbox bars included, and must come before the panel
    // that lies on it.
    const SDL_FRect whole{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    SDL_RenderFillRectF(renderer_, &whole);
    auto fill = [this, &view](const engine::Rect& canvas, SDL_Color colour) {
        const engine::Rect r = view.CanvasRectToWindow(canvas);
        const SDL_FRect rect{r.x, r.y, r.width, r.height};
        SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
        SDL_RenderFillRectF(renderer_, &rect);
    };
    auto write = [this, &view](const std::string& text, engine::Vector2 centre, int size) {
        // Text follows the canvas scale down to a floor of 8 pixels: size 48 gives 24 at scale
        // 0.5, and 8 rather than 5 at scale 0.1.
        const int pixels = std::max(8, static_cast<int>(std::lround(static_cast<float>(size) * view.Scale())));
        const TextTextures::Entry entry = painter_.Texts().Get(text, pixels, 0, {255, 255, 255, 255});
        if (entry.texture == nullptr) return;
        const engine::Vector2 at = view.CanvasToWindow(centre);
        const float w = static_cast<float>(entry.width), h = static_cast<float>(entry.height);
        const SDL_FRect rect{at.x - w / 2.0f, at.y - h / 2.0f, w, h};
        SDL_RenderCopyF(renderer_, entry.texture, nullptr, &rect);
    };
    fill(Panel(), {52, 62, 150, 245});
    write("Quit Vortello?", kCentre + engine::Vector2{0.0f, 90.0f}, 60);
    fill(QuitAnswer(), {200, 64, 64, 255});
    write("Quit", kCentre + engine::Vector2{-200.0f, -110.0f}, 48);
    fill(CancelAnswer(), {88, 72, 190, 255});
    write("Cancel", kCentre + engine::Vector2{200.0f, -110.0f}, 48);
}

}  // namespace vortello::desktop
