#pragma once

#include <memory>
#include <string_view>

#include "flight/special_power.h"

namespace vortello {

namespace engine {
class GameObject;
}

// Shots that break the next wall group. Minimal for now: the template is held, firing comes with
// the powers.
class BulletPower : public SpecialPower {
public:
    std::string_view TypeName() const override { return "BulletPower"; }
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<BulletPower>(*this); }
    void ListFields(engine::FieldList& fields) override;

    engine::GameObject* bulletPrefab = nullptr;
};

}  // namespace vortello
