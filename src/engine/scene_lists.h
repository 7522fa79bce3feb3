#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vortello::engine {

class Collider;
class Component;
class GameObject;
class AudioSource;
class Rigidbody;
class SpriteRenderer;

// What the passes of a frame walk, kept up to date instead of searched for every frame: the
// components a walk of the live, active tree would find, in the order it would find them (roots in
// the order they were placed, depth first, parents before children, components in the order they
// were attached).
//   active       enabled, not destroyed (Start, Update)
//   bodies       active rigid bodies
//   colliders    active colliders
//   renderers    renderers, enabled or not, not destroyed (visibility)
//   routines     components that have started a routine, not destroyed
//   audio        audio sources, enabled or not, not destroyed (the presenter's sound)
// The scene updates them whenever a component is attached, enabled, disabled or destroyed, starts
// its first routine, and whenever an object is placed, re-parented, activated, deactivated or
// destroyed. A pass that runs hooks walks a copy: what the hooks change counts from the next pass.
class SceneLists {
public:
    // Entries each kept list holds before it first grows: more than a flight ever has live.
    static constexpr std::size_t kKeptCapacity = 1024;

    SceneLists();

    // An object placed in the tree (a root or a child) takes the next place among its siblings.
    std::uint64_t NextPlace() { return ++places_; }

    // Puts the component in the lists it belongs to now and takes it out of the others.
    void Relist(Component& component);
    // After the object's own active or destroyed flag, or its parent, changed: its tree joins or
    // leaves the lists.
    void UpdateReach(GameObject& object);
    // Takes the object's tree out of the lists while it moves to another place.
    void Withdraw(GameObject& object) { SetReach(object, false); }

    const std::vector<Component*>& Active() const { return active_; }
    const std::vector<Rigidbody*>& Bodies() const { return bodies_; }
    const std::vector<Collider*>& Colliders() const { return colliders_; }
    const std::vector<SpriteRenderer*>& Renderers() const { return renderers_; }
    const std::vector<Component*>& RoutineOwners() const { return routineOwners_; }
    const std::vector<AudioSource*>& AudioSources() const { return audio_; }

private:
    enum List : unsigned { kActive = 1, kBodies = 2, kColliders = 4, kRenderers = 8, kRoutines = 16, kAudio = 32 };

    static unsigned ListsFor(const Component& component);
    void SetReach(GameObject& object, bool reachable);

    std::uint64_t places_ = 0;
    std::vector<Component*> active_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<SpriteRenderer*> renderers_;
    std::vector<Component*> routineOwners_;
    std::vector<AudioSource*> audio_;
};

// Whether a walk of the tree meets a before b (both on placed objects).
bool TreeBefore(const Component& a, const Component& b);

}  // namespace vortello::engine
