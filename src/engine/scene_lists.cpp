/*
 * Keeps the component lists in step with the object tree, so that a pass can walk a list instead
 * of the tree. A change of reach runs down through SetReach, which hands each component to Relist;
 * that compares the lists it belongs in with the bits it recorded last and inserts or removes only
 * where they differ. Both find the spot by binary search over TreeBefore, which reads parents and
 * sibling places, so a tree must be withdrawn before it moves and brought back through UpdateReach
 * afterwards.
 */
#include "engine/scene_lists.h"

#include <algorithm>

#include "engine/audio_source.h"
#include "engine/collider.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/rigidbody.h"
#include "engine/sprite_renderer.h"

namespace vortello::engine {

namespace {

int Depth(const GameObject* object) {
    int depth = 0;
    for (; object->Parent() != nullptr; object = object->Parent()) ++depth;
    return depth;
}

template <class T>
void Insert(std::vector<T*>& list, T* item) {
    const auto at = std::upper_bound(list.begin(), list.end(), item,
                                     [](const T* a, const T* b) { return TreeBefore(*a, *b); });
    list.insert(at, item);
}

// Found by its place: nothing in the list moves while it is listed (a move withdraws it first).
template <class T>
void Remove(std::vector<T*>& list, T* item) {
    const auto at = std::lower_bound(list.begin(), list.end(), item,
                                     [](const T* a, const T* b) { return TreeBefore(*a, *b); });
    if (at != list.end() && *at == item) list.erase(at);
}

template <class T>
void Update(std::vector<T*>& list, Component& component, bool wanted) {
    // Unchecked cast: the kind bits tested in ListsFor vouch for the type, and an item is removed
    // only from a list its recorded bits say it joined.
    T* item = static_cast<T*>(&component);
    if (wanted)
        Insert(list, item);
    else
        Remove(list, item);
}

}  // namespace

SceneLists::SceneLists() {
    // Sized once up front, so that a flight gaining objects does not grow them mid-frame.
    active_.reserve(kKeptCapacity);
    bodies_.reserve(kKeptCapacity);
    colliders_.reserve(kKeptCapacity);
    renderers_.reserve(kKeptCapacity);
    routineOwners_.reserve(kKeptCapacity);
    audio_.reserve(kKeptCapacity);
}

// Climbs from the deeper owner to the other's depth, then climbs both together until they are
// siblings, whose places decide. With owners at depths 3 and 1, the first climbs two levels before
// the two are compared.
bool TreeBefore(const Component& a, const Component& b) {
    const GameObject* ownerA = a.Owner();
    const GameObject* ownerB = b.Owner();
    if (ownerA == ownerB) return a.attachment_ < b.attachment_;
    int depthA = Depth(ownerA);
    int depthB = Depth(ownerB);
    const GameObject* upA = ownerA;
    const GameObject* upB = ownerB;
    for (; depthA > depthB; --depthA) upA = upA->Parent();
    for (; depthB > depthA; --depthB) upB = upB->Parent();
    // One owner holds the other: its own components come before its children's.
    if (upA == upB) return upA == ownerA;
    // Two different roots both have a null parent, so the climb ends there at the latest.
    while (upA->Parent() != upB->Parent()) {
        upA = upA->Parent();
        upB = upB->Parent();
    }
    return upA->place_ < upB->place_;
}

unsigned SceneLists::ListsFor(const Component& c) {
    if (c.owner_ == nullptr || !c.owner_->reachable_ || c.destroyRequested_) return 0;
    unsigned lists = 0;
    if (c.enabled_) {
        lists |= kActive;
        if ((c.kinds_ & Component::KindBody) != 0) lists |= kBodies;
        if ((c.kinds_ & Component::KindCollider) != 0) lists |= kColliders;
    }
    if ((c.kinds_ & Component::KindRenderer) != 0) lists |= kRenderers;
    if ((c.kinds_ & Component::KindAudio) != 0) lists |= kAudio;
    if (c.routinesStarted_) lists |= kRoutines;
    return lists;
}

void SceneLists::Relist(Component& component) {
    const unsigned wanted = ListsFor(component);
    // Enabling a listed renderer turns recorded 8 into wanted 9; the difference, 1, touches the
    // active list alone.
    const unsigned changed = wanted ^ component.lists_;
    if (changed == 0) return;
    if ((changed & kActive) != 0) Update(active_, component, (wanted & kActive) != 0);
    if ((changed & kBodies) != 0) Update(bodies_, component, (wanted & kBodies) != 0);
    if ((changed & kColliders) != 0) Update(colliders_, component, (wanted & kColliders) != 0);
    if ((changed & kRenderers) != 0) Update(renderers_, component, (wanted & kRenderers) != 0);
    if ((changed & kRoutines) != 0) Update(routineOwners_, component, (wanted & kRoutines) != 0);
    if ((changed & kAudio) != 0) Update(audio_, component, (wanted & kAudio) != 0);
    component.lists_ = wanted;
}

void SceneLists::UpdateReach(GameObject& object) {
    // An object that is neither a root nor a child counts as unreachable, whatever its own flags.
    const bool placed = object.parent_ != nullptr ? object.parent_->reachable_ : object.isRoot_;
    SetReach(object, placed && object.activeSelf_ && !object.destroyed_);
}

void SceneLists::SetReach(GameObject& object, bool reachable) {
    // Children follow their parent: when it does not change, neither do they.
    if (object.reachable_ == reachable) return;
    // Set before the components are relisted, because ListsFor reads it from their owner.
    object.reachable_ = reachable;
    for (Component* c : object.Components()) Relist(*c);
    for (GameObject* child : object.childViews_)
        SetReach(*child, reachable && child->activeSelf_ && !child->destroyed_);
}

}  // namespace vortello::engine
