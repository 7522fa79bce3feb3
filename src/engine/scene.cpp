/*
 * Owns the object tree and drives it frame by frame. A step advances the clocks, starts new
 * components, delivers presses, runs as many fixed physics steps as the elapsed time holds, then
 * updates, routines and visibility checks, and removes what was destroyed last. Destroying only
 * sets marks, so pointers held by the walks stay usable until that removal. Walks that run hooks
 * go over copies of the kept lists, because a hook may add, switch off or destroy objects. Copies
 * are built with hooks off, get their references re-pointed and wake only once they hang in the
 * tree.
 */
#include "engine/scene.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/button.h"
#include "engine/collider.h"
#include "engine/copy_map.h"
#include "engine/rect_layout.h"
#include "engine/rigidbody.h"
#include "engine/sprite_renderer.h"
#include "engine/ui_element.h"

namespace vortello::engine {

namespace {
// Repeated adding and subtracting of fractions can leave the accumulator a hair below a full step;
// this slack lets that step still run in its own frame.
constexpr double kStepTolerance = 1e-9;

// Visits a parent before its children, and siblings in list order; searches that take the first
// match and taps that take the last both rest on this. A destroyed object, or an inactive one when
// those are left out, hides its whole subtree.
template <class Visitor>
void Visit(GameObject& object, bool includeInactive, const Visitor& visit) {
    if (object.IsDestroyed() || (!includeInactive && !object.ActiveSelf())) return;
    visit(object);
    // The visitor may add children; walk the ones that exist now (by index: appends are fine).
    const std::size_t count = object.Children().size();
    // The size is read again on each turn because the visitor may also shorten the list.
    for (std::size_t i = 0; i < count && i < object.Children().size(); ++i)
        Visit(*object.Children()[i], includeInactive, visit);
}
}  // namespace

Scene::Scene() {
    world_.MakeCurrent();
    // The walks copy the kept lists: sized like them, so that they do not grow as the scene fills.
    walk_.reserve(SceneLists::kKeptCapacity);
    rendererWalk_.reserve(SceneLists::kKeptCapacity);
}

Scene::~Scene() {
    world_.MakeCurrent();
    // Tear down like a scene unload: every awoken component hears OnDisable and OnDestroy once.
    for (auto& root : roots_) {
        // All roots are marked before any hook runs, so an OnDestroy sees the whole scene as going
        // away.
        if (!root->IsDestroyed()) Destroy(*root);
    }
    for (auto& root : roots_) FinishDestruction(*root, 0);
    // Hooks have had their last call above; what clearing the roots sets off must stay silent.
    hooksRunning_ = false;
    roots_.clear();
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    return Adopt(std::make_unique<GameObject>(*this, std::move(name)), parent);
}

GameObject& Scene::Instantiate(const GameObject& original, GameObject* parent) {
    GameObject& copy = Adopt(BuildCopy(original), parent);
    // The tree was built with hooks off, so this is where its components first wake. Under an
    // inactive parent the copy stays asleep.
    if (copy.ActiveInHierarchy()) copy.PropagateActivation(true);
    return copy;
}

GameObject& Scene::Instantiate(const GameObject& original, Vector3 position, float rotation, GameObject* parent) {
    // Placed before waking so that Awake sees the final transform.
    GameObject& copy = Adopt(BuildCopy(original), parent);
    copy.SetPosition(position);
    copy.SetRotation(rotation);
    if (copy.ActiveInHierarchy()) copy.PropagateActivation(true);
    return copy;
}

GameObject& Scene::Adopt(std::unique_ptr<GameObject> object, GameObject* parent) {
    // Taken before the move: the object keeps its heap address when its ownership passes to the
    // parent or to roots_.
    GameObject& ref = *object;
    if (parent != nullptr)
        parent->AdoptChild(std::move(object));
    else
        PlaceRoot(std::move(object));
    return ref;
}

void Scene::PlaceRoot(std::unique_ptr<GameObject> object) {
    GameObject& root = *object;
    root.parent_ = nullptr;
    root.isRoot_ = true;
    root.place_ = lists_.NextPlace();
    roots_.push_back(std::move(object));
    // Comes last, once the object has its parent, root flag and place and is in the list.
    lists_.UpdateReach(root);
}

std::unique_ptr<GameObject> Scene::BuildCopy(const GameObject& original) {
    // Built silently; references inside the original are re-pointed into the copy before it wakes.
    copyMap_.Clear();
    const bool hooks = hooksRunning_;
    hooksRunning_ = false;
    // Named before it wakes, so that a copy is never taken for its template; children keep their names.
    std::unique_ptr<GameObject> copy = CopyTree(original, original.Name() + "(Clone)", copyMap_);
    // Puts back the earlier value rather than true, so that a copy built while hooks were already
    // off leaves them off.
    hooksRunning_ = hooks;
    copyMap_.Seal();
    // Waits for the complete tree: a component may refer to an object copied after it, which would
    // have no entry in the map yet.
    RemapTree(*copy, copyMap_);
    return copy;
}

// Builds the copy top down and notes each original object with its counterpart in the map.
// Components and children already due for removal are left out, so a copy never starts with dying
// parts. The active flag is written directly, without going through activation.
std::unique_ptr<GameObject> Scene::CopyTree(const GameObject& original, std::string name, CopyMap& map) {
    auto copy = std::make_unique<GameObject>(*this, std::move(name));
    copy->SetTag(original.Tag());
    copy->LocalTransform() = original.LocalTransform();
    copy->activeSelf_ = original.ActiveSelf();
    map.Add(&original, copy.get());
    // Sized once: a copy made every frame should not grow its lists one by one.
    copy->components_.reserve(original.components_.size());
    copy->children_.reserve(original.children_.size());
    copy->childViews_.reserve(original.childViews_.size());
    for (const Component* c : original.Components())
        if (!c->destroyRequested_) copy->Attach(c->Clone(), c->kinds_);
    for (const GameObject* child : original.Children())
        if (!child->IsDestroyed()) copy->AdoptChild(CopyTree(*child, child->Name(), map));
    return copy;
}

void Scene::RemapTree(GameObject& copy, const CopyMap& map) {
    for (Component* c : copy.Components()) c->RemapReferences(map);
    for (GameObject* child : copy.Children()) RemapTree(*child, map);
}

// Marks the object and everything below it, and leaves hooks and memory to RemoveDestroyed. A
// second call returns at once, so an object destroyed twice in a frame is still torn down once.
void Scene::Destroy(GameObject& object) {
    if (object.destroyed_) return;
    object.destroyed_ = true;
    destructionPending_ = true;
    MarkForRemoval(&object);
    for (GameObject* child : object.Children()) Destroy(*child);
    lists_.UpdateReach(object);
}

void Scene::Destroy(Component& component) {
    component.destroyRequested_ = true;
    destructionPending_ = true;
    // The removal walk finds components through their objects, so the owner and its ancestors need
    // the mark even though they stay alive.
    MarkForRemoval(component.owner_);
    lists_.Relist(component);
}

void Scene::ForEachObject(bool includeInactive, const std::function<void(GameObject&)>& visit) const {
    // A copy of the root list, so a visitor may create roots during the walk; those are not
    // visited.
    std::vector<GameObject*> roots = Roots();
    for (GameObject* root : roots) Visit(*root, includeInactive, visit);
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> roots;
    roots.reserve(roots_.size());
    for (const auto& r : roots_)
        if (!r->IsDestroyed()) roots.push_back(r.get());
    return roots;
}

std::size_t Scene::ObjectCount() const {
    std::size_t count = 0;
    ForEachObject(true, [&count](GameObject&) { ++count; });
    return count;
}

// Compares addresses and never reads through `object`, so a pointer to something already removed,
// or null, may be passed in and gives false. It walks the entire tree, inactive objects included.
bool Scene::IsLive(const GameObject* object) const {
    bool found = false;
    ForEachObject(true, [&](GameObject& o) { found = found || &o == object; });
    return found;
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
    return FindObject(nameOrPath, false);
}

GameObject* Scene::FindIncludingInactive(std::string_view nameOrPath) const {
    return FindObject(nameOrPath, true);
}

GameObject* Scene::FindObject(std::string_view nameOrPath, bool includeInactive) const {
    if (nameOrPath.find('/') != std::string_view::npos)
        return GameObject::FindOnPath(Roots(), nameOrPath, includeInactive);
    // A bare name may sit anywhere in the tree.
    GameObject* found = nullptr;
    // The first match in tree order wins. The walk still runs to its end, as the visitor has no
    // way to stop it.
    ForEachObject(includeInactive, [&](GameObject& o) {
        if (found == nullptr && o.MatchesStep(nameOrPath)) found = &o;
    });
    return found;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ForEachObject(false, [&](GameObject& o) {
        if (found == nullptr && o.Tag() == tag) found = &o;
    });
    return found;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    ForEachObject(false, [&](GameObject& o) {
        if (o.Tag() == tag) found.push_back(&o);
    });
    return found;
}

// Gives lines such as "App: Button: press failed: reason".
void Scene::ReportFailure(const Component& component, std::string_view what, std::string_view reason) const {
    std::string line = "App: ";
    line.append(component.TypeName()).append(": ").append(what).append(" failed: ").append(reason);
    ReportLine(line);
}

void Scene::ReportLine(const std::string& line) const {
    if (failureSink_) {
        failureSink_(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

// Awake runs once, even for a component that is switched off; OnEnable waits until both the
// component and its object are active. Each flag is set before its hook, so a hook that leads back
// here does not run itself again.
void Scene::Activate(Component& component) {
    if (component.destroyRequested_) return;
    if (!component.awoken_) {
        component.awoken_ = true;
        Guarded(component, "Awake", [&] { component.Awake(); });
    }
    // Checked after Awake, which may have switched the component or its object off.
    if (component.enabled_ && !component.enabledCalled_ && component.owner_->ActiveInHierarchy()) {
        component.enabledCalled_ = true;
        Guarded(component, "OnEnable", [&] { component.OnEnable(); });
    }
}

void Scene::Deactivate(Component& component) {
    // Switching off just the component lets its routines go on; they end when the object goes
    // inactive or the component is being removed.
    if (!component.owner_->ActiveInHierarchy() || component.destroyRequested_) component.StopAllRoutines();
    // Cleared here, so the next visibility check sees no change from visible to hidden and sends
    // no OnBecameInvisible for an object that was switched off.
    if ((component.kinds_ & Component::KindRenderer) != 0 && !component.owner_->ActiveInHierarchy())
        static_cast<SpriteRenderer&>(component).visible_ = false;
    // OnDisable answers an OnEnable that really ran, one for one.
    if (!component.enabledCalled_) return;
    component.enabledCalled_ = false;
    Guarded(component, "OnDisable", [&] { component.OnDisable(); });
}

// The order of the stages is a promise to components: starts come before presses, presses before
// physics, physics before updates. Removal comes after every hook of the frame, so objects
// destroyed along the way stay in memory until then.
void Scene::Step(double frameSeconds) {
    world_.MakeCurrent();
    time_.frameCount += 1;
    time_.unscaledDeltaTime = frameSeconds;
    // At a time scale of 0 the scaled clock stands still and no fixed step is added, while updates
    // and real-time waits go on.
    time_.deltaTime = frameSeconds * time_.timeScale;
    time_.unscaledTime += frameSeconds;
    time_.time += time_.deltaTime;
    routineClock_ = {time_.time, time_.unscaledTime, time_.frameCount};

    for (const auto& hook : frameStartHooks_) {
        try {
            hook();
        } catch (const std::exception& e) {
            ReportLine(std::string("App: Scene: frame-start work failed: ") + e.what());
        } catch (...) {
            ReportLine("App: Scene: frame-start work failed: unknown exception");
        }
    }
    input_.BeginFrame();
    // Settled before the presses are delivered, because a press may hide the very control it
    // landed on, and a later question in this frame would then find nothing there.
    tapLandedOnControl_ = !input_.presses_.empty() ||
                          std::any_of(input_.taps_.begin(), input_.taps_.end(),
                                      [this](Vector2 tap) { return IsPointerOverControl(tap); });
    // A component's first frame starts it before any input reaches it; what a press switches on
    // starts before the physics, as everything else does.
    RunStarts();
    if (!input_.presses_.empty() || !input_.taps_.empty()) {
        DispatchPresses();
        RunStarts();
    }
    fixedAccumulator_ += time_.deltaTime;
    // With a fixed step of 0.02, a frame of 0.05 runs two steps and keeps 0.01; the next such
    // frame has 0.06 and runs three. The fixed step must be above zero for this loop to end.
    while (fixedAccumulator_ + kStepTolerance >= time_.fixedDeltaTime) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        FixedStep();
    }
    RunUpdates();
    ResumeRoutines(ResumePoint::AfterUpdate);
    CheckVisibility();
    ResumeRoutines(ResumePoint::EndOfFrame);
    RemoveDestroyed();
    input_.EndFrame();
}

void Scene::DispatchPresses() {
    for (GameObject* control : input_.presses_) {
        // An earlier press in this list may have destroyed or hidden the control, so liveness is
        // asked before the pointer is used.
        if (!IsLive(control) || !control->ActiveInHierarchy()) continue;
        if (auto* button = control->GetComponent<Button>()) Guarded(*button, "press", [button] { button->Press(); });
    }
    // Presses aimed at a control take the whole frame; plain taps count only when there are none.
    if (!input_.presses_.empty()) return;
    // A plain tap presses the topmost button under it.
    for (Vector2 tap : input_.taps_) {
        Button* top = nullptr;
        for (const auto& root : roots_) {
            Visit(*root, false, [&](GameObject& o) {
                auto* button = static_cast<Button*>(o.FindKind(Component::KindButton));
                if (button == nullptr || !button->CatchesPointer()) return;
                auto* layout = static_cast<RectLayout*>(o.FindKind(Component::KindLayout));
                // Each later hit replaces the one before. Tree order puts parents before children
                // and earlier siblings before later ones, so the last hit is the topmost.
                if (layout != nullptr && layout->ShowsPoint(tap)) top = button;
            });
        }
        if (top != nullptr) Guarded(*top, "press", [top] { top->Press(); });
    }
}

bool Scene::IsPointerOverControl() const {
    // During a frame with a tap this returns the answer stored at its start, not the present
    // layout.
    if (input_.TapThisFrame()) return tapLandedOnControl_;
    return IsPointerOverControl(input_.PointerPosition());
}

bool Scene::IsPointerOverControl(Vector2 screenPoint) const {
    bool over = false;
    for (const auto& root : roots_) {
        Visit(*root, false, [&](GameObject& o) {
            if (over || o.FindKind(Component::KindUiElement) == nullptr) return;
            const auto* layout = static_cast<const RectLayout*>(o.FindKind(Component::KindLayout));
            if (layout == nullptr || !layout->ShowsPoint(screenPoint)) return;
            // One object may hold several UI elements; a single one that catches the pointer is
            // enough.
            for (const Component* c : o.Components())
                if ((c->Kinds() & Component::KindUiElement) != 0 && static_cast<const UiElement*>(c)->CatchesPointer())
                    over = true;
        });
    }
    return over;
}

// Tries a grid of points from the middle outwards, a row at a time. On an 800 by 600 screen the
// first is (400, 300) and the second (320, 300). Empty when each point of the grid is covered.
std::optional<Vector2> Scene::FreeTapPoint() const {
    const float w = static_cast<float>(screen_.width);
    const float h = static_cast<float>(screen_.height);
    constexpr float kFractions[] = {0.5f, 0.4f, 0.6f, 0.3f, 0.7f, 0.2f, 0.8f};
    for (float fy : kFractions)
        for (float fx : kFractions) {
            const Vector2 point{w * fx, h * fy};
            if (!IsPointerOverControl(point)) return point;
        }
    return std::nullopt;
}

void Scene::RunStarts() {
    // Start may add components and change the active list; walking a copy leaves those for the
    // next call.
    walk_.assign(lists_.Active().begin(), lists_.Active().end());
    for (Component* c : walk_) {
        if (c->started_ || !c->IsActiveAndEnabled()) continue;
        // Set before the call, so that a Start which fails is not tried again each frame.
        c->started_ = true;
        Guarded(*c, "Start", [c] { c->Start(); });
    }
}

void Scene::FixedStep() {
    time_.fixedTime += time_.fixedDeltaTime;
    MoveBodies(time_.fixedDeltaTime);
    // Contacts are checked after each step and not once a frame, so a touch that begins and ends
    // within one long frame can still be reported.
    ReportContacts();
}

bool Scene::AreTouching(const Collider& a, const Collider& b) const { return contacts_.AreTouching(a, b); }

void Scene::MoveBodies(double dt) {
    const float step = static_cast<float>(dt);
    // Moving runs no hooks, so the list itself is walked.
    for (Rigidbody* body : lists_.Bodies()) {
        if (!body->simulated || body->bodyType == BodyType::Static) continue;
        // Velocity changes first and the move uses the new value. From rest, with gravity -10,
        // scale 1 and a step of 0.5, the body gets velocity -5 and moves by -2.5. A kinematic body
        // skips this line and keeps its velocity.
        if (body->bodyType == BodyType::Dynamic) body->velocity += gravity * (body->gravityScale * step);
        body->Object().Translate(body->velocity * step);
        if (body->angularVelocity != 0.0f) body->Object().Rotate(body->angularVelocity * step);
    }
}

void Scene::ReportContacts() {
    const std::vector<ContactPass::ColliderPair>& begun = contacts_.Check(lists_.Colliders());
    // No hook can run a check of its own, so the list of begun touches holds through the reports.
    for (const auto& pair : begun) {
        // Plain names: clang 14 cannot capture structured bindings in a lambda.
        Collider* a = pair.first;
        Collider* b = pair.second;
        // An earlier report may have switched either side off or removed it.
        if (!a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) continue;
        // One trigger is enough to make the touch a trigger event for both sides.
        const bool trigger = a->isTrigger || b->isTrigger;
        GameObject& objectA = a->Object();
        GameObject& objectB = b->Object();
        // Both lists are copied before the first hook runs, so components added by a hook do not
        // hear this touch. Each is asked again below whether it is still active, as a hook may
        // have switched it off.
        listeners_.assign(objectA.Components().begin(), objectA.Components().end());
        otherListeners_.assign(objectB.Components().begin(), objectB.Components().end());
        for (Component* c : listeners_) {
            if (!c->IsActiveAndEnabled()) continue;
            Guarded(*c, "contact", [&] {
                if (trigger)
                    c->OnTriggerEnter(*b);
                else
                    c->OnCollisionEnter({&objectB, b, a});
            });
        }
        for (Component* c : otherListeners_) {
            if (!c->IsActiveAndEnabled()) continue;
            Guarded(*c, "contact", [&] {
                if (trigger)
                    c->OnTriggerEnter(*a);
                else
                    c->OnCollisionEnter({&objectA, a, b});
            });
        }
    }
}

void Scene::RunUpdates() {
    // walk_ is shared with RunStarts and ResumeRoutines, which is fine as long as these stages run
    // one after another and never from inside a hook.
    walk_.assign(lists_.Active().begin(), lists_.Active().end());
    for (Component* c : walk_) {
        if (!c->IsActiveAndEnabled()) continue;
        if (!c->started_) {
            // Created during this frame: starts now, updates from the next frame on.
            continue;
        }
        Guarded(*c, "Update", [c] { c->Update(); });
    }
}

void Scene::ResumeRoutines(ResumePoint point) {
    // Gathered first, since a resumed routine may start or end others and so change the list of
    // owners.
    walk_.clear();
    for (Component* c : lists_.RoutineOwners())
        if (!c->routines_.empty()) walk_.push_back(c);
    for (Component* c : walk_) c->ResumeRoutines(point, routineClock_);
}

void Scene::CheckVisibility() {
    const Rect view = camera_.ViewRect();
    // Switched-off renderers count too: switching one off takes it out of the view.
    rendererWalk_.assign(lists_.Renderers().begin(), lists_.Renderers().end());
    for (SpriteRenderer* renderer : rendererWalk_) {
        // Bounds that just touch the edge of the view count as visible.
        const bool visibleNow = renderer->Enabled() && renderer->WorldBounds().Overlaps(view);
        const bool wasVisible = renderer->visible_;
        // Stored before the hooks run, so they read the new state.
        renderer->visible_ = visibleNow;
        // Only the change from visible to hidden is reported; a renderer that was never in view
        // stays silent.
        if (!wasVisible || visibleNow) continue;
        listeners_.assign(renderer->Object().Components().begin(), renderer->Object().Components().end());
        for (Component* c : listeners_)
            if (c->IsActiveAndEnabled()) Guarded(*c, "OnBecameInvisible", [c] { c->OnBecameInvisible(); });
    }
}

void Scene::RemoveDestroyed() {
    while (destructionPending_) {
        // Cleared before the pass, so that a destruction asked for by an OnDisable or OnDestroy
        // sets it again and brings another pass.
        destructionPending_ = false;
        // Roots placed by the hooks of this pass wait for the next one.
        const std::size_t count = roots_.size();
        for (std::size_t i = 0; i < count; ++i)
            if (roots_[i]->removalBelow_) FinishDestruction(*roots_[i], 0);
        // The objects are freed only after the walk, since erasing during it would shift the
        // indexes.
        std::erase_if(roots_, [](const auto& r) { return r->IsDestroyed(); });
    }
    contacts_.Purge();
}

// Leaves a trail from the root down to the object, so the removal walk can skip branches without
// marks. The climb stops at the first marked ancestor, which makes destroying many siblings cheap.
void Scene::MarkForRemoval(GameObject* object) {
    // An object already marked has its whole way up marked, or is being walked right now.
    for (; object != nullptr && !object->removalBelow_; object = object->parent_) object->removalBelow_ = true;
}

// Runs the last hooks of what is marked, parents before their children, then frees it. A destroyed
// object takes its whole subtree along; a live one loses only its marked components and children.
void Scene::FinishDestruction(GameObject& object, std::size_t depth) {
    // Cleared before the hooks, so that one destroying something further down can mark the way
    // again for the next pass.
    object.removalBelow_ = false;
    const bool wholeObject = object.destroyed_;
    for (Component* c : object.Components()) {
        if (!wholeObject && !c->destroyRequested_) continue;
        c->destroyRequested_ = true;
        c->StopAllRoutines();
        if (c->enabledCalled_) {
            // Both flags are cleared ahead of their hooks, so neither hook can come twice for the
            // same component.
            c->enabledCalled_ = false;
            Guarded(*c, "OnDisable", [c] { c->OnDisable(); });
        }
        if (c->awoken_) {
            c->awoken_ = false;
            Guarded(*c, "OnDestroy", [c] { c->OnDestroy(); });
        }
        // Has to happen while the collider still exists, as the contact records refer to it.
        if ((c->kinds_ & Component::KindCollider) != 0) contacts_.Forget(static_cast<const Collider&>(*c));
    }
    // The hooks below may change the children; the walk keeps those there now, in a list per depth
    // that lasts between frames.
    if (childrenByDepth_.size() <= depth) childrenByDepth_.resize(depth + 1);
    childrenByDepth_[depth].assign(object.Children().begin(), object.Children().end());
    for (std::size_t i = 0; i < childrenByDepth_[depth].size(); ++i) {
        // Indexed afresh on each turn: the call below may resize childrenByDepth_ and move the
        // inner lists, so a reference to this one could not be kept.
        GameObject& child = *childrenByDepth_[depth][i];
        if (wholeObject || child.removalBelow_) FinishDestruction(child, depth + 1);
    }
    if (wholeObject) return;  // the parent's list goes with it
    object.RemoveDestroyedComponents();
    // Deeper calls use the lists after this one, so it still holds the children found above; they
    // are released only now that their hooks have run.
    for (GameObject* child : childrenByDepth_[depth]) {
        if (child->destroyed_) object.ReleaseChild(child);
    }
}

}  // namespace vortello::engine
