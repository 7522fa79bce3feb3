#pragma once

#include <functional>
#include <optional>

#include "desktop_app.h"
#include "engine/math.h"
#include "sdl.h"

namespace vortello::desktop {

class ScenePainter;

// Quitting asks first: a press of the game's quit control opens "Quit Vortello?" over the window
// instead of reaching the game, and only its Quit goes on to the game's quit; Cancel, Escape or a
// press beside the panel close it. Enter answers Quit. Presentation only: the game quits as before.
class QuitQuestion : public Overlay {
public:
    // The quit control's place on the canvas while it shows; what the control does.
    QuitQuestion(SDL_Renderer* renderer, ScenePainter& painter, std::function<std::optional<engine::Rect>()> control,
                 std::function<void()> quit);

    void Paint() override;
    bool Takes(const SDL_Event& event) override;

    // A press at a canvas point; true when the question takes it.
    bool Press(engine::Vector2 canvas);
    // A key (SDL key code); true when the question takes it.
    bool Key(int key);
    bool Asking() const { return asking_; }

    // The panel and its two answers, on the canvas (centred on a 1920x1080 canvas).
    static engine::Rect Panel();
    static engine::Rect QuitAnswer();
    static engine::Rect CancelAnswer();

private:
    std::optional<engine::Vector2> CanvasPoint(float windowX, float windowY) const;
    void Answer(bool quit);

    SDL_Renderer* renderer_;
    ScenePainter& painter_;
    std::function<std::optional<engine::Rect>()> control_;
    std::function<void()> quit_;
    bool asking_ = false;
    // The release of the press that opened or closed the question stays away from the game too.
    bool swallowRelease_ = false;
};

}  // namespace vortello::desktop
