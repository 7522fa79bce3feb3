#pragma once

#include <string_view>

#include "engine/component.h"
#include "platform/services.h"

namespace vortello {

// Daily missions. Minimal for now: the completion check the flight calls, which has no missions to
// check yet.
class Missions : public engine::ComponentOf<Missions> {
public:
    explicit Missions(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "Missions"; }
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void OnDestroy() override;

    static inline Missions* instance = nullptr;

    void CheckMissionComplete() {}

private:
    Services* services_ = nullptr;
};

}  // namespace vortello
