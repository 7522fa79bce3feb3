#pragma once

#include <string>

#include "engine/math.h"
#include "engine/ui_element.h"

namespace vortello::engine {

// A text label. The colour is a named preset of the designer's ("normal", "gold", ...).
class Text : public UiElement {
public:
    std::string_view TypeName() const override { return "Text"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Text>(*this); }
    void DeclareFields(FieldTable& fields) override;

    std::string text;
    int fontSize = 60;
    std::string colourPreset = "normal";
};

}  // namespace vortello::engine
