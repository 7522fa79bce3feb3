/*
 * Keeps a component's enabled state, routines and life flag in step with its owner and scene.
 * SetEnabled refreshes the scene's lists before it activates or deactivates; routines begin in
 * StartRoutine, continue in ResumeRoutines and are erased once done. Listing fields and remapping
 * references both run DeclareFields, each over a FieldTable built for its purpose. While resuming_
 * is set, the stop methods only cancel, so the list being walked loses no entry.
 */
#include "engine/component.h"

#include <algorithm>

#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/life_flag.h"
#include "engine/scene.h"

namespace vortello::engine {

Component::~Component() {
    if (life_) *std::const_pointer_cast<bool>(life_) = false;
}

const std::shared_ptr<const bool>& Component::LifeFlag() const {
    if (!life_) life_ = MakeLifeFlag();
    return life_;
}

void Component::DeclareFields(FieldTable&) {}

void Component::ListFields(FieldList& fields) {
    FieldTable table(fields);
    DeclareFields(table);
}

void Component::ListMethods(MethodList&) {}

void Component::RemapReferences(const CopyMap& map) {
    FieldTable table(map);
    DeclareFields(table);
}

Scene& Component::World() const { return owner_->World(); }

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (owner_ != nullptr) World().lists_.Relist(*this);
    // The lists were refreshed above even for an inactive object; only the activation step is
    // skipped here.
    if (owner_ == nullptr || !owner_->ActiveInHierarchy() || destroyRequested_) return;
    if (enabled)
        World().Activate(*this);
    else
        World().Deactivate(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyRequested_ && owner_ != nullptr && owner_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Ids start at 1, so 0 tells the caller that nothing was started.
    if (owner_ == nullptr || !owner_->ActiveInHierarchy()) return 0;
    const RoutineHandle id = nextRoutineId_++;
    World().Guarded(*this, "routine", [&] { routine.Begin(World().Routines(), id); });
    // A routine that finished in Begin is never stored, so stopping it by this id finds nothing.
    if (routine.Done()) return id;
    routines_.push_back(std::move(routine));
    if (!routinesStarted_) {
        routinesStarted_ = true;
        World().lists_.Relist(*this);
    }
    return id;
}

void Component::StopRoutine(RoutineHandle handle) {
    for (Routine& r : routines_)
        if (r.Id() == handle) r.Cancel();
    if (!resuming_) std::erase_if(routines_, [](const Routine& r) { return r.Done(); });
}

void Component::StopAllRoutines() {
    for (Routine& r : routines_) r.Cancel();
    // The routine that asked may be running right now; its frame goes after it has suspended.
    if (!resuming_) routines_.clear();
}

bool Component::HasRunningRoutines() const {
    return std::any_of(routines_.begin(), routines_.end(), [](const Routine& r) { return !r.Done(); });
}

void Component::ResumeRoutines(ResumePoint point, const RoutineClock& clock) {
    // A routine may start others (appended) or stop this component; walk by index over a fixed count.
    const std::size_t count = routines_.size();
    resuming_ = true;
    for (std::size_t i = 0; i < count && i < routines_.size(); ++i) {
        // Checked before each routine, because the one before it may have destroyed this component
        // or deactivated its object.
        if (destroyRequested_ || owner_ == nullptr || !owner_->ActiveInHierarchy()) break;
        World().Guarded(*this, "routine", [&] { routines_[i].ResumeIfDue(point, clock); });
    }
    resuming_ = false;
    // Clears out finished routines together with those cancelled during the walk, now that no
    // index depends on their places.
    std::erase_if(routines_, [](const Routine& r) { return r.Done(); });
}

}  // namespace vortello::engine
