#pragma once

#include <cstdint>
#include <memory>
#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/pooled_storage.h"

namespace vortello::engine {

class Scene;

// Position, rotation about the depth axis (degrees, counter-clockwise) and scale, relative to the
// parent. World values compose the parent chain.
struct Transform {
    Vector3 localPosition;
    float localRotation = 0.0f;
    Vector2 localScale{1.0f, 1.0f};
};

// A scene object: name, tag, active flag, place in the hierarchy, transform and owned components.
// Objects are created and destroyed through their Scene.
class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();
    // Made and removed with every wall block: kept in pooled storage.
    static void* operator new(std::size_t bytes) { return PooledAllocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept { PooledRelease(block, bytes); }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    // Labels joined by '/' from the root: a path that finds this very object.
    std::string Path() const;
    // The name, with "#K" appended when K earlier live siblings carry the same name (K from 1).
    std::string Label() const;
    // How many earlier live siblings carry the same name.
    std::size_t SiblingIndex() const;

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyed_; }
    // Reads false once the object no longer exists; made on first request (see Handle).
    const std::shared_ptr<const bool>& LifeFlag() const;

    Scene& World() const { return *scene_; }
    GameObject* Parent() const { return parent_; }
    // Re-parents keeping the local transform; nullptr makes it a root.
    void SetParent(GameObject* parent);
    const std::vector<GameObject*>& Children() const { return childViews_; }
    // A direct child by name, or a descendant by a '/'-joined path; inactive ones included. A step
    // "NAME#K" is the K-th live sibling of that name in creation order, counting from 0; a plain
    // "NAME" is the first of that name through which the rest of the path is found.
    GameObject* FindChild(std::string_view nameOrPath) const;
    // The same walk over a list of siblings (the scene's roots, say); with includeInactive unset,
    // every object on the path must be active.
    static GameObject* FindOnPath(const std::vector<GameObject*>& siblings, std::string_view path,
                                  bool includeInactive);
    // Whether the object is the one a single step ("NAME" or "NAME#K") names among its siblings.
    bool MatchesStep(std::string_view step) const;
    // Any descendant with that name, depth first.
    GameObject* FindDescendant(std::string_view name) const;

    Transform& LocalTransform() { return transform_; }
    const Transform& LocalTransform() const { return transform_; }
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    void SetPosition(Vector2 world) { SetPosition(Vector3{world.x, world.y, Position().z}); }
    void Translate(Vector2 delta);
    float Rotation() const;
    void SetRotation(float worldDegrees);
    void Rotate(float degrees) { transform_.localRotation += degrees; }
    // Rotates about a world point, turning the object and moving it around the point.
    void RotateAround(Vector2 point, float degrees);
    Vector2 LossyScale() const;
    Vector2 LocalScale() const { return transform_.localScale; }
    void SetLocalScale(Vector2 scale) { transform_.localScale = scale; }
    Vector2 TransformPoint(Vector2 local) const;
    // TransformPoint on each point in place, each level's turn worked out once for all of them.
    void TransformPoints(std::span<Vector2> points) const;
    Vector2 InverseTransformPoint(Vector2 world) const;

    // Kept in pooled storage, like the objects themselves.
    using OwnedComponents = std::vector<std::unique_ptr<Component>, PooledAllocator<std::unique_ptr<Component>>>;

    // The components as plain pointers, in the order they were added: a view of the owned list
    // (hand-made: clang 14 cannot build std::views over libstdc++ 12).
    class ComponentView {
    public:
        class Iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Component*;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = Component*;

            Iterator() = default;
            explicit Iterator(const std::unique_ptr<Component>* at) : at_(at) {}
            Component* operator*() const { return at_->get(); }
            Iterator& operator++() {
                ++at_;
                return *this;
            }
            Iterator operator++(int) {
                Iterator before = *this;
                ++at_;
                return before;
            }
            bool operator==(const Iterator&) const = default;

        private:
            const std::unique_ptr<Component>* at_ = nullptr;
        };

        explicit ComponentView(const OwnedComponents& owned) : owned_(owned) {}
        Iterator begin() const { return Iterator(owned_.data()); }
        Iterator end() const { return Iterator(owned_.data() + owned_.size()); }
        std::size_t size() const { return owned_.size(); }
        bool empty() const { return owned_.empty(); }
        Component* operator[](std::size_t i) const { return owned_[i].get(); }

    private:
        const OwnedComponents& owned_;
    };
    ComponentView Components() const { return ComponentView(components_); }
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component), ListenerKindsOf<T>());
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (Component* c : Components())
            if (auto* typed = dynamic_cast<T*>(c); typed != nullptr && !c->destroyRequested_) return typed;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (Component* c : Components())
            if (auto* typed = dynamic_cast<T*>(c); typed != nullptr && !c->destroyRequested_) found.push_back(typed);
        return found;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (GameObject* child : childViews_)
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    Component* FindComponentByTypeName(std::string_view typeName) const;
    // Component::KindCollisionListener and KindTriggerListener of the components attached: which
    // touches of this object anything would hear.
    unsigned ListenerKinds() const { return listenerKinds_; }
    // The first live component of an engine kind (Component::Kind), without a cast per component.
    Component* FindKind(unsigned kind) const {
        for (Component* c : Components())
            if ((c->Kinds() & kind) != 0 && !c->destroyRequested_) return c;
        return nullptr;
    }

private:
    friend class Scene;
    friend class Component;
    friend class SceneLists;
    friend bool TreeBefore(const Component& a, const Component& b);

    // listenerKinds: the component's type's ListenerKindsOf, which only its maker knows.
    void Attach(std::unique_ptr<Component> component, unsigned listenerKinds);
    void AdoptChild(std::unique_ptr<GameObject> child);
    std::unique_ptr<GameObject> ReleaseChild(GameObject* child);
    void PropagateActivation(bool becameActive);
    void RemoveDestroyedComponents();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool destroyed_ = false;
    // Scene bookkeeping: a root of the scene; live and active up to its root (its components are
    // listed); something in its tree waits for removal; its place among its siblings.
    bool isRoot_ = false;
    bool reachable_ = false;
    bool removalBelow_ = false;
    unsigned listenerKinds_ = 0;
    std::uint64_t place_ = 0;
    GameObject* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<GameObject*> childViews_;
    OwnedComponents components_;
    mutable std::shared_ptr<const bool> life_;
};

}  // namespace vortello::engine
