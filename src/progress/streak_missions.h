#pragma once

#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/services.h"
#include "progress/progress_enums.h"

namespace vortello {

// Login-streak missions. Minimal for now: the completion check the flight calls, which has no missions to
// check yet.
class StreakMissions : public engine::ComponentOf<StreakMissions>, public engine::SharedInstance<StreakMissions> {
public:
    explicit StreakMissions(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "StreakMissions"; }
    void ListFields(engine::FieldList& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void OnDestroy() override;


    void CheckMissionComplete() {}
    // Refills the cards; there are no cards yet, so only the request is counted.
    void UpdateMissions() { ++updateRequests; }

    // Snapshot of the player's statuses that completions are detected against; empty until the
    // player's record has been loaded.
    std::vector<RewardStatus> missionsStatus;
    int updateRequests = 0;

private:
    Services* services_ = nullptr;
};

}  // namespace vortello
