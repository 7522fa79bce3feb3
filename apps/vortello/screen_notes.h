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

// What the home and flight screens are doing, read from the game each frame.
struct ScreenFacts {
    // The home screen, in canvas coordinates, while it shows, with the player's coins and gems.
    std::optional<engine::Rect> home = std::nullopt;
    int coins = 0;
    int gems = 0;
    // The slow-down button while it shows, and the slow-downs in stock.
    std::optional<engine::Rect> slowDownButton = std::nullopt;
    int slowDowns = 0;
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
    // A flight's screen is up; its craft has crashed; the running time of the latest flap.
    bool flight = false;
    bool crashed = false;
    float lastFlap = 0.0f;
    // The in-flight missions panel, in canvas coordinates, while it is open.
    std::optional<engine::Rect> missionsPanel = std::nullopt;
    // The names of the missions done and not yet collected, and the end of the premium boost ("" while
    // none runs).
    std::vector<std::string> caughtMissions = {};
    std::string premiumUntil = "";
    // The window's running time, in seconds.
    double now = 0.0;
    // The screens and panels up now, by name: a change is a switch of screen.
    std::string screen = "";
    // The icons of the coin and gem counters on screen (canvas coordinates), where there are some.
    std::optional<engine::Vector2> coinCounter = std::nullopt;
    std::optional<engine::Vector2> gemCounter = std::nullopt;
};

// Where the home screen's coin and gem totals sit.
engine::Vector2 HomeCounter(const engine::Rect& home, bool gems);

// Whether a flight beat the best it started with: a flight starts, and starts again after a restart,
// from no points, while a continue keeps them. Shown facts must reach it every frame.
class BestWatch {
public:
    bool NewBest(const ScreenFacts& facts) {
        if (facts.score == 0) bestAtStart_ = facts.best;
        return facts.score > bestAtStart_;
    }

private:
    int bestAtStart_ = 0;
};

// What the game grants without saying so: the mission just done (its badge only says that one is),
// and a premium boost that starts or grows (a collected reward of premium days). Each is told for a
// few seconds from the frame it changes in; what the game holds at the first frame is not news.
class RewardWatch {
public:
    static constexpr double kMissionSeconds = 1.6;  // as long as the badge shows
    static constexpr double kPremiumSeconds = 3.0;

    void See(const ScreenFacts& facts);
    // The mission to name now, and the premium end to tell now; "" when there is none.
    std::string Mission(double now) const { return now - missionAt_ <= kMissionSeconds ? mission_ : ""; }
    std::string Premium(double now) const { return now - premiumAt_ <= kPremiumSeconds ? premium_ : ""; }

private:
    bool seen_ = false;
    std::vector<std::string> caught_;
    std::string premiumUntil_;
    std::string mission_, premium_;
    double missionAt_ = -1e9, premiumAt_ = -1e9;
};

// A line the notes write, centred on a canvas point.
struct ScreenNote {
    std::string text;
    engine::Vector2 centre;
    int size = 40;
    bool gold = false;
    // A picture drawn left of the text, as tall as the text, or behind it as its badge.
    std::string icon = "";
    bool iconBehind = false;
    // An icon with no text, drawn faint: a mark not reached yet.
    bool faint = false;
};

// Draws notes over the canvas: texts, their icons, and icons alone.
void PaintNotes(SDL_Renderer* renderer, ScenePainter& painter, const std::vector<ScreenNote>& notes);

// Says on the home and flight screens what their own texts leave out: the player's coins and gems at
// home; the slow-downs in stock on their button; the flight's score and the best beside the place on
// the end panel, with a "New best!" when the flight beat the best it started with; and what the next
// tap of a hold does, with a mark for each of its two taps; the missions panel's heading; the mission a
// badge is about; a premium boost collected. Presentation only: it reads the game and never changes it.
class ScreenNotes : public Overlay {
public:
    using Reader = std::function<ScreenFacts()>;
    ScreenNotes(SDL_Renderer* renderer, ScenePainter& painter, Reader read);

    void Paint() override;
    bool Takes(const SDL_Event&) override { return false; }

    // The lines for these facts; remembers the best a flight started with, so call it once a frame.
    std::vector<ScreenNote> Notes(const ScreenFacts& facts);

private:
    SDL_Renderer* renderer_;
    ScenePainter& painter_;
    Reader read_;
    BestWatch best_;
    RewardWatch rewards_;
};

}  // namespace vortello::desktop
