#pragma once

#include "desktop_app.h"
#include "engine/scene.h"

namespace vortello::desktop::testing {

// A small stand-in for the game, shaped like it: a "Game" root with a full-screen background panel,
// a craft that climbs on taps and falls otherwise, walls that scroll in from the right, a score text,
// a pause control at "Game/PauseButton", a control that cannot be pressed, music and a tap sound.
class DemoGame : public FrameSource {
public:
    DemoGame();
    engine::Scene& Scene() override { return scene_; }
    void Frame() override { scene_.Step(1.0 / 60.0); }

    int PausePresses() const { return pausePresses_; }
    engine::GameObject& Craft() { return *craft_; }

private:
    engine::Scene scene_;
    engine::GameObject* craft_ = nullptr;
    int pausePresses_ = 0;
};

}  // namespace vortello::desktop::testing
