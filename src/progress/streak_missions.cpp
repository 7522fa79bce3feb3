#include "progress/streak_missions.h"

#include "engine/inspector.h"

namespace vortello {

void StreakMissions::ListFields(engine::FieldList& fields) {
    fields.AddReadOnly("missionsStatus", [this] {
        engine::FieldArray items;
        for (RewardStatus status : missionsStatus) items.push_back(static_cast<int>(status));
        return engine::FieldValue(std::move(items));
    });
    fields.Add("updateRequests", updateRequests);
}

void StreakMissions::ListMethods(engine::MethodList& methods) {
    methods.Add("CheckMissionComplete", [this] { CheckMissionComplete(); });
    methods.Add("UpdateMissions", [this] { UpdateMissions(); });
}

void StreakMissions::Awake() {
    (void)services_;
    ClaimInstance(this);
}

void StreakMissions::OnDestroy() {
    ReleaseInstance(this);
}

}  // namespace vortello
