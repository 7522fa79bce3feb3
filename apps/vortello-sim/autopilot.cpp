#include "autopilot.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

#include "engine/rigidbody.h"
#include "engine/sprite_renderer.h"
#include "game/state_inspector.h"

namespace vortello::sim {

namespace {

using engine::GameObject;
using engine::Rect;

constexpr float kViewHalfHeight = 5.0f;
// Below this the craft falls into the gap's lower edge before a tap can lift it.
constexpr float kAimTolerance = 0.35f;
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

// The free band the craft should aim for: the middle of the widest gap left by the nearest group
// of blocks that has not yet passed the craft.
float AimHeight(engine::Scene& scene, const GameObject& craft) {
    const float craftX = craft.Position().x;
    std::vector<Rect> nearest;
    float nearestX = std::numeric_limits<float>::max();
    for (GameObject* wall : scene.FindAllWithTag("Wall")) {
        const auto* renderer = wall->GetComponent<engine::SpriteRenderer>();
        if (renderer == nullptr || !renderer->Enabled()) continue;
        const Rect bounds = renderer->WorldBounds();
        if (bounds.xMax() < craftX - 0.6f) continue;  // already behind the craft
        if (bounds.x < nearestX - 0.5f) {
            nearest.clear();
            nearestX = bounds.x;
        }
        if (bounds.x <= nearestX + 0.5f) nearest.push_back(bounds);
    }
    if (nearest.empty()) return 0.0f;
    std::sort(nearest.begin(), nearest.end(), [](const Rect& a, const Rect& b) { return a.y < b.y; });
    float bestLow = -kViewHalfHeight;
    float bestHigh = nearest.front().y;
    float cursor = nearest.front().yMax();
    for (const Rect& r : nearest) {
        if (r.y - cursor > bestHigh - bestLow) {
            bestLow = cursor;
            bestHigh = r.y;
        }
        cursor = std::max(cursor, r.yMax());
    }
    if (kViewHalfHeight - cursor > bestHigh - bestLow) {
        bestLow = cursor;
        bestHigh = kViewHalfHeight;
    }
    return std::clamp((bestLow + bestHigh) * 0.5f, -kViewHalfHeight + 1.0f, kViewHalfHeight - 1.0f);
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
    if (now - lastTapTime_ < kTapSpacing && lastTapTime_ >= 0.0) return;
    const float aim = AimHeight(runtime.Scene(), *craft);
    const float velocity = body != nullptr ? body->velocity.y : 0.0f;
    // Look a few frames ahead so the tap comes before the craft sinks under the aim.
    const float predicted = craft->Position().y + velocity * 0.12f;
    if (predicted < aim - kAimTolerance || (predicted < aim && velocity < -2.0f)) {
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
