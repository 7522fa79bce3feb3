#include "autopilot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <cstdio>
#include <limits>

#include "engine/collider.h"
#include "engine/rigidbody.h"
#include "engine/sprite_renderer.h"
#include "flight/wall.h"
#include "flight/wall_manager.h"
#include "game/state_inspector.h"

namespace vortello::sim {

namespace {

using engine::GameObject;
using engine::Rect;
using vortello::Wall;
using vortello::WallManager;

constexpr float kViewHalfHeight = 5.0f;
// Blocks further than this (in seconds of their travel) do not matter yet.
constexpr double kLookAhead = 1.2;
constexpr double kPredictionStep = 0.05;
// Blocks this close in time count as already in the craft's column; blocks arriving within the
// group window of the first coming one count as one group.
constexpr double kPassingWindow = 0.15;
constexpr double kGroupWindow = 0.3;
// Room the craft keeps from a block's edge beyond its own half height.
constexpr float kClearanceMargin = 0.3f;
// How far one tap lifts the craft from where it is (3 units/s against 0.6 × 9.81).
constexpr float kTapRise = 3.0f * 3.0f / (2.0f * 0.6f * 9.81f);
constexpr float kReactionSeconds = 0.1f;
constexpr float kFarBelow = 1.2f;
constexpr double kClimbTapSpacing = 0.1;
// A second tap within 0.2 s doubles the lift; the pilot leaves a little more than that between taps.
constexpr double kTapSpacing = 0.22;
// A flight that outlives this is ended by the runner so that a run always finishes.
constexpr long long kMaxFlightFrames = 60LL * 60 * 60;
constexpr int kMaxPanelWaitFrames = 60 * 20;

GameObject* Craft(const game::StateInspector& inspector) {
    engine::Component* player = inspector.FindComponent("Player");
    return player != nullptr && player->Owner()->ActiveInHierarchy() ? player->Owner() : nullptr;
}

std::int64_t ReadInteger(const game::StateInspector& inspector, const std::string& target) {
    const auto result = inspector.Read(target);
    if (!result.value) return 0;
    return result.value->AsInteger().value_or(0);
}

bool ReadFlag(const game::StateInspector& inspector, const std::string& target) {
    const auto result = inspector.Read(target);
    if (!result.value) return false;
    if (const auto* reference = std::get_if<engine::ObjectReference>(&result.value->value)) return reference->active;
    return result.value->AsBool().value_or(false);
}

struct Band {
    float low;
    float high;
};

// Where a block can be, vertically, while it overlaps the craft's column: its motion is followed
// ahead in small steps with its power (a blinking block counts as shown, a pulsing one at its
// largest).
struct Crossing {
    Band band;
    double enter;  // seconds until the block reaches the craft's column; 0 or less: it is there
};

std::optional<Crossing> BlockBandAtCraft(const Wall& wall, const Rect& craft, int patrolDirection) {
    const GameObject& block = wall.Object();
    const engine::Vector2 scale = block.LossyScale();
    const float halfWidth = std::fabs(wall.spriteBounds.x * scale.x) * 0.5f;
    float halfHeight = std::fabs(wall.spriteBounds.y * scale.y) * 0.5f;
    if (wall.power == Wall::POWER_SPIN || wall.power == Wall::POWER_TURN) halfHeight = std::hypot(halfWidth, halfHeight);
    if (wall.power == Wall::POWER_PULSE)
        halfHeight = std::fabs(wall.spriteBounds.y * wall.originalScale.y) * 0.5f * (1.0f + wall.pulseAmount);
    const float reach = std::max(halfWidth, halfHeight);
    const float speed = std::max(wall.wallSpeed, 0.1f);
    engine::Vector2 p = block.Position().xy();
    const double enter = (p.x - reach - craft.xMax()) / speed;
    const double exit = (p.x + reach - craft.x) / speed;
    if (exit < 0.0 || enter > kLookAhead) return std::nullopt;
    Band band{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    int direction = patrolDirection;
    for (double t = 0.0; t <= exit; t += kPredictionStep) {
        if (t >= enter) {
            band.low = std::min(band.low, p.y - halfHeight);
            band.high = std::max(band.high, p.y + halfHeight);
        }
        const float dt = static_cast<float>(kPredictionStep);
        if (wall.power == Wall::POWER_PATROL) {
            if (p.y < -3.0f && direction == -1) direction = 1;
            if (p.y > 3.0f && direction == 1) direction = -1;
            p.y += static_cast<float>(direction) * dt;
        } else if (wall.power == Wall::POWER_TURN) {
            const float h = wall.spriteBounds.y;
            const int n = wall.numberOfWallsInGroup;
            const float half = static_cast<float>(n / 2);
            const float centre = n % 2 != 0 ? p.y + h * (half - wall.delay)
                                            : p.y + h * (half - 0.5f - wall.delay);
            const engine::Vector2 pivot{p.x, centre};
            p = pivot + engine::Rotate(p - pivot, wall.rotationSpeed * static_cast<float>(wall.direction) * dt);
        }
    }
    if (band.low > band.high) band = {p.y - halfHeight, p.y + halfHeight};
    return Crossing{band, enter};
}

// The band the craft's centre should stay in: inside a free gap left by the blocks that will cross
// its column soon, the gap the craft reaches most easily.
// The free gaps between blocked bands, inside the view.
std::vector<Band> FreeGaps(std::vector<Band> blocked) {
    std::sort(blocked.begin(), blocked.end(), [](const Band& a, const Band& b) { return a.low < b.low; });
    std::vector<Band> gaps;
    float cursor = -kViewHalfHeight;
    for (const Band& b : blocked) {
        if (b.low > cursor) gaps.push_back({cursor, b.low});
        cursor = std::max(cursor, b.high);
    }
    if (kViewHalfHeight > cursor) gaps.push_back({cursor, kViewHalfHeight});
    return gaps;
}

// The band for the craft's centre in the gap it reaches most easily from `from`; the widest gap's
// middle when none is wide enough.
Band EasiestGap(const std::vector<Band>& gaps, float from, float clearance) {
    Band best{from, from};
    float bestCost = std::numeric_limits<float>::max();
    for (const Band& gap : gaps) {
        const Band centre{gap.low + clearance, gap.high - clearance};
        if (centre.high < centre.low) continue;
        const float target = std::clamp(from, centre.low, centre.high);
        // Climbing costs more than sinking: a tap lifts slower than gravity pulls.
        const float move = target - from;
        const float cost = move > 0.0f ? move * 2.0f : -move;
        if (cost < bestCost) {
            bestCost = cost;
            best = centre;
        }
    }
    if (bestCost == std::numeric_limits<float>::max()) {
        float widest = -1.0f;
        for (const Band& gap : gaps)
            if (gap.high - gap.low > widest) {
                widest = gap.high - gap.low;
                const float middle = (gap.low + gap.high) * 0.5f;
                best = {middle, middle};
            }
    }
    return best;
}

// The band the craft's centre should stay in. Blocks already in the craft's column bound where it
// can be now; the next blocks to arrive decide where it heads, within those bounds.
Band AimBand(engine::Scene& scene, const GameObject& craft) {
    const auto* collider = craft.GetComponent<engine::BoxCollider>();
    const Rect body = collider != nullptr ? collider->WorldBounds()
                                          : Rect{craft.Position().x - 0.5f, craft.Position().y - 0.35f, 1.0f, 0.7f};
    const float craftY = craft.Position().y;
    const int patrolDirection = WallManager::instance != nullptr ? WallManager::instance->direction : -1;
    std::vector<Band> passing;
    std::vector<Crossing> coming;
    for (const Wall* wall : scene.FindObjectsOfType<Wall>()) {
        auto crossing = BlockBandAtCraft(*wall, body, patrolDirection);
        if (!crossing) continue;
        if (crossing->enter <= kPassingWindow)
            passing.push_back(crossing->band);
        else
            coming.push_back(*crossing);
    }
    // The next group: the coming blocks that arrive within a short while of the first of them.
    double first = std::numeric_limits<double>::max();
    for (const Crossing& c : coming) first = std::min(first, c.enter);
    std::vector<Band> next;
    for (const Crossing& c : coming)
        if (c.enter <= first + kGroupWindow) next.push_back(c.band);

    const float clearance = body.height * 0.5f + kClearanceMargin;
    const Band now = EasiestGap(FreeGaps(passing), craftY, clearance);
    const float towards = std::clamp(craftY, now.low, now.high);
    Band band = next.empty() ? now : EasiestGap(FreeGaps(next), towards, clearance);
    if (!passing.empty()) {
        // Head for the next gap without leaving the one the craft is passing through.
        const Band both{std::max(band.low, now.low), std::min(band.high, now.high)};
        if (both.low <= both.high) {
            band = both;
        } else {
            const float edge = band.low > now.high ? now.high : now.low;
            band = {edge, edge};
        }
    }
    const float lowest = -kViewHalfHeight + clearance;
    const float highest = kViewHalfHeight - clearance;
    return {std::clamp(band.low, lowest, highest), std::clamp(band.high, lowest, highest)};
}

void TapOutsideControls(game::GameRuntime& runtime) {
    const auto& screen = runtime.Scene().ScreenInfo();
    runtime.Scene().Pointer().QueueTap({static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f});
}

bool Press(game::GameRuntime& runtime, const std::string& path) {
    GameObject* control = runtime.Scene().Find(path);
    if (control == nullptr) return false;
    runtime.Scene().Pointer().QueuePress(*control);
    runtime.Frame();
    return true;
}

}  // namespace

void WallPilot::BeforeFrame(game::GameRuntime& runtime) {
    const game::StateInspector inspector(runtime.Scene());
    GameObject* craft = Craft(inspector);
    if (craft == nullptr) return;
    const auto* body = craft->GetComponent<engine::Rigidbody>();
    const double now = runtime.Scene().Clock().time;
    // The first point of a first-ever flight holds the flight for the tutorial until a tap.
    if (ReadFlag(inspector, "Pause.isTapPause")) {
        TapOutsideControls(runtime);
        lastTapTime_ = now;
        return;
    }
    const Band band = AimBand(runtime.Scene(), *craft);
    const float y = craft->Position().y;
    const float velocity = body != nullptr ? body->velocity.y : 0.0f;
    // Where the craft will be a few frames on, and how high a tap now would carry it.
    const float predicted = y + velocity * kReactionSeconds;
    const float apex = y + kTapRise;
    const float floor = band.high - band.low > kTapRise ? band.low : (band.low + band.high - kTapRise) * 0.5f;
    // Far below its gap the craft climbs with double taps; otherwise taps stay apart so that each
    // one lifts by the single amount.
    const bool farBelow = floor - predicted > kFarBelow;
    const double spacing = farBelow ? kClimbTapSpacing : kTapSpacing;
    if (lastTapTime_ >= 0.0 && now - lastTapTime_ < spacing) return;
    if (predicted < floor && (apex <= band.high || farBelow)) {
        TapOutsideControls(runtime);
        lastTapTime_ = now;
    }
}

int RunAutopilot(game::GameRuntime& runtime, Pilot& pilot, const SimOutput& output, int flights) {
    const game::StateInspector inspector(runtime.Scene());
    const auto started = std::chrono::steady_clock::now();
    long long totalFrames = 0;
    if (!Press(runtime, "Menu/PlayButton")) {
        output.Line("autopilot: the main menu has no play button");
        return 2;
    }
    for (int flight = 1; flight <= flights; ++flight) {
        if (flight > 1) {
            const auto restarted = inspector.Call("Buttons.RestartGame", {});
            if (!restarted.error.empty()) {
                output.Line("autopilot: cannot restart: " + restarted.error);
                return 2;
            }
            runtime.Frame();
        }
        TapOutsideControls(runtime);
        runtime.Frame();
        long long frames = 1;
        while (ReadFlag(inspector, "Player.isAlive") && frames < kMaxFlightFrames) {
            pilot.BeforeFrame(runtime);
            runtime.Frame();
            ++frames;
        }
        for (int wait = 0; wait < kMaxPanelWaitFrames && !ReadFlag(inspector, "GameManager.finalMenu"); ++wait) {
            runtime.Frame();
            ++frames;
        }
        totalFrames += frames;
        const std::int64_t score = ReadInteger(inspector, "ScoreCounter.scoreCount");
        const std::int64_t coins = ReadInteger(inspector, "GameManager.coinsDuringGame") +
                                   ReadInteger(inspector, "GameManager.coinsVipDuringGame");
        const std::int64_t gems = ReadInteger(inspector, "GameManager.gemsDuringGame") +
                                  ReadInteger(inspector, "GameManager.gemsVipDuringGame");
        const double seconds = static_cast<double>(frames) * game::GameRuntime::kFrameSeconds;
        char line[160];
        std::snprintf(line, sizeof line, "flight %d: score %lld, coins %lld, gems %lld, seconds %.2f, frames %lld",
                      flight, static_cast<long long>(score), static_cast<long long>(coins),
                      static_cast<long long>(gems), seconds, frames);
        output.Either(line, game::OrderedJson{{"flight", flight}, {"score", score}, {"coins", coins},
                                              {"gems", gems}, {"seconds", seconds}, {"frames", frames}});
        // Long runs keep memory flat: nobody reads these here.
        runtime.CapturedLog().TakeLines();
        runtime.Analytics().TakeEvents();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double fps = wall > 0.0 ? static_cast<double>(totalFrames) / wall : 0.0;
    char summary[200];
    std::snprintf(summary, sizeof summary,
                  "autopilot: %d flights, %lld frames in %.2f s, %.0f simulated frames per second", flights,
                  totalFrames, wall, fps);
    output.Either(summary, game::OrderedJson{{"flights", flights}, {"frames", totalFrames}, {"seconds", wall},
                                             {"framesPerSecond", fps}});
    return 0;
}

}  // namespace vortello::sim
