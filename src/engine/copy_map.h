#pragma once

#include <concepts>
#include <utility>
#include <vector>

#include "engine/component.h"

namespace vortello::engine {

class GameObject;

// The objects of a copied tree and their copies. A copy re-points each component's references
// through it (Component::RemapReferences, from its field table): what pointed inside the original
// points inside the copy, what pointed outside stays.
class CopyMap {
public:
    void Add(const GameObject* original, GameObject* copy) { pairs_.emplace_back(original, copy); }
    // Empty again, keeping its room for the next copy.
    void Clear() { pairs_.clear(); }
    // Ready for lookups once every object is in.
    void Seal();

    // The copy of an object of the original, or the object itself.
    GameObject* Find(GameObject* object) const;

    void Remap(GameObject*& reference) const {
        if (reference != nullptr) reference = Find(reference);
    }
    void Remap(std::vector<GameObject*>& references) const {
        for (GameObject*& reference : references) Remap(reference);
    }
    // A component of the original becomes the one of the same type at the same rank on the copy.
    template <std::derived_from<Component> C>
    void Remap(C*& reference) const {
        if (reference == nullptr) return;
        GameObject* copy = Find(reference->Owner());
        if (copy != reference->Owner()) reference = SameComponentOn(*copy, *reference);
    }
    template <std::derived_from<Component> C>
    void Remap(std::vector<C*>& references) const {
        for (C*& reference : references) Remap(reference);
    }

private:
    template <class C>
    static C* SameComponentOn(const GameObject& copy, const C& original);

    std::vector<std::pair<const GameObject*, GameObject*>> pairs_;  // by original, once sealed
};

}  // namespace vortello::engine

#include "engine/game_object.h"

namespace vortello::engine {

template <class C>
C* CopyMap::SameComponentOn(const GameObject& copy, const C& original) {
    // The copy holds components in the same order; pick the one of the same kind at the same rank.
    int rank = 0;
    for (Component* c : original.Owner()->Components()) {
        if (c == &original) break;
        if (dynamic_cast<C*>(c) != nullptr) ++rank;
    }
    for (Component* c : copy.Components()) {
        if (auto* typed = dynamic_cast<C*>(c)) {
            if (rank-- == 0) return typed;
        }
    }
    return nullptr;
}

}  // namespace vortello::engine
