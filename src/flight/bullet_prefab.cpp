/*
 * Moves a shot through the flight and breaks the wall column it hits. Update carries it right
 * until OnTriggerEnter records the first solid block, switches off that column's colliders and
 * starts the crash. From then on Update carries it left with the walls, while PlayCrash removes
 * the blocks and later the bullet. isCollided and collisionObject link these stages.
 */
#include "flight/bullet_prefab.h"

#include <cmath>
#include <string>

#include "engine/animator.h"
#include "engine/collider.h"
#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "flight/player.h"
#include "flight/wall_manager.h"

namespace vortello {

namespace {

// A missing WallManager does not count as a pause, but a missing craft does stop the bullet.
bool FlightRunning() {
    if (WallManager::instance != nullptr && WallManager::instance->isGamePaused) return false;
    const Player* craft = Player::instance;
    return craft != nullptr && craft->isStarted && craft->isAlive;
}

// Touches just the one collider GetComponent returns; a block without any is left alone.
void DisableFirstCollider(engine::GameObject& block) {
    if (auto* collider = block.GetComponent<engine::Collider>()) collider->SetEnabled(false);
}

}  // namespace

void BulletPrefab::DeclareFields(engine::FieldTable& fields) {
    fields.Add("animator", animator);
    // The hit block may be gone already; a gone block reads as no block.
    fields.AddReadOnly("collisionObject", [this] {
        return engine::FieldValue(engine::MakeReference(HitBlockLive() ? collisionObject.Get() : nullptr));
    });
    fields.Add("isCollided", isCollided);
    fields.Add("destroyWallsAt", destroyWallsAt);
    fields.Add("crashLength", crashLength);
}


void BulletPrefab::ListMethods(engine::MethodList& methods) {
    methods.Add("DestroyDuringAnimation", [this] { DestroyDuringAnimation(); });
    methods.Add("DestroyAfterAnimation", [this] { DestroyAfterAnimation(); });
    methods.Add("SetIdle", [this] { SetIdle(); });
    methods.Add("SetCrash", [this] { SetCrash(); });
}

void BulletPrefab::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

void BulletPrefab::Awake() {
    Info("App: BulletPrefab: Awake");
    animator = Object().GetComponent<engine::Animator>();
    Info("App: BulletPrefab: Awake: Animator: " +
         (animator != nullptr ? animator->Object().Name() + " (Animator)" : std::string("null")));
}

void BulletPrefab::Start() {
    SetIdle();
}

void BulletPrefab::Update() {
    if (!FlightRunning()) return;
    const float speed = WallManager::instance != nullptr ? WallManager::instance->wall_speed : 0.0f;
    // At a wall speed of 3 and a frame of 0.02 s the step is 0.06, to the right before the hit and
    // to the left after it. Without a WallManager the bullet stands still.
    const float step = speed * static_cast<float>(World().Clock().deltaTime);
    // After the hit it rides back with the broken group.
    Object().Translate({isCollided ? -step : step, 0.0f});
    // Fired from a craft at the very edge it may never have been in view, so it would never hear
    // that it left; past the right edge a flying bullet meets nothing any more.
    if (!isCollided) {
        const auto* renderer = Object().GetComponent<engine::SpriteRenderer>();
        // The left edge decides, so the whole sprite must be past the view: with the view ending
        // at 10, a sprite 1 wide stays while centred at 10.4 (left edge 9.9) and goes at 10.6.
        const float left = renderer != nullptr ? renderer->WorldBounds().x : Object().Position().x;
        if (left > World().MainCamera().ViewRect().xMax()) World().Destroy(Object());
    }
}

void BulletPrefab::OnTriggerEnter(engine::Collider& other) {
    // One bullet breaks one column; later contacts are ignored.
    if (isCollided) return;
    // Only a block's solid outline counts; its score area is a box.
    if (other.Object().Tag() != "Wall" || dynamic_cast<engine::PolygonCollider*>(&other) == nullptr) return;
    collisionObject = &other.Object();
    isCollided = true;
    DisableFirstCollider(*collisionObject);
    DisableWallsOnSameY();
    SetCrash();
}

// Picks blocks by their x: with the hit block at 5, one at 5.005 belongs to the column and one at
// 5.02 does not. Only colliders go off here; the blocks stay until DestroyDuringAnimation.
void BulletPrefab::DisableWallsOnSameY() {
    Info("App: BulletPrefab: DisableWallsOnSameY");
    const float x = collisionObject->Position().x;
    for (engine::GameObject* block : World().FindAllWithTag("Wall"))
        if (std::abs(block->Position().x - x) <= SAME_GROUP_DISTANCE) DisableFirstCollider(*block);
}

bool BulletPrefab::HitBlockLive() const {
    return collisionObject.IsLive();
}

void BulletPrefab::DestroyDuringAnimation() {
    // Also covers a crash started through the method list without a hit: there is no column to
    // remove then.
    if (!HitBlockLive()) return;
    Info("App: BulletPrefab: DestroyWallsOnSameY");
    engine::Scene& scene = World();
    // Read afresh, since the column may have moved since the hit.
    const float x = collisionObject->Position().x;
    for (engine::GameObject* block : scene.FindAllWithTag("Wall"))
        if (std::abs(block->Position().x - x) <= SAME_GROUP_DISTANCE) scene.Destroy(*block);
    scene.Destroy(*collisionObject);
}

void BulletPrefab::DestroyAfterAnimation() {
    World().Destroy(Object());
}

// Covers a bullet that has been in view and left it; Update handles one flying on that was never
// shown.
void BulletPrefab::OnBecameInvisible() {
    World().Destroy(Object());
}

void BulletPrefab::SetState(int state) {
    // Without an animator only the picture is lost; PlayCrash does not depend on it.
    if (animator == nullptr) return;
    animator->SetEnabled(false);
    animator->SetInteger("State", state);
    animator->SetEnabled(true);
}

void BulletPrefab::SetIdle() {
    SetState(STATE_FLYING);
}

void BulletPrefab::SetCrash() {
    Info("App: BulletPrefab: SetCrash");
    SetState(STATE_CRASH);
    // A repeated call while the countdown runs must not start a second one.
    if (!HasRunningRoutines()) StartRoutine(PlayCrash());
    Info("App: BulletPrefab: SetCrash: END");
}

engine::Routine BulletPrefab::PlayCrash() {
    co_await engine::WaitSeconds(destroyWallsAt);
    DestroyDuringAnimation();
    // Both times count from the start of the crash, so the second wait is the difference: with
    // 0.15 and 0.3 the walls go at 0.15 s and the bullet after another 0.15 s.
    co_await engine::WaitSeconds(crashLength - destroyWallsAt);
    DestroyAfterAnimation();
}

}  // namespace vortello
