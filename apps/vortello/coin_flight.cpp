/*
 * Makes coin and gem pictures fly to a counter when the totals rise. Paint reads the screen's
 * facts and passes them to Notes, which compares the totals with those of its previous call, has
 * Launch queue pictures for a gain, and turns the queue into notes to paint. Each call of Notes
 * therefore moves the shared state on.
 */
#include "coin_flight.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace vortello::desktop {

namespace {

constexpr const char* kCoin = "Graphics/Game/Coin";
constexpr const char* kGem = "Graphics/Game/Gem";
// Canvas points (1920x1080, y up): the flight's score, the middle, and where a screen with no
// counter shows one for the coins (the flight's own counters sit there too).
constexpr engine::Vector2 kScore{960.0f, 980.0f};
constexpr engine::Vector2 kMiddle{960.0f, 540.0f};
constexpr engine::Vector2 kShownCoins{340.0f, 1010.0f};
constexpr engine::Vector2 kShownGems{620.0f, 1010.0f};
// A shown counter's number, right of its icon.
constexpr engine::Vector2 kNumberAfterIcon{80.0f, 0.0f};

engine::Vector2 Lerp(engine::Vector2 a, engine::Vector2 b, float t) { return a + (b - a) * t; }

}  // namespace

CoinFlight::CoinFlight(SDL_Renderer* renderer, ScenePainter& painter, ScreenNotes::Reader read)
    : renderer_(renderer), painter_(painter), read_(std::move(read)), shownCoins_{kCoin, kShownCoins},
      shownGems_{kGem, kShownGems} {}

void CoinFlight::Launch(const ScreenFacts& facts, int gain, bool gems) {
    ShownCounter& shown = gems ? shownGems_ : shownCoins_;
    std::optional<engine::Vector2> to = gems ? facts.gemCounter : facts.coinCounter;
    if (!to && facts.home) to = HomeCounter(*facts.home, gems) - kNumberAfterIcon;
    const int count = std::clamp(gain, 1, kMostCoins);
    // The last picture starts kStagger * (count - 1) after the first and flies for kSeconds; the
    // counter outlasts its landing by 0.4.
    if (!to) shown.until = facts.now + kStagger * (count - 1) + kSeconds + 0.4;
    const engine::Vector2 target = to.value_or(shown.at);
    const engine::Vector2 from = facts.flight ? kScore : kMiddle;
    for (int i = 0; i < count; ++i) {
        // A handful spreads out a little where it starts.
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
        // Four pictures start at 0, 90, 180 and 270 degrees, 50 points out; a single one starts at
        // the point itself.
        const float spread = count > 1 ? 50.0f : 0.0f;
        coins_.push_back({gems ? kGem : kCoin, from + engine::Vector2{std::cos(angle), std::sin(angle)} * spread,
                          target, facts.now + kStagger * i});
    }
}

std::vector<ScreenNote> CoinFlight::Notes(const ScreenFacts& facts) {
    // The first call has nothing to compare with, so totals already there launch nothing. A
    // falling total launches nothing either.
    if (last_) {
        if (facts.coins > last_->coins) Launch(facts, facts.coins - last_->coins, false);
        if (facts.gems > last_->gems) Launch(facts, facts.gems - last_->gems, true);
    }
    last_ = facts;
    // Dropping finished pictures keeps t below at 1 or less; those still waiting for their start
    // stay queued.
    std::erase_if(coins_, [&](const Coin& coin) { return facts.now > coin.start + kSeconds; });
    std::vector<ScreenNote> notes;
    for (const auto& [shown, total] : {std::pair{&shownCoins_, facts.coins}, std::pair{&shownGems_, facts.gems}})
        if (facts.now <= shown->until) {
            notes.push_back({"", shown->at, 64, false, shown->icon, true});
            notes.push_back({std::to_string(total), shown->at + kNumberAfterIcon, 50});
        }
    for (const Coin& coin : coins_) {
        if (facts.now < coin.start) continue;
        const float t = static_cast<float>((facts.now - coin.start) / kSeconds);
        // Slow at both ends: t = 0.25 gives 0.0625 * 2.5, about 0.16 of the way. The arc uses
        // plain t and peaks 140 points up at t = 0.5.
        const float eased = t * t * (3.0f - 2.0f * t);
        // Up in an arc on the way, and smaller as it lands.
        const engine::Vector2 at = Lerp(coin.from, coin.to, eased) + engine::Vector2{0.0f, 140.0f * std::sin(std::numbers::pi_v<float> * t)};
        const int size = static_cast<int>(std::lround(72.0f - 20.0f * t));
        notes.push_back({"", at, size, false, coin.icon, true});
    }
    return notes;
}

void CoinFlight::Paint() { PaintNotes(renderer_, painter_, Notes(read_())); }

}  // namespace vortello::desktop
