#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "coin_flight.h"
#include "scene_painter.h"
#include "screen_fade.h"
#include "sdl.h"

namespace vortello::desktop {
namespace {

// A software renderer on a small surface, which the overlays need only to exist.
struct Canvas {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 36, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ScenePainter painter{renderer, ""};
    ~Canvas() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

std::vector<ScreenNote> Icons(const std::vector<ScreenNote>& notes, const std::string& icon) {
    std::vector<ScreenNote> found;
    for (const ScreenNote& note : notes)
        if (note.text.empty() && note.icon == icon) found.push_back(note);
    return found;
}

float Distance(engine::Vector2 a, engine::Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A gain sends one coin a unit up to a handful, one after another, each landing on the counter and gone
// once it has; spending, the first frame and a frame with no change send none.
TEST(CoinFlightTest, AGainFliesItsCoinsToTheCounterAndSpendingFliesNone) {
    Canvas canvas;
    CoinFlight flight(canvas.renderer, canvas.painter, [] { return ScreenFacts{}; });
    const engine::Vector2 counter{300.0f, 1010.0f};
    const auto coins = [&](int total, double now, int gems = 0) {
        return flight.Notes({.coins = total, .gems = gems, .flight = true, .now = now, .coinCounter = counter,
                             .gemCounter = counter});
    };
    EXPECT_TRUE(coins(300, 0.0).empty()) << "what the first frame holds is not news";
    EXPECT_TRUE(coins(300, 0.1).empty());
    EXPECT_TRUE(coins(250, 0.2).empty()) << "a purchase";
    ASSERT_EQ(Icons(coins(251, 1.0), "Graphics/Game/Coin").size(), 1u) << "a point's coin";
    const auto landing = Icons(coins(251, 1.0 + CoinFlight::kSeconds), "Graphics/Game/Coin");
    ASSERT_EQ(landing.size(), 1u);
    EXPECT_LT(Distance(landing[0].centre, counter), 1.0f) << "it lands on the counter";
    EXPECT_TRUE(coins(251, 1.1 + CoinFlight::kSeconds).empty()) << "and is gone";

    EXPECT_EQ(Icons(coins(351, 5.0), "Graphics/Game/Coin").size(), 1u) << "a large gain starts one at a time";
    const double allUp = 5.0 + CoinFlight::kStagger * (CoinFlight::kMostCoins - 1);
    EXPECT_EQ(Icons(coins(351, allUp), "Graphics/Game/Coin").size(), static_cast<std::size_t>(CoinFlight::kMostCoins));
    EXPECT_EQ(Icons(coins(351, 10.0, 3), "Graphics/Game/Gem").size(), 1u) << "gems fly as well";
}

// Where no counter shows, coins fly to one shown for as long as they fly, with the new total; at home
// they fly to the home screen's totals.
TEST(CoinFlightTest, AScreenWithoutACounterShowsOneWhileCoinsFlyAndHomeUsesItsTotals) {
    Canvas canvas;
    CoinFlight flight(canvas.renderer, canvas.painter, [] { return ScreenFacts{}; });
    flight.Notes({.coins = 0, .now = 0.0});
    const auto notes = flight.Notes({.coins = 100, .now = 1.0});
    const bool counted = std::any_of(notes.begin(), notes.end(), [](const ScreenNote& n) { return n.text == "100"; });
    EXPECT_TRUE(counted) << "the user screen has no counter of its own";
    const auto later = flight.Notes({.coins = 100, .now = 3.0});
    EXPECT_TRUE(later.empty()) << "the shown counter goes once its coins are in";

    const engine::Rect home{0, 0, 1920, 1080};
    flight.Notes({.home = home, .coins = 100, .now = 4.0});
    flight.Notes({.home = home, .coins = 110, .now = 5.0});
    const auto landed = flight.Notes({.home = home, .coins = 110, .now = 5.0 + CoinFlight::kSeconds});
    const auto coins = Icons(landed, "Graphics/Game/Coin");
    ASSERT_FALSE(coins.empty());
    EXPECT_LT(Distance(coins[0].centre, HomeCounter(home, false)), 100.0f);
    EXPECT_EQ(coins.size(), landed.size()) << "home shows its own totals";
}

// Switching screens dims the canvas for a moment, deepest at the switch; the first screen, a frame
// with the same screens and the moment after are clear.
TEST(ScreenFadeTest, ASwitchOfScreenDimsForAMomentOnly) {
    Canvas canvas;
    ScreenFade fade(canvas.renderer, canvas.painter, [] { return ScreenFacts{}; });
    EXPECT_EQ(fade.Dim({.now = 0.0, .screen = "home "}), 0.0f) << "the first screen";
    EXPECT_EQ(fade.Dim({.now = 1.0, .screen = "home "}), 0.0f);
    EXPECT_FLOAT_EQ(fade.Dim({.now = 2.0, .screen = "shop "}), ScreenFade::kDeepest);
    const float half = fade.Dim({.now = 2.0 + ScreenFade::kSeconds / 2.0, .screen = "shop "});
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, ScreenFade::kDeepest);
    EXPECT_EQ(fade.Dim({.now = 2.0 + ScreenFade::kSeconds, .screen = "shop "}), 0.0f);
    EXPECT_FLOAT_EQ(fade.Dim({.now = 5.0, .screen = "flight "}), ScreenFade::kDeepest);
}

}  // namespace
}  // namespace vortello::desktop
