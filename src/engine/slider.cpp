/*
 * Clamps the slider's value to its range and tells the listeners only when the clamped value
 * differs from the old one.
 */
#include "engine/slider.h"

#include <algorithm>

#include "engine/field_table.h"
#include "engine/inspector.h"

namespace vortello::engine {

void Slider::DeclareFields(FieldTable& fields) {
    fields.AddCustom("value", [this] { return FieldValue(value_); },
                     [this](const FieldValue& v) {
                         auto n = v.AsNumber();
                         if (!n) return false;
                         SetValue(static_cast<float>(*n));
                         return true;
                     });
    fields.Add("interactable", interactable);
}

// Needs minValue no greater than maxValue, as std::clamp does.
void Slider::SetValueWithoutNotify(float value) { value_ = std::clamp(value, minValue, maxValue); }

void Slider::SetValue(float value) {
    const float before = value_;
    SetValueWithoutNotify(value);
    // Compared after clamping: at 1 in a range of 0 to 1, setting 1.5 gives 1 again and nobody
    // hears of it.
    if (value_ == before) return;
    // Iterates over a copy, so a listener may add or remove listeners during the call.
    const auto actions = onValueChanged;
    for (const auto& action : actions) action(value_);
}

}  // namespace vortello::engine
