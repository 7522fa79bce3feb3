#pragma once

#include <functional>
#include <vector>

#include "engine/ui_element.h"

namespace vortello::engine {

// A pressable control. Presses run the press actions in order, only while interactable.
class Button : public UiElement {
public:
    Button() { raycastTarget = true; }
    std::string_view TypeName() const override { return "Button"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Button>(*this); }
    void DeclareFields(FieldTable& fields) override;
    unsigned EngineKinds() const override { return UiElement::EngineKinds() | KindButton; }

    bool interactable = true;
    std::vector<std::function<void()>> onClick;

    void AddPressAction(std::function<void()> action) { onClick.push_back(std::move(action)); }
    // Returns whether the press was taken.
    bool Press();
};

}  // namespace vortello::engine
