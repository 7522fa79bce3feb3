#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/pooled_storage.h"
#include "engine/routine.h"

namespace vortello::engine {

class GameObject;
class Scene;
class Collider;
class CopyMap;
class FieldList;
class FieldTable;
class MethodList;

struct Collision {
    GameObject* other = nullptr;
    Collider* otherCollider = nullptr;
    Collider* ownCollider = nullptr;
};

// Base of everything attached to a scene object. The scene calls the hooks in this order:
//   Awake      when the component exists on an object that is active in the hierarchy (at creation,
//              at copy, or at the object's first activation), once;
//   OnEnable   right after Awake and whenever the object or component becomes active again;
//   Start      once, at the beginning of the first frame the component is active, before any Update;
//   Update     every frame while active;
//   OnCollisionEnter / OnTriggerEnter   once when a touch begins (after the frame's physics step);
//   OnBecameInvisible   when the object's renderer stops intersecting the camera view;
//   OnDisable  when the object or component stops being active;
//   OnDestroy  at the end of the frame in which the object or component was destroyed (if awoken).
// Routines are owned by their component: they stop when it is destroyed or its object is
// deactivated (a disabled component keeps its routines).
class Component {
public:
    Component() = default;
    // Copies carry the designer-set state only; engine bookkeeping starts afresh.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();
    // Components come and go with every wall block: their memory is pooled (the sized delete
    // gets the derived type's size through the virtual destructor).
    static void* operator new(std::size_t bytes) { return PooledAllocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept { PooledRelease(block, bytes); }

    // The type name tools use to address the component ("GameManager").
    virtual std::string_view TypeName() const = 0;
    virtual std::unique_ptr<Component> Clone() const = 0;

    // The component's fields, each named once (see FieldTable); the listing and the re-pointing of
    // references below both read it.
    virtual void DeclareFields(FieldTable& fields);
    virtual void ListFields(FieldList& fields);
    virtual void ListMethods(MethodList& methods);
    // Called on each component of a fresh copy of a tree, before it wakes: every reference to an
    // object or component (the ones ListFields shows) goes through the map.
    virtual void RemapReferences(const CopyMap& map);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnBecameInvisible() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    GameObject* Owner() const { return owner_; }
    GameObject& Object() const { return *owner_; }
    Scene& World() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // Start has run: a component made during a frame starts and updates from the next one.
    bool Started() const { return started_; }
    // Destroyed: removed at the end of this frame, or already.
    bool IsDestroyed() const { return destroyRequested_; }
    // Reads false once the component no longer exists; made on first request (see Handle).
    const std::shared_ptr<const bool>& LifeFlag() const;

    // Starts a routine; it runs at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool HasRunningRoutines() const;

    // Engine kinds the frame loop looks for, read once when the component is attached.
    enum Kind : unsigned {
        KindBody = 1,
        KindCollider = 2,
        KindRenderer = 4,
        KindButton = 8,
        KindLayout = 16,
        KindUiElement = 32,
        KindAudio = 64,
        // Has its own OnCollisionEnter or OnTriggerEnter: touches of its object are reported.
        KindCollisionListener = 128,
        KindTriggerListener = 256,
    };
    static constexpr unsigned kListenerKinds = KindCollisionListener | KindTriggerListener;
    unsigned Kinds() const { return kinds_; }
    // The kinds of this type: each engine type the frame loop looks for adds its own.
    virtual unsigned EngineKinds() const { return 0; }

private:
    friend class GameObject;
    friend class Scene;
    friend class SceneLists;
    friend bool TreeBefore(const Component& a, const Component& b);

    void ResumeRoutines(ResumePoint point, const RoutineClock& clock);

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
    bool destroyRequested_ = false;
    bool resuming_ = false;
    unsigned kinds_ = 0;
    // Scene bookkeeping: the place among the object's components, the scene lists it is in, and
    // whether it ever started a routine.
    std::uint64_t attachment_ = 0;
    unsigned lists_ = 0;
    bool routinesStarted_ = false;
    std::vector<Routine> routines_;
    RoutineHandle nextRoutineId_ = 1;
    mutable std::shared_ptr<const bool> life_;
};

// The listener kinds of type T, from which of the touch hooks it (or a base below Component)
// overrides: a hook left as Component's keeps its member pointer type.
template <class T>
constexpr unsigned ListenerKindsOf() {
    unsigned kinds = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>)
        kinds |= Component::KindCollisionListener;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>)
        kinds |= Component::KindTriggerListener;
    return kinds;
}

// Supplies Clone for a concrete component type.
template <class Derived>
class ComponentOf : public Component {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace vortello::engine
