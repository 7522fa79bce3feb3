#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/contact_pass.h"
#include "engine/copy_map.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/routine.h"
#include "engine/scene_lists.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/world_scope.h"

namespace vortello::engine {

class Collider;
class SpriteRenderer;

// The world: root objects, clocks, input, camera, physics and the frame loop. One frame (Step) runs:
//   1. clocks advance; frame-start hooks run (the main-loop queue of asynchronous completions);
//   2. queued taps and presses become this frame's input;
//   3. Start for every active component that has not started;
//   4. presses (and taps on buttons) go to their controls; components they switched on start;
//   5. fixed steps (as many as the scaled time allows): bodies move, then new touches are reported;
//   6. Update for every active component;
//   7. routines whose wait is over go on;
//   8. renderers that stopped being visible report OnBecameInvisible;
//   9. routines waiting for the end of the frame go on;
//  10. destroyed objects and components are removed (OnDisable, OnDestroy).
// A scene is its own world: creating, stepping or tearing it down makes it current (WorldScope),
// so the game's shared instances are this scene's.
//
// An exception never leaves a hook, a press action, a routine or a frame-start hook: it is caught
// there, reported through the failure sink ("App: Player: Update failed: ...") and the frame goes on.
class Scene {
public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Deep-copies an object (active or not) with its components and children. The copy is named
    // "NAME(Clone)"; its children keep their names. References between the copied components that
    // point inside the original point inside the copy.
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, Vector3 position, float rotation,
                            GameObject* parent = nullptr);
    // Removal happens at the end of the frame; until then the object is skipped by every search.
    void Destroy(GameObject& object);
    void Destroy(Component& component);

