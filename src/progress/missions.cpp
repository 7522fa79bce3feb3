#include "progress/missions.h"

#include "engine/inspector.h"

namespace vortello {

void Missions::ListFields(engine::FieldList& fields) {
    fields.AddReadOnly("missionsStatus", [this] {
        engine::FieldArray items;
        for (RewardStatus status : missionsStatus) items.push_back(static_cast<int>(status));
        return engine::FieldValue(std::move(items));
    });
    fields.Add("updateRequests", updateRequests);
}

void Missions::ListMethods(engine::MethodList& methods) {
    methods.Add("CheckMissionComplete", [this] { CheckMissionComplete(); });
    methods.Add("UpdateMissions", [this] { UpdateMissions(); });
}

void Missions::Awake() {
    (void)services_;
    ClaimInstance(this);
}

void Missions::OnDestroy() {
    ReleaseInstance(this);
}

}  // namespace vortello
