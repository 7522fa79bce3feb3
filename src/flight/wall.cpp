/*
 * Moves one wall block each frame while a flight runs and applies the power its group was given:
 * patrol, blink, spin, turn or pulse. Start caches the renderer, the collider and the starting
 * scale, which blinking and pulsing work from. Patrolling blocks share one direction kept in the
 * wall manager, so a reversal seen by one turns the others too. A block ends by a hit, by leaving
 * the view, or by the position check that closes Update.
 */
#include "flight/wall.h"

#include <cmath>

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

constexpr float kPatrolLimit = 3.0f;
constexpr float kBlinkBaseMilliseconds = 1000.0f;
constexpr float kBlinkStepMilliseconds = 560.0f;
// Farther left than any power can carry a block back from: a turning block swings at most a group
// height about its centre, and every block drifts left faster than it swings.
constexpr float kGoneMargin = 6.0f;

// No craft counts as not running, so blocks stand still before the start, after a crash and during
// a pause.
bool FlightRunning() {
    if (WallManager::instance != nullptr && WallManager::instance->isGamePaused) return false;
    const Player* craft = Player::instance;
    return craft != nullptr && craft->isStarted && craft->isAlive;
}

engine::FieldValue VectorValue(engine::Vector2 v) {
    return engine::FieldValue(engine::FieldArray{v.x, v.y});
}

}  // namespace

const std::vector<std::string>& Wall::SpriteList() const {
    // One static empty list, so the returned reference stays valid for a block without pictures.
    static const std::vector<std::string> none;
    return spriteList ? *spriteList : none;
}

void Wall::DeclareFields(engine::FieldTable& fields) {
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
    fields.Add("objRenderer", objRenderer);
    fields.Add("objCollider", objCollider);
    fields.AddReadOnly("originalScale", [this] { return VectorValue(originalScale); });
    fields.AddReadOnly("spriteBounds", [this] { return VectorValue(spriteBounds); });
}


// Track is static, so a block that wakes before there is a wall manager is listed all the same.
void Wall::Awake() { WallManager::Track(*this); }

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
            // Stored back before the move, so patrolling blocks updated later in the same frame
            // already follow a reversal.
            manager->direction = PatrolDirection(Object().Position().y, manager->direction);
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
        case POWER_PULSE:
            // Scaled from the starting size, not the current one, so the factors do not pile up
            // from frame to frame.
            Object().SetLocalScale(originalScale * PulseFactor(World().Clock().time, pulseAmount, pulseSpeed));
            return;
        default:
            return;
    }
}

void Wall::Blink(float dt) {
    timer += dt * 1000.0f;
    if (timer < BlinkMilliseconds(delay)) return;
    // Flagged first: switching the renderer off reports the block as gone from the view.
    intentionallyHidden = !intentionallyHidden;
    if (objRenderer != nullptr) objRenderer->SetEnabled(!objRenderer->Enabled());
    if (objCollider != nullptr) objCollider->SetEnabled(!objCollider->Enabled());
    timer = 0.0f;
}

engine::Vector2 Wall::TurnCentre() const {
    const engine::Vector3 p = Object().Position();
    return {p.x, TurnCentreY(p.y, spriteBounds.y, numberOfWallsInGroup, delay)};
}

// Turns a block only when it is past the limit and still heading outward. At y = -3.1 with
// direction -1 the result is 1; next frame, perhaps still below -3, direction 1 is kept, so the
// block does not flip back and forth at the edge.
int Wall::PatrolDirection(float y, int direction) {
    if (y < -kPatrolLimit && direction == -1) return 1;
    if (y > kPatrolLimit && direction == 1) return -1;
    return direction;
}

// Blocks higher in a group blink more slowly: delay 0 gives 1000 ms, delay 2 gives 2 * 560 + 1000
// = 2120 ms.
float Wall::BlinkMilliseconds(float delay) {
    return delay * kBlinkStepMilliseconds + kBlinkBaseMilliseconds;
}

// The delay is the block's index from the bottom, so for a group stacked as built each block
// arrives at the same point. With height 1 and three blocks at y = 0, 1, 2, the centre is 1 for
// each. With four blocks at 0 to 3 there is no middle block, so the two middle heights 1 and 2 are
// averaged to 1.5.
float Wall::TurnCentreY(float y, float pictureHeight, int groupSize, float delay) {
    const float h = pictureHeight;
    const int n = groupSize;
    if (n % 2 != 0) return y + h * (static_cast<float>(n / 2) - delay);
    const float lower = y + h * (static_cast<float>(n / 2) - 1.0f - delay);
    const float upper = y + h * (static_cast<float>(n / 2) - delay);
    return (lower + upper) * 0.5f;
}

// Swings between 1 - pulseAmount and 1 + pulseAmount: an amount of 0.2 gives 0.8 to 1.2.
float Wall::PulseFactor(double runningTime, float pulseAmount, float pulseSpeed) {
    return pulseAmount * std::sin(static_cast<float>(runningTime) * pulseSpeed) + 1.0f;
}

void Wall::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.other == nullptr) return;
    const engine::GameObject& other = *collision.other;
    if (other.Tag() == "Wall") {
        // A block touching another survives and gains half its speed, 2.0 and 2.0 giving 3.0,
        // until the manager next sets the speed of the live blocks.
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
