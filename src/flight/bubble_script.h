/*
 * Declares a component that polls the pointer and holds a reference to the panel it hides.
 */
#pragma once

#include <string_view>

#include "engine/component.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class GameObject;
}

// Hides a hint bubble at the first tap anywhere.
class BubbleScript : public engine::ComponentOf<BubbleScript> {
public:
    explicit BubbleScript(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "BubbleScript"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void Update() override;

    // Marked as required in the field table, yet Update still checks it for null.
    engine::GameObject* bubblePanel = nullptr;

private:
    Services* services_ = nullptr;
};

}  // namespace vortello
