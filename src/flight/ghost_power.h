#pragma once

#include <memory>
#include <string_view>

#include "flight/special_power.h"

namespace vortello {

// Flying through walls for a while: the craft fades, touches nothing and may leave the view; it
// blinks during the last seconds, and the flight ends if the mode runs out with the craft outside
// the view.
class GhostPower : public SpecialPower {
public:
    static constexpr float GHOST_ALPHA = 0.3f;
    static constexpr double FLICKER_RATE = 3.5;

    std::string_view TypeName() const override { return "GhostPower"; }
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<GhostPower>(*this); }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Update() override;
    void OnDisable() override;

    void UsePower() override;
    void Deactivate();

    float duration = 5.0f;
    float flickerStartTime = 2.0f;
    float timeRemaining = 0.0f;
    bool isActive = false;

private:
    // Alpha, collider and the flight controller's flag back to normal flight.
    void EndGhostMode();
};

}  // namespace vortello
