#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui_element.h"

namespace vortello::engine {

class InputField : public UiElement {
public:
    InputField() { raycastTarget = true; }
    std::string_view TypeName() const override { return "InputField"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<InputField>(*this); }
    void ListFields(FieldList& fields) override;

    std::string text;
    bool interactable = true;
    int characterLimit = 0;  // 0: no limit
    std::vector<std::function<void(const std::string&)>> onEndEdit;

    // Typing by the player: keeps the limit, then reports the end of editing.
    void Submit(const std::string& typed);
};

}  // namespace vortello::engine
