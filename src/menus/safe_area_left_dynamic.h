#pragma once

#include <string_view>

#include "engine/component.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class RectLayout;
}

// Keeps a screen element's left edge at the safe area's left edge: its lower-left anchor moves to
// that edge as a fraction of the screen width, whenever the safe area changes or the device turns.
// Meant for an element stretched from the left of its parent.
class SafeAreaLeftDynamic : public engine::ComponentOf<SafeAreaLeftDynamic> {
public:
    explicit SafeAreaLeftDynamic(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "SafeAreaLeftDynamic"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void Awake() override;
    void Update() override;

    void ApplySafeArea();

    SafeArea lastSafeArea;
    DisplayOrientation lastOrientation = DisplayOrientation::AutoRotation;

private:
    Services* services_ = nullptr;
    engine::RectLayout* rect_ = nullptr;
};

}  // namespace vortello
