#pragma once

#include <memory>
#include <string_view>

#include "flight/special_power.h"

namespace vortello {

// Flying through walls for a while. Minimal for now: the timing values are held, the mode itself
// comes with the powers.
class GhostPower : public SpecialPower {
public:
    std::string_view TypeName() const override { return "GhostPower"; }
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<GhostPower>(*this); }
    void ListFields(engine::FieldList& fields) override;

    float duration = 5.0f;
    float flickerStartTime = 2.0f;
    float timeRemaining = 0.0f;
    bool isActive = false;
};

}  // namespace vortello
