/*
 * A UI element holding a sprite name, a colour and a fill amount, which Clone copies and
 * DeclareFields offers in part by name.
 */
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/ui_element.h"

namespace vortello::engine {

class Image : public UiElement {
public:
    std::string_view TypeName() const override { return "Image"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Image>(*this); }
    void DeclareFields(FieldTable& fields) override;

    std::string sprite;
    Colour colour;
    float fillAmount = 1.0f;
};

}  // namespace vortello::engine
