#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace vortello {

namespace engine {
class PolygonCollider;
class SpriteRenderer;
}  // namespace engine

// One block of a wall group: it scrolls left by itself, runs its group's power and goes away when
// it leaves the view or is hit.
class Wall : public engine::ComponentOf<Wall> {
public:
    static constexpr int POWER_NONE = 0;
    static constexpr int POWER_PATROL = 1;
    static constexpr int POWER_BLINK = 2;
    static constexpr int POWER_SPIN = 3;
    static constexpr int POWER_TURN = 4;
    static constexpr int POWER_PULSE = 5;

    std::string_view TypeName() const override { return "Wall"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnBecameInvisible() override;

    // The point power 4 turns this block about: the middle of its group as built.
    engine::Vector2 TurnCentre() const;

    // The powers' rules for any block state, shared with the simulator's look-ahead.
    // The patrol direction after a patrolling block at height y has seen it.
    static int PatrolDirection(float y, int direction);
    // Milliseconds a blinking block stays shown or hidden.
    static float BlinkMilliseconds(float delay);
    static float TurnCentreY(float y, float pictureHeight, int groupSize, float delay);
    static float PulseFactor(double runningTime, float pulseAmount, float pulseSpeed);

    float wallSpeed = 2.0f;
    // The skin's pictures, the same for every block of the skin: copies share them.
    std::shared_ptr<const std::vector<std::string>> spriteList;
    const std::vector<std::string>& SpriteList() const;
    int power = POWER_NONE;
    float delay = 0.0f;
    int numberOfWallsInGroup = 0;
    float timer = 0.0f;
    float rotationSpeed = 30.0f;
    int direction = -1;
    bool intentionallyHidden = false;
    float pulseSpeed = 2.0f;
    float pulseAmount = 1.0f;
    engine::SpriteRenderer* objRenderer = nullptr;
    engine::PolygonCollider* objCollider = nullptr;
    engine::Vector2 originalScale{1.0f, 1.0f};
    // Designer value: the size of every picture of the skin, in world units (the picture bounds).
    engine::Vector2 spriteBounds{1.0f, 1.0f};

private:
    void RunPower(float frameSeconds);
    void Blink(float frameSeconds);
    bool LeftTheViewForGood() const;
};

}  // namespace vortello
