/*
 * Implements the tree that scene objects form: naming and finding them by path, switching them on
 * and off, moving them between parents, and composing transforms up the parent chain. An object
 * owns its children and components, while the scene owns the roots and the lists of reachable
 * components. Changes to the tree therefore have to keep those lists in step: an object is
 * withdrawn before it leaves its place and relisted once it has a new one. Activation hooks run
 * last, and only when the effective active state really changed.
 */
#include "engine/game_object.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/life_flag.h"
#include "engine/scene.h"

namespace vortello::engine {

namespace {

// One step of a path: a name, and which of the siblings of that name when "#K" follows it.
struct PathStep {
    std::string_view name;
    std::optional<std::size_t> index;
};

// Splits at the last '#': "Wall#2" gives "Wall" and 2. When what follows is missing, is not all
// digits or overflows, as in "Wall#" or "Wall#2b", the whole step is taken as a plain name.
PathStep ReadStep(std::string_view step) {
    const std::size_t hash = step.rfind('#');
    if (hash == std::string_view::npos || hash + 1 == step.size()) return {step, std::nullopt};
    const std::string_view digits = step.substr(hash + 1);
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (error != std::errc() || end != digits.data() + digits.size()) return {step, std::nullopt};
    return {step.substr(0, hash), index};
}

}  // namespace

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Handles may share the flag and outlive the object, so it is cleared here. They see it as
    // const; this is the one place in the file that writes it.
    if (life_) *std::const_pointer_cast<bool>(life_) = false;
}

const std::shared_ptr<const bool>& GameObject::LifeFlag() const {
    if (!life_) life_ = MakeLifeFlag();
    return life_;
}

std::string GameObject::Path() const {
    return parent_ == nullptr ? Label() : parent_->Path() + "/" + Label();
}

std::string GameObject::Label() const {
    const std::size_t index = SiblingIndex();
    return index == 0 ? name_ : name_ + "#" + std::to_string(index);
}

// Walks the siblings in order and stops at this object. Destroyed ones are not counted, so a label
// can change once an earlier namesake is destroyed.
std::size_t GameObject::SiblingIndex() const {
    std::size_t earlier = 0;
    const auto count = [&](const GameObject& sibling) {
        if (&sibling == this) return false;
        if (!sibling.destroyed_ && sibling.name_ == name_) ++earlier;
        return true;
    };
    if (parent_ != nullptr) {
        for (const GameObject* sibling : parent_->childViews_)
            if (!count(*sibling)) break;
    } else {
        for (const auto& root : scene_->roots_)
            if (!count(*root)) break;
    }
    return earlier;
}

bool GameObject::MatchesStep(std::string_view step) const {
    const PathStep wanted = ReadStep(step);
    return name_ == wanted.name && (!wanted.index || SiblingIndex() == *wanted.index);
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Effective state is compared before and after, because under an inactive parent flipping the
    // own flag changes nothing that hooks should hear of.
    const bool before = ActiveInHierarchy();
    activeSelf_ = active;
    scene_->lists_.UpdateReach(*this);
    const bool after = ActiveInHierarchy();
    if (before != after) PropagateActivation(after);
}

void GameObject::PropagateActivation(bool becameActive) {
    if (!becameActive) {
        // Presenters must not keep reporting an object that is gone from view.
        for (Component* c : Components()) scene_->Deactivate(*c);
    } else {
        for (Component* c : Components()) scene_->Activate(*c);
    }
    // A child switched off itself was inactive before and stays so, hence its whole subtree is
    // skipped.
    for (GameObject* child : childViews_)
        if (child->activeSelf_) child->PropagateActivation(becameActive);
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == parent_ || parent == this) return;
    for (GameObject* up = parent; up != nullptr; up = up->parent_)
        if (up == this) return;  // would make a cycle
    // Taken while the old parent is still attached; the new parent may give a different answer.
    const bool before = ActiveInHierarchy();
    std::unique_ptr<GameObject> self;
    if (parent_ != nullptr) {
        self = parent_->ReleaseChild(this);
    } else {
        auto& roots = scene_->roots_;
        auto it = std::find_if(roots.begin(), roots.end(), [this](const auto& r) { return r.get() == this; });
        if (it == roots.end()) return;
        // Withdrawn while still a root, since the lists locate components by their place in the
        // tree.
        scene_->lists_.Withdraw(*this);
        self = std::move(*it);
        roots.erase(it);
        isRoot_ = false;
    }
    if (parent != nullptr)
        parent->AdoptChild(std::move(self));
    else
        scene_->PlaceRoot(std::move(self));
    const bool after = ActiveInHierarchy();
    if (before != after) PropagateActivation(after);
}

void GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
    GameObject& adopted = *child;
    adopted.parent_ = this;
    // A fresh place puts the newcomer after its existing siblings, matching the push to the back
    // of both child lists.
    adopted.place_ = scene_->lists_.NextPlace();
    childViews_.push_back(child.get());
    children_.push_back(std::move(child));
    scene_->lists_.UpdateReach(adopted);
    // A moved subtree may already hold something waiting for removal, so the new ancestors have to
    // learn of it.
    if (adopted.removalBelow_) scene_->MarkForRemoval(this);
}

std::unique_ptr<GameObject> GameObject::ReleaseChild(GameObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    // Its components leave the lists by their place in the tree, so before it leaves it.
    scene_->lists_.Withdraw(*child);
    std::unique_ptr<GameObject> released = std::move(*it);
    children_.erase(it);
    childViews_.erase(std::find(childViews_.begin(), childViews_.end(), child));
    released->parent_ = nullptr;
    return released;
}

GameObject* GameObject::FindChild(std::string_view nameOrPath) const {
    return FindOnPath(childViews_, nameOrPath, true);
}

// Resolves the first step here and recurses for the rest. With two objects named "A", "A/B" tries
// the second when the first has no B, while "A#1/B" looks only under the second.
GameObject* GameObject::FindOnPath(const std::vector<GameObject*>& siblings, std::string_view path,
                                   bool includeInactive) {
    const std::size_t slash = path.find('/');
    const PathStep step = ReadStep(path.substr(0, slash));
    std::size_t index = 0;
    for (GameObject* sibling : siblings) {
        if (sibling->destroyed_ || sibling->name_ != step.name) continue;
        // Inactive siblings are counted too, so a number means the same object whether or not
        // includeInactive is set.
        if (step.index && index++ != *step.index) continue;
        GameObject* found = nullptr;
        if (includeInactive || sibling->activeSelf_)
            found = slash == std::string_view::npos
                        ? sibling
                        : FindOnPath(sibling->childViews_, path.substr(slash + 1), includeInactive);
        // A numbered step names one object; a plain one tries each of that name.
        if (found != nullptr || step.index) return found;
    }
    return nullptr;
}

GameObject* GameObject::FindDescendant(std::string_view name) const {
    for (GameObject* child : childViews_) {
        if (child->destroyed_) continue;
        if (child->name_ == name) return child;
        if (GameObject* found = child->FindDescendant(name)) return found;
    }
    return nullptr;
}

Vector3 GameObject::Position() const {
    if (parent_ == nullptr) return transform_.localPosition;
    const Vector2 p = parent_->TransformPoint(transform_.localPosition.xy());
    // Depth simply adds up along the chain; scale and rotation act on x and y only.
    return {p.x, p.y, parent_->Position().z + transform_.localPosition.z};
}

void GameObject::SetPosition(Vector3 world) {
    if (parent_ == nullptr) {
        transform_.localPosition = world;
        return;
    }
    // If the parent has zero scale on an axis, the local coordinate there becomes 0 and the
    // requested world position is not reached.
    const Vector2 local = parent_->InverseTransformPoint(world.xy());
    transform_.localPosition = {local.x, local.y, world.z - parent_->Position().z};
}

