#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"

namespace vortello {

// A craft's special power; its icon is shown on the power button.
class SpecialPower : public engine::Component {
public:
    void ListFields(engine::FieldList& fields) override;
    virtual void UsePower() {}

    std::string icon;
};

}  // namespace vortello
