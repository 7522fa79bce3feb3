#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop_app.h"
#include "engine/math.h"
#include "sdl.h"
#include "text_textures.h"

namespace vortello::desktop {

class ScenePainter;

// What the flight's screen is doing, read from the game each frame.
struct FlightFacts {
    // The flight's points and the best before or including it.
    int score = 0;
    int best = 0;
    // The end panel, in canvas coordinates, while it shows the flight's place.
    std::optional<engine::Rect> endPanel = std::nullopt;
    // A hold that waits for taps: the pause button's or the first wall's, with the text it shows (canvas
    // coordinates); `confirmed` once the first tap, which only confirms the hold, has been taken.
    enum class Hold { None, Paused, FirstWall };
    Hold hold = Hold::None;
    bool confirmed = false;
    std::optional<engine::Rect> holdText = std::nullopt;
};

// A line the notes write, centred on a canvas point.
struct FlightNote {
    std::string text;
    engine::Vector2 centre;
    int size = 40;
    bool gold = false;
};

// Says on the flight's screen what its own texts leave out: the flight's score and the best beside
// the place on the end panel, with a "New best!" when the flight beat the best it started with, and
// what the next tap of a hold does. Presentation only: it reads the game and never changes it.
class FlightNotes : public Overlay {
public:
    using Reader = std::function<FlightFacts()>;
    FlightNotes(SDL_Renderer* renderer, ScenePainter& painter, Reader read);

    void Paint() override;
    bool Takes(const SDL_Event&) override { return false; }

    // The lines for these facts; remembers the best a flight started with, so call it once a frame.
    std::vector<FlightNote> Notes(const FlightFacts& facts);

private:
    SDL_Renderer* renderer_;
    ScenePainter& painter_;
    Reader read_;
    int bestAtStart_ = 0;
};

}  // namespace vortello::desktop
