#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"

namespace vortello {

// A craft's special power; its icon is shown on the power button. The base power does nothing, the
// bullet and the ghost powers override UsePower.
class SpecialPower : public engine::ComponentOf<SpecialPower> {
public:
    std::string_view TypeName() const override { return "SpecialPower"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;

    virtual void UsePower() {}

    std::string icon;
};

}  // namespace vortello