    // Searches over live objects that are active in the hierarchy, unless said otherwise. A bare
    // name ("Gift(Clone)", "Wall(Clone)#2") matches anywhere in the tree; a path starts at a root
    // (see GameObject::FindChild for its steps).
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindIncludingInactive(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        VisitObjects(includeInactive, [&found](GameObject& o) {
            if (found == nullptr) found = o.GetComponent<T>();
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        VisitObjects(includeInactive, [&found](GameObject& o) {
            for (Component* c : o.Components())
                if (auto* typed = dynamic_cast<T*>(c)) found.push_back(typed);
        });
        std::erase_if(found, [](T* c) { return c->destroyRequested_; });
        return found;
    }
    // Depth first, parents before children; objects added during the walk may be skipped.
    template <class Visitor>
    void VisitObjects(bool includeInactive, const Visitor& visit) const {
        for (std::size_t i = 0; i < roots_.size(); ++i) VisitTree(*roots_[i], includeInactive, visit);
    }
    // Depth first, parents before children, in creation order.
    void ForEachObject(bool includeInactive, const std::function<void(GameObject&)>& visit) const;
    std::vector<GameObject*> Roots() const;
    // The audio sources on the live, active tree, enabled or not, in tree order; kept up to date, so a
    // presenter playing them need not search the scene every frame.
    const std::vector<AudioSource*>& AudioSources() const { return lists_.AudioSources(); }
    std::size_t ObjectCount() const;
    bool IsLive(const GameObject* object) const;

    void Step(double frameSeconds);
    // Makes this scene's world the current one; stepping does it too.
    void MakeCurrent() { world_.MakeCurrent(); }
    // Where failures caught at the boundaries go; until set, they go to standard error.
    void SetFailureSink(std::function<void(std::string_view line)> sink) { failureSink_ = std::move(sink); }
    // Reports a failure caught on behalf of a component ("App: TypeName: what failed: reason").
    void ReportFailure(const Component& component, std::string_view what, std::string_view reason) const;
    // Runs a call of the component's, reporting an exception instead of letting it through.
    template <class Call>
    void Guarded(const Component& component, std::string_view what, Call&& call) {
        try {
            call();
        } catch (const std::exception& e) {
            ReportFailure(component, what, e.what());
        } catch (...) {
            ReportFailure(component, what, "unknown exception");
        }
    }
    void AddFrameStartHook(std::function<void()> hook) { frameStartHooks_.push_back(std::move(hook)); }

    // True when the pointer is over an active control that catches it (a button, a field, ...). In a
    // frame with taps it tells whether a tap landed on a control when the frame's input began, so a
    // press that hides its own control is still not taken for a tap on the flight.
    bool IsPointerOverControl() const;
    bool IsPointerOverControl(Vector2 screenPoint) const;
    // A screen point that no control catches, as near the middle of the screen as there is one:
    // where a tap means a tap on the flight.
    std::optional<Vector2> FreeTapPoint() const;
    // Whether the two colliders touched at the latest contact check: a touch reports only when it
    // begins. Only pairs someone hears are checked (see ContactPass); others read false.
    bool AreTouching(const Collider& a, const Collider& b) const;

    Time& Clock() { return time_; }
    const Time& Clock() const { return time_; }
    Input& Pointer() { return input_; }
    const Input& Pointer() const { return input_; }
    Camera& MainCamera() { return camera_; }
    const Camera& MainCamera() const { return camera_; }
    Screen& ScreenInfo() { return screen_; }
    const Screen& ScreenInfo() const { return screen_; }
    Device& DeviceInfo() { return device_; }
    Vector2 gravity{0.0f, -9.81f};

    const RoutineClock& Routines() const { return routineClock_; }

private:
    friend class GameObject;
    friend class Component;

    template <class Visitor>
    static void VisitTree(GameObject& object, bool includeInactive, const Visitor& visit) {
        if (object.IsDestroyed() || (!includeInactive && !object.ActiveSelf())) return;
        visit(object);
        const std::size_t count = object.Children().size();
        for (std::size_t i = 0; i < count && i < object.Children().size(); ++i)
            VisitTree(*object.Children()[i], includeInactive, visit);
    }

    bool HooksRunning() const { return hooksRunning_; }
    void ReportLine(const std::string& line) const;
    GameObject* FindObject(std::string_view nameOrPath, bool includeInactive) const;
    std::unique_ptr<GameObject> BuildCopy(const GameObject& original);
    std::unique_ptr<GameObject> CopyTree(const GameObject& original, std::string name, CopyMap& map);
    static void RemapTree(GameObject& copy, const CopyMap& map);
    GameObject& Adopt(std::unique_ptr<GameObject> object, GameObject* parent);
    void PlaceRoot(std::unique_ptr<GameObject> object);
    void Activate(Component& component);
    void Deactivate(Component& component);
    void RunStarts();
    void DispatchPresses();
    void FixedStep();
    void MoveBodies(double dt);
    void ReportContacts();
    void RunUpdates();
    void ResumeRoutines(ResumePoint point);
    void CheckVisibility();
    void RemoveDestroyed();
    // Marks the object and the way up to its root as holding something to remove at the end of
    // the frame: the removal walks only marked trees.
    void MarkForRemoval(GameObject* object);
    void FinishDestruction(GameObject& object, std::size_t depth);

    // First member: the world outlives everything the scene holds.
    WorldScope world_;
    std::function<void(std::string_view)> failureSink_;
    SceneLists lists_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<std::function<void()>> frameStartHooks_;
    Time time_;
    RoutineClock routineClock_;
    Input input_;
    Screen screen_;
    Camera camera_{screen_};
    Device device_;
    double fixedAccumulator_ = 0.0;
    bool hooksRunning_ = true;
    bool destructionPending_ = false;
    bool tapLandedOnControl_ = false;
    ContactPass contacts_{SceneLists::kKeptCapacity};
    // A pass that runs hooks walks a copy of its list, kept here between frames.
    std::vector<Component*> walk_;
    std::vector<SpriteRenderer*> rendererWalk_;
    // The components that hear a report, taken as it goes out; kept between reports.
    std::vector<Component*> listeners_;
    std::vector<Component*> otherListeners_;
    std::vector<std::vector<GameObject*>> childrenByDepth_;
    // The map of the copy being built; kept, so that a copy made every frame does not build one.
    CopyMap copyMap_;
};

}  // namespace vortello::engine
