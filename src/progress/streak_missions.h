#pragma once

#include <string_view>

#include "engine/component.h"
#include "platform/services.h"

namespace vortello {

// Login-streak missions. Minimal for now: the completion check the flight calls, which has no missions to
// check yet.
class StreakMissions : public engine::ComponentOf<StreakMissions> {
public:
    explicit StreakMissions(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "StreakMissions"; }
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void OnDestroy() override;

    static inline StreakMissions* instance = nullptr;

    void CheckMissionComplete() {}

private:
    Services* services_ = nullptr;
};

}  // namespace vortello
