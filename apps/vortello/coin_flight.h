#pragma once

#include <optional>
#include <string>
#include <vector>

#include "screen_notes.h"

namespace vortello::desktop {

// Coins and gems fly to their counter when the player gains some: in a flight from its score, which
// is what a point's coin comes with, elsewhere from the canvas's middle, where rewards are told. A
// screen without a counter shows one for as long as they fly. Presentation only: it reads the facts.
class CoinFlight : public Overlay {
public:
    static constexpr double kSeconds = 0.65;  // one coin's way
    static constexpr double kStagger = 0.07;  // between the coins of one gain
    static constexpr int kMostCoins = 8;

    CoinFlight(SDL_Renderer* renderer, ScenePainter& painter, ScreenNotes::Reader read);

    void Paint() override;
    bool Takes(const SDL_Event&) override { return false; }

    // The coins in the air now, and a counter for them where the screen has none; call once a frame.
    std::vector<ScreenNote> Notes(const ScreenFacts& facts);

private:
    struct Coin {
        const char* icon;
        engine::Vector2 from;
        engine::Vector2 to;
        double start;
    };
    // A counter the overlay itself shows while coins fly to it.
    struct ShownCounter {
        const char* icon;
        engine::Vector2 at;
        double until = -1.0;
    };

    void Launch(const ScreenFacts& facts, int gain, bool gems);

    SDL_Renderer* renderer_;
    ScenePainter& painter_;
    ScreenNotes::Reader read_;
    std::optional<ScreenFacts> last_;
    std::vector<Coin> coins_;
    ShownCounter shownCoins_, shownGems_;
};

}  // namespace vortello::desktop
