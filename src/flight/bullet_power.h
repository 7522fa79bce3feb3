#pragma once

#include <memory>
#include <string_view>

#include "flight/special_power.h"

namespace vortello {

namespace engine {
class GameObject;
}

// Shots that break the next wall group: each use copies the bullet template at the craft.
class BulletPower : public SpecialPower {
public:
    std::string_view TypeName() const override { return "BulletPower"; }
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<BulletPower>(*this); }
    void DeclareFields(engine::FieldTable& fields) override;

    void UsePower() override;

    engine::GameObject* bulletPrefab = nullptr;
};

}  // namespace vortello
