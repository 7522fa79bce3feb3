#include "flight/ghost_power.h"

#include <algorithm>
#include <cmath>

#include "engine/collider.h"
#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "flight/game_manager.h"
#include "flight/pause.h"
#include "flight/player.h"
#include "flight/wall_manager.h"

namespace vortello {

namespace {

void SetCraftAlpha(float alpha) {
    if (Player::instance == nullptr) return;
    if (auto* renderer = Player::instance->Object().GetComponent<engine::SpriteRenderer>())
        renderer->colour.a = alpha;
}

void EnableCraftCollider(bool enabled) {
    if (Player::instance == nullptr) return;
    if (auto* collider = Player::instance->Object().GetComponent<engine::Collider>()) collider->SetEnabled(enabled);
}

// The pause button's pause. pauseState alone stays set after a press while the craft was not flying,
// which would freeze the countdown for the whole next flight; a real pause also holds the walls.
bool PauseButtonPauseOn() {
    if (Pause::instance == nullptr || !Pause::instance->pauseState) return false;
    return WallManager::instance == nullptr || WallManager::instance->isGamePaused;
}

}  // namespace

void GhostPower::DeclareFields(engine::FieldTable& fields) {
    SpecialPower::DeclareFields(fields);
    fields.Add("duration", duration);
    fields.Add("flickerStartTime", flickerStartTime);
    fields.Add("timeRemaining", timeRemaining);
    fields.Add("isActive", isActive);
}

void GhostPower::ListMethods(engine::MethodList& methods) {
    SpecialPower::ListMethods(methods);
    methods.Add("Deactivate", [this] { Deactivate(); });
}

void GhostPower::UsePower() {
    SetCraftAlpha(GHOST_ALPHA);
    EnableCraftCollider(false);
    isActive = true;
    timeRemaining = duration;
    if (GameManager::instance != nullptr) GameManager::instance->ghostModeEnabled = true;
}

void GhostPower::Update() {
    if (!isActive || PauseButtonPauseOn()) return;
    const engine::Time& clock = World().Clock();
    timeRemaining -= static_cast<float>(clock.deltaTime);
    if (timeRemaining <= flickerStartTime) {
        const double t = clock.time * FLICKER_RATE;
        const double u = std::clamp(t - 2.0 * std::floor(t / 2.0), 0.0, 2.0);
        const double v = 1.0 - std::abs(u - 1.0);
        SetCraftAlpha(v > 0.5 ? 1.0f : GHOST_ALPHA);
    }
    if (timeRemaining <= 0.0f) Deactivate();
}

void GhostPower::EndGhostMode() {
    isActive = false;
    SetCraftAlpha(1.0f);
    EnableCraftCollider(true);
    if (GameManager::instance != nullptr) GameManager::instance->ghostModeEnabled = false;
}

void GhostPower::Deactivate() {
    EndGhostMode();
    GameManager* game = GameManager::instance;
    Player* craft = Player::instance;
    if (game == nullptr || craft == nullptr) return;
    const engine::Vector2 p = World().MainCamera().WorldToViewportPoint(craft->Object().Position().xy());
    const bool inside = p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f;
    if (inside) return;
    // The craft dies where it is; the dead picture and the falling gravity of the crash are not used.
    craft->SetDead();
    craft->isAlive = false;
    game->EndGame();
}

void GhostPower::OnDisable() {
    // Leaving the flight screen (quit, craft change) must not carry ghost mode into the next flight;
    // nothing ends here, the flight is over anyway.
    if (isActive) EndGhostMode();
}

}  // namespace vortello
