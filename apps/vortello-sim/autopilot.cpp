/*
 * Plays the game frame by frame without a person. RunAutopilot presses play, then for each flight
 * alternates one pilot call with one frame until the craft is gone or dead, waits for the final
 * menu and prints the takings. WallPilot is one such pilot: it translates the craft's state into
 * the planner's terms and queues a tap when the planner wants one. Taps and presses are queued
 * before the frame that is to run with them. The game's objects are reached through global
 * instance pointers, which may be null and are checked before use.
 */
#include "autopilot.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/collider.h"
#include "engine/rigidbody.h"
#include "engine/sprite_renderer.h"
#include "flight/background.h"
#include "flight/game_manager.h"
#include "flight/pause.h"
#include "flight/player.h"
#include "flight/score_counter.h"
#include "game/test_adapters.h"
#include "menus/buttons.h"

namespace vortello::sim {

namespace {

using engine::GameObject;
using engine::Rect;

// A flight that outlives this is ended by the runner so that a run always finishes.
constexpr long long kMaxFlightFrames = 60LL * 60 * 60;
// The longest wait for the final menu, 1200 frames; after that the flight is reported without it.
constexpr int kMaxPanelWaitFrames = 60 * 20;

// The craft the flight controller flies, when it is on screen.
const Player* ActiveCraft() {
    // Player::instance counts only when there is no game manager; a manager without a current
    // player means no craft.
    const Player* craft = GameManager::instance != nullptr ? GameManager::instance->currentPlayer : Player::instance;
    return craft != nullptr && craft->Object().ActiveInHierarchy() ? craft : nullptr;
}

bool FinalMenuShown() {
    const GameManager* game = GameManager::instance;
    return game != nullptr && game->finalMenu != nullptr && game->finalMenu->ActiveInHierarchy();
}

struct FlightTakings {
    std::int64_t score = 0;
    std::int64_t coins = 0;
    std::int64_t gems = 0;
};

// Parts whose instance is missing stay 0, and a fractional score is cut to a whole number. Coins
// and gems are widened to 64 bits before the sum, so adding the two counters cannot overflow an
// int.
FlightTakings Takings() {
    FlightTakings takings;
    if (const ScoreCounter* counter = ScoreCounter::instance) takings.score = static_cast<std::int64_t>(counter->scoreCount);
    if (const GameManager* game = GameManager::instance) {
        takings.coins = std::int64_t{game->coinsDuringGame} + game->coinsVipDuringGame;
        takings.gems = std::int64_t{game->gemsDuringGame} + game->gemsVipDuringGame;
    }
    return takings;
}

void TapOutsideControls(game::GameRuntime& runtime) {
    if (const auto point = runtime.Scene().FreeTapPoint()) runtime.Scene().Pointer().QueueTap(*point);
}

// Runs a frame only when the control exists; false means nothing was queued and no frame passed.
bool Press(game::GameRuntime& runtime, const std::string& path) {
    GameObject* control = runtime.Scene().Find(path);
    if (control == nullptr) return false;
    runtime.Scene().Pointer().QueuePress(*control);
    runtime.Frame();
    return true;
}

}  // namespace

void WallPilot::BeforeFrame(game::GameRuntime& runtime) {
    const Player* player = ActiveCraft();
    if (player == nullptr) return;
    engine::Scene& scene = runtime.Scene();
    // The first point of a first-ever flight holds the flight for the tutorial until a tap.
    if (Pause::instance != nullptr && Pause::instance->isTapPause) {
        TapOutsideControls(runtime);
        return;
    }
    const GameObject& craft = player->Object();
    const auto* body = craft.GetComponent<engine::Rigidbody>();
    if (body == nullptr || body->gravityScale == 0.0f) return;  // paused or at rest
    // ShouldTap drops one step of its plan per call and expects the craft to be at that step, so
    // it must be asked once for each frame the craft moves. The returns above leave the plan
    // untouched.
    if (planner_.ShouldTap(scene, CraftNow(scene, craft, *body))) TapOutsideControls(runtime);
}

FlightPlanner::CraftState WallPilot::CraftNow(const engine::Scene& scene, const GameObject& craft,
                                             const engine::Rigidbody& body) {
    FlightPlanner::CraftState state;
    state.column.x = craft.Position().x;
    state.y = craft.Position().y;
    state.velocity = body.velocity.y;
    state.gravity = scene.gravity.y;
    state.gravityScale = body.gravityScale;
    state.stepSeconds = static_cast<float>(scene.Clock().fixedDeltaTime);
    if (const auto* collider = craft.GetComponent<engine::BoxCollider>()) {
        const Rect r = collider->WorldBounds();
        state.column.halfWidth = r.width * 0.5f;
        state.column.halfHeight = r.height * 0.5f;
    }
    // The flight goes on while any of the craft's picture shows.
    const Rect view = scene.MainCamera().ViewRect();
    float pictureHalf = 0.0f;
    if (const auto* picture = craft.GetComponent<engine::SpriteRenderer>()) pictureHalf = picture->WorldBounds().height * 0.5f;
    // A view from -5 to 5 and a picture 1 high give limits of -5.5 and 5.5 for the craft's centre.
    state.lowest = view.y - pictureHalf;
    state.highest = view.yMax() + pictureHalf;
    if (const Background* background = Background::instance) {
        state.tapSpeed = background->move_up_plane;
        const double since = scene.Clock().fixedTime - static_cast<double>(background->lastClickedTime);
        // Rounded, not cut: 0.1999 s at a step of 0.02 s is 9.995 and must count as 10 frames. The
        // planner uses this count to tell whether the next tap lifts double, so one frame off
        // could spoil the plan.
        state.framesSinceTap = static_cast<int>(std::lround(since / scene.Clock().fixedDeltaTime));
    }
    return state;
}

// Status 2 means the play button or the restart buttons were missing, and no summary follows. A
// flight stopped by the frame limit is still reported. With flights at 0 or below, play is pressed
// and only the summary is printed.
int RunAutopilot(game::GameRuntime& runtime, Pilot& pilot, const SimOutput& output, int flights) {
    const auto started = std::chrono::steady_clock::now();
    long long totalFrames = 0;
    if (!Press(runtime, "Menu/PlayButton")) {
        output.Error("autopilot: the main menu has no play button");
        return 2;
    }
    // Counted wide: the last flight may be the largest int.
    for (long long flight = 1; flight <= flights; ++flight) {
        if (flight > 1) {
            runtime.Scene().MakeCurrent();
            if (Buttons::instance == nullptr) {
                output.Error("autopilot: cannot restart: there are no buttons");
                return 2;
            }
            Buttons::instance->RestartGame();
            runtime.Frame();
        }
        // This tap comes before the pilot takes over, and its frame is the flight's first, which
        // is why the count starts at 1.
        TapOutsideControls(runtime);
        runtime.Frame();
        long long frames = 1;
        // The craft is looked up again on each pass, because the frame just run may have hidden it
        // or changed the current player.
        while (ActiveCraft() != nullptr && ActiveCraft()->isAlive && frames < kMaxFlightFrames) {
            pilot.BeforeFrame(runtime);
            runtime.Frame();
            ++frames;
        }
        // These frames belong to the flight too, so its reported seconds include the wait for the
        // menu. The takings are read once the wait is over and before the next restart.
        for (int wait = 0; wait < kMaxPanelWaitFrames && !FinalMenuShown(); ++wait) {
            runtime.Frame();
            ++frames;
        }
        totalFrames += frames;
        const auto [score, coins, gems] = Takings();
        const double seconds = static_cast<double>(frames) * game::GameRuntime::kFrameSeconds;
        char line[160];
        std::snprintf(line, sizeof line,
                      "flight %lld: score %lld, coins %lld, gems %lld, seconds %.2f, frames %lld", flight,
                      static_cast<long long>(score), static_cast<long long>(coins),
                      static_cast<long long>(gems), seconds, frames);
        output.Either(line, game::OrderedJson{{"flight", flight}, {"score", score}, {"coins", coins},
                                              {"gems", gems}, {"seconds", seconds}, {"frames", frames}});
        // Long runs keep memory flat: nobody reads these here.
        auto& adapters = runtime.AdaptersAs<game::TestAdapters>();
        adapters.CapturedLog().TakeLines();
        adapters.Analytics().TakeEvents();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The rate leaves out the frames run for the play press and the restarts, though the wall time
    // includes them. The guard avoids dividing by zero when the clock shows no time passed.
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
