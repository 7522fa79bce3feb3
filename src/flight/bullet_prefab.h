#pragma once

#include <string_view>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

// A shot of the bullet power: it flies right at the wall speed, breaks the first wall group it
// meets, travels back with that group during its crash animation and then goes.
class BulletPrefab : public engine::ComponentOf<BulletPrefab> {
public:
    static constexpr int STATE_FLYING = 0;
    static constexpr int STATE_CRASH = 1;
    // Blocks of one group stand in one column.
    static constexpr float SAME_GROUP_DISTANCE = 0.01f;

    explicit BulletPrefab(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "BulletPrefab"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnBecameInvisible() override;

    // Events of the crash animation.
    void DestroyDuringAnimation();
    void DestroyAfterAnimation();
    void SetIdle();
    void SetCrash();

    engine::Animator* animator = nullptr;
    // The block the bullet hit; it may be removed while the bullet's animation runs.
    engine::Handle<engine::GameObject> collisionObject;
    bool isCollided = false;
    // Designer timing of the crash clip: when its two events fire, in seconds from its start. The
    // headless animation model plays no clips, so the bullet fires them itself.
    float destroyWallsAt = 0.15f;
    float crashLength = 0.3f;

private:
    void Info(std::string_view line) const;
    void SetState(int state);
    void DisableWallsOnSameY();
    bool HitBlockLive() const;
    engine::Routine PlayCrash();

    Services* services_ = nullptr;
};

}  // namespace vortello
