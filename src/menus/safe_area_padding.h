#pragma once

#include <string_view>

#include "engine/component.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class RectLayout;
}

// Keeps a screen panel clear of notches and rounded corners at the bottom and on the left: its
// lower-left corner is moved in by the safe area's left and bottom margins, whenever the safe area
// changes. Meant for a panel stretched over its parent (anchors at (0, 0) and (1, 1)).
class SafeAreaPadding : public engine::ComponentOf<SafeAreaPadding> {
public:
    explicit SafeAreaPadding(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "SafeAreaPadding"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void Awake() override;
    void Update() override;

    void ApplySafeArea();

    SafeArea lastSafeArea;

private:
    Services* services_ = nullptr;
    engine::RectLayout* panel_ = nullptr;
};

}  // namespace vortello
