#include "flight/wall.h"

#include <cmath>

#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "flight/player.h"
#include "flight/wall_manager.h"

namespace vortello {

namespace {

constexpr float kPatrolLimit = 3.0f;
constexpr float kBlinkBaseMilliseconds = 1000.0f;
constexpr float kBlinkStepMilliseconds = 560.0f;
// Farther left than any power can carry a block back from: a turning block swings at most a group
// height about its centre, and every block drifts left faster than it swings.
constexpr float kGoneMargin = 6.0f;

bool FlightRunning() {
    if (WallManager::instance != nullptr && WallManager::instance->isGamePaused) return false;
    const Player* craft = Player::instance;
    return craft != nullptr && craft->isStarted && craft->isAlive;
}

engine::FieldValue VectorValue(engine::Vector2 v) {
    return engine::FieldValue(engine::FieldArray{v.x, v.y});
}

}  // namespace

void Wall::ListFields(engine::FieldList& fields) {
    fields.Add("wallSpeed", wallSpeed);
    fields.Add("spriteList", spriteList);
    fields.Add("power", power);
    fields.Add("delay", delay);
    fields.Add("numberOfWallsInGroup", numberOfWallsInGroup);
    fields.Add("timer", timer);
    fields.Add("rotationSpeed", rotationSpeed);
    fields.Add("direction", direction);
    fields.Add("intentionallyHidden", intentionallyHidden);
    fields.Add("pulseSpeed", pulseSpeed);
    fields.Add("pulseAmount", pulseAmount);
    fields.AddComponentReference("objRenderer", objRenderer);
    fields.AddComponentReference("objCollider", objCollider);
    fields.AddReadOnly("originalScale", [this] { return VectorValue(originalScale); });
    fields.AddReadOnly("spriteBounds", [this] { return VectorValue(spriteBounds); });
}

void Wall::Start() {
    objRenderer = Object().GetComponent<engine::SpriteRenderer>();
    objCollider = Object().GetComponent<engine::PolygonCollider>();
    originalScale = Object().LocalScale();
}

void Wall::Update() {
    if (!FlightRunning()) return;
    const float dt = static_cast<float>(World().Clock().deltaTime);
    Object().Translate({-wallSpeed * dt, 0.0f});
    RunPower(dt);
    // A block that never showed (spawned above the view) or scrolled out while blinked away hears
    // no leaving-the-view call; it still has to go, or a long flight piles them up.
    if (LeftTheViewForGood()) World().Destroy(Object());
}

bool Wall::LeftTheViewForGood() const {
    const engine::Rect view = World().MainCamera().ViewRect();
    const float right = objRenderer != nullptr ? objRenderer->WorldBounds().xMax() : Object().Position().x;
    return right < view.x - kGoneMargin;
}

void Wall::RunPower(float dt) {
    switch (power) {
        case POWER_PATROL: {
            WallManager* manager = WallManager::instance;
            if (manager == nullptr) return;
            const float y = Object().Position().y;
            if (y < -kPatrolLimit && manager->direction == -1) manager->direction = 1;
            if (y > kPatrolLimit && manager->direction == 1) manager->direction = -1;
            Object().Translate({0.0f, static_cast<float>(manager->direction) * dt});
            return;
        }
        case POWER_BLINK:
            Blink(dt);
            return;
        case POWER_SPIN:
            Object().Rotate(rotationSpeed * dt);
            return;
        case POWER_TURN:
            Object().RotateAround(TurnCentre(), rotationSpeed * static_cast<float>(direction) * dt);
            return;
        case POWER_PULSE: {
            const float k = pulseAmount * std::sin(static_cast<float>(World().Clock().time) * pulseSpeed) + 1.0f;
            Object().SetLocalScale(originalScale * k);
            return;
        }
        default:
            return;
    }
}

void Wall::Blink(float dt) {
    timer += dt * 1000.0f;
    if (timer < delay * kBlinkStepMilliseconds + kBlinkBaseMilliseconds) return;
    // Flagged first: switching the renderer off reports the block as gone from the view.
    intentionallyHidden = !intentionallyHidden;
    if (objRenderer != nullptr) objRenderer->SetEnabled(!objRenderer->Enabled());
    if (objCollider != nullptr) objCollider->SetEnabled(!objCollider->Enabled());
    timer = 0.0f;
}

engine::Vector2 Wall::TurnCentre() const {
    const engine::Vector3 p = Object().Position();
    const float h = spriteBounds.y;
    const int n = numberOfWallsInGroup;
    float centre = 0.0f;
    if (n % 2 != 0) {
        centre = p.y + h * (static_cast<float>(n / 2) - delay);
    } else {
        const float lower = p.y + h * (static_cast<float>(n / 2) - 1.0f - delay);
        const float upper = p.y + h * (static_cast<float>(n / 2) - delay);
        centre = (lower + upper) * 0.5f;
    }
    return {p.x, centre};
}

void Wall::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.other == nullptr) return;
    const engine::GameObject& other = *collision.other;
    if (other.Tag() == "Wall") {
        if (const Wall* pusher = other.GetComponent<Wall>()) wallSpeed += pusher->wallSpeed * 0.5f;
        return;
    }
    if (other.Tag() == "Power") return;
    // The crafts are tagged "Plane" for the gems; the device shakes for any craft.
    if (other.Tag() == "Player" || other.GetComponent<Player>() != nullptr) World().DeviceInfo().Vibrate();
    World().Destroy(Object());
}

void Wall::OnBecameInvisible() {
    if (intentionallyHidden) return;
    World().Destroy(Object());
}

}  // namespace vortello