void GameObject::Translate(Vector2 delta) {
    const Vector3 p = Position();
    SetPosition(Vector3{p.x + delta.x, p.y + delta.y, p.z});
}

float GameObject::Rotation() const {
    return parent_ == nullptr ? transform_.localRotation : parent_->Rotation() + transform_.localRotation;
}

void GameObject::SetRotation(float worldDegrees) {
    transform_.localRotation = parent_ == nullptr ? worldDegrees : worldDegrees - parent_->Rotation();
}

void GameObject::RotateAround(Vector2 point, float degrees) {
    const Vector3 p = Position();
    const Vector2 moved = point + engine::Rotate(p.xy() - point, degrees);
    SetPosition(Vector3{moved.x, moved.y, p.z});
    // Rotations add along the chain, so a turn in world degrees is the same amount locally.
    transform_.localRotation += degrees;
}

// Multiplies per axis and ignores rotation, so it is only approximate under a turned parent with
// uneven scale.
Vector2 GameObject::LossyScale() const {
    const Vector2 own = transform_.localScale;
    if (parent_ == nullptr) return own;
    const Vector2 up = parent_->LossyScale();
    return {own.x * up.x, own.y * up.y};
}

Vector2 GameObject::TransformPoint(Vector2 local) const {
    TransformPoints({&local, 1});
    return local;
}

// Scales, turns, then moves, and hands the result to the parent. With position (10, 0), rotation
// 90 and scale 2, the point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
void GameObject::TransformPoints(std::span<Vector2> points) const {
    const Turn turn(transform_.localRotation);
    const Vector2 position = transform_.localPosition.xy();
    for (Vector2& p : points) {
        const Vector2 scaled{p.x * transform_.localScale.x, p.y * transform_.localScale.y};
        p = turn.Apply(scaled) + position;
    }
    if (parent_ != nullptr) parent_->TransformPoints(points);
}

// Undoes TransformPoints in reverse, outermost parent first: (10, 2) in that example goes to (0,
// 2), (2, 0) and back to (1, 0). An axis with zero scale cannot be undone and yields 0.
Vector2 GameObject::InverseTransformPoint(Vector2 world) const {
    const Vector2 inParent = parent_ == nullptr ? world : parent_->InverseTransformPoint(world);
    const Vector2 unrotated = engine::Rotate(inParent - transform_.localPosition.xy(), -transform_.localRotation);
    const auto safeDivide = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
    return {safeDivide(unrotated.x, transform_.localScale.x), safeDivide(unrotated.y, transform_.localScale.y)};
}

Component* GameObject::FindComponentByTypeName(std::string_view typeName) const {
    for (Component* c : Components())
        if (!c->destroyRequested_ && c->TypeName() == typeName) return c;
    return nullptr;
}

// Owner, kinds and attachment place are set before Relist, which files the component in the
// scene's lists. Activation comes last, and only if hooks are running and the object is live and
// active.
void GameObject::Attach(std::unique_ptr<Component> component, unsigned listenerKinds) {
    component->owner_ = this;
    component->kinds_ = component->EngineKinds() | (listenerKinds & Component::kListenerKinds);
    listenerKinds_ |= component->kinds_ & Component::kListenerKinds;
    component->attachment_ = scene_->lists_.NextPlace();
    Component& ref = *component;
    components_.push_back(std::move(component));
    scene_->lists_.Relist(ref);
    if (scene_->HooksRunning() && ActiveInHierarchy() && !destroyed_) scene_->Activate(ref);
}

void GameObject::RemoveDestroyedComponents() {
    // Rebuilt from the survivors, because another component may still need a bit that a removed
    // one also had.
    listenerKinds_ = 0;
    for (std::size_t i = 0; i < components_.size();) {
        if (components_[i]->destroyRequested_) {
            // The next component slides into slot i, so i is not advanced.
            components_.erase(components_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            listenerKinds_ |= components_[i]->kinds_ & Component::kListenerKinds;
            ++i;
        }
    }
}

}  // namespace vortello::engine
