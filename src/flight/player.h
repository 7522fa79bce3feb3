#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "engine/math.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class Animator;
class Collider;
class Rigidbody;
class SpriteRenderer;
}  // namespace engine

class SpecialPower;

// The craft the player flies. Each craft object of the catalogue carries its own Player with that
// craft's characteristics; the active one is the shared instance.
class Player : public engine::ComponentOf<Player>, public engine::SharedInstance<Player> {
public:
    explicit Player(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "Player"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnBecameInvisible() override;


    void ResetPlayer(bool reset_all, bool backgroundAction);
    void SetIdle() { SetState(0); }
    void SetFlying() { SetState(1); }
    void SetDead() { SetState(2); }
    void startPause();
    void endPause();
    void IncreaseGravity();
    int GetMoneyMultiplier();
    float GetSpeedMultiplier() const { return speedMultiplier; }

    // The body's vertical speed after a tap (the horizontal one becomes zero).
    void SetVelocity(engine::Vector2 velocity);
    void SetGravityScale(float scale);
    engine::Rigidbody* Body() const;

    bool isAlive = true;
    bool isStarted = false;
    engine::Vector3 startPosition;
    float gravity = 0.6f;
    engine::Animator* animator = nullptr;
    std::string aliveImage;
    std::string deadImage;
    int moneyMultiplier = 1;
    float speedMultiplier = 1.0f;
    SpecialPower* specialPowerObject = nullptr;
    float specialPowerNumber = 0.0f;
    float specialPowerCounter = 0.0f;

private:
    void Info(std::string_view line) const;
    // Sums and products of outside counters are held at the int range and logged.
    void AddToCounter(int& counter, int amount, std::string_view name) const;
    void Held(std::string_view name, int value) const;
    void SetState(int state);
    void ShowPicture(const std::string& picture);
    float RefilledPowerUses() const;

    Services* services_ = nullptr;
};

}  // namespace vortello
