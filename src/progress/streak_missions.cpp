#include "progress/streak_missions.h"

#include "engine/inspector.h"

namespace vortello {

void StreakMissions::ListMethods(engine::MethodList& methods) {
    methods.Add("CheckMissionComplete", [this] { CheckMissionComplete(); });
}

void StreakMissions::Awake() {
    (void)services_;
    instance = this;
}

void StreakMissions::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace vortello
