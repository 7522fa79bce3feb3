#include "progress/missions.h"

#include "engine/inspector.h"

namespace vortello {

void Missions::ListMethods(engine::MethodList& methods) {
    methods.Add("CheckMissionComplete", [this] { CheckMissionComplete(); });
}

void Missions::Awake() {
    (void)services_;
    instance = this;
}

void Missions::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace vortello
