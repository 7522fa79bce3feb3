#pragma once

#include "engine/shared_instance.h"

namespace vortello {

// Where a flight shows the missions, as the missions ask for it. The flight's score counter draws the
// progress lines and its game manager the "mission complete" notice; there is none before they wake.
class MissionProgressView : public engine::SharedInstance<MissionProgressView> {
public:
    virtual ~MissionProgressView() = default;
    virtual void UpdateMissionsProgress() = 0;
};

class MissionCompleteView : public engine::SharedInstance<MissionCompleteView> {
public:
    virtual ~MissionCompleteView() = default;
    virtual void ShowMissionComplete() = 0;
};

}  // namespace vortello
