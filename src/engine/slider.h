/*
 * Holds a number within a range that code or the field table can set, with listeners for its
 * changes.
 */
#pragma once

#include <functional>
#include <vector>

#include "engine/ui_element.h"

namespace vortello::engine {

class Slider : public UiElement {
public:
    Slider() { raycastTarget = true; }
    std::string_view TypeName() const override { return "Slider"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Slider>(*this); }
    void DeclareFields(FieldTable& fields) override;

    // Changing a bound leaves the current value as it is; the next set clamps to the new range.
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool interactable = true;
    // Called in order; Clone copies these listeners too.
    std::vector<std::function<void(float)>> onValueChanged;

    float Value() const { return value_; }
    // Clamps to the range and reports a change.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);

private:
    float value_ = 0.0f;
};

}  // namespace vortello::engine
