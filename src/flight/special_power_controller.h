#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/services.h"

namespace vortello {

// The power button of the flight screen: each press spends one of the craft's power uses.
class SpecialPowerController : public engine::ComponentOf<SpecialPowerController>, public engine::SharedInstance<SpecialPowerController> {
public:
    explicit SpecialPowerController(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "SpecialPowerController"; }
    void ListMethods(engine::MethodList& methods) override;
    void Start() override;
    void OnDestroy() override;


    // The pointer went down on the power button.
    void OnPointerDown();

private:
    void Info(std::string_view line) const;

    Services* services_ = nullptr;
};

}  // namespace vortello
